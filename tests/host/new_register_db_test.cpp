// A register made without the demo is ready for work: the windows that read
// code tables find them filled, the field rules hold, the statistics run
// fills its template, and the own unit is the one given at creation.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

#include "entry/w_multi_input.h"
#include "entry/w_single_input.h"
#include "entry/w_single_input_cgkg.h"
#include "host/startup.h"
#include "host/system.h"
#include "query/w_query.h"
#include "query/w_query_tj.h"
#include "records/w_mepa.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datawindow.h"
#include "runtime/files/profile.h"
#include "runtime/ui/scripted_ui.h"
#include "shared/install.h"
#include "statistics/w_tjbb.h"
#include "support/db_backends.h"
#include "support/ui_expect.h"

namespace {

using namespace tovu;

constexpr const char* kUnit = "120";

// Lists drawn from the unit register or the records, which a new register
// leaves empty until the clerks fill them.
bool readsRegisterRows(const dw::DataObject& o)
{
    static const std::regex own(R"(\b(from|join)\s+(userlist|userlist_lr|unit|unitexpert|tovu|tovu_dmtj|cgwcr)\b)",
                                std::regex::icase);
    return std::regex_search(o.select, own);
}

// Every drop-down list of every DataWindow of `w` that reads code tables has rows.
void expectListsFilled(Window& w, std::set<std::string>& seen)
{
    for (Control* c : w.controls()) {
        auto* dwc = dynamic_cast<dw::DataWindow*>(c);
        if (!dwc || !dwc->store().object()) continue;
        for (const dw::ColumnDef& col : dwc->store().object()->columns) {
            if (col.edit.kind != dw::EditStyleKind::DropDown) continue;
            dw::DataStore* child = dwc->store().getChild(col.name);
            ASSERT_NE(child, nullptr) << w.className() << "." << c->name() << "." << col.name;
            if (!child->object()->arguments.empty() || readsRegisterRows(*child->object())) continue;
            EXPECT_GT(child->rowCount(), 0) << w.className() << "." << c->name() << "." << col.name << ": "
                                             << col.edit.ddObject;
            seen.insert(col.edit.ddObject);
        }
    }
}

class NewRegisterDbTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), RegisterContent::Installation, OwnUnit{kUnit, "测试科技成果登记中心"}, &err))
            << err;
        ASSERT_TRUE(dw::Catalogue::global().loadEmbedded().empty());
        folder_ = std::filesystem::temp_directory_path()
                  / ("tovu-new-register-" + std::to_string(::getpid()) + "-"
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "app");
        app_ = std::make_unique<Application>(ui);
        app_->sqlca = connectAgain();
        app_->gs_apppath = (folder_ / "app").string() + "/";
        app_->gs_usertype = Value(std::string("1"));
        app_->changeFolder(folder_);
        registerSystemWindows(*app_);
    }
    void TearDown() override
    {
        app_.reset();
        std::filesystem::remove_all(folder_);
        test::DbTest::TearDown();
    }

    // A record of the given category, as a clerk leaves it after entering it.
    void record(const std::string& item4, const std::string& cglb)
    {
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3, item_21, item_62, item_2, "
                               "item_123, item_141) VALUES (?, ?, ?, ?, '1', '1', '1', 'A', 12.50)",
                               {Value(item4), Value(kUnit), Value(cglb), Value("新成果" + item4)}),
                  0)
            << db().sqlErrText();
        ASSERT_EQ(db().execute("INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181, item_184) "
                               "VALUES (?, ?, 1, '张三', '0', '1')",
                               {Value(item4), Value(kUnit)}),
                  0)
            << db().sqlErrText();
        ASSERT_EQ(db().execute("INSERT INTO tovu_dmtj (year, cglb, dqdm, xh, item_4) VALUES (?, ?, ?, 1, ?)",
                               {Value(item4.substr(0, 4)), Value(cglb), Value(kUnit), Value(item4)}),
                  0)
            << db().sqlErrText();
        ASSERT_EQ(db().commit(), 0);
    }

    // Opens `className` (with `parm` when given) and runs `body` in it; closes it afterwards.
    template <class W>
    void in(const std::string& className, const std::function<void(W&)>& body, const str_parm* parm = nullptr)
    {
        bool opened = false;
        ui.onOpen(className, [&](Window& w) {
            opened = true;
            body(static_cast<W&>(w));
            if (w.isOpen()) app().close(w);
        });
        if (parm) app().openByNameWithParm(className, *parm);
        else app().openByName(className);
        EXPECT_TRUE(opened) << className;
    }

    long count(const std::string& sql)
    {
        std::vector<Value> n;
        db().selectInto(sql, {}, n);
        db().rollback();
        return n.empty() ? -1 : n[0].toLong().value_or(-1);
    }

    Application& app() { return *app_; }
    ScriptedUi ui;

private:
    std::filesystem::path folder_;
    std::unique_ptr<Application> app_;
};

TEST_P(NewRegisterDbTest, HoldsTheInstallationDataAndItsOwnUnitOnly)
{
    std::vector<Value> unit;
    ASSERT_EQ(db().selectInto("SELECT unit_code, unit_name FROM userid", {}, unit), kSqlOk);
    EXPECT_EQ(unit[0].str(), kUnit);
    EXPECT_EQ(unit[1].str(), "测试科技成果登记中心");
    EXPECT_EQ(count("SELECT count(*) FROM userid"), 1);
    for (const char* filled : {"zdxx", "tjzdxx", "xkfl", "ztflh", "hydm", "gxjsly", "dfjhzdxx", "lsbw", "province",
                               "dwsx_qyjjlx", "ktly_gjjh", "ktly_gjjh_new", "cgbtb", "zbmc", "tovu_report",
                               "tovu_report_c"})
        EXPECT_GT(count(std::string("SELECT count(*) FROM ") + filled), 0) << filled;
    EXPECT_GT(count("SELECT count(*) FROM shdmb WHERE shbmc = 'tovu_report'"), 0);
    EXPECT_GT(count("SELECT count(*) FROM shdmb WHERE shbmc = 'tovu_report_c'"), 0);
    for (const char* empty : {"tovu", "cgwcr", "cgwcdw", "tovu_dmtj", "userlist", "unit", "unitexpert", "gbitem"})
        EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + empty), 0) << empty;
}

TEST_P(NewRegisterDbTest, RefusesAnUnfitUnitAndLeavesNothing)
{
    auto fresh = connectAgain();
    // The fixture's register is there: a second one is refused as before; an
    // unfit code is refused before the database is looked at.
    for (const char* code : {"", "12", "1234", "1 2", "一二三"}) {
        std::string err;
        EXPECT_FALSE(createRegister(*fresh, RegisterContent::Installation, OwnUnit{code, ""}, &err)) << code;
        EXPECT_NE(err.find("本单位代码"), std::string::npos) << code << ": " << err;
    }
    std::string err;
    EXPECT_FALSE(createRegister(*fresh, RegisterContent::Installation, OwnUnit{"121", std::string(151, 'x')}, &err));
    EXPECT_NE(err.find("本单位名称"), std::string::npos) << err;
    EXPECT_EQ(count("SELECT count(*) FROM userid"), 1);
}

TEST_P(NewRegisterDbTest, WindowsFindTheirCodeListsAndTheStatisticsFillTheTemplate)
{
    record("2024000001", "1");
    record("2024000002", "2");
    std::set<std::string> lists;

    in<w_mepa>("w_mepa", [&](w_mepa& m) {
        EXPECT_EQ(m.dw_mepa.rowCount(), 1);
        expectListsFilled(m, lists);
    });

    // The section forms of both categories, the overview and the child lists.
    const struct {
        const char* window;
        const char* item4;
        const char* object;
    } forms[] = {
        {"w_single_input", "2024000001", "d_tovu_lxpjjl"},
        {"w_single_input", "2024000001", "d_tovu_zscqcgyy"},
        {"w_single_input", "2024000001", "d_tovu_dywcdw"},
        {"w_single_input", "2024000002", "d_tovu_pjjl_jcll"},
        {"w_single_input", "2024000002", "d_tovu_dywcdw_jcll"},
        {"w_single_input_cgkg", "2024000001", "d_tovu_cggk"},
        {"w_single_input_cgkg", "2024000002", "d_tovu_cggk_jcll"},
        {"w_multi_input", "2024000001", "d_tovu_zyyzry"},
        {"w_multi_input", "2024000001", "d_tovu_hzwcdw"},
        {"w_multi_input", "2024000001", "d_tovu_jdwyhmd"},
        {"w_multi_input", "2024000001", "d_tovu_zlqk"},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(std::string(f.window) + " " + f.object);
        const str_parm p{"新成果", f.item4, kUnit, f.object, std::string("新成果") + f.item4, ""};
        in<Window>(f.window, [&](Window& w) {
            expectListsFilled(w, lists);
            if (auto* s = dynamic_cast<w_single_input*>(&w)) {
                EXPECT_EQ(s->dw_1.rowCount(), 1);
            }
        }, &p);
    }

    // The query lists the year; its cross-tabulation offers the catalogue's items.
    in<w_query>("w_query", [&](w_query& q) {
        expectListsFilled(q, lists);
        if (q.ddlb_zblb.selectedIndex() != 1) q.ddlb_zblb.chooseItem(1);  // every category
        q.dw_yy.typeText(1, "yyear", "2024");
        q.dw_yy.acceptText();
        q.dw_yy1.typeText(1, "yyear", "2024");
        q.dw_yy1.acceptText();
        q.cb_find.click();
        ASSERT_EQ(q.dw_1.rowCount(), 2);
        bool tabulated = false;
        ui.onOpen("w_query_tj", [&](Window& w) {
            auto& tj = static_cast<w_query_tj&>(w);
            tabulated = true;
            EXPECT_GT(tj.ddlb_zl.totalItems(), 5);
            EXPECT_GT(tj.ddlb_bl.totalItems(), 5);
            app().close(tj);
        });
        q.cb_tj.click();
        EXPECT_TRUE(tabulated);
    });

    // The statistics run of the year fills the template's lines from the records.
    files::setProfileString((app().currentFolder() / "tovu9.ini").string(), "TjReport", "Year", "2024");
    in<w_tjbb>("w_tjbb", [&](w_tjbb& w) {
        EXPECT_EQ(w.year(), "2024");
        ui.expectMessage("统计完成！", "提示");
        w.cb_tj.click();
        ASSERT_EQ(w.dw_1.rowCount(), count("SELECT count(*) FROM tovu_report"));
        auto line = [&](const char* tjtj) {
            const long r = w.dw_1.store().find(
                [&](const dw::RowView& row) { return row["tjtj"].str() == tjtj; }, 1, w.dw_1.rowCount());
            return r > 0 ? w.dw_1.store().getItem(r, "hj").str("<null>") : std::string("no line");
        };
        EXPECT_EQ(line("cgzs"), "2");
        EXPECT_EQ(line("item_cglb=1"), "1");
        EXPECT_EQ(line("item_cglb=2"), "1");
        EXPECT_EQ(w.dw_1.store().getItem(1, "glbmdm").str(), kUnit);
        ui.answer(1, "放弃吗？");  // the unsaved run is given up
        app().close(w);
    });

    // Code lists of several tables were read, not one by accident.
    EXPECT_GT(lists.size(), 10u) << ::testing::PrintToString(lists);
    EXPECT_TRUE(uiDone(ui));
}

// The own unit at creation: given by option, asked for on a terminal, refused otherwise.
TEST(NewRegisterOptions, OwnUnitIsGivenAskedForOrRefused)
{
    std::string err;
    auto o = parseStartupOptions({"--db", "sqlite:x.db", "--create-register", "--unit-code", "370", "--unit-name",
                                  "中心"},
                                 &err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->unitCode, "370");
    EXPECT_EQ(o->unitName, "中心");
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--unit-code", "370"}, {"--create-register", "--demo", "--unit-code", "370"},
          {"--create-register", "--unit-code", "37"}}) {
        EXPECT_FALSE(parseStartupOptions(bad, &err)) << ::testing::PrintToString(bad);
    }

    StartupOptions asked;
    asked.create = true;
    std::istringstream in("37\n120\n测试中心\n");
    std::ostringstream out;
    ASSERT_TRUE(askOwnUnit(asked, true, in, out, &err)) << err;
    EXPECT_EQ(asked.unitCode, "120");
    EXPECT_EQ(asked.unitName, "测试中心");
    EXPECT_NE(out.str().find("本单位代码须是 3 位"), std::string::npos) << out.str();

    StartupOptions piped;
    piped.create = true;
    std::istringstream none;
    EXPECT_FALSE(askOwnUnit(piped, false, none, out, &err));
    EXPECT_NE(err.find("--unit-code"), std::string::npos) << err;
    EXPECT_FALSE(askOwnUnit(piped, true, none, out, &err));  // the terminal closed
    StartupOptions demo = piped;
    demo.demo = true;
    EXPECT_TRUE(askOwnUnit(demo, false, none, out, &err));
}

TOVU_INSTANTIATE_DB_TEST(NewRegisterDbTest);

} // namespace
