// Saving and closing the overview form.
#include "entry/overview_fixture.h"

#include <algorithm>
#include <memory>

#include "runtime/db/transaction.h"

namespace overview_test {
namespace {

// The shared transaction, with a COMMIT that fails when asked to.
class CommitFails : public Transaction {
public:
    // The wrapper shares ownership of the wrapped transaction, so the form can work through the
    // wrapper while the original stays alive and is put back afterwards.
    explicit CommitFails(std::shared_ptr<Transaction> t) : t_(std::move(t)) {}
    // Refuses from the start. Clearing the flag lets the next COMMIT through without exchanging
    // the transaction under an open form.
    bool failCommit = true;
    bool connected() const override { return t_->connected(); }
    SqlDialect dialect() const override { return t_->dialect(); }
    std::string displayUrl() const override { return t_->displayUrl(); }
    void disconnect() override { t_->disconnect(); }
    // Callers read the error text and row count from the object they called, so each forwarded
    // statement passes through status(), which copies them from t_. Without that copy a failed
    // UPDATE would return its code here but leave an older text beside it.
    long execute(std::string_view sql, const std::vector<Value>& params) override { return status(t_->execute(sql, params)); }
    long selectInto(std::string_view sql, const std::vector<Value>& params, std::vector<Value>& into) override
    {
        return status(t_->selectInto(sql, params, into));
    }
    long query(std::string_view sql, const std::vector<Value>& params, ResultSet& out) override
    {
        return status(t_->query(sql, params, out));
    }
    std::unique_ptr<Cursor> openCursor(std::string_view sql, const std::vector<Value>& params) override
    {
        auto c = t_->openCursor(sql, params);
        // openCursor returns a cursor instead of a code, so the outcome is taken from t_ right
        // away, before another statement can overwrite it.
        status(t_->sqlCode());
        return c;
    }
    long commit() override
    {
        if (failCommit) {
            // The COMMIT is not passed on: what was executed stays uncommitted in t_ until a
            // rollback or a later commit ends it. The caller sees the same signs as for a refusal
            // by the database, a negative code and a text.
            setStatus(-1, 0, "commit refused");
            return -1;
        }
        return status(t_->commit());
    }
    long rollback() override { return status(t_->rollback()); }
    long lockTable(std::string_view table, int waitMs) override { return status(t_->lockTable(table, waitMs)); }

private:
    // The forwarded call is the argument, so it has finished by the time the row count and the
    // text are read from t_.
    long status(long code)
    {
        setStatus(code, t_->sqlNRows(), t_->sqlErrText());
        return code;
    }
    std::shared_ptr<Transaction> t_;
};

class OverviewSaveDbTest : public OverviewDbTest {
protected:
    // Saves and expects the success message.
    void saves(w_single_input_cgkg& f)
    {
        // The expectation comes before the click because the message appears while click() is
        // still running. l_tag is 1 while there are unsaved edits, and a successful save sets it
        // back to 0.
        ui.expectMessage("数据存盘成功!", "系统信息");
        f.cb_save.click();
        EXPECT_EQ(f.l_tag, 0);
    }
    // An edit whose save fails: reported, and the edit is kept as unsaved.
    void editAndFailToSave(w_single_input_cgkg& f)
    {
        EXPECT_EQ(enter(f, "item_128", "新单位"), 1);
        ui.expectMessage("数据存盘失败!", "系统信息");
        f.cb_save.click();
        EXPECT_EQ(f.l_tag, 1);
        // Column 0 asks for the state of the whole row. It has to stay DataModified after a
        // failure: a row marked as unchanged would give the next save nothing to write, although
        // the edit is still on the screen.
        EXPECT_EQ(f.dw_1.store().getItemStatus(1, 0), dw::RowStatus::DataModified);
    }
};

// Every column of a record, as committed.
std::vector<std::string> wholeRecord(Transaction& db, const std::string& key)
{
    ResultSet rs;
    db.query("SELECT * FROM tovu WHERE item_4 = ? AND item_dqdm = '370'", {Value(key)}, rs);
    // Ends the transaction that the SELECT may have opened, so the next read does not depend on
    // this one.
    db.rollback();
    std::vector<std::string> out;
    // Null is written as <null>, so a column that turns from null into the empty text counts as a
    // difference. at(0) throws for a key without a record, where two empty lists would compare as
    // equal.
    for (std::size_t i = 0; i < rs.columns.size(); ++i) out.push_back(rs.columns[i] + "=" + rs.rows.at(0)[i].str("<null>"));
    return out;
}

// The form takes item_8 apart into years and months, code lists into boxes and item_14 into single
// keywords, and joins them again when it saves. Comparing every column shows that this round trip
// gives back the same text in both categories.
TEST_P(OverviewSaveDbTest, AnUneditedSaveStoresWhatWasLoaded)
{
    for (const std::string& object : {kCat1, kCat2}) {
        SCOPED_TRACE(object);
        const std::string key = object == kCat1 ? kKey1 : kKey2;
        const auto before = wholeRecord(db(), key);
        form(object, [&](w_single_input_cgkg& f) { saves(f); });
        EXPECT_EQ(wholeRecord(db(), key), before);
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewSaveDbTest, ASaveStoresTheEditsOfTheFormAndItsPages)
{
    form(kCat1, [&](w_single_input_cgkg& f) {
        EXPECT_EQ(enter(f, "yy_s", "2004"), 1);
        EXPECT_EQ(enter(f, "mm_s", "5"), 1);
        EXPECT_EQ(enter(f, "yy_e", "2006"), 1);
        EXPECT_EQ(enter(f, "mm_e", "12"), 1);
        EXPECT_EQ(enter(f, "dd", "3"), 1);
        EXPECT_EQ(enter(f, "hydm7", "1"), 1);
        EXPECT_EQ(enter(f, "gxjsdm12", "1"), 1);
        EXPECT_EQ(enter(f, "ztc2", ""), 1);
        EXPECT_EQ(enter(f, "item_123", "9"), 1);
        EXPECT_EQ(enter(f, "cgtxxs_qt_sm_yy", "其他形式"), 1);
        // item_13 is typed into dw_13, not dw_1, and still has to reach the same record with the
        // one save.
        f.dw_13.typeText(1, "item_13", "新公报");
        EXPECT_EQ(f.l_tag, 1);
        saves(f);
    });
    // Months are padded when the parts are joined: "2004", "5", "2006" and "12" give "2004.05
    // 至2006.12". For item_121 only the day was entered, so 2024-06 comes from the loaded date and
    // "3" becomes "03".
    EXPECT_EQ(stored(kKey1, "item_8"), "2004.05   至2006.12");
    EXPECT_EQ(stored(kKey1, "item_121").substr(0, 10), "2024-06-03");
    // A ticked box is stored as its number in two digits and a semicolon, so hydm7 gives "07;".
    // The save stops on two ticks in such a group, so the entry must leave the new one alone
    // there.
    EXPECT_EQ(stored(kKey1, "item_125"), "07;");
    EXPECT_EQ(stored(kKey1, "item_124_1"), "12;");
    // The emptied second keyword leaves no gap: one semicolon joins the two that remain.
    EXPECT_EQ(stored(kKey1, "item_14"), "甲;丙");
    EXPECT_EQ(stored(kKey1, "item_13"), "新公报");
    // "9" is no standard: its number and name are emptied.
    EXPECT_EQ(stored(kKey1, "cgtxxs_bzh") + "|" + stored(kKey1, "cgtxxs_bzmc"), "|");
    EXPECT_EQ(stored(kKey1, "cgtxxs_qt_sm_yy"), "其他形式");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewSaveDbTest, SavingEmptiesTheOtherTextsThatNoLongerApply)
{
    // The old texts are planted before the form loads. Each explanation applies only while its
    // choice is "9": item_201 for yjxs_qt_sm, item_123 for cgtxxs_qt_sm_yy, item_210 for
    // cgtxxs_qt_sm_rj. With another choice the save has to empty it.
    setStored(kKey1, "yjxs_qt_sm", "旧说明");
    setStored(kKey1, "cgtxxs_qt_sm_yy", "旧说明");
    setStored(kKey2, "yjxs_qt_sm", "旧说明");
    setStored(kKey2, "cgtxxs_qt_sm_rj", "旧说明");
    setStored(kKey2, "item_124_1", "05;");
    form(kCat1, [&](w_single_input_cgkg& f) { saves(f); });  // item_123 "A": a standard
    // A bare "|" means that both columns hold the empty text; a null would show up as <null>.
    EXPECT_EQ(stored(kKey1, "yjxs_qt_sm") + "|" + stored(kKey1, "cgtxxs_qt_sm_yy"), "|");
    EXPECT_EQ(stored(kKey1, "cgtxxs_bzh"), "GB/T 1-2020");
    form(kCat2, [&](w_single_input_cgkg& f) { saves(f); });
    EXPECT_EQ(stored(kKey2, "yjxs_qt_sm") + "|" + stored(kKey2, "cgtxxs_qt_sm_rj"), "|");
    EXPECT_EQ(stored(kKey2, "item_124_1"), "05;");  // not this category's
    EXPECT_EQ(stored(kKey2, "item_200"), "08;");
    // A code without a box is dropped, nothing ticked stores the empty text.
    setStored(kKey2, "item_125", "06;");
    form(kCat2, [&](w_single_input_cgkg& f) { saves(f); });
    EXPECT_EQ(stored(kKey2, "item_125"), "");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewSaveDbTest, TheResearchPeriodIsStoredWholeOrNotAtAll)
{
    form(kCat2, [&](w_single_input_cgkg& f) {
        // Four empty parts count as no period and are stored as null. With just some of them empty
        // the save would stop with a message.
        for (const char* part : {"yy_s", "mm_s", "yy_e", "mm_e"}) EXPECT_EQ(enter(f, part, ""), 1);
        saves(f);
    });
    EXPECT_EQ(stored(kKey2, "item_8"), "<null>");
    // Years are four-digit numbers from 1949 to 2051.
    form(kCat1, [&](w_single_input_cgkg& f) {
        // The values cover wrong lengths, the years just outside the range, and four characters
        // that are not all digits; "20.0" would pass a check that merely converts to a number.
        for (const char* typed : {"2", "195", "2000000", "1948", "2052", "20a0", "20.0"}) {
            SCOPED_TRACE(typed);
            ui.expectMessage("非法年份", "成果概况");
            EXPECT_EQ(enter(f, "yy_s", typed), -1);
            // An accepted year is typed back after each refusal, so the next value does not start
            // from refused text.
            f.dw_1.typeText(1, "yy_s", "2020");
        }
        EXPECT_EQ(enter(f, "yy_e", "1949"), 1);
        // This message belongs to the next form, where "195" is typed into yy_e. The 1949 entered
        // just before is the lower bound and passes.
        ui.expectMessage("非法年法！", "成果概况");
    });
    form(kCat2, [&](w_single_input_cgkg& f) {
        EXPECT_EQ(enter(f, "yy_e", "195"), -1);
        f.dw_1.typeText(1, "yy_e", "2051");
        ui.expectMessage("非法月份！", "成果概况");
        EXPECT_EQ(enter(f, "mm_e", "13"), -1);
        f.dw_1.typeText(1, "mm_e", "1");
    });
    EXPECT_TRUE(uiDone(ui));
}

// Each check of the save, in the order the save runs them: the record is set
// up to fail just that one; nothing is written and the edits stay.
TEST_P(OverviewSaveDbTest, EachCheckStopsTheSaveWithItsMessage)
{
    struct Case {
        std::string object;
        std::vector<std::pair<std::string, Value>> row;  // values put into dw_1's row
        std::string title, text, focus;
    };
    // Five of these joined by four semicolons make 5 * 50 + 4 = 254, over the limit of 200, while
    // each keyword alone stays far below it.
    const std::string fifty = summaryOf(50);
    // The summary limits are named in characters but count double: 299 is one short of 150 * 2,
    // and 4001 one over 2000 * 2. An empty summary fails this length check, while a null one
    // passes it and is caught later as a missing required field. Months compare as numbers: "03"
    // is after "2" in the same year, although as text it would sort before it.
    const Case cases[] = {
        {kCat1, {{"dd", 30}, {"mm", 2}}, "系统提示信息", "非法日期！", "dd"},
        {kCat2, {{"mm_e", Value("")}}, "错误提示", "研究起始日期和研究终止日期的年、月应全部填写！", "mm_e"},
        {kCat1, {{"yy_s", Value()}}, "错误提示", "研究起始日期和研究终止日期的年、月应全部填写！", "yy_s"},
        {kCat1, {{"item_13_1", summaryOf(299)}}, "系统提示信息", "成果简介请不少于150字,不超过2000字", "item_13_1"},
        {kCat2, {{"item_13_1", summaryOf(4001)}}, "系统提示信息", "成果简介请不少于150字,不超过2000字", "item_13_1"},
        {kCat2, {{"item_13_1", Value("")}}, "系统提示信息", "成果简介请不少于150字,不超过2000字", "item_13_1"},
        {kCat1, {{"item_14", fifty + ";" + fifty + ";" + fifty + ";" + fifty + ";" + fifty}}, "系统提示信息",
         "超过200个字节（100个汉字），请删减！", "ztc1"},
        {kCat2, {{"hydm1", "1"}}, "错误提示", "应用行业只能选择一项！", "hydm1"},
        {kCat1, {{"gxjsdm1", "1"}}, "错误提示", "高新技术领域只能选择一项！", "gxjsdm1"},
        {kCat1, {{"item_123", "9"}, {"cgtxxs_qt_sm_yy", "  "}}, "系统提示信息", "成果体现形式选择为“其他”时请具体说明",
         "cgtxxs_qt_sm_yy"},
        {kCat1, {{"item_201", "9"}, {"yjxs_qt_sm", "  "}}, "系统提示信息", "合作形式选择为“其他”时请具体说明", "yjxs_qt_sm"},
        {kCat2, {{"shjjmb2", "1"}}, "错误提示", "社会经济目标只能选择一项！", "shjjmb1"},
        {kCat2, {{"item_210", "9"}, {"cgtxxs_qt_sm_rj", Value()}}, "系统提示信息", "成果体现形式选择为“其他”时请具体说明",
         "cgtxxs_qt_sm_rj"},
        {kCat2, {{"item_201", "9"}, {"yjxs_qt_sm", ""}}, "系统提示信息", "合作形式选择为“其他”时请具体说明", "yjxs_qt_sm"},
        {kCat1, {{"item_2", " "}}, "系统提示", "成果水平为必填项，不得为空！", "item_2"},
        {kCat2, {{"dd", Value()}}, "系统提示", "为必填项，不得为空！", "dd"},
        {kCat2, {{"item_13_1", Value()}}, "系统提示", "为必填项，不得为空！", "item_13_1"},
        {kCat1, {{"yy_s", "2021"}, {"mm_s", "03"}, {"yy_e", "2021"}, {"mm_e", "2"}}, "错误提示", "起始时间不应大于终止时间！", "yy_s"},
        {kCat2, {{"yy_e", "2024"}, {"mm_e", "07"}}, "错误提示", "研究终止时间不应大于登记日期！", "yy_e"},
        // Two faults: the earlier step speaks.
        {kCat2, {{"hydm1", "1"}, {"dd", 31}, {"mm", 4}}, "系统提示信息", "非法日期！", "dd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object + " " + c.text);
        const std::string key = c.object == kCat1 ? kKey1 : kKey2;
        const auto before = wholeRecord(db(), key);
        form(c.object, [&](w_single_input_cgkg& f) {
            // The values go straight into the row, past the entry checks that would refuse some of
            // them during typing.
            for (auto& [column, v] : c.row) f.dw_1.store().setItem(1, column, v);
            // Set by hand so that the expectation after the click can show that a stopped save
            // does not clear it.
            f.l_tag = 1;
            ui.expectMessage(c.text, c.title);
            f.cb_save.click();
            EXPECT_EQ(f.l_tag, 1);
            // For a group of boxes the focus goes to its first box, so ticking shjjmb2 as a second
            // one leads to shjjmb1.
            EXPECT_EQ(f.dw_1.getColumnName(), c.focus);
            // The length check also moves the focus into dw_13_1, where the summary is edited. The
            // title tells it apart from the required-field check, which names the same column.
            if (c.title == std::string("系统提示信息") && c.focus == "item_13_1") {
                EXPECT_EQ(f.focused(), &f.dw_13_1);
            }
        });
        EXPECT_EQ(wholeRecord(db(), key), before);
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewSaveDbTest, SummaryBoundsAndPeriodEdgesPass)
{
    struct Case {
        std::vector<std::pair<std::string, Value>> row;
    };
    // All cases save into one record, so each starts from what the one before has stored. "3" and
    // "03" must count as the same month; compared as text, the start would lie after the end.
    const Case cases[] = {
        {{{"item_13_1", summaryOf(300)}}},
        {{{"item_13_1", summaryOf(4000)}}},
        {{{"yy_s", "2021"}, {"mm_s", "3"}, {"yy_e", "2021"}, {"mm_e", "03"}}},  // start and end in one month
        {{{"yy_e", "2024"}, {"mm_e", "6"}}},                                     // ends in the registration month
    };
    for (const Case& c : cases) {
        form(kCat1, [&](w_single_input_cgkg& f) {
            for (auto& [column, v] : c.row) f.dw_1.store().setItem(1, column, v);
            saves(f);
        });
    }
    // The start comes from the third case and the end from the fourth, both padded to two digits.
    EXPECT_EQ(stored(kKey1, "item_8"), "2021.03   至2024.06");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewSaveDbTest, ASaveCutsItsCaptionOutOfTheMainWindowsList)
{
    struct Case {
        std::string before, after;
    };
    // Each caption is followed by a comma and the list ends in a space, so a lone space means that
    // nothing is pending. The caption is cut together with its comma, from the front or the end of
    // the list, and an empty list stays as it is.
    const Case cases[] = {
        {"成果概况,成果立项、评价情况,知识产权、成果转移转化情况,第一完成单位情况,成果完成人员名单, ",
         "成果立项、评价情况,知识产权、成果转移转化情况,第一完成单位情况,成果完成人员名单, "},
        {"第一完成单位情况,成果概况, ", "第一完成单位情况, "},
        {" ", " "},
    };
    run([&](w_mepa& m) {
        for (const Case& c : cases) {
            m.modified_table = c.before;
            form(kCat1, [&](w_single_input_cgkg& f) { saves(f); });
            EXPECT_EQ(m.modified_table, c.after);
        }
        m.modified_table = " ";
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewSaveDbTest, AFailedUpdateOrCommitIsReportedAndKeepsTheEdits)
{
    run([&](w_mepa& m) {
        // The trigger makes the UPDATE itself fail; the second half of the test lets the UPDATE
        // through and fails the COMMIT instead.
        refuse("tovu", "UPDATE");
        m.modified_table = "成果概况, ";
        form(kCat2, [&](w_single_input_cgkg& f) { editAndFailToSave(f); });
        EXPECT_EQ(m.modified_table, "成果概况, ");
        // The database's reason stands beside the failure.
        EXPECT_TRUE(std::any_of(ui.messages().begin(), ui.messages().end(), [](const ShownMessage& msg) {
            return msg.text.starts_with("数据存盘失败!\n") && msg.text.find("refused") != std::string::npos;
        }));
        m.modified_table = " ";
    });
    EXPECT_EQ(stored(kKey2, "item_128"), "示例推荐单位");
    // PostgreSQL wants the table named when a trigger is dropped. The trigger has to go before the
    // second half, whose last save must succeed.
    ASSERT_EQ(db().execute("DROP TRIGGER refuse_tovu" + std::string(isPg() ? " ON tovu" : "")), 0);
    db().commit();

    run([&](w_mepa& m) {
        auto shared = app().sqlca;
        auto failing = std::make_shared<CommitFails>(shared);
        // Exchanged before the form opens, so that the form's statements run through the wrapper.
        app().sqlca = failing;
        m.modified_table = "成果概况, ";
        form(kCat2, [&](w_single_input_cgkg& f) {
            editAndFailToSave(f);
            EXPECT_EQ(m.modified_table, "成果概况, ");
            // The next save, once the COMMIT goes through, writes the edit.
            failing->failCommit = false;
            // The row was still marked as modified, so this save sends the UPDATE again. Only now
            // may the caption leave the list.
            saves(f);
            EXPECT_EQ(m.modified_table, " ");
        });
        app().sqlca = shared;
    });
    EXPECT_EQ(stored(kKey2, "item_128"), "新单位");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewSaveDbTest, ARecordThatIsNotThereIsNotSaved)
{
    run([&](w_mepa& m) {
        m.modified_table = "成果概况, ";
        // No record has this number, so the form opens with an empty dw_1. A save that has no row
        // to write must report failure, not success.
        formWith({"成果概况", "2024999999", "370", kCat1, "x", ""}, [&](w_single_input_cgkg& f) {
            EXPECT_EQ(f.dw_1.rowCount(), 0);
            f.l_tag = 1;
            ui.expectMessage("数据存盘失败!", "系统信息");
            f.cb_save.click();
            EXPECT_EQ(f.l_tag, 1);
            // 退出 without edits closes: no row, no required field to miss.
            f.l_tag = 0;
            f.cb_close.click();
            EXPECT_FALSE(f.isOpen());
        });
        EXPECT_EQ(m.modified_table, "成果概况, ");
        m.modified_table = " ";
    });
    EXPECT_TRUE(uiDone(ui));
}

// --- closing -----------------------------------------------------------------

TEST_P(OverviewSaveDbTest, ClosingAsksAboutEditsAndGuardsTheRequiredFields)
{
    const std::string question = "数据窗中有尚未存盘的信息，是否存盘？";
    struct Case {
        const char* what;
        bool edit;           // l_tag 1
        int answer;          // 0 no question, 1 Yes, 2 No
        bool requiredEmpty;  // item_2 emptied
        bool badSummary;     // the save stops at its summary check
        bool closes;
        std::string storedItem128;
    };
    const Case cases[] = {
        {"no edit, filled", false, 0, false, false, true, "示例推荐单位"},
        {"no edit, one empty", false, 0, true, false, false, "示例推荐单位"},
        {"Yes, saved", true, 1, false, false, true, "新单位"},
        {"Yes, save stops", true, 1, false, true, false, "示例推荐单位"},
        {"No, filled", true, 2, false, false, true, "示例推荐单位"},
        {"No, one empty: the row held is checked", true, 2, true, false, false, "示例推荐单位"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without an edit the gap must already be in the stored record. With an edit the stored
        // value stays "2" and only the row is emptied, which shows that closing after No looks at
        // the row and not at the database.
        setStored(kKey1, "item_2", c.requiredEmpty && !c.edit ? Value() : Value("2"));
        form(kCat1, [&](w_single_input_cgkg& f) {
            if (c.edit) {
                EXPECT_EQ(enter(f, "item_128", "新单位"), 1);
            }
            if (c.requiredEmpty && c.edit) f.dw_1.store().setItem(1, "item_2", Value());
            if (c.badSummary) f.dw_1.store().setItem(1, "item_13_1", summaryOf(10));
            if (c.answer) ui.answer(c.answer, question, "系统信息");
            if (c.answer == 1) ui.expectMessage(c.badSummary ? "成果简介请不少于150字" : "数据存盘成功!");
            // After Yes the save speaks for itself. After No, or without a question, closing runs
            // its own check of the required fields.
            if (c.answer != 1 && c.requiredEmpty) ui.expectMessage("成果水平为必填项，不得为空！", "系统提示");
            const std::string focusBefore = f.dw_1.getColumnName();
            f.cb_close.click();
            EXPECT_EQ(!f.isOpen(), c.closes);
            if (f.isOpen()) {
                EXPECT_EQ(f.l_tag, c.edit ? 1 : 0);
                EXPECT_EQ(f.dw_1.getColumnName(), c.badSummary ? "item_13_1" : focusBefore);  // the check moves nothing
            }
        });
        EXPECT_EQ(stored(kKey1, "item_128"), c.storedItem128);
        // The saved case has changed the column, and the next case expects the old text again.
        setStored(kKey1, "item_128", "示例推荐单位");
    }
    // The question offers Yes and No, with No preselected.
    ASSERT_FALSE(ui.messages().empty());
    for (const ShownMessage& shown : ui.messages()) {
        if (shown.text != question) continue;
        EXPECT_EQ(shown.icon, Icon::Question);
        EXPECT_EQ(shown.buttons, Buttons::YesNo);
        EXPECT_EQ(shown.defaultButton, 2);
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(OverviewSaveDbTest, TheMainWindowOpensTheFormOfTheCategoryAndRecoloursItsChoice)
{
    run([&](w_mepa& m) {
        for (const char* category : {"应用技术", "软科学"}) {
            SCOPED_TRACE(category);
            m.ddlb_zblb.chooseItem(std::string(category) == "应用技术" ? 1 : 2);
            m.sle_year.enter("2024");
            const long row = goTo(m, std::string(category) == "应用技术" ? kKey1 : kKey2, "370");
            ASSERT_GT(row, 0);
            m.modified_table = "成果概况,第一完成单位情况, ";
            // The list is filled by hand here, so the red of a pending section is set by hand as
            // well; the save has to turn it black.
            m.rb_1.setTextColor(rgb(255, 0, 0));
            // The handler runs inside rb_1.click(), so the form has been saved and closed by the
            // time the expectations below are reached.
            ui.onOpen("w_single_input_cgkg", [&](Window& w) {
                auto& f = static_cast<w_single_input_cgkg&>(w);
                EXPECT_EQ(f.dw_1.store().dataObjectName(), std::string(category) == "应用技术" ? kCat1 : kCat2);
                saves(f);
                f.cb_close.click();
            });
            m.rb_1.click();
            EXPECT_EQ(m.modified_table, "第一完成单位情况, ");
            EXPECT_EQ(m.rb_1.textColor(), rgb(0, 0, 0));
            EXPECT_FALSE(m.cb_add.enabled());  // a section is still pending
            m.modified_table = " ";
        }
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(OverviewSaveDbTest);

} // namespace
} // namespace overview_test
