// The certificate print window on the demo register, opened from the main
// window: its ten pages, the cover of the category, the next button's
// posted rebuild, blank pages and the titles of the persons and committee.
#include "print_fixture.h"
#include "printing/w_tovu_printzs.h"

namespace print_test {

class CertificatePrintDbTest : public PrintDbTest {
protected:
    void printzs(int category, const std::string& item4, const std::function<void(w_tovu_printzs&)>& body)
    {
        openFrom<w_tovu_printzs>("cb_printzs", category, item4, body);
    }
    static std::string shown(w_tovu_printzs& f) { return f.dw_1.store().dataObjectName(); }
};

TEST_P(CertificatePrintDbTest, EveryPageRetrievesAndLaysOutADemoRecord)
{
    for (const char* page : {"d_jdzs_pr1", "d_jdzs_pr1_jcll", "d_jdzs_pr2", "d_jdzs_pr3", "d_jdzs_pr4", "d_jdzs_pr5", "d_jdzs_pr6",
                             "d_jdzs_pr7", "d_jdzs_pr8", "d_jdzs_pr9", "d_jdzs_pr10", "d_jdzs_hzdw"})
        expectLaysOut(page, "2023000001");
}

TEST_P(CertificatePrintDbTest, TenPagesWithTheCoverOfTheCategory)
{
    struct Case {
        int category;
        const char* item4;
        const char* cover;
    };
    for (const Case& c : {Case{1, "2023000001", "d_jdzs_pr1"}, Case{3, "2023000002", "d_jdzs_pr1_jcll"}}) {
        SCOPED_TRACE(c.cover);
        printzs(c.category, c.item4, [&](w_tovu_printzs& f) {
            EXPECT_EQ(f.title(), "打印科技成果鉴定证书");
            EXPECT_EQ(f.gb_1.text(), "共10页, 请选择打印范围：");
            EXPECT_EQ(shown(f), c.cover);
            EXPECT_EQ(f.dw_1.rowCount(), 1);
            EXPECT_EQ(f.pageObject(2), "d_jdzs_pr2");
            // 下一页 posts its rebuild: the page changes after the click.
            app().dispatch([&] {
                f.cb_next.click();
                EXPECT_EQ(shown(f), c.cover);
            });
            EXPECT_EQ(shown(f), "d_jdzs_pr2");
            app().dispatch([&] { f.cb_end.click(); });
            EXPECT_EQ(shown(f), "d_jdzs_pr10");
            ui.expectMessage("已到最后一页！", "提示");
            f.cb_next.click();
            // Printing all pages leaves the page the counter says in view.
            ui.expectMessage("打印完成！", "系统提示");
            const std::size_t before = ui.printJobs().size();
            app().dispatch([&] { f.cb_print.click(); });
            EXPECT_EQ(ui.printJobs().size() - before, 10u);
            EXPECT_EQ(shown(f), "d_jdzs_pr10");
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(CertificatePrintDbTest, PersonsAndCommitteeShowTheTitleCodes)
{
    db().execute("UPDATE cgwcr SET item_183 = 'b' WHERE item_4 = '2023000001' AND item_dqdm = '370' AND item_187 = 1");
    db().execute("UPDATE jdwyhmd SET item_198 = 'a' WHERE item_4 = '2023000001' AND item_dqdm = '370'");
    db().commit();
    printzs(1, "2023000001", [&](w_tovu_printzs& f) {
        f.l_pages = 9;
        f.ue_showpages();
        auto& ds = f.dw_1.store();
        ASSERT_GT(ds.rowCount(), 1);
        EXPECT_EQ(ds.getItem(1, "item_183").str(), "1b");
        f.l_pages = 10;
        f.ue_showpages();
        ASSERT_GT(f.dw_1.rowCount(), 0);
        for (long r = 1; r <= f.dw_1.rowCount(); ++r) EXPECT_EQ(f.dw_1.store().getItem(r, "item_198").str(), "1a");
        // Blank pages hold one empty row and nothing is rewritten.
        app().dispatch([&] { f.cbx_blank.click(); });
        EXPECT_EQ(f.dw_1.rowCount(), 1);
        EXPECT_TRUE(f.dw_1.store().getItem(1, "item_198").isNull());
    });
    // Only the page's rows changed.
    EXPECT_EQ(value("SELECT item_183 FROM cgwcr WHERE item_4 = '2023000001' AND item_dqdm = '370' AND item_187 = 1"), "b");
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(CertificatePrintDbTest);

} // namespace print_test
