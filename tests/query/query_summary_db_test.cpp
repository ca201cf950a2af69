// The project summary window: lines narrowed by checked criteria, numbered,
// with discipline names and completing persons, saved as a workbook that an
// independent reader reads back.
#include "query/w_achievesum.h"
#include "query_fixture.h"
#include "support/office_test_support.h"

namespace query_test {
namespace {

// Adds units, dates, a discipline and completing persons to three of the fixture's records; the
// other four get no unit and no date.
class QuerySummaryDbTest : public QueryDbTest {
protected:
    void SetUp() override
    {
        QueryDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The second person is inserted before the first, so a list in the right order has to come
        // from item_187 and not from the order of insertion.
        for (const char* sql : {
                 "UPDATE tovu SET item_9 = '省农科院', item_128 = '农业厅', item_15 = '210', item_121 = '2020-03-01' "
                 "WHERE item_4 = '2020000001'",
                 "UPDATE tovu SET item_9 = '省农科院作物所', item_121 = '2020-09-01' WHERE item_4 = '2020000002'",
                 "UPDATE tovu SET item_9 = '省农科院', item_121 = '2019-05-01' WHERE item_4 = '2019000001'",
                 "INSERT INTO xkfl (xxdm, xxmc) VALUES ('210', '农学')",
                 "INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180) VALUES ('2020000001', '001', 2, '李四')",
                 "INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180) VALUES ('2020000001', '001', 1, '张三')",
             })
            ASSERT_EQ(db().execute(sql), 0) << sql << db().sqlErrText();
        ASSERT_EQ(db().commit(), 0);
    }

    // Unlike run(), this needs no open handler: open hands back the window while it is still open,
    // and the body works on it directly.
    void summary(const std::function<void(w_achievesum&)>& body)
    {
        auto* w = app().open<w_achievesum>();
        ASSERT_NE(w, nullptr);
        body(*w);
        if (w->isOpen()) app().close(*w);
    }
};

TEST_P(QuerySummaryDbTest, NarrowsNumbersAndSavesTheWorkbook)
{
    // The messages are expected in this order: the first for generating the list, the other two
    // for the two presses of cb_2.
    ui.expectMessage("项目汇总表生成完毕！").expectMessage("存储完毕！文件名为xmhz.xlsx").expectMessage("存储完毕！");
    summary([&](w_achievesum& s) {
        // Saving is locked until a list has been generated.
        EXPECT_FALSE(s.cb_2.enabled());
        // Together the criteria leave 2020000001 alone: the 2019 record falls before the year
        // 2020, and the one dated 2020-09-01 lies past 2020-06-30.
        s.sle_wcdw.type("省农科院");
        s.sle_year1.type("2020");
        s.sle_djdate2.type("2020-06-30");
        s.cb_1.click();
        ASSERT_EQ(s.dw_1.rowCount(), 1);
        EXPECT_EQ(s.dw_1.store().getItem(1, "xh").str(), "1");
        // The record stores the code 210; its name comes from xkfl.
        EXPECT_EQ(s.dw_1.store().getItem(1, "item_15").str(), "农学");
        // Both persons are joined with a semicolon, ordered by item_187.
        EXPECT_EQ(s.dw_1.store().getItem(1, "item_14").str(), "张三;李四");
        EXPECT_TRUE(s.cb_2.enabled());
        // The list's headings are those of the file.
        const tovu::dw::DataObject& list = *s.dw_1.store().object();
        // Hidden columns are left out, and the order is that of the data object, which the caption
        // row of the workbook has to match.
        std::vector<std::string> headings;
        for (const auto& c : list.columns)
            if (s.dw_1.store().isVisible(c.name)) headings.push_back(tovu::dw::columnHeading(list, c));
        EXPECT_EQ(headings, (std::vector<std::string>{"序号", "地方部门登记号", "项目名称", "完成单位", "学科分类", "完成人",
                                                      "推荐部门", "联系人", "联系人电话"}));
        s.cb_2.click();
        s.cb_2.click();  // saved again: still one caption row
    });
    const auto run = tovu::test::runPython(R"PY(
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([[c.value for c in row] for row in ws.iter_rows()], ensure_ascii=False, default=str))
)PY",
                                           {app().gs_apppath + "xmhz.xlsx"});
    // Checked first, so that a reader that failed shows its own output instead of a puzzling
    // mismatch below.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // One caption row, the blanked columns empty (the reader leaves off empty
    // cells at a row's end).
    EXPECT_EQ(run.output, R"([["序号", "地方部门登记号", "项目名称", "完成单位", "学科分类", "完成人", "推荐部门", "联系人", "联系人电话"], )"
                          R"(["1", null, "节水灌溉", "省农科院", "农学", "张三;李四", "农业厅", null, null]])"
                          "\n");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QuerySummaryDbTest, ABadCriterionIsNamedAndNothingGenerated)
{
    struct Case {
        const char* edit;
        const char* text;
        const char* message;
    };
    // The first two cases are refused with a message, for a month 13 and for a letter in the year.
    // The third is accepted as plain text and simply matches no unit.
    const std::vector<Case> cases = {
        {"sle_djdate1", "2020-13-01", "不是有效的日期"},
        {"sle_year2", "20a0", "不是四位数字的年份"},
        {"sle_wcdw", "' or 1=1 --", ""},  // a text, matched as it stands
    };
    for (const Case& c : cases) {
        // An empty message marks the case where generation runs through and reports its end.
        if (*c.message) ui.expectMessage(c.message, "系统提示信息");
        else ui.expectMessage("项目汇总表生成完毕！");
        summary([&](w_achievesum& s) {
            // The edit is found by name and used at once, so the name in the case must be that of
            // a SingleLineEdit in the window.
            s.find<SingleLineEdit>(c.edit)->type(c.text);
            s.cb_1.click();
            EXPECT_EQ(s.dw_1.rowCount(), 0) << c.edit;
            // Holds for the third case too: a list that was generated but has no rows does not
            // unlock saving.
            EXPECT_FALSE(s.cb_2.enabled());
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

// Needed for the parameterised tests above to run at all.
TOVU_INSTANTIATE_DB_TEST(QuerySummaryDbTest);

} // namespace
} // namespace query_test
