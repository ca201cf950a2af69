// The cross-tabulation window opened from the query window: item lists from
// the catalogue, the value picker, the run into the cross table with its
// run-time headings, and the refusals.
#include "query/query_fixture.h"

#include "query/crosstab.h"
#include "query/w_query_tj.h"
#include "query/w_select_bl.h"
#include "shared/w_saveas.h"
#include "support/small_disk.h"
#include "support/office_test_support.h"

namespace query_test {

class QueryTjDbTest : public QueryDbTest {
protected:
    void SetUp() override
    {
        QueryDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::vector<const char*> sql = crossTabItems();
        sql.insert(sql.end(), {
            "INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_13', '成果简介', 3, 'd_cdxx_age', '0')",
            "UPDATE tovu SET item_21 = '1' WHERE item_4 IN ('2019000001', '2020000001', '2020000003', '2021000001')",
            "UPDATE tovu SET item_21 = '2' WHERE item_4 IN ('2019000002', '2020000002')",
        });
        for (const char* s : sql) ASSERT_GE(db().execute(s), 0) << db().sqlErrText() << "\n" << s;
        ASSERT_EQ(db().commit(), 0);
    }

    // Opens the query window on 2019-2021, then the cross-tabulation window,
    // and lets `body` work in it.
    void runTj(const std::function<void(w_query_tj&)>& body)
    {
        bool opened = false;
        ui.onOpen("w_query_tj", [&](Window& w) {
            auto& tj = static_cast<w_query_tj&>(w);
            opened = true;
            body(tj);
            if (tj.isOpen()) app().close(tj);
        });
        run([&](w_query& q) {
            search(q, "2019", "2021");
            ASSERT_EQ(q.dw_1.rowCount(), 7);
            q.cb_tj.click();
        });
        EXPECT_TRUE(opened);
    }

    static std::vector<std::string> row(w_query_tj& tj, long r, int columns)
    {
        std::vector<std::string> out{tj.dw_tj.store().getItem(r, "xxdm").str(), tj.dw_tj.store().getItem(r, "zl").str()};
        for (int k = 1; k <= columns; ++k) out.push_back(tj.dw_tj.store().getItem(r, "bl" + std::to_string(k)).str());
        return out;
    }
};

TEST_P(QueryTjDbTest, CountsTheListByRowAndChosenColumnValues)
{
    ui.onOpen("w_select_bl", [](Window& w) {
        auto& p = static_cast<w_select_bl&>(w);
        ASSERT_EQ(p.dw_1.rowCount(), 2);
        p.cb_ok.click();  // nothing selected: every value
    });
    runTj([&](w_query_tj& tj) {
        ASSERT_EQ(tj.ddlb_zl.totalItems(), 3);
        EXPECT_EQ(tj.ddlb_zl.itemText(2), itemEntry("成果类别", "item_cglb", "d_tjcdxx"));
        EXPECT_EQ(tj.ddlb_zl.itemText(3), w_query_tj::personNameEntry());
        EXPECT_EQ(tj.ddlb_bl.itemText(3), w_query_tj::personRankEntry());
        tj.ddlb_zl.chooseItem(2);
        tj.ddlb_bl.chooseItem(1);
        ASSERT_EQ(tj.dw_bl.rowCount(), 2);
        tj.cb_tj.click();
        ASSERT_EQ(tj.dw_tj.rowCount(), 3);
        using V = std::vector<std::string>;
        EXPECT_EQ(row(tj, 1, 2), (V{"1", "  应用技术", "3   ", "1   "}));
        EXPECT_EQ(row(tj, 2, 2), (V{"2", "  软科学", "", "1   "}));
        EXPECT_EQ(row(tj, 3, 2), (V{"3", "  基础理论", "1   ", ""}));
        EXPECT_EQ(tj.dw_tj.describe("zl_t.text"), "成果类别");
        EXPECT_EQ(tj.dw_tj.describe("bl1_t.text"), "鉴定");
        EXPECT_EQ(tj.dw_tj.describe("bl2_t.text"), "验收");
        EXPECT_EQ(tj.dw_tj.describe("bl3_t.text"), "!");
        EXPECT_EQ(tj.dw_tj.describe("jldw.text"), "!");
        EXPECT_EQ(tj.dw_tj.describe("title.text"), "\n评价方式按成果类别分类统计\n");
        EXPECT_EQ(tj.dw_tj.describe("title.width"), std::to_string(1536 + 526 + 5));
        EXPECT_TRUE(tj.cb_tj.enabled());
        EXPECT_FALSE(tj.st_3.visible());

        // Without a column item: one total column.
        tj.ddlb_bl.setText("");
        tj.cb_tj.click();
        EXPECT_EQ(tj.dw_tj.describe("bl1_t.text"), "合    计");
        EXPECT_EQ(tj.dw_tj.describe("title.text"), "\n按成果类别分类统计\n");
        EXPECT_EQ(row(tj, 1, 1), (std::vector<std::string>{"1", "  应用技术", "4   "}));
    });
    EXPECT_TRUE(uiDone(ui));
}

// Code and item names holding quotes and tildes become the headings and the
// title as they are: each goes into the Modify as one string constant.
TEST_P(QueryTjDbTest, NamesWithQuotesAndTildesBecomeHeadingsAsTheyAre)
{
    const std::string first = "鉴定'甲~乙", second = "验收\"丙~n~'";
    const std::string rowName = "成果'类别\"~", colName = "评价~'方式";
    const std::pair<const char*, std::string> updates[] = {
        {"UPDATE zdxx SET xxmc = ? WHERE zddm = 'item_21' AND xxdm = '1'", first},
        {"UPDATE zdxx SET xxmc = ? WHERE zddm = 'item_21' AND xxdm = '2'", second},
        {"UPDATE zbmc SET zbmc = ? WHERE zddm = 'item_cglb_l'", rowName},
        {"UPDATE zbmc SET zbmc = ? WHERE zddm = 'item_21'", colName},
    };
    for (const auto& [sql, name] : updates) ASSERT_EQ(db().execute(sql, {Value(name)}), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    ui.onOpen("w_select_bl", [](Window& w) { static_cast<w_select_bl&>(w).cb_ok.click(); });
    runTj([&](w_query_tj& tj) {
        tj.ddlb_zl.chooseItem(2);
        tj.ddlb_bl.chooseItem(1);
        ASSERT_EQ(tj.dw_bl.rowCount(), 2);
        tj.cb_tj.click();
        ASSERT_EQ(tj.dw_tj.rowCount(), 3);
        EXPECT_EQ(tj.dw_tj.describe("bl1_t.text"), first);
        EXPECT_EQ(tj.dw_tj.describe("bl2_t.text"), second);
        EXPECT_EQ(tj.dw_tj.describe("bl3_t.text"), "!");
        EXPECT_EQ(tj.dw_tj.describe("zl_t.text"), rowName);
        EXPECT_EQ(tj.dw_tj.describe("title.text"), crossTitle(rowName, colName));
        EXPECT_EQ(row(tj, 1, 2), (std::vector<std::string>{"1", "  应用技术", "3   ", "1   "}));
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_TRUE(ui.messages().empty());
}

// 保存 writes the table as it shows: each heading as the run set it, the row
// names without their indent, only the value columns the run kept and not the
// hidden row code, and the figures as numbers. Read back by
// openpyxl and csv.
TEST_P(QueryTjDbTest, SavesHeadingsAndFiguresAsTheTableShowsThem)
{
    ui.onOpen("w_select_bl", [](Window& w) { static_cast<w_select_bl&>(w).cb_ok.click(); });
    const char* reader = R"py(
import sys, csv, openpyxl
if sys.argv[1].endswith(".xlsx"):
    rows = openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True)
else:
    rows = csv.reader(open(sys.argv[1], encoding="gbk", newline=""), delimiter="\t")
for row in rows:
    print("|".join("" if v is None else type(v).__name__ + ":" + str(v) for v in row))
)py";
    runTj([&](w_query_tj& tj) {
        tj.ddlb_zl.chooseItem(2);
        tj.ddlb_bl.chooseItem(1);
        tj.cb_tj.click();
        ASSERT_EQ(tj.dw_tj.rowCount(), 3);
        const std::string excel = "str:成果类别|str:鉴定|str:验收\n"
                                  "str:应用技术|int:3|int:1\n"
                                  "str:软科学||int:1\n"
                                  "str:基础理论|int:1|\n";
        const struct {
            RadioButton w_saveas::*button;
            const char* typed;    // the name before the form is chosen
            const char* written;  // the file written
            std::string lines;
        } saves[] = {
            {&w_saveas::rb_excel, "tj.dbf", "tj.xlsx", excel},
            {&w_saveas::rb_text, "tj.dbf", "tj.txt",
             "str:成果类别|str:鉴定|str:验收\n"
             "str:应用技术|str:3|str:1\n"
             "str:软科学|str:|str:1\n"
             "str:基础理论|str:1|str:\n"},
            {&w_saveas::rb_excel, "tj_bare", "tj_bare.xlsx", excel},  // a name without extension gets the form's
        };
        for (const auto& save : saves) {
            ui.onOpen("w_saveas", [&](Window& d) {
                auto& s = static_cast<w_saveas&>(d);
                s.sle_filename.setText((folder_ / save.typed).string());
                (s.*save.button).click();
                s.cbx_header.click();
                s.cb_1.click();
            });
            ui.expectMessage("存贮完成!", "完成!");
            tj.cb_1.click();
            const std::string file = (folder_ / save.written).string();
            const auto read = tovu::test::runPython(reader, {file});
            ASSERT_EQ(read.exitCode, 0) << read.output;
            EXPECT_EQ(read.output, save.lines) << file;
        }
        // A full disk is said so.
        tovu::test::SmallDisk disk;
        if (!disk.mounted()) return;
        disk.fill();
        ui.onOpen("w_saveas", [&](Window& d) {
            auto& s = static_cast<w_saveas&>(d);
            s.rb_excel.click();
            s.sle_filename.setText((disk.path() / "tj.xlsx").string());
            s.cb_1.click();
        });
        ui.expectMessage("磁盘空间不足，文件未能存贮！", "错误!");
        tj.cb_1.click();
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryTjDbTest, RefusesRunsWithoutRowItemOrColumnValues)
{
    ui.onOpen("w_select_bl", [this](Window& w) { app().close(w); });  // the close box
    ui.expectMessage("主栏不能为空值！", "错误");
    ui.expectMessage("主栏和宾栏不能相同！", "选择错误");
    ui.expectMessage("研制人姓名与研制人排名，只能有这一种组合！", "选择错误");
    ui.expectMessage("请选择统计宾栏的项目！", "选择错误");
    runTj([&](w_query_tj& tj) {
        tj.cb_tj.click();
        tj.ddlb_zl.chooseItem(1);
        tj.ddlb_bl.chooseItem(1);
        EXPECT_EQ(tj.dw_bl.rowCount(), 0);
        tj.cb_tj.click();
        tj.ddlb_zl.chooseItem(3);
        tj.cb_tj.click();
        tj.ddlb_zl.chooseItem(2);
        tj.cb_tj.click();
        EXPECT_EQ(tj.dw_tj.store().object(), nullptr);
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(QueryTjDbTest);

} // namespace query_test
