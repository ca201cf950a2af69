// The figures of the statistics report as a clerk meets them, in both report
// windows: after 统计 the grid holds whole numbers (the year's amounts summed
// and rounded, as an SQL recount gives them), the audit passes, and the
// stored rows, TOVUTJ.TXT, the 另存 export and the submission file (read back
// by dbfread) hold the same figures; reopened, the stored report passes the
// audit again. The saved year goes to the window's settings file, and the
// submission file has one field layout whatever the year.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "earlier/register_earlier.h"
#include "earlier/w_tjbb_c.h"
#include "records/sub3_fixture.h"
#include "runtime/files/path.h"
#include "runtime/files/profile.h"
#include "shared/w_saveas.h"
#include "statistics/register_statistics_windows.h"
#include "statistics/w_tjbb.h"
#include "statistics/w_tjbb_sb.h"
#include "support/office_test_support.h"
#include "support/statistics_support.h"
#include "support/ui_expect.h"

using namespace tovu;
using namespace tovu::stats;

namespace {

// The submission file: its field layout, then per record the line number and
// the seven figures as dbfread gives them.
const char* const kReadDbf = R"PY(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='gbk', char_decode_errors='strict')
print(' '.join('%s:%s%d.%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
for r in t:
    print(r['XH'], *[('-' if r[k] is None else repr(r[k])) for k in ('HJ', 'DLKYJG', 'DZYX', 'QY', 'KYZZQY', 'YLJG', 'QT')])
)PY";

// A tab-separated file: per line the line number (field argv[2]) and the
// seven figures from field 2 on, "-" for an empty one; lines end in CR LF.
const char* const kReadText = R"PY(
import sys, csv
raw = open(sys.argv[1], 'rb').read()
assert raw.endswith(b'\r\n') and b'\n' not in raw.replace(b'\r\n', b'')
for f in csv.reader(raw.decode('gbk').splitlines(), delimiter='\t', quoting=csv.QUOTE_NONE):
    print(f[int(sys.argv[2])], *[v if v else '-' for v in f[2:9]])
)PY";

struct Form {
    const char* window;
    const char* result;
    const char* settings;  // the file the save writes the year into
    long lines;
};
const Form kForms[] = {
    {"w_tjbb", "tovu_report_result", "tovu10.INI", 191},
    {"w_tjbb_c", "tovu_report_result_c", "tovu9.INI", 158},
};

class ReportFiguresDbTest : public test::StatisticsYearDbTest {
protected:
    ScriptedUi ui;
    Application app{ui};
    sub3::TempFolder folder;

    void SetUp() override
    {
        StatisticsYearDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        dw::Catalogue::global().loadEmbedded();
        app.sqlca = std::shared_ptr<Transaction>(&db(), [](Transaction*) {});
        ASSERT_TRUE(app.changeFolder(folder.path()));
        registerStatisticsWindows(app);
        registerEarlierWindows(app);
        // A few records of 2031 whose small amounts round differently alone
        // than summed: 0.4 + 0.4 in one column, 0.6 and 0.5 in others.
        const char* rows[][5] = {{"2031900001", "1", "0.40", "0.40", "0.60"},
                                 {"2031900002", "1", "0.40", "0.40", "0.50"},
                                 {"2031900003", "2", "0.40", "0.49", "2.50"}};
        for (const auto& r : rows)
            ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_3, item_62, item_cglb, item_141, "
                                   "item_148, item_243, item_151_1, item_149) VALUES (?, '370', 'x', ?, '1', ?, ?, ?, ?, ?)",
                                   {Value(r[0]), Value(r[1]), Value(*Decimal::parse(r[2])), Value(*Decimal::parse(r[3])),
                                    Value(*Decimal::parse(r[4])), Value(*Decimal::parse(r[2])), Value(*Decimal::parse(r[3]))}),
                      0)
                << db().sqlErrText();
        ASSERT_EQ(db().commit(), 0);
    }

    // The figures of each line, by line number: the seven cells as text.
    using Figures = std::map<std::string, std::string>;
    static std::string figure(const Value& v) { return v.isNull() ? "-" : v.toDecimal()->toString(); }
    Figures gridFigures(const dw::DataStore& ds)
    {
        Figures f;
        for (long r = 1; r <= ds.rowCount(); ++r) {
            std::string cells;
            for (const char* c : kColumnNames) {
                const Value v = ds.getItem(r, c);
                EXPECT_TRUE(v.isNull() || v.toDecimal()->cents() % 100 == 0) << r << " " << c << " " << v.str();
                cells += figure(v) + " ";
            }
            f[ds.getItem(r, "xh").str()] = cells;
        }
        return f;
    }
    Figures storedFigures(const std::string& table, const std::string& year)
    {
        ResultSet rs;
        EXPECT_EQ(db().query("SELECT xh, hj, dlkyjg, dzyx, qy, kyzzqy, yljg, qt FROM " + table + " WHERE year = ?",
                             {Value(year)}, rs),
                  0);
        db().rollback();
        Figures f;
        for (const auto& row : rs.rows) {
            std::string cells;
            for (int c = 1; c <= 7; ++c) cells += figure(row[c]) + " ";
            f[row[0].str()] = cells;
        }
        return f;
    }
    // A tab-separated file's figures as Python's csv reads it in GBK: the line
    // number in field `xhField`, the seven figures from field 2 on, each
    // written without places.
    Figures textFigures(const std::string& name, int xhField)
    {
        const test::PythonRun run = test::runPython(kReadText, {folder.file(name), std::to_string(xhField)});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        Figures f;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::string xh, v, cells;
            in >> xh;
            while (in >> v) {
                EXPECT_EQ(v.find('.'), std::string::npos) << name << ": " << line;
                cells += (v == "-" ? v : Decimal::parse(v)->toString()) + " ";
            }
            f[xh] = cells;
        }
        return f;
    }
    // The submission file's layout (first line) and figures.
    std::pair<std::string, Figures> dbfFigures(const std::string& path)
    {
        const test::PythonRun run = test::runPython(kReadDbf, {path});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::istringstream lines(run.output);
        std::string layout, line;
        std::getline(lines, layout);
        Figures f;
        while (std::getline(lines, line)) {
            std::istringstream in(line);
            std::string xh, v, cells;
            in >> xh;
            while (in >> v) cells += (v == "-" ? v : Decimal::parse(v)->toString()) + " ";
            f[xh] = cells;
        }
        return {layout, f};
    }
};

TEST_P(ReportFiguresDbTest, EveryCopyOfTheReportHoldsTheAuditedWholeFigures)
{
    if (IsSkipped()) return;
    std::filesystem::create_directory(folder.path() / "out");
    std::map<std::string, std::string> layouts;  // the submission file's fields, by window
    for (const Form& form : kForms) {
        for (const char* year : {"2023", "2031"}) {
            SCOPED_TRACE(std::string(form.window) + " " + year);
            files::setProfileString(folder.file("tovu9.ini"), "TjReport", "Year", year);
            Figures grid;
            ui.onOpen(form.window, [&](Window& win) {
                auto& w = static_cast<w_tjbb&>(win);
                ASSERT_EQ(w.year(), year);
                // What the save writes shows against another year.
                files::setProfileString(folder.file("tovu9.ini"), "TjReport", "Year", "0000");
                ui.expectMessage("统计完成！", "提示");
                w.cb_tj.click();
                ASSERT_EQ(w.dw_1.rowCount(), form.lines);
                grid = gridFigures(w.dw_1.store());
                if (std::string(year) == "2031" && std::string(form.window) == "w_tjbb") {
                    // The amount lines as SQL sums them, each column rounded.
                    stats::Report shown = w.report();
                    recountYear = year;
                    expectRecounts(shown, {{"item_141", "tovu t", "t.item_141 IS NOT NULL", "sum(t.item_141)"},
                                           {"item_148", "tovu t", "t.item_148 IS NOT NULL", "sum(t.item_148)"},
                                           {"item_243", "tovu t", "t.item_243 IS NOT NULL", "sum(t.item_243)"},
                                           {"item_151_1", "tovu t", "t.item_cglb = '1' AND t.item_151_1 IS NOT NULL",
                                            "sum(t.item_151_1)"}});
                }
                ui.expectMessage("审核通过!", "");
                w.cb_sh.click();
                w.cb_save.click();
                EXPECT_FALSE(w.cb_save.enabled());
                EXPECT_EQ(gridFigures(w.dw_1.store()), grid);
                // 另存 as text without headings: the stored lines of the year.
                ui.onOpen("w_saveas", [&](Window& d) {
                    auto& s = static_cast<w_saveas&>(d);
                    s.rb_text.click();
                    s.sle_filename.type(folder.file("export.txt"));
                    s.cb_1.click();
                });
                ui.expectMessage("另存完成!", "完成!");
                w.cb_saveas.click();
                // 上报 audits the saved report again, then writes this window's grid.
                ui.expectMessage("审核通过!", "");
                ui.onOpen("w_tjbb_sb", [&](Window& d) {
                    auto& sb = static_cast<w_tjbb_sb&>(d);
                    sb.sle_dir.setText((folder.path() / "out").string());
                    ui.expectMessage("生成上报数据库完成!", "提示");
                    sb.cb_ok.click();
                    sb.cb_close.click();
                });
                w.cb_sb.click();
                w.cb_exit.click();
            });
            app.openByName(form.window);
            EXPECT_TRUE(uiDone(ui));
            EXPECT_EQ(storedFigures(form.result, year), grid);
            EXPECT_EQ(textFigures(w_tjbb::kTextExport, 12), grid);
            EXPECT_EQ(textFigures("export.txt", 9), grid);
            const auto [layout, submitted] = dbfFigures((folder.path() / "out" / "TJBB370.DBF").string());
            EXPECT_EQ(submitted, grid);
            EXPECT_NE(layout.find("HJ:N17.0 DLKYJG:N17.0"), std::string::npos) << layout;
            if (layouts.count(form.window)) {
                EXPECT_EQ(layout, layouts[form.window]);
            }
            layouts[form.window] = layout;
            EXPECT_EQ(files::profileString(folder.file(form.settings), "TjReport", "Year", "?"), year);
            if (std::string(form.window) == "w_tjbb") {  // the file it reads is not written
                EXPECT_EQ(files::profileString(folder.file("tovu9.ini"), "TjReport", "Year", "?"), "0000");
            }
            files::setProfileString(folder.file("tovu9.ini"), "TjReport", "Year", year);

            // Reopened, the stored report is the one audited, and passes again.
            ui.onOpen(form.window, [&](Window& win) {
                auto& w = static_cast<w_tjbb&>(win);
                EXPECT_EQ(gridFigures(w.dw_1.store()), grid);
                ui.expectMessage("审核通过!", "");
                w.cb_sh.click();
                w.cb_exit.click();
            });
            app.openByName(form.window);
            EXPECT_TRUE(uiDone(ui));
        }
    }
    // The current window reads the year from tovu9.ini and saves it into
    // tovu10.INI; the earlier one reads and saves tovu9.INI, the same file.
    EXPECT_EQ(files::profileString(folder.file("tovu10.INI"), "TjReport", "Year", "?"), "2031");
    std::size_t settingsFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        settingsFiles += files::equalsNoCase(e.path().filename().string(), "tovu9.ini");
    EXPECT_EQ(settingsFiles, 1u);
}

// 另存 with 包含列标题: the Excel and text files head their columns as the
// window's grid does; a dBASE file keeps its field names.
TEST_P(ReportFiguresDbTest, ExportHeadingsAreTheWindowsOwn)
{
    if (IsSkipped()) return;
    const char* const readHeadings = R"PY(
import sys, csv, openpyxl
from dbfread import DBF
ws = openpyxl.load_workbook(sys.argv[1]).active
rows = list(ws.iter_rows(values_only=True))
print('|'.join(rows[0]), len(rows))
lines = open(sys.argv[2], 'rb').read().decode('gbk').splitlines()
print('|'.join(next(csv.reader(lines, delimiter='\t'))), len(lines))
t = DBF(sys.argv[3], encoding='gbk')
print('|'.join(t.field_names), len(list(t)))
)PY";
    const std::string headings = "项目名称|编号|合计|独立科研机构|大专院校|企业|其中：科研机构转制型企业|医疗机构|其他|序号";
    files::setProfileString(folder.file("tovu9.ini"), "TjReport", "Year", "2031");
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.window);
        for (const char* xh : {"1", "2"})
            ASSERT_EQ(db().execute(std::string("INSERT INTO ") + form.result +
                                       " (year, xh, xmmc, bh, hj) VALUES ('2031', ?, '成果总数', 'CG01', 3)",
                                   {Value(xh)}),
                      0)
                << db().sqlErrText();
        ASSERT_EQ(db().commit(), 0);
        std::string shown;  // the grid's headings
        ui.onOpen(form.window, [&](Window& win) {
            auto& w = static_cast<w_tjbb&>(win);
            for (const char* c : {"xmmc", "bh", "hj", "dlkyjg", "dzyx", "qy", "kyzzqy", "yljg", "qt", "xh"})
                for (const dw::TextDef& t : w.dw_1.store().object()->texts)
                    if (t.name == std::string(c) + "_t") shown += (shown.empty() ? "" : "|") + t.text;
            for (const auto& [button, file] : {std::pair{&w_saveas::rb_excel, "h.xlsx"},
                                               std::pair{&w_saveas::rb_text, "h.txt"},
                                               std::pair{&w_saveas::rb_dbf, "h.dbf"}}) {
                ui.onOpen("w_saveas", [&, button = button, file = file](Window& d) {
                    auto& s = static_cast<w_saveas&>(d);
                    (s.*button).click();
                    s.sle_filename.type(folder.file(file));
                    s.cbx_header.click();
                    s.cb_1.click();
                });
                ui.expectMessage("另存完成!", "完成!");
                w.cb_saveas.click();
            }
            w.cb_exit.click();
        });
        app.openByName(form.window);
        EXPECT_TRUE(uiDone(ui));
        EXPECT_EQ(shown, headings);
        const test::PythonRun run =
            test::runPython(readHeadings, {folder.file("h.xlsx"), folder.file("h.txt"), folder.file("h.dbf")});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, headings + " 3\n" + headings + " 3\nXMMC|BH|HJ|DLKYJG|DZYX|QY|KYZZQY|YLJG|QT|XH 2\n");
    }
}

// 另存 writes the lines the clerk sees: after a run of a year never saved,
// and after a run (and an edit) over a year saved before, read back as
// dbfread and openpyxl give them, cell by cell in the export's columns.
TEST_P(ReportFiguresDbTest, SaveAsWritesTheLinesOnScreenSavedOrNot)
{
    if (IsSkipped()) return;
    const char* const readBack = R"PY(
import sys, openpyxl
from dbfread import DBF
show = lambda vs: '|'.join('None' if v is None else str(v) for v in vs)
if sys.argv[1].endswith('.dbf'):
    for r in DBF(sys.argv[1], encoding='gbk', char_decode_errors='strict'):
        print(show(r.values()))
else:
    for r in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):
        print(show(r))
)PY";
    // The grid's lines in the export's columns, as the readers show them: an
    // empty text is an empty dBASE field, and no cell of a workbook.
    auto shown = [](const dw::DataStore& ds, const std::string& noText) {
        auto text = [&](long r, const char* c) {
            const std::string t = ds.getItem(r, c).str();
            return t.empty() ? noText : t;
        };
        std::string out;
        for (long r = 1; r <= ds.rowCount(); ++r) {
            out += text(r, "xmmc") + "|" + text(r, "bh");
            for (const char* c : kColumnNames) {
                const Value v = ds.getItem(r, c);
                out += "|" + (v.isNull() ? std::string("None") : std::to_string(v.toDecimal()->truncated()));
            }
            out += "|" + text(r, "xh") + "\n";
        }
        return out;
    };
    auto sameLines = [](const std::string& read, const std::string& shown) {
        std::istringstream a(read), b(shown);
        long n = 0;
        for (std::string x, y; std::getline(b, y);) {
            ++n;
            if (!std::getline(a, x)) x = "<none>";
            EXPECT_EQ(x, y) << "line " << n;
        }
        EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), n);
    };
    auto readFile = [&](const std::string& path) {
        const test::PythonRun run = test::runPython(readBack, {path});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output;
    };
    auto saveAs = [&](w_tjbb& w, std::function<void(w_saveas&)> form, const std::string& typed,
                      const std::string& written) {
        ui.onOpen("w_saveas", [&, form](Window& d) {
            auto& sa = static_cast<w_saveas&>(d);
            form(sa);
            sa.sle_filename.type(folder.file(typed));
            sa.cb_1.click();
        });
        ui.expectMessage("另存完成!\n" + folder.file(written), "完成!");
        w.cb_saveas.click();
    };
    files::setProfileString(folder.file("tovu9.ini"), "TjReport", "Year", "2031");
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.window);
        std::string unsaved, changed;  // the grid as the clerk saw it at each 另存
        ui.onOpen(form.window, [&](Window& win) {
            auto& w = static_cast<w_tjbb&>(win);
            ASSERT_EQ(w.dw_1.rowCount(), 0) << "2031 was never saved";
            ui.expectMessage("统计完成！", "提示");
            w.cb_tj.click();
            ASSERT_EQ(w.dw_1.rowCount(), form.lines);
            unsaved = shown(w.dw_1.store(), "");
            saveAs(w, [](w_saveas& sa) { sa.rb_dbf.click(); }, "unsaved.dbf", "unsaved.dbf");
            // Saved, then another record of the year counted and a cell
            // edited, neither saved.
            w.cb_save.click();
            ASSERT_FALSE(w.cb_save.enabled());
            ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_3, item_62, item_cglb, item_141, item_149) "
                                   "VALUES ('2031900004', '370', 'x', '2', '1', 7, 7)"),
                      0)
                << db().sqlErrText();
            ASSERT_EQ(db().commit(), 0);
            ui.expectMessage("统计完成！", "提示");
            w.cb_tj.click();
            w.dw_1.typeText(1, "qt", "41");
            ASSERT_EQ(w.dw_1.acceptText(), 1);
            changed = shown(w.dw_1.store(), "None");
            EXPECT_NE(shown(w.dw_1.store(), ""), unsaved);
            saveAs(w, [](w_saveas& sa) { sa.rb_excel.click(); }, "changed", "changed.xlsx");
            ui.answer(1, "放弃吗");
            w.cb_exit.click();
        });
        app.openByName(form.window);
        EXPECT_TRUE(uiDone(ui));
        sameLines(readFile(folder.file("unsaved.dbf")), unsaved);
        sameLines(readFile(folder.file("changed.xlsx")), changed);
        ASSERT_EQ(db().execute("DELETE FROM tovu WHERE item_4 = '2031900004'"), 0);
        ASSERT_EQ(db().commit(), 0);
    }
}

TOVU_INSTANTIATE_DB_TEST(ReportFiguresDbTest);

}  // namespace
