// Closing the section entry form, the patents that a save or a close
// withdraws, failed saves, a record that is gone, and the form opened from
// the main window's section buttons.
#include "entry/section_fixture.h"
#include "host/help.h"
#include "host/register_host_windows.h"
#include "records/list_tools.h"
#include "records/w_year_prompts.h"
#include "runtime/db/transaction.h"
#include "shared/functions.h"

namespace section_test {

namespace {

// A record with the patent box ticked: "1;" in item_51 is that box, and item_51_1 is "2" while
// there are patents and "1" once they are withdrawn. item_51_2 and item_51_3 are the counts that a
// withdrawal sets to 0.
const std::map<std::string, Value> kProperty{{"item_32", Value("1")}, {"item_51", Value("1;")}, {"item_51_1", Value("2")},
                                             {"item_51_2", Value(2)}, {"item_51_3", Value(0)}};
// Fills the unit section far enough for a save to pass, so a test can cause one single gap by
// emptying item_9.
const std::map<std::string, Value> kUnit{{"item_9", Value("单位")}, {"item_37", Value("地址")}, {"item_38", Value("250001")},
                                         {"item_62", Value("1")},   {"item_64", Value("370")}};

} // namespace

class SectionCloseDbTest : public SectionDbTest {
protected:
    // The patents list as the clerk uses it: enters a patent, saves (which
    // writes the summary into the form and the counts into the record) and closes.
    void patentsListAdds(long no)
    {
        // Only registers the handler; it runs later, when ticking the box opens the list. It
        // therefore takes its number by value.
        ui.onOpen("w_multi_input", [this, no](Window& w) {
            patent(no, "1");
            auto* f = app().find<w_single_input>("w_single_input");
            auto& ds = f->dw_1.store();
            ds.setItem(1, "item_51_1", Value("2"));
            ds.setItem(1, "item_51_2", Value(static_cast<long>(patents())));
            f->l_tag = 1;
            // The patent and the count are committed apart from the form's own save. A close
            // without saving cannot undo them by a rollback and has to withdraw them by statements
            // of its own.
            db().execute("UPDATE tovu SET item_51_2 = ? WHERE item_4 = ?", {Value(static_cast<long>(patents())), Value(kItem4)});
            db().commit();
            app().close(w);
        });
    }
};

TEST_P(SectionCloseDbTest, CloseOutcomes)
{
    struct Case {
        const char* name;
        bool edit;
        int answer;        // 0: no question; 1 Yes; 2 No
        bool requiredGap;  // the edit empties a required field
        bool closes;
    };
    const Case cases[] = {
        {"unedited closes without a question", false, 0, false, true},
        {"edited, Yes, saved and closed", true, 1, false, true},
        {"edited, Yes, the save stops: stays open", true, 1, true, false},
        {"edited, No, filled: closes, nothing kept", true, 2, false, true},
        {"edited, No, a gap in the row held: stays open", true, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh record, since the case that saves has changed the address.
        clear();
        record("1", kUnit);
        bool open = true;
        form("d_tovu_dywcdw", [&](w_single_input& f) {
            if (c.edit) enter(f, "item_37", "新地址");
            if (c.requiredGap) enter(f, "item_9", "");
            if (c.answer) ui.answer(c.answer, "数据窗中有尚未存盘的信息，是否存盘？", "系统信息");
            // A gap gives one and the same message on both ways: after Yes the save stops at it,
            // after No the close does. The success message comes only without a gap.
            if (c.requiredGap) ui.expectMessage("单位名称为必填项，不得为空！", "系统提示");
            else if (c.answer == 1) ui.expectMessage("数据存盘成功!", "系统信息");
            f.cb_close.click();
            open = f.isOpen();
            if (open) {
                EXPECT_EQ(f.dw_1.getColumnName(), "item_9");
                f.l_tag = 0;
                // A form that stayed open is made closable for the helper. Refilling the field
                // counts as an edit and raises l_tag again, so it is cleared once more afterwards.
                enter(f, "item_9", "单位");
                f.l_tag = 0;
            }
        });
        EXPECT_EQ(!open, c.closes);
        // Just one combination writes the new address: the answer Yes with all required fields
        // filled.
        EXPECT_EQ(stored("item_37"), c.answer == 1 && !c.requiredGap ? "新地址" : "地址");
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(SectionCloseDbTest, PropertyCloseChecksTheStoredReasons)
{
    // The value "3" in item_32 demands a reason and item_32_1 holds none, so even an unedited form
    // must not close.
    record("1", {{"item_32", Value("3")}, {"item_32_1", Value("")}, {"item_51", Value("3;")}});
    form("d_tovu_zscqcgyy", [&](w_single_input& f) {
        ui.expectMessage("必须指定未应用原因", "错误提示");
        f.cb_close.click();
        EXPECT_TRUE(f.isOpen());
        // A reason ticked but not saved does not count.
        enter(f, "item_160", "21");
        // The tick is an edit, so this time the question comes first. After No the close reads the
        // stored reason, which is still empty, and refuses again.
        ui.answer(2, "是否存盘");
        ui.expectMessage("必须指定未应用原因", "错误提示");
        f.cb_close.click();
        EXPECT_TRUE(f.isOpen());
    });
    EXPECT_EQ(stored("item_32_1"), "");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(SectionCloseDbTest, DontSaveWithdrawsOnlyThePatentsEnteredSinceTheFormOpened)
{
    struct Case {
        const char* item51;
        long keptPatents;
    };
    // The patent entered meanwhile is withdrawn when the stored item_51 is "" or "3", and kept for
    // "3;" and "1;". A code thus counts only with its semicolon, and it need not be the code of
    // the patent box.
    const Case cases[] = {{"", 1}, {"3", 1}, {"3;", 2}, {"1;", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("item_51 '") + c.item51 + "'");
        clear();
        record("1", {{"item_32", Value("1")}, {"item_51", Value(c.item51)}, {"item_51_2", Value(1)}});
        patent(1, "1");
        patentsListAdds(2);
        form("d_tovu_zscqcgyy", [&](w_single_input& f) {
            // Ticking the box opens the patents list, whose handler adds patent 2 before enter()
            // returns.
            enter(f, "zscqxz1", "1");
            EXPECT_EQ(patents(), 2);
            ui.answer(2, "是否存盘");
            f.cb_close.click();
            EXPECT_FALSE(f.isOpen());
        });
        EXPECT_EQ(patents(), c.keptPatents);
        // The list has already committed a count of 2. Where the patent is withdrawn the count
        // must go back to 1 with it, or the record would disagree with its patents.
        EXPECT_EQ(stored("item_51_2"), std::to_string(c.keptPatents));
        // The tick itself was not saved, so the kinds stay exactly as they were, even where the
        // new patent is kept.
        EXPECT_EQ(stored("item_51"), c.item51);
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(SectionCloseDbTest, SaveWithdrawsPatentsOnlyWhenTheBoxIsNotTicked)
{
    // The box cleared with three patents: OK withdraws them with the save.
    record("1", kProperty);
    for (long i = 1; i <= 3; ++i) patent(i, i == 3 ? "2" : "1");
    form("d_tovu_zscqcgyy", [&](w_single_input& f) {
        enter(f, "zscqxz1", "0");
        // Cancel does not stop the save: the box is ticked again and the rest is saved with all
        // three patents in place.
        ui.answer(2, "此操作将删除专利详细情况!!!继续吗？", "系统提示信息");  // Cancel: ticked again
        saveOk(f);
        EXPECT_EQ(item(f, "zscqxz1"), "1");
        // What the tick shows is back with it.
        EXPECT_TRUE(f.cb_zlqk.visible());
        for (const char* o : {"t_14", "item_51_2", "t_16", "item_51_3"}) EXPECT_TRUE(f.dw_1.store().isVisible(o)) << o;
        EXPECT_EQ(patents(), 3);
        // The refused withdrawal has ticked the box again, so it must be cleared a second time
        // before OK can be tried.
        enter(f, "zscqxz1", "0");
        ui.answer(1, "此操作将删除专利详细情况!!!继续吗？");
        saveOk(f);
    });
    EXPECT_EQ(patents(), 0);
    // The withdrawal clears everything derived from the patents: both counts, the flag in
    // item_51_1, patent_type and the box's code in item_51.
    EXPECT_EQ(stored("item_51_2"), "0");
    EXPECT_EQ(stored("item_51_3"), "0");
    EXPECT_EQ(stored("item_51_1"), "1");
    EXPECT_EQ(stored("patent_type"), "");
    EXPECT_EQ(stored("item_51"), "");

    // Patents just entered with the box ticked, on a record whose kinds were
    // blank, are kept without a question.
    db().execute("UPDATE tovu SET item_51 = ' ' WHERE item_4 = ?", {Value(kItem4)});
    db().commit();
    // The earlier patents are gone, so number 7 is the only one and the count below is 1.
    patentsListAdds(7);
    form("d_tovu_zscqcgyy", [&](w_single_input& f) {
        enter(f, "zscqxz1", "1");
        saveOk(f);
    });
    EXPECT_EQ(patents(), 1);
    EXPECT_EQ(stored("item_51"), "1;");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(SectionCloseDbTest, AFailedSaveLeavesTheRecordAndItsPatentsAsTheyWere)
{
    record("1", kProperty);
    patent(1, "1");
    patent(2, "1");
    // The patents are deleted before the record is updated, so a refused UPDATE has to bring the
    // deleted patents back.
    refuse("tovu", "UPDATE");
    const std::string kinds = stored("item_51");
    form("d_tovu_zscqcgyy", [&](w_single_input& f) {
        enter(f, "zscqxz1", "0");
        ui.answer(1, "此操作将删除专利详细情况!!!继续吗？");
        ui.expectMessage("数据存盘失败!", "系统信息");
        f.cb_save.click();
        EXPECT_EQ(f.l_tag, 1);
        EXPECT_NE(ui.messages().back().text.find("refused"), std::string::npos) << ui.messages().back().text;
        // A check that stops after the withdrawal takes it back as well.
        enter(f, "item_32", "3");
        ui.answer(1, "此操作将删除专利详细情况!!!继续吗？");
        ui.expectMessage("必须指定未应用原因", "错误提示");
        f.cb_save.click();
        EXPECT_EQ(patents(), 2);
        f.l_tag = 0;
    });
    EXPECT_EQ(patents(), 2);
    EXPECT_EQ(stored("item_51"), kinds);
    // The row in the form may show other numbers by now, but the stored count still has to match
    // the two patents.
    EXPECT_EQ(stored("item_51_2"), "2");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(SectionCloseDbTest, AFailedCommitIsReportedAndKeepsTheEdits)
{
    if (!isPg()) GTEST_SKIP() << "a COMMIT that fails needs a deferred constraint";
    record("1", kUnit);
    // The function raises an error whenever it is run; the trigger below decides when that
    // happens.
    ASSERT_EQ(db().execute("CREATE FUNCTION refuse_late() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                           "LANGUAGE plpgsql"),
              0);
    // INITIALLY DEFERRED postpones the trigger to the COMMIT. The UPDATE reports success and the
    // failure arrives one step later, so a save that looked only at the UPDATE would report
    // success.
    ASSERT_EQ(db().execute("CREATE CONSTRAINT TRIGGER refuse_at_commit AFTER UPDATE ON tovu DEFERRABLE INITIALLY DEFERRED "
                           "FOR EACH ROW EXECUTE FUNCTION refuse_late()"),
              0);
    db().commit();
    run([&](w_mepa& m) {
        m.modified_table = "第一完成单位情况, ";
        form("d_tovu_dywcdw", [&](w_single_input& f) {
            enter(f, "item_37", "新地址");
            ui.expectMessage("数据存盘失败!", "系统信息");
            f.cb_save.click();
            EXPECT_EQ(f.l_tag, 1);
            EXPECT_EQ(item(f, "item_37"), "新地址");
            f.l_tag = 0;
        });
        // The caption may leave the list only after a COMMIT that went through; here the section
        // is still pending.
        EXPECT_EQ(m.modified_table, "第一完成单位情况, ");
        m.modified_table = " ";
    });
    EXPECT_EQ(stored("item_37"), "地址");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(SectionCloseDbTest, ARecordThatIsGoneIsReportedAndTheFormCloses)
{
    bool opened = false;
    // No record is inserted beforehand. The message comes while the form opens, so the expectation
    // is set first and the callback must not be reached.
    ui.expectMessage("该成果记录已不存在", "系统提示");
    form("d_tovu_dywcdw", [&](w_single_input&) { opened = true; });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(ui.failures().empty());
    // Exactly one message: the missing record must not lead to a second complaint, such as one
    // about an empty required field.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(app().findWindow("w_single_input"), nullptr);
}

TEST_P(SectionCloseDbTest, ASaveTakesItsCaptionOffTheMandatoryList)
{
    record("1", kUnit);
    run([&](w_mepa& m) {
        const std::string all = "成果概况,成果立项、评价情况,知识产权、成果转移转化情况,第一完成单位情况,成果完成人员名单, ";
        struct Case {
            const char* list;
            const char* title;
            const char* after;
        };
        const Case cases[] = {
            {all.c_str(), "知识产权、成果转移转化情况", "成果概况,成果立项、评价情况,第一完成单位情况,成果完成人员名单, "},
            {"第一完成单位情况,成果完成人员名单, ", "第一完成单位情况", "成果完成人员名单, "},
            {"第一完成单位情况, ", "第一完成单位情况", " "},
            {"成果概况, ", "第一完成单位情况", "成果概况, "},
        };
        for (const Case& c : cases) {
            m.modified_table = c.list;
            // The caption is found by the title the form was opened with, not by its data object,
            // which is the same in all cases. The second save finds the caption already gone and
            // must leave the list alone.
            form("d_tovu_dywcdw", [&](w_single_input& f) { saveOk(f); saveOk(f); }, c.title);
            EXPECT_EQ(m.modified_table, c.after);
        }
        m.modified_table = " ";
    });
    EXPECT_TRUE(uiDone(ui));
}

// Instantiates the suite once. gtest combines tests and instantiations at start-up, so the TEST_P
// bodies further down in this file run as well.
TOVU_INSTANTIATE_DB_TEST(SectionCloseDbTest);

} // namespace section_test

namespace section_test {

TEST_P(SectionCloseDbTest, TheMainWindowsSectionButtonsOpenTheirSections)
{
    struct Case {
        const char* item4;
        int category;  // position in the category list
        const char* button;
        const char* dataObject;
        const char* title;
    };
    // The unit and evaluation sections have separate buttons and data objects in category 3, even
    // where the title is the same, as with rb_5 and rb_10.
    const Case cases[] = {
        {"2023000001", 1, "rb_2", "d_tovu_lxpjjl", "成果立项、评价情况"},
        {"2023000001", 1, "rb_4", "d_tovu_zscqcgyy", "知识产权、成果转移转化情况"},
        {"2023000001", 1, "rb_5", "d_tovu_dywcdw", "第一完成单位情况"},
        {"2023000002", 3, "rb_8", "d_tovu_pjjl_jcll", "课题立项、评价情况"},
        {"2023000002", 3, "rb_10", "d_tovu_dywcdw_jcll", "第一完成单位情况"},
    };
    run([&](w_mepa& m) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            // Category positions start at 1 and the names at 0, so category 3 is compared with
            // element 2. The list is left alone when it already shows the right category.
            if (m.ddlb_zblb.text() != records::categoryNames()[static_cast<std::size_t>(c.category - 1)]) m.ddlb_zblb.chooseItem(c.category);
            ASSERT_GT(goTo(m, c.item4, "370"), 0);
            bool opened = false;
            ui.onOpen("w_single_input", [&](Window& w) {
                auto& f = static_cast<w_single_input&>(w);
                // Set inside the handler, because a button that opened nothing would skip all
                // expectations in it without a failure.
                opened = true;
                EXPECT_EQ(f.title(), c.title);
                EXPECT_EQ(f.dw_1.store().dataObjectName(), c.dataObject);
                EXPECT_EQ(f.dw_1.rowCount(), 1);
                // The form shows the name from item_3 of the row that is current in the main
                // window, so goTo must come before the click.
                EXPECT_EQ(f.sle_2.text(), m.dw_mepa.store().getItem(m.dw_mepa.getRow(), "item_3").str());
                app().close(w);
            });
            m.find<RadioButton>(c.button)->click();
            EXPECT_TRUE(opened);
        }
    });
    EXPECT_TRUE(uiDone(ui));
}

} // namespace section_test

namespace section_test {

TEST_P(SectionCloseDbTest, HelpShowsTheTextOfTheSectionsKey)
{
    // The form opens the help window as w_help, so the host's windows have to be registered first.
    registerHostWindows(app());
    std::vector<std::string> shown;
    for (const char* dobj : {"d_tovu_lxpjjl", "d_tovu_pjjl_jcll", "d_tovu_zscqcgyy", "d_tovu_dywcdw", "d_tovu_dywcdw_jcll"}) {
        clear();
        record("1", kUnit);
        ui.onOpen("w_help", [&](Window& w) {
            shown.push_back(static_cast<w_help&>(w).mle_help.text());
            static_cast<w_help&>(w).cb_close.click();
        });
        form(dobj, [&](w_single_input& f) { f.cb_help.click(); });
    }
    std::vector<std::string> expected;
    // The keys stand in the order of the data objects above, so the two lists can be compared as a
    // whole: d_tovu_dywcdw belongs to w_mepa_dywcdw_yy, d_tovu_dywcdw_jcll to w_mepa_dywcdw_rj.
    for (const char* key : {"w_mepa_lxpj", "w_mepa_rj_lxpj", "w_mepa_zscq", "w_mepa_dywcdw_yy", "w_mepa_dywcdw_rj"})
        expected.push_back(helpText(defaultHelpFile(), key));
    EXPECT_EQ(shown, expected);
    // Two lookups that both found nothing would compare as equal, so one text is checked to be
    // there.
    EXPECT_FALSE(shown[4].empty());
    EXPECT_TRUE(uiDone(ui));
}

} // namespace section_test

namespace section_test {

// A new record of category 1: its three sections of this form are entered
// and saved one after the other, each taking its caption off the list.
TEST_P(SectionCloseDbTest, ANewRecordsSectionsAreEnteredUntilNoneIsPending)
{
    run([&](w_mepa& m) {
        // Adding a record first asks for year and category. The handler must be in place before
        // cb_add is clicked, as the answer is given inside that click.
        ui.onOpen("w_lr_year_lb", [](Window& w) {
            auto& d = static_cast<w_lr_year_lb&>(w);
            d.ddlb_zblb.chooseItem(1);
            d.cb_1.click();
        });
        m.cb_add.click();
        const long r = m.dw_mepa.getRow();
        const std::string item4 = m.dw_mepa.store().getItem(r, "item_4").str();
        m.dw_mepa.typeText(r, "item_3", "道路上的新成果");
        m.dw_mepa.typeText(r, "item_9", "示例单位");
        ui.expectMessage("数据存盘成功!");
        m.cb_save.click();
        // The sections load the record from the database, so going on without a saved one makes no
        // sense; hence ASSERT and not EXPECT.
        ASSERT_EQ(m.l_tag, 0);

        auto section = [&](RadioButton& rb, const std::function<void(w_single_input&)>& entries) {
            // entries is copied into the handler, while the rest is captured by reference and
            // lives until the click below has returned.
            ui.onOpen("w_single_input", [&, entries](Window& w) {
                auto& f = static_cast<w_single_input&>(w);
                entries(f);
                saveOk(f);
                f.cb_close.click();
                EXPECT_FALSE(f.isOpen());
            });
            rb.click();
            EXPECT_EQ(rb.textColor(), rgb(0, 0, 0)) << rb.text();
        };
        section(m.rb_2, [](w_single_input& f) {
            enter(f, "ktly10", "1");
            enter(f, "item_21", "1");
            enter(f, "item_130", "示例评价单位");
        });
        EXPECT_EQ(m.modified_table, "成果概况,知识产权、成果转移转化情况,第一完成单位情况,成果完成人员名单, ");
        // "1" in item_32 asks for no reason, and no patent box is ticked, so this one entry is
        // enough for the save.
        section(m.rb_4, [](w_single_input& f) { enter(f, "item_32", "1"); });
        section(m.rb_5, [](w_single_input& f) {
            EXPECT_EQ(item(f, "item_64"), "370");  // the own unit's province
            enter(f, "item_37", "示例地址");
            enter(f, "item_38", "250001");
            enter(f, "dwsx1", "1");
        });
        // The two captions left belong to other forms, so none of this form's sections is pending
        // any more.
        EXPECT_EQ(m.modified_table, "成果概况,成果完成人员名单, ");
        // ktly10 is stored as a list code with its semicolon, "10;", while dwsx1 below becomes the
        // plain "1" in item_62.
        EXPECT_EQ(value("SELECT item_126 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'", {Value(item4)}), "10;");
        EXPECT_EQ(value("SELECT item_62 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'", {Value(item4)}), "1");
        m.modified_table = " ";
    });
    EXPECT_TRUE(uiDone(ui));
}

} // namespace section_test

namespace section_test {

TEST_P(SectionCloseDbTest, ASaveOverAnotherClerksChangeIsRefusedAndKeepsTheEdits)
{
    record("1", kUnit);
    form("d_tovu_dywcdw", [&](w_single_input& f) {
        // The form has already loaded the old address. This change is committed before the form
        // saves, so the record no longer matches what the form read.
        db().execute("UPDATE tovu SET item_37 = '另一位操作员的地址' WHERE item_4 = ?", {Value(kItem4)});
        db().commit();
        enter(f, "item_37", "新地址");
        ui.expectMessage(kChangedMeanwhile, "系统信息");
        f.cb_save.click();
        EXPECT_EQ(f.l_tag, 1);
        EXPECT_EQ(item(f, "item_37"), "新地址");
        f.l_tag = 0;
    });
    // The refused save must not have written anything: the other clerk's address stays, and the
    // own one remains only in the form.
    EXPECT_EQ(stored("item_37"), "另一位操作员的地址");
    EXPECT_TRUE(uiDone(ui));
}

} // namespace section_test
