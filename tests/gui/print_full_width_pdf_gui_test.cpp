// The registration form and the certificate of a record whose every text
// column is as long as its column allows (the certificate's long texts
// 32,766 bytes): printed to PDF, the text of the pages holds every value
// whole, the long texts running on over pages of their own, and nothing
// is cut. A PNG of the first and a continuation page goes to screens/.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <set>

#include "gui/page_painter.h"
#include "gui_support.h"
#include "printing/check_marks.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/dataobject.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/print_layout.h"

using namespace tovu;

namespace {

// Text of `chars` units of two GBK bytes, different for every column: Chinese
// characters mixed with pairs of Latin letters and digits (a face may draw
// digits after letters with glyphs of its own, which the text must survive).
std::string fullText(int chars, int seed)
{
    static const char* const kChars[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸", "子", "丑", "寅", "卯",
                                         "辰", "林", "午", "未", "申", "酉", "戌", "亥", "天", "地", "G3", "11", "NY", "00",
                                         "Cb", "7q", "x9"};
    constexpr int n = static_cast<int>(std::size(kChars));
    std::string s;
    for (int i = 0; i < chars; ++i) s += kChars[(i * 7 + seed + i / n) % n];
    return s;
}

// The text of a PDF in the order it was drawn (pdftotext -raw), its lines
// run together: a long value runs on over lines and pages.
std::string drawnText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-raw", pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    QString t = QString::fromUtf8(p.readAllStandardOutput());
    t.remove(QChar('\n')).remove(QChar('\f'));
    return t.toStdString();
}

struct Column {
    std::string table, column, value;
};

// The plain text columns a page prints (and those of its nested reports),
// with the tables they come from.
void printedColumns(const std::string& object, std::vector<Column>& out, std::set<std::string>& seen)
{
    const auto o = dw::Catalogue::global().find(object);
    ASSERT_TRUE(o && o->layout) << object;
    std::vector<const dw::LayoutBand*> bands{&o->layout->header, &o->layout->detail, &o->layout->summary};
    for (const auto& p : o->layout->pages) bands.push_back(&p);
    for (const dw::LayoutBand* b : bands) {
        for (const auto& it : b->items) {
            if (it.kind == dw::LayoutItemKind::Report) printedColumns(it.text, out, seen);
            if (it.kind != dw::LayoutItemKind::Column) continue;
            const int c = o->columnIndex(it.text);
            if (c <= 0) continue;
            const dw::ColumnDef& def = o->columns[static_cast<std::size_t>(c - 1)];
            const auto dot = def.db.find('.');
            if (def.type.kind != dw::ColumnKind::String || def.type.size < 4 || def.key || dot == std::string::npos ||
                def.edit.kind != dw::EditStyleKind::Edit || !it.format.empty())
                continue;
            const std::string table = def.db.substr(0, dot), column = def.db.substr(dot + 1);
            const std::set<std::string> tables{"tovu", "cgwcr", "jdwyhmd", "cgwcdw"};
            if (!tables.count(table) || column.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
                continue;
            if (column == "item_4" || column == "item_dqdm" || column == "item_8") continue;
            if (!seen.insert(table + "." + column).second) continue;
            out.push_back({table, column, fullText(def.type.size / 2, static_cast<int>(seen.size()))});
        }
    }
}

} // namespace

TEST(PrintFullWidthPdf, EveryTextColumnAtItsFullWidthPrintsWhole)
{
    test::DemoProgram prog;
    Transaction& db = *prog.app->sqlca;
    struct Form {
        const char* item4;
        const char* name;
        std::vector<std::string> pages;
    };
    const Form forms[] = {
        {"2023000001", "full_djb_cat1",
         {"d_djbnew_pr1", "d_djbnew_pr2", "d_djbnew_pr3", "d_djbnew_pr4", "d_djbnew_pr5", "d_djbnew_pr6", "d_djbnew_pr7",
          "d_djbnew_pr8"}},
        {"2023000002", "full_djb_cat3",
         {"d_djbnew_pr1", "d_djbnew_pr2_jcll", "d_djbnew_pr3_jcll", "d_djbnew_pr4_jcll", "d_djbnew_pr5_jcll",
          "d_djbnew_pr6_jcll", "d_djbnew_pr7_jcll"}},
        {"2023000001", "full_zs_cat1",
         {"d_jdzs_pr1", "d_jdzs_pr2", "d_jdzs_pr3", "d_jdzs_pr4", "d_jdzs_pr5", "d_jdzs_pr6", "d_jdzs_pr7", "d_jdzs_pr8",
          "d_jdzs_pr9", "d_jdzs_pr10"}},
        {"2023000002", "full_zs_cat3", {"d_jdzs_pr1_jcll"}},
    };
    QDir dir(QStringLiteral(TOVU_TEST_BINARY_DIR "/screens"));
    dir.mkpath(".");
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        int n = 0;
        for (const std::string& page : f.pages) {
            SCOPED_TRACE(page);
            std::vector<Column> columns;
            std::set<std::string> seen;
            printedColumns(page, columns, seen);
            for (const Column& c : columns) {
                ASSERT_EQ(db.execute("UPDATE " + c.table + " SET " + c.column + " = ? WHERE item_4 = ? AND item_dqdm = '370'",
                                     {Value(c.value), Value(std::string(f.item4))}),
                          0)
                    << db.sqlErrText();
            }
            ASSERT_EQ(db.commit(), 0);

            dw::DataStore ds;
            ASSERT_TRUE(ds.setDataObject(page));
            ds.setTransObject(&db);
            ASSERT_GE(ds.retrieve({Value(std::string(f.item4)), Value("370")}), 1);
            for (long r = 1; r <= ds.rowCount(); ++r) printing::markRow(ds, page, r);
            std::string err;
            auto doc = dw::printDocument(ds, &err);
            ASSERT_TRUE(doc) << err;
            const QString pdf = dir.filePath(QString::fromStdString(std::string(f.name) + "_p" + std::to_string(++n)) + ".pdf");
            QString qerr;
            ASSERT_TRUE(gui::writePdf(*doc, pdf, *dw::printSettings(ds, &err), &qerr)) << qerr.toStdString();
            const std::string text = drawnText(pdf);
            for (const Column& c : columns)
                EXPECT_NE(text.find(c.value), std::string::npos)
                    << c.table << "." << c.column << " (" << c.value.size() << " bytes from " << c.value.substr(0, 12) << ") is not whole";
            if (doc->pages.size() > 1) {
                // The pages of a text that runs on, for a person to look at.
                for (int p : {1, 2}) {
                    QProcess png;
                    png.start(QStringLiteral("pdftoppm"),
                              {"-png", "-r", "60", "-f", QString::number(p), "-l", QString::number(p), "-singlefile", pdf,
                               dir.filePath(QString::fromStdString(std::string(f.name) + "_p" + std::to_string(n) + "_sheet" +
                                                                  std::to_string(p)))});
                    EXPECT_TRUE(png.waitForFinished(30000));
                }
            }
        }
    }
    // The evaluation opinion of 32,766 bytes runs on over pages of its own.
    dw::DataStore opinion;
    ASSERT_TRUE(opinion.setDataObject("d_jdzs_pr6"));
    opinion.setTransObject(&db);
    ASSERT_EQ(opinion.retrieve({Value(std::string("2023000001")), Value("370")}), 1);
    std::string err;
    auto doc = dw::printDocument(opinion, &err);
    ASSERT_TRUE(doc) << err;
    EXPECT_GE(doc->pages.size(), 5u);
    // The signatures follow the text, on its last page.
    EXPECT_NE(doc->pages.back().plainText().find("鉴定委员会主任："), std::string::npos);
    EXPECT_EQ(doc->pages.front().plainText().find("鉴定委员会主任："), std::string::npos);
}
