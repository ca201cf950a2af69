// The query window: opening, the category switch, the retrieval by year
// range with its abort popup and counter, paging, ticking and the detail view.
#include "query/w_cancel_button.h"
#include "query_fixture.h"
#include "runtime/files/profile.h"
#include "shared/structures.h"

#include <utility>

namespace query_test {
namespace {

class QueryWindowDbTest : public QueryDbTest {};

TEST_P(QueryWindowDbTest, OpensWithFieldListsEmptyCounterAndFirstYear)
{
    run([&](w_query& q) {
        EXPECT_EQ(q.l_cglb, " ");
        EXPECT_EQ(q.ddlb_zblb.text(), " ");
        EXPECT_EQ(q.ddlb_colname.totalItems(), 87);
        EXPECT_EQ(q.ddlb_colname.text(), "单位码" + std::string(50, ' ') + "/item_dqdm");
        EXPECT_EQ(w_query::fieldName(q.ddlb_colname.itemText(7)), "brq");
        EXPECT_EQ(q.ddlb_colname_all.totalItems(), 103);
        EXPECT_EQ(q.sle_1.text(), " 当前记录: 0/0 ");
        EXPECT_FALSE(q.cb_query.enabled());
        EXPECT_FALSE(q.cb_tj.enabled());
        EXPECT_TRUE(q.cb_find.enabled());
        // Both pickers start at the year list's first row as the database gives it.
        const std::string first = q.dw_yy1.store().getChild("yyear")->getItem(1, "year").str();
        EXPECT_EQ(q.dw_yy.store().getItem(1, "yyear").str(), first);
        EXPECT_EQ(q.dw_yy1.store().getItem(1, "yyear").str(), first);
        EXPECT_EQ(q.dw_yy.store().getChild("yyear")->rowCount(), 3);
        EXPECT_TRUE(q.cb_4.visible());
        EXPECT_FALSE(q.cb_del.visible());
        EXPECT_FALSE(q.cb_pr.visible());
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryWindowDbTest, FullRightsButtonsFollowTheUserType)
{
    for (const char* type : {"0", "", "2"}) {
        app().gs_usertype = Value(std::string(type));
        run([&](w_query& q) {
            for (CommandButton* b : {&q.cb_4, &q.cb_tj, &q.cb_3, &q.cb_selefd, &q.cb_gbtxt, &q.cb_5, &q.cb_sort, &q.cb_saveas})
                EXPECT_FALSE(b->visible()) << type << " " << b->name();
            EXPECT_TRUE(q.cb_find.visible());
        });
    }
    app().gs_usertype = Value();
    run([&](w_query& q) { EXPECT_FALSE(q.cb_5.visible()); });
}

TEST_P(QueryWindowDbTest, ImportFlagRebuildsTheNumberingTableFirst)
{
    const std::string ini = app().gs_apppath + "tovu10.INI";
    files::setProfileString(ini, "sjdr", "sjdrid", "1");
    run([&](w_query& q) {
        // The rebuilt table holds the years of the records.
        EXPECT_EQ(q.dw_yy.store().getChild("yyear")->rowCount(), 3);
    });
    EXPECT_EQ(value("SELECT count(*) FROM tovu_dmtj"), "7");  // year, unit and category groups
    EXPECT_EQ(files::profileString(ini, "sjdr", "lauto", "?"), "0");
    EXPECT_EQ(files::profileString(ini, "sjdr", "sjdrid", "?"), "1");
}

TEST_P(QueryWindowDbTest, CategorySwitchSetsObjectsAndEmptiesTheList)
{
    run([&](w_query& q) {
        search(q, "2019", "2021");
        ASSERT_EQ(q.dw_1.rowCount(), 7);
        q.ddlb_zblb.chooseItem(3);  // 软科学
        EXPECT_EQ(q.l_cglb, "2");
        EXPECT_EQ(q.dw_1.store().dataObjectName(), "d_tovu_all");
        EXPECT_EQ(q.dw_3.store().dataObjectName(), "d_tovu_all_selfd_jcll");
        EXPECT_EQ(q.ddlb_colname_all.totalItems(), 47);
        EXPECT_EQ(q.ddlb_colname.totalItems(), 87);
        EXPECT_EQ(q.dw_1.rowCount(), 0);
        EXPECT_EQ(q.sle_1.text(), " 当前记录: 0/0 ");
        EXPECT_TRUE(q.cb_find.enabled());
        q.ddlb_zblb.chooseItem(2);
        EXPECT_EQ(q.ddlb_colname_all.totalItems(), 103);
        q.ddlb_zblb.chooseItem(1);
        EXPECT_EQ(q.dw_1.store().dataObjectName(), "d_tovu_all_new");
    });
}

TEST_P(QueryWindowDbTest, RetrievesTheYearRangeOfTheCategory)
{
    struct Case {
        const char* from;
        const char* to;
        int category;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"2020", "2020", 1, {"2020000001", "2020000002", "2020000003"}},
        {"2019", "2021", 2, {"2019000001", "2020000001", "2020000002", "2021000001"}},
        {"2019", "2021", 3, {"2019000002", "2021000002"}},
        {"2021", "2021", 4, {}},
        {"2018", "2018", 1, {}},
    };
    for (const Case& c : cases) {
        run([&](w_query& q) {
            search(q, c.from, c.to, c.category);
            EXPECT_EQ(keys(q), c.keys) << c.from << "-" << c.to << " " << c.category;
            for (long r = 1; r <= q.dw_1.rowCount(); ++r) EXPECT_EQ(q.dw_1.store().getItem(r, "item_sjdr").str(), "1");
            EXPECT_EQ(q.rec_count, static_cast<long>(c.keys.size()));
            EXPECT_EQ(q.sle_1.text(), c.keys.empty() ? " 当前记录: 0/0 " : w_query::counterText(1, q.rec_count));
            EXPECT_EQ(q.cb_query.enabled(), !c.keys.empty());
            EXPECT_FALSE(q.cb_find.enabled());
            EXPECT_TRUE(q.cb_exit.enabled());
            EXPECT_TRUE(q.mle_1.text().empty());
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryWindowDbTest, ListsInKeyOrderAfterAnUpdateAFilterAndRestore)
{
    // Numbers and units entered out of order.
    for (const auto& [item4, dqdm] : {std::pair{"2020000002", "003"}, std::pair{"2020000001", "002"}})
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_sjdr, item_sjdc) "
                               "VALUES (?, ?, '1', '0', '0')",
                               {Value(std::string(item4)), Value(std::string(dqdm))}),
                  0);
    ASSERT_EQ(db().commit(), 0);
    const std::vector<std::string> keyOrder = {"2019000001/001", "2019000002/001", "2020000001/001",
                                               "2020000001/002", "2020000002/002", "2020000002/003",
                                               "2020000003/001", "2021000001/001", "2021000002/002"};
    auto listed = [](w_query& q) {
        std::vector<std::string> out;
        for (long r = 1; r <= q.dw_1.rowCount(); ++r)
            out.push_back(q.dw_1.store().getItem(r, "item_4").str() + "/" + q.dw_1.store().getItem(r, "item_dqdm").str());
        return out;
    };
    run([&](w_query& q) {
        search(q, "2019", "2021");
        EXPECT_EQ(listed(q), keyOrder);
        q.mle_1.setText("item_cglb=\"2\"");
        q.cb_query.click();
        ASSERT_EQ(q.dw_1.rowCount(), 2);
        q.cb_reset.click();
        EXPECT_EQ(listed(q), keyOrder);
    });
    // An update moves its rows to the end of a PostgreSQL table; the list
    // keeps its order.
    ASSERT_EQ(db().execute("UPDATE tovu SET item_3 = item_3 || '（修订）' WHERE item_4 IN ('2019000001', '2020000001')"),
              0);
    ASSERT_EQ(db().commit(), 0);
    run([&](w_query& q) {
        search(q, "2019", "2021");
        EXPECT_EQ(listed(q), keyOrder);
    });
    run([&](w_query& q) {
        search(q, "2020", "2020", 2);
        EXPECT_EQ(listed(q), (std::vector<std::string>{"2020000001/001", "2020000001/002", "2020000002/002", "2020000002/003"}));
    });
}

TEST_P(QueryWindowDbTest, StartAfterEndIsRefusedAndYearChangeDiscardsTheList)
{
    run([&](w_query& q) {
        search(q, "2019", "2021");
        ASSERT_EQ(q.rec_count, 7);
        q.dw_yy.typeText(1, "yyear", "2021");
        q.dw_yy.acceptText();
        EXPECT_EQ(q.dw_1.rowCount(), 0);
        EXPECT_EQ(q.sle_1.text(), " 当前记录: 0/0 ");
        EXPECT_TRUE(q.cb_find.enabled());
        q.dw_yy1.typeText(1, "yyear", "2020");
        q.dw_yy1.acceptText();
        ui.expectMessage("起始年不能大于终止年！", "选择错误!");
        const auto opened = ui.openedWindows().size();
        q.cb_find.click();
        EXPECT_EQ(ui.openedWindows().size(), opened) << "no retrieval, no popup";
        EXPECT_EQ(q.dw_1.rowCount(), 0);
        EXPECT_TRUE(q.cb_find.enabled());
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryWindowDbTest, PopupCountsAndItsAbortStopsTheRetrieval)
{
    // A completed retrieval: the popup was open with the window disabled,
    // and is closed with the window enabled again.
    bool sawDisabled = false;
    std::string counted;
    ui.onYield([&] {
        auto* popup = app().find<w_cancel_button>("w_cancel_button");
        auto* q = app().find<w_query>("w_query");
        if (!popup || !q) return;
        sawDisabled = !q->enabled();
        counted = popup->st_count.text();
    });
    run([&](w_query& q) {
        search(q, "2019", "2021");
        EXPECT_EQ(q.rec_count, 7);
        EXPECT_TRUE(sawDisabled);
        EXPECT_EQ(counted, "1");
        EXPECT_EQ(app().findWindow("w_cancel_button"), nullptr);
        EXPECT_FALSE(app().ib_cancelbut_open);
        EXPECT_TRUE(q.enabled());
        EXPECT_FALSE(q.cb_find.enabled());
    });

    // The abort after the first row: the retrieval stops after the row in
    // hand when the flag is read, and the list keeps both, ticked.
    ui.onYield([&] {
        // The person's Esc in the popup.
        if (auto* popup = app().find<w_cancel_button>("w_cancel_button")) {
            Control* esc = popup->buttonForKey(Key::Escape, popup->focused());
            ASSERT_NE(esc, nullptr);
            esc->clicked();
        }
    });
    ui.expectMessage("检索已中止");
    run([&](w_query& q) {
        search(q, "2019", "2021");
        EXPECT_EQ(q.dw_1.rowCount(), 2);
        EXPECT_EQ(q.dw_1.store().getItem(2, "item_sjdr").str(), "1");
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(1, 2));
        EXPECT_EQ(app().findWindow("w_cancel_button"), nullptr);
        EXPECT_TRUE(q.enabled());
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryWindowDbTest, FailedRetrievalEnablesTheWindowAndSaysWhy)
{
    ASSERT_EQ(db().execute("ALTER TABLE tovu RENAME TO tovu_gone"), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    ui.expectMessage("查询结果未能检索", "检索失败");
    run([&](w_query& q) {
        search(q, "2019", "2021");
        EXPECT_EQ(q.dw_1.rowCount(), 0);
        EXPECT_EQ(app().findWindow("w_cancel_button"), nullptr);
        EXPECT_TRUE(q.enabled());
        EXPECT_EQ(q.sle_1.text(), " 当前记录: 0/0 ");
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryWindowDbTest, PagingClicksAndTicks)
{
    run([&](w_query& q) {
        search(q, "2019", "2021");
        q.dw_1.setRowsPerPage(3);
        q.cb_next.click();
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(6, 7));
        EXPECT_TRUE(q.dw_1.isSelected(6));
        EXPECT_TRUE(q.cb_top.enabled() && q.cb_next.enabled());
        q.cb_next.click();  // onto the last page
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(7, 7));
        EXPECT_FALSE(q.cb_next.enabled());
        EXPECT_FALSE(q.cb_bott.enabled());
        q.cb_prior.click();
        q.cb_prior.click();
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(1, 7));
        EXPECT_FALSE(q.cb_top.enabled());
        EXPECT_FALSE(q.cb_prior.enabled());
        q.cb_bott.click();
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(7, 7));
        EXPECT_EQ(q.dw_1.getSelectedRow(0), 7);
        EXPECT_EQ(q.dw_1.getSelectedRow(7), 0);
        q.cb_top.click();
        EXPECT_EQ(q.sle_1.text(), " 当前记录: 1/7");

        q.dw_1.clickCell(5, "item_3");
        EXPECT_EQ(q.cur_row, 5);
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(5, 7));
        EXPECT_EQ(q.dw_1.getSelectedRow(0), 5);
        EXPECT_EQ(q.dw_1.getSelectedRow(5), 0);

        q.rb_remove.click();
        for (long r = 1; r <= 7; ++r) EXPECT_EQ(q.dw_1.store().getItem(r, "item_sjdr").str(), "0");
        q.rb_add.click();
        for (long r = 1; r <= 7; ++r) EXPECT_EQ(q.dw_1.store().getItem(r, "item_sjdr").str(), "1");
        // Saving the list never writes a tick.
        ASSERT_EQ(q.dw_1.store().update(), 1) << q.dw_1.store().sqlErrText();
        ASSERT_EQ(app().sqlca->commit(), 0);
        EXPECT_EQ(value("SELECT count(*) FROM tovu WHERE item_sjdr = '1'"), "0");
    });
}

TEST_P(QueryWindowDbTest, CounterShowsTheListsCurrentRowAfterAFilter)
{
    run([&](w_query& q) {
        search(q, "2019", "2021");
        q.dw_1.clickCell(7, "item_3");
        ASSERT_EQ(q.dw_1.getRow(), 7);
        q.mle_1.setText("item_4=\"2020000002\"");
        q.cb_query.click();
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(1, 1));
        EXPECT_EQ(q.cur_row, 1);
        EXPECT_TRUE(q.dw_1.isSelected(1));
        q.cb_reset.click();
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(1, 7));
        EXPECT_EQ(q.dw_1.getSelectedRow(0), 1);
    });
}

TEST_P(QueryWindowDbTest, DoubleClickOpensTheDetailViewWithoutNarrowingTheSearch)
{
    str_parm seen;
    standIn("w_query_detail", [&](Window&) { seen = std::any_cast<str_parm>(app().message.PowerObjectParm); });
    run([&](w_query& q) {
        search(q, "2019", "2021");
        const long row = q.dw_1.store().find("item_4 = '2019000002'", 1, q.dw_1.rowCount());
        ASSERT_GT(row, 0);
        q.dw_1.doubleClickCell(row, "item_3");
        EXPECT_EQ(seen.s_title, "2");
        EXPECT_EQ(seen.s_item_4, "2019000002");
        EXPECT_EQ(seen.s_item_dqdm, "001");
        EXPECT_EQ(seen.s_item_3, "区域发展规划");
        EXPECT_EQ(q.l_cglb, " ");
        q.ddlb_zblb.chooseItem(1);
        search(q, "2019", "2021");
        EXPECT_EQ(q.dw_1.rowCount(), 7);
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryWindowDbTest, PrintsTheConditionAboveTheListShown)
{
    ui.answer(2, "本操作将打印屏幕数据窗中所列内容，确认吗？", "打印确认");
    ui.answer(1, "本操作将打印屏幕数据窗中所列内容，确认吗？", "打印确认");
    run([&](w_query& q) {
        search(q, "2020", "2020");
        q.mle_1.setText(R"(item_dqdm="002")");
        q.cb_query.click();
        q.cb_pr.setVisible(true);  // the window itself never shows it
        q.cb_pr.click();           // No: nothing printed
        EXPECT_TRUE(ui.printJobs().empty());
        q.cb_pr.click();
    });
    ASSERT_EQ(ui.printJobs().size(), 1u);
    const auto& pages = ui.printJobs()[0].document.pages;
    ASSERT_EQ(pages.size(), 2u);  // the lines, then the list on a page of its own
    const std::string rule(81, '=');
    EXPECT_EQ(pages[0].plainText(), "查询结果列表\n" + rule + "\n查询检索式: item_dqdm=\"002\"\n" + rule + "\n");
    const std::string list = pages[1].plainText();
    EXPECT_NE(list.find("土壤改良"), std::string::npos) << list;
    EXPECT_EQ(list.find("节水灌溉"), std::string::npos) << list;
    EXPECT_TRUE(uiDone(ui));
}

// The server process of the window's connection ends before a 查找, and in
// the middle of one over many records: each time one message says the
// connection was lost, and the next 查找 lists every record on the
// connection made again.
TEST_P(QueryWindowDbTest, ALostConnectionIsToldOnceAndTheNextSearchWorks)
{
    if (!isPg()) GTEST_SKIP() << "a server connection is PostgreSQL's";
    // So many records that the server is still sending when its process ends.
    ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3, item_8, item_sjdr, item_sjdc) "
                           "SELECT '2020' || lpad(g::text, 6, '0'), '009', '1', repeat('名', 60) || g, "
                           "'2019.01   至2020.06', '0', '0' FROM generate_series(100, 30099) g"),
              0)
        << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    long midway = 0;  // the server process to end at the retrieval's first yield
    ui.onYield([&] {
        if (midway) endBackend(std::exchange(midway, 0));
    });
    run([&](w_query& q) {
        endBackend(*app().sqlca);
        ui.expectMessage(kConnectionLost);
        search(q, "2019", "2021");
        ui.expectMessage(kConnectionLost);
        midway = backendPid(*app().sqlca);
        search(q, "2020", "2021");
        EXPECT_EQ(midway, 0);
        search(q, "2019", "2021");
        EXPECT_EQ(q.dw_1.rowCount(), static_cast<long>(30000 + fixtureRecords().size()));
        EXPECT_TRUE(q.enabled());
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(QueryWindowDbTest);

} // namespace
} // namespace query_test
