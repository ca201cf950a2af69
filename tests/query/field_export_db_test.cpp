// The field export: chosen fields of the query list written in each form,
// codes as names, read back by the programs that read such files.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "query/w_selitem_saveas.h"
#include "query_fixture.h"
#include "runtime/text/gbk.h"
#include "support/office_test_support.h"
#include "support/small_disk.h"

namespace query_test {
namespace {

class FieldExportDbTest : public QueryDbTest {
protected:
    void SetUp() override
    {
        QueryDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec("UPDATE tovu SET item_21 = '4', item_125 = ' 01;02; ', item_161 = '02', item_62 = '1', item_64 = '370', "
             "item_63 = '101', item_121 = ?, item_141 = 12345.6 WHERE item_4 = '2019000001'",
             {Value(Date(2019, 5, 7))});
        exec("UPDATE tovu SET item_21 = '7', item_64 = '999' WHERE item_4 = '2019000002'");
        exec("DELETE FROM zdxx WHERE zddm IN ('item_21', 'item_21_l', 'item_125', 'item_161', 'item_62')");
        exec("INSERT INTO zdxx (zddm, xxdm, xxmc) VALUES ('item_21', '4', '鉴定'), ('item_21_l', '4', '评审'), "
             "('item_21', '7', '其他'), ('item_125', '01', '农业'), ('item_125', '02', '林业'), "
             "('item_161', '02', '省级计划'), ('item_62', '1', '高等院校')");
        exec("DELETE FROM province");
        exec("DELETE FROM lsbw");
        exec("INSERT INTO province (province_id, province_name) VALUES ('370', '示例省')");
        exec("INSERT INTO lsbw (bwdm, bwmc) VALUES ('101', '示例部')");
        ASSERT_EQ(db().commit(), 0);
    }

    void exec(const std::string& sql, const std::vector<Value>& params = {})
    {
        const long rc = db().execute(sql, params);
        ASSERT_TRUE(rc == 0 || rc == 100) << sql << ": " << db().sqlErrText();
    }

    // Runs `body` in the export window opened from the query window over
    // the records of a category (1 = all) from 2019 to `to` (2019: two
    // records), in key order.
    void inExport(const std::function<void(w_selitem_saveas&)>& body, int category = 1,
                  const std::string& to = "2019")
    {
        ui.onOpen("w_selitem_saveas", [&](Window& w) {
            auto& e = static_cast<w_selitem_saveas&>(w);
            body(e);
            if (e.isOpen()) e.cb_2.click();
        });
        run([&](w_query& q) {
            search(q, "2019", to, category);
            q.dw_1.store().setSort("item_4 A");
            q.dw_1.store().sort();
            if (to == "2019") {
                ASSERT_EQ(q.dw_1.rowCount(), 2);
            }
            q.cb_saveas.click();
        });
        EXPECT_TRUE(uiDone(ui));
    }

    static long rowOf(dw::DataWindow& list, const std::string& column)
    {
        for (long r = 1; r <= list.rowCount(); ++r)
            if (w_query::fieldName(list.store().getItem(r, "fieldname").str()) == column) return r;
        return 0;
    }

    // Drags the fields of these columns, one by one, to the chosen list.
    static void choose(w_selitem_saveas& w, const std::vector<std::string>& columns)
    {
        for (const std::string& c : columns) {
            const long r = rowOf(w.dw_1, c);
            ASSERT_GT(r, 0) << c;
            w.dw_1.selectRow(0, false);
            w.dw_1.selectRow(r, true);
            w.chooser.wf_change_buffer(w.dw_1, w.dw_selected);
        }
    }

    static std::vector<std::string> chosen(dw::DataWindow& list)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= list.rowCount(); ++r)
            out.push_back(w_query::fieldName(list.store().getItem(r, "fieldname").str()));
        return out;
    }

    // The export window offers the query window's fields; brq and erq are
    // fields of the earlier query windows' lists, added here as they are.
    static void offerPeriodMonths(w_selitem_saveas& w)
    {
        for (const char* c : {"brq", "erq"}) {
            const long r = w.dw_1_bf.store().insertRow(0);
            w.dw_1_bf.store().setItem(r, "fieldname", Value(w_query::fieldItem(c, c)));
        }
        w.cb_none.click();
    }
};

const std::vector<std::string> kColumns = {"item_3",   "brq",    "erq",    "item_21", "item_125", "item_161",
                                           "item_62", "item_64", "item_63", "item_121", "item_141"};

TEST_P(FieldExportDbTest, WritesEachFormWithNamesForCodes)
{
    // The heading row carries the fields' labels; a dBASE file names its
    // fields by column.
    const std::string heading = "成果名称\tbrq\terq\t评价方式\t成果应用行业\t转化方式\t单位属性\t单位所在省市\t隶属关系\t登记日期\t"
                                "国家投入（万元）";
    const std::string fields = "item_3\tbrq\terq\titem_21\titem_125\titem_161\titem_62\titem_64\titem_63\titem_121\titem_141";
    const std::string row1 = "稻米深加工\t2017.01\t2019.06\t评审\t农业;林业\t省级计划\t高等院校\t示例省\t示例部\t2019-05-07\t";
    const std::string row2 = "区域发展规划\t2018.03\t2019.02\t7\t\t\t\t999\t\t\t";
    struct Form {
        RadioButton w_selitem_saveas::*button;
        const char* extension;
        const char* script;  // prints the file's rows, tab-separated
        const char* amount;  // item_141 as the reader gives it
    };
    const Form forms[] = {
        {&w_selitem_saveas::rb_excel, "xlsx", R"py(
import sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def cell(v):
    if v is None: return ""
    if isinstance(v, datetime.datetime): return v.date().isoformat()
    return str(v)
for row in ws.iter_rows(values_only=True):
    print("\t".join(cell(v) for v in row))
)py", "12345.6"},
        {&w_selitem_saveas::rb_dbf, "dbf", R"py(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding="gbk", char_decode_errors="strict")
print("\t".join(f.lower() for f in t.field_names))
for rec in t:
    print("\t".join("" if v is None else str(v) for v in rec.values()))
)py", "12345.6"},
        {&w_selitem_saveas::rb_text, "txt", nullptr, "12345.60"},
    };
    inExport([&](w_selitem_saveas& w) {
        offerPeriodMonths(w);
        choose(w, kColumns);
        EXPECT_EQ(chosen(w.dw_selected), kColumns);
        w.cbx_header.click();
        EXPECT_EQ(w.l_header, "true");
        for (const Form& f : forms) {
            (w.*f.button).click();
            w.sle_filename.setText((folder_ / "export").string());
            ui.expectMessage("存贮完成!", "完成!");
            w.cb_1.click();
            const std::string file = (folder_ / "export").string() + "." + f.extension;
            EXPECT_EQ(w.sle_filename.text(), file);
            std::string got;
            if (f.script) {
                const auto run = tovu::test::runPython(f.script, {file});
                ASSERT_EQ(run.exitCode, 0) << run.output;
                got = run.output;
            } else {
                std::ifstream in(file, std::ios::binary);
                got = text::fromGbk(std::string((std::istreambuf_iterator<char>(in)), {}));
            }
            const std::string eol = f.script ? "\n" : "\r\n";
            // dBASE: no heading row, the field names in its header; an
            // empty number is blank there too.
            const std::string& first = f.button == &w_selitem_saveas::rb_dbf ? fields : heading;
            EXPECT_EQ(got, first + eol + row1 + f.amount + eol + row2 + eol) << f.extension;
        }
        EXPECT_TRUE(w.isOpen());
    });
}

TEST_P(FieldExportDbTest, RefusesWhatCannotBeWrittenAndCompletesTheName)
{
    inExport([&](w_selitem_saveas& w) {
        EXPECT_EQ(w.sle_filename.text(), app().gs_apppath + "untitled.xlsx");
        EXPECT_EQ(w.dw_1.rowCount(), w.dw_1_bf.rowCount());
        EXPECT_GT(w.dw_1.rowCount(), 50);
        EXPECT_EQ(w.dw_selected.rowCount(), 0);
        // The chosen list is checked first, then the name.
        w.sle_filename.setText("");
        ui.expectMessage("请选择要保存项目字段! ", "错误!");
        w.cb_1.click();
        // A row that no offered field is, names nothing of the SELECT.
        const long forged = w.dw_selected.store().insertRow(0);
        w.dw_selected.store().setItem(forged, "fieldname", Value("x/item_3 from tovu; drop table tovu"));
        ui.expectMessage("请选择要保存项目字段! ", "错误!");
        w.cb_1.click();
        choose(w, {"item_3"});
        ui.expectMessage("必须输入要保存的文件名! ", "错误!");
        w.cb_1.click();
        // The form's buttons change a three-letter ending (and .xlsx).
        w.sle_filename.setText("out/list.doc");
        w.rb_text.click();
        EXPECT_EQ(w.sle_filename.text(), "out/list.txt");
        w.rb_dbf.click();
        EXPECT_EQ(w.sle_filename.text(), "out/list.dbf");
        w.rb_excel.click();
        EXPECT_EQ(w.sle_filename.text(), "out/list.xlsx");
        w.sle_filename.type("数据.txt");
        w.sle_filename.pressKey(Key::Enter);
        EXPECT_EQ(w.sle_filename.text(), "数据.xlsx");
        // A folder that does not exist: reported, the name keeps its ending.
        w.rb_text.click();
        w.sle_filename.setText((folder_ / "missing" / "list").string());
        ui.expectMessage("文件子目录或文件名输入不正确!", "错误!");
        w.cb_1.click();
        EXPECT_EQ(w.sle_filename.text(), (folder_ / "missing" / "list.txt").string());
        // A relative name is written in the application's current folder.
        w.sle_filename.setText("rel.TXT");
        ui.expectMessage("存贮完成!", "完成!");
        w.cb_1.click();
        EXPECT_EQ(w.sle_filename.text(), "rel.TXT");
        EXPECT_TRUE(std::filesystem::exists(folder_ / "rel.TXT"));
    });
    EXPECT_EQ(value("SELECT count(*) FROM tovu"), "7");
}

// A workbook that does not fit on the disk: the clerk is told the disk is
// full, and nothing of it is left there.
TEST_P(FieldExportDbTest, AFullDiskIsSaidSo)
{
    tovu::test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    disk.fill();
    inExport([&](w_selitem_saveas& w) {
        choose(w, {"item_3"});
        w.rb_excel.click();
        w.sle_filename.setText((disk.path() / "list").string());
        ui.expectMessage("磁盘空间不足，文件未能存贮！", "错误!");
        w.cb_1.click();
    });
    EXPECT_FALSE(std::filesystem::exists(disk.path() / "list.xlsx"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(FieldExportDbTest, AllNoneAndDeleteMoveFieldsBetweenTheLists)
{
    inExport([&](w_selitem_saveas& w) {
        const long all = w.dw_1_bf.rowCount();
        choose(w, {"item_21", "item_3"});
        w.cb_all.click();  // every field, in the full list's order
        EXPECT_EQ(w.dw_1.rowCount(), 0);
        ASSERT_EQ(w.dw_selected.rowCount(), all);
        EXPECT_EQ(rowOf(w.dw_selected, "item_3"), rowOf(w.dw_1_bf, "item_3"));
        w.cb_none.click();
        EXPECT_EQ(w.dw_1.rowCount(), all);
        EXPECT_EQ(w.dw_selected.rowCount(), 0);
        // Delete discards the selected block of the focused list only.
        choose(w, {"item_3", "item_21", "item_62"});
        w.dw_selected.setFocus();
        w.dw_selected.selectRow(1, true);
        w.dw_selected.selectRow(2, true);
        w.dw_selected.pressKey(Key::Delete);
        EXPECT_EQ(chosen(w.dw_selected), std::vector<std::string>{"item_62"});
        EXPECT_EQ(w.dw_1.rowCount(), all - 3);
        w.dw_1.setFocus();
        w.dw_1.selectRow(3, true);
        w.dw_1.pressKey(Key::Delete);
        EXPECT_EQ(w.dw_1.rowCount(), all - 4);
        EXPECT_EQ(w.dw_selected.rowCount(), 1);
    });
}

// Every field a category's list offers is a column of the exported view.
TEST_P(FieldExportDbTest, ExportsEveryOfferedFieldOfEachCategory)
{
    for (int category = 1; category <= 4; ++category) {
        SCOPED_TRACE(category);
        inExport(
            [&](w_selitem_saveas& w) {
                w.cb_all.click();
                w.rb_text.click();
                w.cbx_header.click();
                w.sle_filename.setText((folder_ / ("all" + std::to_string(category))).string());
                ui.expectMessage("存贮完成!", "完成!");
                w.cb_1.click();
                std::ifstream in(w.sle_filename.text(), std::ios::binary);
                std::string heading;
                std::getline(in, heading);
                EXPECT_EQ(std::count(heading.begin(), heading.end(), '\t') + 1, w.dw_1_bf.rowCount()) << category;
            },
            category, "2020");
    }
}

TOVU_INSTANTIATE_DB_TEST(FieldExportDbTest);

} // namespace
} // namespace query_test
