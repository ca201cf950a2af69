// The query window on a small register of records in three data years and
// three categories, driven through the scripted Ui; the tool windows of
// other subsystems are stand-ins that record how they were opened.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "query/register_query_windows.h"
#include "query/w_query.h"
#include "records/register_tool_windows.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"
#include "shared/install.h"
#include "support/db_backends.h"
#include "support/ui_expect.h"

namespace query_test {

using namespace tovu;

// A window without controls of its own. The name comes from outside, so one class can be
// registered under many window names.
class StandIn : public Window {
public:
    StandIn(Application& app, const std::string& name) : Window(app, name, WindowKind::Response) {}
};

// One record of the fixture: key, category, name, research period.
struct Rec {
    // SetUp stores these as item_4, item_dqdm, item_cglb, item_3 and item_8.
    std::string item4, dqdm, cglb, name, period;
};

// The list is built on the first call and shared after that. The first four digits of item4 are
// the data year: 2020 has three records, two of them in category 1. dqdm 002 occurs once in 2020
// and once in 2021.
inline const std::vector<Rec>& fixtureRecords()
{
    static const std::vector<Rec> recs = {
        {"2019000001", "001", "1", "稻米深加工", "2017.01   至2019.06"},
        {"2019000002", "001", "2", "区域发展规划", "2018.03   至2019.02"},
        {"2020000001", "001", "1", "节水灌溉", "2018.05   至2020.01"},
        {"2020000002", "002", "1", "土壤改良", "2019.01   至2020.06"},
        {"2020000003", "001", "3", "晶体结构", "2016.09   至2019.12"},
        {"2021000001", "001", "1", "智能温室", "2020.02   至2021.03"},
        {"2021000002", "002", "2", "产业政策", "2020.07   至2021.05"},
    };
    return recs;
}

// Two items of the cross-tabulation catalogue with their code lists: 评价方式
// (鉴定 1, 验收 2) and 成果类别 (应用技术 1, 软科学 2, 基础理论 3).
inline const std::vector<const char*>& crossTabItems()
{
    // SetUp does not run these; a test that needs the catalogue has to execute and commit them
    // itself. The codes of the first item lie in zdxx, those of the second in tjzdxx under
    // item_cglb, although its catalogue entry is item_cglb_l.
    static const std::vector<const char*> sql = {
        "INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_21', '评价方式', 1, 'd_cdxx_pjxs_q', '12')",
        "INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_cglb_l', '成果类别', 2, 'd_tjcdxx', '1')",
        "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21', '1', '鉴定', '01')",
        "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21', '2', '验收', '02')",
        "INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('item_cglb', '1', '应用技术', '01')",
        "INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('item_cglb', '2', '软科学', '02')",
        "INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('item_cglb', '3', '基础理论', '03')",
    };
    return sql;
}

// Works with two connections: db() belongs to the test, while the application has its own. What a
// test writes through db() therefore reaches the windows only after a commit.
class QueryDbTest : public tovu::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or failure in the base set-up does not end this method by itself, and without a
        // database nothing below can work.
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        // The tables must exist before the records go in.
        ASSERT_TRUE(createRegister(db(), false, &err)) << err;
        for (const Rec& r : fixtureRecords())
            ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3, item_8, item_sjdr, item_sjdc) "
                                   "VALUES (?, ?, ?, ?, ?, '0', '0')",
                                   {Value(r.item4), Value(r.dqdm), Value(r.cglb), Value(r.name), Value(r.period)}),
                      0)
                << db().sqlErrText();
        // Gives each data year one line pointing at its first record, 2020 at 2020000001. The
        // years go in unsorted, so a reader that wants them in order has to sort them.
        for (const char* y : {"2020", "2019", "2021"})
            ASSERT_EQ(db().execute("INSERT INTO tovu_dmtj (year, cglb, dqdm, xh, item_4) VALUES (?, '1', '001', 1, ?)",
                                   {Value(std::string(y)), Value(std::string(y) + "000001")}),
                      0)
                << db().sqlErrText();
        // Has to come before the windows read, because the application's connection does not see
        // uncommitted rows.
        ASSERT_EQ(db().commit(), 0);
        dw::Catalogue::global().loadEmbedded();
        // The object's address and the process id keep test processes that run side by side out of
        // each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("tovu-query-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
                   std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "app");
        app_ = std::make_unique<Application>(ui);
        app_->sqlca = connectAgain();
        // The closing slash is needed: file names are appended to this path directly.
        app_->gs_apppath = (folder_ / "app").string() + "/";
        app_->gs_usertype = Value(std::string("1"));
        app_->changeFolder(folder_);
        registerQueryWindows(*app_);
        registerListToolWindows(*app_);
    }
    // The application goes first, and its connection with it, before the folder and the database
    // are cleared away. After a skipped set-up app_ is still null and the reset does nothing.
    void TearDown() override
    {
        app_.reset();
        std::filesystem::remove_all(folder_);
        DbTest::TearDown();
    }

    // Valid only once SetUp has got as far as creating the application.
    Application& app() { return *app_; }

    // A tool window of another subsystem: a stand-in that runs `handler`
    // and closes.
    void standIn(const std::string& name, std::function<void(Window&)> handler = {})
    {
        // The name is captured by copy because the factory is kept and called after this method
        // has returned; the handler below is copied for the same reason.
        app().registerWindowClass(name, [name](Application& a) { return std::make_unique<StandIn>(a, name); });
        ui.onOpen(name, [this, handler](Window& w) {
            // The default handler is empty, and calling an empty std::function would throw.
            if (handler) handler(w);
            app().close(w);
        });
    }

    // Opens the window and lets `body` work in it; closes it afterwards.
    void run(const std::function<void(w_query&)>& body)
    {
        // body is held by reference, so this relies on the handler running inside open below,
        // before run returns.
        ui.onOpen("w_query", [&](Window& w) {
            auto& q = static_cast<w_query&>(w);
            body(q);
            if (q.isOpen()) app().close(q);
        });
        app().open<w_query>();
    }

    // The clerk picks the years and the category and presses 查找.
    static void search(w_query& q, const std::string& from, const std::string& to, int category = 1)
    {
        // The category is chosen only if it differs from the present one, so an unchanged choice
        // raises no selection event.
        if (category != q.ddlb_zblb.selectedIndex()) q.ddlb_zblb.chooseItem(category);
        q.dw_yy.typeText(1, "yyear", from);
        // Typed text reaches the buffer with acceptText; both years have to be there before
        // cb_find is pressed.
        q.dw_yy.acceptText();
        q.dw_yy1.typeText(1, "yyear", to);
        q.dw_yy1.acceptText();
        q.cb_find.click();
    }

    static std::vector<std::string> keys(w_query& q)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= q.dw_1.rowCount(); ++r) out.push_back(q.dw_1.store().getItem(r, "item_4").str());
        // Sorted, so that tests compare which records were found and not the order of the list.
        // Duplicates are kept and would show.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string value(const std::string& sql, const std::vector<Value>& params = {})
    {
        std::vector<Value> row;
        db().selectInto(sql, params, row);
        // Ends the read transaction, so the next call sees what has been committed since. It also
        // discards anything the test wrote through db() without committing.
        db().rollback();
        return row.empty() ? std::string("<none>") : row[0].str("<null>");
    }

    std::filesystem::path folder_;
    // Declared before app_, which refers to it, so it is destroyed after the application.
    ScriptedUi ui;

private:
    std::unique_ptr<Application> app_;
};

} // namespace query_test
