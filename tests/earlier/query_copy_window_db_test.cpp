// The earlier query window: the three categories with their catalogues,
// the range find (filter cleared first, rows ticked), the local-number
// counter shared with the current window, and tools acting on the window
// that opened them.
#include "../query/query_fixture.h"
#include "earlier/register_earlier_query_windows.h"
#include "earlier/w_query_copy.h"
#include "earlier/w_queryold.h"
#include "query/w_djhmax_qr.h"
#include "query/w_selitem_sort.h"
#include "runtime/files/profile.h"

namespace query_test {
namespace {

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

    template <class W>
    void runAs(const char* className, const std::function<void(W&)>& body)
    {
        ui.onOpen(className, [&](Window& w) {
            auto& q = dynamic_cast<W&>(w);
            body(q);
            if (q.isOpen()) app().close(q);
        });
        app().openByName(className);
    }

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

        const int fields = q.ddlb_colname.totalItems();
        q.ddlb_zblb.chooseItem(3);
        EXPECT_EQ(q.l_cglb, "3");
        EXPECT_EQ(q.dw_1.rowCount(), 0);
        EXPECT_EQ(q.dw_1.store().dataObjectName(), "d_tovu_all");
        EXPECT_EQ(q.ddlb_colname_all.totalItems(), 47);
        EXPECT_EQ(q.ddlb_colname.totalItems(), fields) << "kept until the next find";
        EXPECT_TRUE(q.cb_find.enabled());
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
        q.ddlb_zblb.chooseItem(2);
        find(q, "2020", "2020");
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
    EXPECT_EQ(value("SELECT item_120 FROM tovu WHERE item_4 = '2020000002'"), "1102020Y0002");
    EXPECT_EQ(value("SELECT xh FROM djb_max WHERE year = '2020' AND cglb = '1'"), "2");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryCopyDbTest, ToolsActOnTheWindowThatOpenedThem)
{
    // The sort chooser offers the fields of the opener's list, whichever
    // form of the query window that is.
    long offered = -1;
    for (const char* className : {"w_query_copy", "w_queryold"}) {
        offered = -1;
        ui.onOpen("w_selitem_sort", [&](Window& w) {
            offered = static_cast<w_selitem_sort&>(w).dw_1.rowCount();
            static_cast<w_selitem_sort&>(w).cb_2.click();
        });
        runAs<w_query>(className, [&](w_query& q) {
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

TEST_P(QueryCopyDbTest, ImportFlagOfEachFormsSettingsFileOpensTheCleanUpFirst)
{
    struct Case {
        const char* window;
        const char* settings;
    };
    for (const Case c : {Case{"w_query_copy", "tovu7.INI"}, Case{"w_queryold", "tovu.INI"}}) {
        const std::string ini = app().gs_apppath + c.settings;
        files::setProfileString(ini, "sjdr", "sjdrid", "1");
        bool prompted = false;
        ui.onOpen("w_jsxh_prompt", [&](Window& w) {
            prompted = true;
            app().close(w);
        });
        runAs<w_query>(c.window, [&](w_query&) { EXPECT_TRUE(prompted) << c.window; });
        EXPECT_EQ(files::profileString(ini, "sjdr", "lauto", "?"), "1") << c.window;
        files::setProfileString(ini, "sjdr", "sjdrid", "0");
    }
    // Without the flag no prompt opens (the script would refuse one).
    runAs<w_query>("w_query_copy", [&](w_query& q) { EXPECT_EQ(q.l_cglb, "1"); });
}

TOVU_INSTANTIATE_DB_TEST(QueryCopyDbTest);

} // namespace
} // namespace query_test
