// The earlier query window: the three categories with their catalogues,
// the range find (filter cleared first, rows ticked), the local-number
// counter shared with the current window, and tools acting on the window
// that opened them.
#include <map>

#include "../query/query_fixture.h"
#include "earlier/earlier_settings.h"
#include "earlier/register_earlier_query_windows.h"
#include "earlier/w_query_copy.h"
#include "earlier/w_queryold.h"
#include "query/w_djhmax_qr.h"
#include "query/w_query_tj.h"
#include "query/w_select_bl.h"
#include "query/w_selitem_sort.h"
#include "runtime/files/profile.h"
#include "shared/structures.h"

namespace query_test {
namespace {

// Adds to the query fixture what the earlier windows need: their registration, without which runAs
// could not open them by name, and a unit with code 110, the same digits that lead the local
// number expected further down.
class QueryCopyDbTest : public QueryDbTest {
protected:
    void SetUp() override
    {
        QueryDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        registerEarlierQueryWindows(app());
        ASSERT_EQ(db().execute("INSERT INTO userid (unit_code, unit_name) VALUES ('110', '本单位')"), 0) << db().sqlErrText();
        ASSERT_EQ(db().commit(), 0);
    }

    // Opens a window by its class name and runs the body while it is open. The hook is set before
    // the opening, since it is the opening that calls it. W may be a base class: with w_query one
    // body serves both earlier windows, and the dynamic_cast throws if the opened window is not a
    // W.
    template <class W>
    void runAs(const char* className, const std::function<void(W&)>& body)
    {
        ui.onOpen(className, [&](Window& w) {
            auto& q = dynamic_cast<W&>(w);
            body(q);
            // A failed ASSERT in the body leaves the body only, so the window is still closed
            // here. The check spares a window that the body has closed itself.
            if (q.isOpen()) app().close(q);
        });
        app().openByName(className);
    }

    // Works the search as a clerk would: both years are typed and accepted before the click, so
    // that the find reads the new range and not text still standing in an edit.
    static void find(w_query& q, const std::string& from, const std::string& to)
    {
        q.dw_yy.typeText(1, "yyear", from);
        q.dw_yy.acceptText();
        q.dw_yy1.typeText(1, "yyear", to);
        q.dw_yy1.acceptText();
        q.cb_find.click();
    }

    // The clerk confirms the proposed start of the local numbers.
    void confirmProposal(std::string* proposed)
    {
        ui.answer(1, "是否真要对窗口中所选成果重新赋值？");
        // The hook runs after this method has returned, so it copies the pointer; a capture by
        // reference would refer to a parameter that is gone. The string pointed to belongs to the
        // test and must outlive the window.
        ui.onOpen("w_djhmax_qr", [=](Window& w) {
            auto& d = static_cast<w_djhmax_qr&>(w);
            *proposed = d.sle_y.text();
            d.cb_1.click();
        });
    }
};

TEST_P(QueryCopyDbTest, StartsOnCategoryOneAndSwitchesCatalogues)
{
    app().gs_usertype = Value(std::string("0"));
    runAs<w_query_copy>("w_query_copy", [&](w_query_copy& q) {
        EXPECT_EQ(q.l_cglb, "1");
        EXPECT_EQ(q.ddlb_zblb.totalItems(), 3);
        EXPECT_EQ(q.ddlb_zblb.text(), "应用技术");
        EXPECT_EQ(q.sle_1.text(), " 当前记录: 0/0 ");
        EXPECT_TRUE(q.cb_find.enabled());
        EXPECT_TRUE(q.cb_4.visible()) << "every button shows, whatever the rights";
        EXPECT_FALSE(q.cb_del.visible());
        EXPECT_EQ(q.ddlb_colname_all.totalItems(), 103);

        find(q, "2019", "2021");
        EXPECT_EQ(keys(q), (std::vector<std::string>{"2019000001", "2020000001", "2020000002", "2021000001"}));
        EXPECT_FALSE(q.cb_find.enabled());

        // Remembered to show that the two field lists change at different times: the switch of
        // category replaces ddlb_colname_all at once, from 103 to 47 entries, while ddlb_colname
        // keeps this count until the next find brings it to 52.
        const int fields = q.ddlb_colname.totalItems();
        q.ddlb_zblb.chooseItem(3);
        EXPECT_EQ(q.l_cglb, "3");
        EXPECT_EQ(q.dw_1.rowCount(), 0);
        EXPECT_EQ(q.dw_1.store().dataObjectName(), "d_tovu_all");
        EXPECT_EQ(q.ddlb_colname_all.totalItems(), 47);
        EXPECT_EQ(q.ddlb_colname.totalItems(), fields) << "kept until the next find";
        EXPECT_TRUE(q.cb_find.enabled());
        // The same years as before now list one record instead of four, which shows that the find
        // is bound to the chosen category as well as to the range.
        find(q, "2019", "2021");
        EXPECT_EQ(keys(q), std::vector<std::string>{"2020000003"});
        EXPECT_EQ(q.ddlb_colname.totalItems(), 52);
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryCopyDbTest, FindClearsTheOldFilterFirstAndTicksEveryListedRow)
{
    runAs<w_query_copy>("w_query_copy", [&](w_query_copy& q) {
        find(q, "2020", "2020");
        // Leaves a filter behind on the first list. Were it still set during the second find, rows
        // of other districts would land in the filtered buffer; four listed rows and a
        // filteredCount of 0 show that it was gone by then.
        q.dw_1.store().setFilter("item_dqdm = '002'");
        q.dw_1.store().filter();
        q.dw_yy.typeText(1, "yyear", "2019");
        q.dw_yy.acceptText();
        find(q, "2019", "2021");
        ASSERT_EQ(q.dw_1.rowCount(), 4);
        EXPECT_EQ(q.dw_1.store().filteredCount(), 0);
        for (long r = 1; r <= 4; ++r) EXPECT_EQ(q.dw_1.store().getItem(r, "item_sjdr").str(), "1") << r;
        EXPECT_EQ(q.rec_count, 4);
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(1, 4));
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryCopyDbTest, LocalNumbersShareOneCounterWithTheCurrentWindow)
{
    std::string proposed;
    confirmProposal(&proposed);
    runAs<w_query>("w_query", [&](w_query& q) {
        // The second entry of this window's list is the category whose counter is stored under
        // cglb '1', the one w_query_copy starts on. Both windows therefore work on the same
        // counter row for 2020.
        q.ddlb_zblb.chooseItem(2);
        find(q, "2020", "2020");
        // Unticks the second of the two records, so one number is given out and the counter stands
        // at 1. The other window unticks the first record instead and gets 2 proposed, one above
        // the stored value.
        q.dw_1.store().setItem(2, "item_sjdr", Value("0"));
        q.cb_4.click();
    });
    EXPECT_EQ(proposed, "1");
    EXPECT_EQ(value("SELECT xh FROM djb_max WHERE year = '2020' AND cglb = '1'"), "1");

    confirmProposal(&proposed);
    runAs<w_query_copy>("w_query_copy", [&](w_query_copy& q) {
        find(q, "2020", "2020");
        q.dw_1.store().setItem(1, "item_sjdr", Value("0"));
        q.cb_4.click();
    });
    EXPECT_EQ(proposed, "2");
    // The number reads as 110, the year 2020, the letter Y and the 2 filled up to four digits.
    EXPECT_EQ(value("SELECT item_120 FROM tovu WHERE item_4 = '2020000002'"), "1102020Y0002");
    EXPECT_EQ(value("SELECT xh FROM djb_max WHERE year = '2020' AND cglb = '1'"), "2");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryCopyDbTest, LocalNumbersAreRefusedForAListOfSeveralYears)
{
    // An empty numbering table: no years to pick, and 查找 lists them all.
    ASSERT_EQ(db().execute("DELETE FROM tovu_dmtj"), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    ui.expectMessage("每次只对一年的成果赋值！！！", "系统提示信息");
    runAs<w_query_copy>("w_query_copy", [&](w_query_copy& q) {
        // Clicked directly and not through find(), which would type years that this window cannot
        // offer now. The four listed records run from 2019 to 2021, and that is what the numbering
        // refuses.
        q.cb_find.click();
        ASSERT_EQ(q.dw_1.rowCount(), 4);
        q.cb_4.click();
    });
    EXPECT_TRUE(uiDone(ui));
    // The refusal has to come before any write: no record has a local number and no counter row
    // was made.
    EXPECT_EQ(value("SELECT count(*) FROM tovu WHERE item_120 IS NOT NULL"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM djb_max"), "0");
}

TEST_P(QueryCopyDbTest, ToolsActOnTheWindowThatOpenedThem)
{
    // The sort chooser offers the fields of the opener's list, whichever
    // form of the query window that is.
    long offered = -1;
    for (const char* className : {"w_query_copy", "w_queryold"}) {
        // Set back for each window, so that the count from the first one cannot satisfy the check
        // for the second.
        offered = -1;
        ui.onOpen("w_selitem_sort", [&](Window& w) {
            offered = static_cast<w_selitem_sort&>(w).dw_1.rowCount();
            static_cast<w_selitem_sort&>(w).cb_2.click();
        });
        runAs<w_query>(className, [&](w_query& q) {
            // A window that hides the find button is expected to have its list already; the row
            // check that follows holds for both kinds.
            if (q.cb_find.visible()) find(q, "2019", "2021");
            ASSERT_GT(q.dw_1.rowCount(), 0);
            const auto before = keys(q);
            q.cb_sort.click();
            EXPECT_GT(offered, 0) << className;
            EXPECT_EQ(keys(q), before) << "放弃 keeps the order";
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

// 统计 in either earlier window tabulates that window's list: each cell is
// the number of its listed records with that category and evaluation form.
TEST_P(QueryCopyDbTest, CrossTabCountsTheListOfTheWindowThatOpenedIt)
{
    std::vector<const char*> sql = crossTabItems();
    sql.insert(sql.end(), {"UPDATE tovu SET item_21 = '1' WHERE item_4 IN ('2019000001', '2020000002', '2021000001')",
                           "UPDATE tovu SET item_21 = '2' WHERE item_4 IN ('2020000001', '2019000002')"});
    for (const char* s : sql) ASSERT_GE(db().execute(s), 0) << db().sqlErrText() << "\n" << s;
    ASSERT_EQ(db().commit(), 0);
    for (const char* className : {"w_query_copy", "w_queryold"}) {
        SCOPED_TRACE(className);
        // Must be set before the count is started, because the value chooser opens in the course
        // of it.
        ui.onOpen("w_select_bl", [](Window& w) { static_cast<w_select_bl&>(w).cb_ok.click(); });  // every value
        std::map<std::string, int> listed;  // "category/form" -> records in the list
        std::map<std::string, int> tabulated;  // the same, as the table shows it
        ui.onOpen("w_query_tj", [&](Window& w) {
            auto& tj = static_cast<w_query_tj&>(w);
            tj.ddlb_zl.chooseItem(2);  // 成果类别
            tj.ddlb_bl.chooseItem(1);  // 评价方式
            tj.cb_tj.click();
            // An empty cell makes no entry: std::stoi would throw on it, and a zero entry would
            // have no partner in listed, where a key appears only once a record has been counted.
            for (long r = 1; r <= tj.dw_tj.rowCount(); ++r)
                for (const auto& [column, form] : {std::pair{"bl1", "1"}, std::pair{"bl2", "2"}})
                    if (const std::string cell = tj.dw_tj.store().getItem(r, column).str(); !cell.empty())
                        tabulated[tj.dw_tj.store().getItem(r, "xxdm").str() + "/" + form] = std::stoi(cell);
            app().close(tj);
        });
        runAs<w_query>(className, [&](w_query& q) {
            if (q.cb_find.visible()) find(q, "2019", "2021");
            ASSERT_GT(q.dw_1.rowCount(), 0);
            for (long r = 1; r <= q.dw_1.rowCount(); ++r) {
                // A record is looked up by number and district together, and its category and form
                // are read from the table itself, so the expected counts owe nothing to the cross
                // table.
                const std::vector<Value> key{q.dw_1.store().getItem(r, "item_4"), q.dw_1.store().getItem(r, "item_dqdm")};
                ++listed[value("SELECT item_cglb FROM tovu WHERE item_4 = ? AND item_dqdm = ?", key) + "/" +
                         value("SELECT item_21 FROM tovu WHERE item_4 = ? AND item_dqdm = ?", key)];
            }
            q.cb_tj.click();
        });
        // A key such as "1/2" stays, while one that ends in neither "/1" nor "/2" goes. erase
        // returns the next iterator, which keeps the loop valid after a removal.
        for (auto it = listed.begin(); it != listed.end();)  // records of no form are in no column
            it = it->first.ends_with("/1") || it->first.ends_with("/2") ? std::next(it) : listed.erase(it);
        // Two empty maps would compare equal, so the comparison says something only if records
        // were counted.
        EXPECT_FALSE(listed.empty());
        EXPECT_EQ(tabulated, listed);
    }
    EXPECT_TRUE(uiDone(ui));
}

// The earlier forms list codes whose name begins with "*"; the oldest one
// reads the generic code list for item_15, item_41_1 and outcomebelong and
// names the item_12 tree its own way.
TEST_P(QueryCopyDbTest, EarlierValueListsDifferWhereTheirFormsDo)
{
    const char* sql[] = {
        "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '01', '电子信息', '1'), "
        "('item_124_1', '02', '*软件', '2'), ('item_15', '11', '数学', '1'), ('item_41_1', '9', '其他计划', '1')",
        "INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('03', '001', '省计划')",
        "INSERT INTO unit (unitcode, item_9) VALUES ('1100001000', '甲单位')",
    };
    for (const char* s : sql) ASSERT_GE(db().execute(s), 0) << db().sqlErrText() << "\n" << s;
    ASSERT_EQ(db().commit(), 0);
    str_multifl tree;
    int pickers = 0;
    // The clerk cancels the tree picker each time it opens.
    auto cancelPicker = [&] {
        // Stands in for the tree picker, keeps the request it was opened with and answers "null"
        // as a cancelled choice. The any_cast throws if the window was opened with something other
        // than a str_multifl.
        standIn("w_selectfl", [&](Window& w) {
            tree = std::any_cast<str_multifl>(app().message.PowerObjectParm);
            ++pickers;
            app().closeWithReturn(w, std::string("null"));
        });
    };
    // Finds the field by name, since its position differs between the lists. Items count from 1,
    // so 0 can mean not found, and the ASSERT then returns before anything is chosen.
    auto pick = [](w_query& q, const std::string& column) {
        int found = 0;
        for (int i = 1; i <= q.ddlb_colname.totalItems() && !found; ++i)
            if (w_query::fieldName(q.ddlb_colname.itemText(i)) == column) found = i;
        ASSERT_GT(found, 0) << column;
        q.ddlb_colname.chooseItem(found);
    };
    using Items = std::vector<std::string>;
    for (const char* window : {"w_query_copy", "w_queryold"}) {
        const bool old = std::string(window) == "w_queryold";
        runAs<w_query>(window, [&](w_query& q) {
            pick(q, "item_124_1");
            EXPECT_EQ(q.ddlb_data.items(), (Items{"01    电子信息", "02    *软件"})) << window;
            EXPECT_EQ(q.ddlb_op.text(), "包含");
            pick(q, "item_41_1");
            // The same field reads two tables: w_queryold takes code 9 from the generic zdxx,
            // w_query_copy takes 001 from dfjhzdxx. Both were filled above with different entries,
            // so a mix-up shows.
            EXPECT_EQ(q.ddlb_data.items(), old ? Items{"9    其他计划"} : Items{"001    省计划"}) << window;
            EXPECT_EQ(q.ddlb_op.text(), "=");
            pickers = 0;
            // Set only for the form that opens the tree for item_15. The older one fills a plain
            // list, and its count of pickers has to stay at 0.
            if (!old) cancelPicker();
            pick(q, "item_15");
            EXPECT_EQ(pickers, old ? 0 : 1) << window;
            if (old) {
                EXPECT_EQ(q.ddlb_data.items(), Items{"11    数学"});
            }
            cancelPicker();
            pick(q, "item_12");
            EXPECT_EQ(tree.fl_label, old ? "学科分类（中图分类号）" : "中图分类号") << window;
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryCopyDbTest, ImportFlagOfEachFormsSettingsFileOpensTheCleanUpFirst)
{
    struct Case {
        const char* window;
        const char* settings;
    };
    // The host's own settings file lies beside; it is never written.
    const std::string host = app().gs_apppath + "tovu.ini";
    files::setProfileString(host, "host", "usertype", "1");
    for (const Case c : {Case{"w_query_copy", earlier::kQueryCopySettings},
                         Case{"w_queryold", earlier::kQueryOldSettings}}) {
        const std::string ini = earlier::settingsPath(app(), c.settings);
        // The checks on the host's file mean something only if the form's settings lie in another
        // file.
        ASSERT_NE(ini, host);
        std::filesystem::create_directories(std::filesystem::path(ini).parent_path());
        files::setProfileString(ini, "sjdr", "sjdrid", "1");
        bool prompted = false;
        ui.onOpen("w_jsxh_prompt", [&](Window& w) {
            prompted = true;
            app().close(w);
        });
        // The body runs when the query window opens, so prompted being true already shows that the
        // clean-up prompt came before it.
        runAs<w_query>(c.window, [&](w_query&) { EXPECT_TRUE(prompted) << c.window; });
        // The "?" is the default handed back for a missing key. A "1" here shows that lauto was
        // written to the form's own file, and the "?" expected from the host's file shows that it
        // was not written there.
        EXPECT_EQ(files::profileString(ini, "sjdr", "lauto", "?"), "1") << c.window;
        // Takes the flag back, so that the last opening of w_query_copy below finds it off and
        // brings up no prompt.
        files::setProfileString(ini, "sjdr", "sjdrid", "0");
        EXPECT_EQ(files::profileString(host, "sjdr", "lauto", "?"), "?") << c.window;
        EXPECT_EQ(files::profileString(host, "host", "usertype", "?"), "1") << c.window;
    }
    // Without the flag no prompt opens (the script would refuse one).
    runAs<w_query>("w_query_copy", [&](w_query& q) { EXPECT_EQ(q.l_cglb, "1"); });
}

TOVU_INSTANTIATE_DB_TEST(QueryCopyDbTest);

} // namespace
} // namespace query_test
