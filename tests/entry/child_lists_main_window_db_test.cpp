// The child lists opened from the main window's section choices for its
// current record: a saved persons list takes its caption out of the
// record's mandatory-section list, a committee list leaves it.
#include "entry/register_child_lists.h"
#include "entry/register_entry_windows.h"
#include "entry/w_single_input.h"
#include "entry/w_multi_input.h"
#include "records/mepa_fixture.h"

namespace mepa_test {

// Builds on the record fixture's application and adds the child-list windows to it. The tests
// script a list through ui.onOpen first and then click the control that opens it, so the handler
// runs inside that click.
class ChildListsFromMainDbTest : public MepaDbTest {
protected:
    void SetUp() override
    {
        MepaDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // tested here before app() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        registerChildListWindows(app());
    }

    // The next list opened adds one row through `fill` and saves it.
    void listSavesOneRow(const std::string& title, const std::string& dataWindow,
                         const std::function<void(w_multi_input&, long)>& fill)
    {
        // Captures by value because the handler runs after this function has returned, when the
        // caller clicks a section choice; references to the arguments could dangle by then.
        ui.onOpen("w_multi_input", [=, this](Window& win) {
            auto& w = static_cast<w_multi_input&>(win);
            EXPECT_EQ(w.title(), title);
            EXPECT_EQ(w.lstr_parm.s_datawindow, dataWindow);
            w.cb_add.click();
            // The row count right after the add is passed as the new row's number, so rows already
            // in the list are left alone.
            fill(w, w.dw_1.rowCount());
            // The message is expected before the click because it appears while the save runs.
            ui.expectMessage("数据存盘成功!", "系统信息");
            w.cb_save.click();
            w.cb_exit.click();
            EXPECT_FALSE(w.isOpen());
        });
    }
};

TEST_P(ChildListsFromMainDbTest, SavedListsOfTheCurrentRecord)
{
    run([&](w_mepa& m) {
        ASSERT_GE(m.dw_mepa.rowCount(), 1);
        const std::string item4 = m.dw_mepa.store().getItem(1, "item_4").str();
        const std::string dqdm = m.dw_mepa.store().getItem(1, "item_dqdm").str();
        // The record may already have persons, so the check at the end is for this count plus one.
        const long persons = count("SELECT count(*) FROM cgwcr WHERE item_4 = ? AND item_dqdm = ?", {item4, dqdm});
        m.modified_table = "成果概况,成果完成人员名单, ";

        listSavesOneRow("评价委员会名单", "d_tovu_jdwyhmd", [](w_multi_input& w, long row) {
            w.dw_1.typeText(row, "item_191", "委员");
            w.dw_1.typeText(row, "item_192", "测试委员");
        });
        // The committee caption is not in modified_table, so the text must come back unchanged,
        // trailing comma and blank included.
        m.rb_3.click();
        EXPECT_EQ(m.modified_table, "成果概况,成果完成人员名单, ");
        EXPECT_EQ(count("SELECT count(*) FROM jdwyhmd WHERE item_4 = ? AND item_dqdm = ? AND item_192 = '测试委员'",
                        {item4, dqdm}),
                  1);

        // Set only after the first list has closed, since both lists open under the same window
        // name.
        listSavesOneRow("成果完成人员名单", "d_tovu_zyyzry", [](w_multi_input& w, long row) {
            w.dw_1.typeText(row, "item_180", "测试人");
            w.dw_1.typeText(row, "item_181", "0");
            w.dw_1.typeText(row, "item_185", "示例单位");
        });
        // Saving takes out the caption with its comma: "成果概况,成果完成人员名单, " becomes "成果概况, ".
        m.rb_7.click();
        EXPECT_EQ(m.modified_table, "成果概况, ");
        EXPECT_EQ(m.rb_7.textColor(), rgb(0, 0, 0));
        EXPECT_EQ(count("SELECT count(*) FROM cgwcr WHERE item_4 = ? AND item_dqdm = ?", {item4, dqdm}), persons + 1);
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(ChildListsFromMainDbTest, ASavedPatentListMarksTheSectionFormEdited)
{
    registerEntryWindows(app());
    registerChildListWindows(app());
    const std::string item4 = value("SELECT min(item_4) FROM tovu WHERE item_dqdm = '370' AND item_cglb = '1'");
    // Emptied so that the row added in the list is row 1, the number the typeText calls use.
    db().execute("DELETE FROM zlqk");
    ASSERT_EQ(db().commit(), kSqlOk);
    str_parm parm;
    parm.s_title = "知识产权、成果转移转化情况";
    parm.s_item_4 = item4;
    parm.s_item_dqdm = "370";
    parm.s_datawindow = "d_tovu_zscqcgyy";
    parm.s_item_3 = "示例";
    bool listed = false;
    ui.onOpen("w_multi_input", [&](Window& win) {
        listed = true;
        auto& w = static_cast<w_multi_input&>(win);
        w.cb_add.click();
        w.dw_1.typeText(1, "patent_st", "2");
        w.dw_1.typeText(1, "patent_ty", "1");
        w.dw_1.typeText(1, "patent_no", "ZL001");
        w.dw_1.typeText(1, "patent_name", "示例专利");
        ui.expectMessage("数据存盘成功!", "系统信息");
        w.cb_save.click();
        w.cb_exit.click();
    });
    // The form opens first and its button opens the list, so both handlers are set before the form
    // is opened. They may capture locals by reference because everything runs before this test
    // returns.
    ui.onOpen("w_single_input", [&](Window& win) {
        auto& f = static_cast<w_single_input&>(win);
        EXPECT_EQ(f.l_tag, 0);
        f.cb_zlqk.trigger_event("clicked");
        EXPECT_TRUE(listed);
        EXPECT_EQ(f.l_tag, 1);
        EXPECT_EQ(f.dw_1.store().getItem(1, "item_51_1").str(), "3");
        EXPECT_EQ(f.dw_1.store().getItem(1, "item_51_3").str(), "1");
        // The form is closed without a click on a save button, yet the query below must find
        // item_51_3 as "1" in the table.
        app().close(f);
    });
    app().openByNameWithParm("w_single_input", parm);
    EXPECT_EQ(value("SELECT item_51_3 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'", {item4}), "1");
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(ChildListsFromMainDbTest);

} // namespace mepa_test
