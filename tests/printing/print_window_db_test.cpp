// The registration form print window on the demo register, opened from the
// main window and driven through the scripted Ui: its pages for each
// category, navigation, blank forms, and printing a page range page by page.
#include "print_fixture.h"
#include "printing/w_tovu_print.h"

namespace print_test {

class PrintWindowDbTest : public PrintDbTest {
protected:
    // An empty item4 makes openFrom open the window itself instead of clicking cb_print, which is
    // disabled on an empty list.
    void printWindow(int category, const std::string& item4, const std::function<void(w_tovu_print&)>& body)
    {
        openFrom<w_tovu_print>("cb_print", category, item4, body);
    }
    // The name of the data object in dw_1 tells which page is in view, independently of the
    // counter l_pages.
    static std::string shown(w_tovu_print& f) { return f.dw_1.store().dataObjectName(); }
};

TEST_P(PrintWindowDbTest, EveryPageRetrievesAndLaysOutADemoRecord)
{
    struct Case {
        const char* item4;
        std::vector<const char*> pages;
    };
    // Each record is tried with pages of its own category. The first page serves both categories,
    // so it is listed once.
    const Case cases[] = {
        {"2023000001", {"d_djbnew_pr1", "d_djbnew_pr2", "d_djbnew_pr3", "d_djbnew_pr4", "d_djbnew_pr5", "d_djbnew_pr6",
                        "d_djbnew_pr7", "d_djbnew_pr8"}},
        {"2023000002", {"d_djbnew_pr2_jcll", "d_djbnew_pr3_jcll", "d_djbnew_pr4_jcll", "d_djbnew_pr5_jcll",
                        "d_djbnew_pr6_jcll", "d_djbnew_pr7_jcll"}},
    };
    for (const Case& c : cases) {
        for (const char* page : c.pages) expectLaysOut(page, c.item4);
    }
}

TEST_P(PrintWindowDbTest, CategoryDecidesThePagesAndTheirNames)
{
    // The field number is the entry chosen in the main window's category list, and category only
    // labels the trace. The field page5 shows that the same page number leads to a different
    // object in each category.
    struct Case {
        const char* category;
        int number;
        const char* item4;
        int pages;
        const char* page5;
    };
    const Case cases[] = {
        {"应用技术", 1, "2023000001", 8, "d_djbnew_pr5"},
        {"基础理论", 3, "2023000002", 7, "d_djbnew_pr5_jcll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        printWindow(c.number, c.item4, [&](w_tovu_print& f) {
            EXPECT_EQ(f.title(), "打印科技成果登记表");
            EXPECT_EQ(f.pages, c.pages);
            EXPECT_EQ(f.gb_1.text(), "共" + std::to_string(c.pages) + "页, 请选择打印范围：");
            EXPECT_EQ(shown(f), "d_djbnew_pr1");
            EXPECT_EQ(f.dw_1.rowCount(), 1);
            EXPECT_FALSE(f.cbx_blank.checked());
            EXPECT_TRUE(f.dw_1.isPreview());
            EXPECT_EQ(f.pageObject(5), c.page5);
            for (const char* name : {"cb_word", "dw_2", "st_4"}) EXPECT_NE(f.find<Control>(name), nullptr) << name;
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(PrintWindowDbTest, NavigationKeepsWithinThePages)
{
    printWindow(1, "2023000001", [&](w_tovu_print& f) {
        // The message has to be announced before the click that raises it. The uiDone check at the
        // end covers the announcements as a whole.
        ui.expectMessage("已到第一页！", "提示");
        f.cb_prior1.click();
        EXPECT_EQ(f.l_pages, 1);
        // 下一页 rebuilds at once, the marks included.
        app().dispatch([&] { f.cb_next.click(); });
        EXPECT_EQ(shown(f), "d_djbnew_pr2");
        EXPECT_TRUE(f.cb_next.enabled());
        app().dispatch([&] { f.cb_end.click(); });
        EXPECT_EQ(shown(f), "d_djbnew_pr8");
        ui.expectMessage("已到最后一页！", "提示");
        f.cb_next.click();
        // Going on from the last page leaves the counter at 8, so the step back below must land on
        // page 7.
        EXPECT_EQ(f.l_pages, 8);
        app().dispatch([&] { f.cb_prior1.click(); });
        EXPECT_EQ(shown(f), "d_djbnew_pr7");
        EXPECT_GT(f.dw_1.rowCount(), 0);
        // Blank: the page again, with one empty row.
        app().dispatch([&] { f.cbx_blank.click(); });
        EXPECT_EQ(shown(f), "d_djbnew_pr7");
        EXPECT_EQ(f.dw_1.rowCount(), 1);
        // A null here shows that the row is an empty one and not the record's first.
        EXPECT_TRUE(f.dw_1.store().getItem(1, "item_192").isNull());
        // The zoom typed stays on the pages shown later.
        f.sle_factor.type("150");
        app().dispatch([&] { f.cb_first.click(); });
        EXPECT_EQ(f.dw_1.zoom(), 150);
        // The blank box is still ticked, yet the first page carries the category: a blank form is
        // blank except for that.
        EXPECT_EQ(f.dw_1.store().getItem(1, "item_cglb").str(), "1");
    });
    EXPECT_TRUE(uiDone(ui));
}

// Each case opens the window anew and types a range, or leaves the choice on all pages, then
// compares the number of new print jobs with the pages listed.
TEST_P(PrintWindowDbTest, APageRangePrintsThosePagesOneJobEach)
{
    struct Case {
        const char* from;
        const char* to;
        bool all;
        std::vector<int> printed;  // empty: refused
    };
    // One end alone means that single page: an empty start with "5" prints page 5, not 1 to 5.
    // Both ends empty, a start after the end, a page outside 1 to 8 and text that is no number are
    // all refused.
    const Case cases[] = {
        {"", "", true, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"3", "", false, {3}},
        {"", "5", false, {5}},
        {"4", "6", false, {4, 5, 6}},
        {"", "", false, {}},
        {"0", "0", false, {}},
        {"5", "3", false, {}},
        {"1", "9", false, {}},
        {"-1", "2", false, {}},
        {"x", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "～" + c.to);
        printWindow(1, "2023000001", [&](w_tovu_print& f) {
            // Starting from page 2 makes the last check tell something: a window left on page 1 or
            // on the last page printed would fail it, except where page 2 was never left.
            app().dispatch([&] { f.cb_next.click(); });
            // The jobs of earlier cases stay in the list, so only the growth since this point
            // counts.
            const std::size_t before = ui.printJobs().size();
            if (!c.all) {
                f.sle_range1.type(c.from);
                f.sle_range2.type(c.to);
                // The range button is never clicked: focus in the range field must be enough to
                // select it.
                f.sle_range1.setFocus();
                EXPECT_TRUE(f.rb_range.checked());
            }
            if (c.printed.empty()) ui.expectMessage("输入范围超出了实际范围，或者起始范围大于终止范围!", "输入范围错误！");
            else ui.expectMessage("打印完成！", "系统提示");
            app().dispatch([&] { f.cb_print.click(); });
            // This is an ASSERT because the loop below indexes the new jobs and would run past the
            // end if some were missing.
            ASSERT_EQ(ui.printJobs().size() - before, c.printed.size());
            for (std::size_t i = 0; i < c.printed.size(); ++i)
                EXPECT_EQ(ui.printJobs()[before + i].document.pages.size(), 1u) << c.printed[i];
            // The page the counter says is in view again.
            EXPECT_EQ(f.l_pages, 2);
            EXPECT_EQ(shown(f), "d_djbnew_pr2");
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(PrintWindowDbTest, APrintFailureStopsTheRunAndNamesThePage)
{
    printWindow(1, "2023000001", [&](w_tovu_print& f) {
        // The printer gives out while the fourth page goes.
        f.dw_1.retrieveend = [&](long) {
            if (f.dw_1.store().dataObjectName() == "d_djbnew_pr4") ui.failPrinting("缺纸");
        };
        ui.expectMessage("第4页打印失败，打印已停止！\n缺纸", "系统提示");
        app().dispatch([&] { f.cb_print.click(); });
        EXPECT_EQ(ui.printJobs().size(), 3u);
        // The window returns to the page it showed before printing, even after a failed run.
        EXPECT_EQ(shown(f), "d_djbnew_pr1");
        ui.failPrinting("");
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(PrintWindowDbTest, AnEmptyListOpensABlankFormOfTheCategory)
{
    // With all records of category 2 gone, its list is empty, which is the state in which the
    // window opens without a record.
    db().execute("DELETE FROM tovu WHERE item_cglb = '2'");
    db().commit();
    printWindow(2, "", [&](w_tovu_print& f) {
        // Nobody ticks the box here: without a record the window must come up blank by itself.
        EXPECT_TRUE(f.cbx_blank.checked());
        EXPECT_TRUE(f.item4.empty());
        EXPECT_EQ(f.pages, 7);
        EXPECT_EQ(f.dw_1.rowCount(), 1);
        // The category comes from the list that was shown, since there is no record to take it
        // from.
        EXPECT_EQ(f.dw_1.store().getItem(1, "item_cglb").str(), "2");
        // A blank page 3 sets nothing, and no box is marked.
        f.l_pages = 3;
        f.ue_showpages();
        EXPECT_EQ(f.dw_1.rowCount(), 1);
        // Going through every column covers the tick columns as well as the data, so a stray mark
        // on a blank form is found.
        for (int c = 1; c <= f.dw_1.store().columnCount(); ++c) EXPECT_TRUE(f.dw_1.store().getItem(1, c).isNull());
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(PrintWindowDbTest);

} // namespace print_test
