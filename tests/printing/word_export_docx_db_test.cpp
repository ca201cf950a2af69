// The registration form exported from the print window with the real .docx
// writer and the shipped templates, read back with python3-docx: every text
// the run wrote stands at its bookmark, and no bookmark is left empty where
// the record (or its list rows) has a value.
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "print_fixture.h"
#include "printing/w_tovu_print.h"
#include "printing/word_export.h"
#include "runtime/office/word_automation.h"
#include "runtime/office/wordproc.h"
#include "runtime/text/gbk.h"
#include "support/office_test_support.h"

namespace print_test {

class WordExportDocxDbTest : public PrintDbTest {
protected:
    // The rows of a table of the record, every value as text ("" for null).
    ResultSet rowsOf(const std::string& sql, const std::string& item4)
    {
        ResultSet rs;
        EXPECT_EQ(db().query(sql, {Value(item4), Value(std::string("370"))}, rs), 0) << db().sqlErrText();
        db().rollback();
        return rs;
    }

    // Every bookmark named column (single row) or column + "_" + row number
    // (`listed`) whose value in the register is not blank holds a text.
    static void expectFilled(const test::DocxContent& doc, const ResultSet& rs, bool listed, const char* what)
    {
        for (size_t r = 0; r < rs.rows.size(); ++r) {
            for (size_t c = 0; c < rs.columns.size(); ++c) {
                const std::string name = listed ? rs.columns[c] + "_" + std::to_string(r + 1) : rs.columns[c];
                auto it = doc.bookmarks.find(name);
                if (it == doc.bookmarks.end() || text::trim(rs.rows[r][c].str("")).empty()) continue;
                EXPECT_NE(it->second, "") << what << ": " << name << " = " << rs.rows[r][c].str("");
            }
        }
    }
};

TEST_P(WordExportDocxDbTest, SavedFormHoldsTheRecordAtItsBookmarks)
{
    // Two granted patents and an applied one for the applied-technology record.
    for (const char* row : {"1, 'ZL202310000001.1', '温室环境监测方法', '2'", "2, 'ZL202320000002.2', '温室控制装置', '2'",
                            "3, '202330000003.3', '温室调控系统', '1'"}) {
        ASSERT_EQ(db().execute(std::string("INSERT INTO zlqk (item_4, item_dqdm, item_no, patent_no, patent_name, "
                                           "patent_st) VALUES ('2023000001', '370', ") + row + ")"),
                  0)
            << db().sqlErrText();
    }
    ASSERT_EQ(db().commit(), 0);
    struct Case {
        int category;
        const char* item4;
        const char* document;
    };
    for (const Case& c : {Case{1, "2023000001", "djby.docx"}, Case{3, "2023000002", "djbrj.docx"}}) {
        SCOPED_TRACE(c.document);
        // What the run writes, through the recording writer that knows the
        // template's bookmarks.
        std::map<std::string, std::string> written;
        openFrom<w_tovu_print>("cb_print", c.category, c.item4, [&](w_tovu_print& f) {
            const auto files = printing::wordExportFiles(f.cglb, f.templateFolder, app().gs_apppath);
            auto recording = std::make_unique<office::RecordingWordProcessor>();
            recording->withBookmarks(office::WordDocument::fromTemplate(files.templatePath).bookmarkNames());
            office::RecordingWordProcessor& word = *recording;
            f.setWordProcessor(std::move(recording));
            f.cb_word.click();
            for (const auto& [name, text] : word.bookmarkTexts()) written[name] = text;
        });
        ASSERT_FALSE(written.empty());

        // The same run into a real document.
        openFrom<w_tovu_print>("cb_print", c.category, c.item4, [&](w_tovu_print& f) {
            f.setWordProcessor(std::make_unique<office::DocxWordProcessor>());
            f.cb_word.click();
            EXPECT_TRUE(f.enabled());
        });
        const std::string path = (folder_ / "app" / c.document).string();
        ASSERT_EQ(ui.openedDocuments().back(), path);
        const test::DocxContent doc = test::readDocx(path);
        ASSERT_EQ(doc.error, "");
        for (const auto& [name, text] : written) {
            std::string expected = text;  // a line break reads back as "\n"
            for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.replace(at, 2, "\n");
            EXPECT_EQ(doc.bookmarks.count(name) ? doc.bookmarks.at(name) : "<no bookmark>", expected) << name;
        }
        EXPECT_EQ(doc.bookmarks.at("item_3"), value("SELECT trim(item_3) FROM tovu WHERE item_4 = ? AND item_dqdm = '370'",
                                                     {Value(std::string(c.item4))}));

        // Nothing of the record is missing from the form.
        const std::string key = " WHERE item_4 = ? AND item_dqdm = ?";
        expectFilled(doc, rowsOf("SELECT * FROM tovu" + key, c.item4), false, "tovu");
        expectFilled(doc, rowsOf("SELECT * FROM cgwcr" + key + " ORDER BY item_187", c.item4), true, "cgwcr");
        expectFilled(doc, rowsOf("SELECT * FROM jdwyhmd" + key, c.item4), true, "jdwyhmd");
        expectFilled(doc, rowsOf("SELECT * FROM cgwcdw" + key + " ORDER BY item_176", c.item4), true, "cgwcdw");
        if (c.category == 1) {
            const ResultSet granted = rowsOf("SELECT patent_no FROM zlqk" + key + " AND patent_st = '2'", c.item4);
            const ResultSet applied = rowsOf("SELECT patent_no FROM zlqk" + key + " AND patent_st = '1'", c.item4);
            for (size_t r = 0; r < granted.rows.size(); ++r)
                EXPECT_EQ(doc.bookmarks.at("patent_no_" + std::to_string(r + 1)), granted.rows[r][0].str(""));
            for (size_t r = 0; r < applied.rows.size(); ++r)
                EXPECT_EQ(doc.bookmarks.at("patent_no_" + std::to_string(r + 11)), applied.rows[r][0].str(""));
        }
    }
}

// Every record of the demo register, of every category and unit: no
// bookmark that the record fills stays empty, and the single-code columns
// and the patent kinds show their names.
TEST_P(WordExportDocxDbTest, EveryDemoRecordFillsItsBookmarksWithNames)
{
    ResultSet records;
    ASSERT_EQ(db().query("SELECT item_4, item_dqdm, item_cglb, patent_type, zhjlbc, yfryzt, item_161 FROM tovu "
                         "ORDER BY item_dqdm, item_4",
                         {}, records),
              0);
    db().rollback();
    ASSERT_GE(records.rows.size(), 10u);
    auto nameOf = [&](const char* list, const std::string& code) {
        return value("SELECT xxmc FROM zdxx WHERE zddm = ? AND xxdm = ?",
                     {Value(std::string(list)), Value(code)});
    };
    int decoded = 0;
    for (const auto& rec : records.rows) {
        const std::string item4 = rec[0].str(""), dqdm = rec[1].str(""), cglb = rec[2].str("");
        SCOPED_TRACE(item4 + "/" + dqdm);
        const std::string document = cglb == "1" ? "djby.docx" : "djbrj.docx";
        const std::string path = (folder_ / "app" / document).string();
        std::filesystem::remove(path);
        openFrom<w_tovu_print>("cb_print", 1, "", [&](w_tovu_print& f) {
            // The window as the main window opens it on this record.
            f.cglb = cglb;
            f.item4 = item4;
            f.dqdm = dqdm;
            f.cbx_blank.setChecked(false);
            f.setWordProcessor(std::make_unique<office::DocxWordProcessor>());
            f.cb_word.click();
        });
        const test::DocxContent doc = test::readDocx(path);
        ASSERT_EQ(doc.error, "");
        const std::string key = " WHERE item_4 = ? AND item_dqdm = ?";
        auto rows = [&](const std::string& sql) {
            ResultSet rs;
            EXPECT_EQ(db().query(sql, {Value(item4), Value(dqdm)}, rs), 0) << db().sqlErrText();
            db().rollback();
            return rs;
        };
        ResultSet record = rows("SELECT * FROM tovu" + key);
        // A unit that is no converted research institute (item_163 "0") writes nothing.
        for (std::size_t c = 0; c < record.columns.size(); ++c)
            if (record.columns[c] == "item_163" && !record.rows.empty() && record.rows[0][c].str("") == "0")
                record.rows[0][c] = Value();
        expectFilled(doc, record, false, "tovu");
        expectFilled(doc, rows("SELECT * FROM cgwcr" + key + " ORDER BY item_187"), true, "cgwcr");
        expectFilled(doc, rows("SELECT * FROM jdwyhmd" + key), true, "jdwyhmd");
        expectFilled(doc, rows("SELECT * FROM cgwcdw" + key + " ORDER BY item_176"), true, "cgwcdw");
        if (cglb != "1") continue;
        // One code without ";" and the patent kinds' code string, by name.
        for (std::size_t c = 4; c < records.columns.size(); ++c) {
            const std::string& column = records.columns[c];
            const std::string code = text::trim(rec[c].str(""));
            if (code.empty() || !doc.bookmarks.count(column)) continue;
            EXPECT_EQ(doc.bookmarks.at(column), nameOf(column.c_str(), code)) << column;
            ++decoded;
        }
        const std::string kinds = rec[3].str("");
        if (!kinds.empty()) {
            std::string names;
            for (const std::string& code : {std::string("1"), std::string("2"), std::string("3")})
                if (kinds.find(code + ";") != std::string::npos) names += (names.empty() ? "" : ";") + nameOf("patent_ty", code);
            EXPECT_EQ(doc.bookmarks.at("patent_type"), names);
            ++decoded;
        }
    }
    EXPECT_GT(decoded, 4);
}

TOVU_INSTANTIATE_DB_TEST(WordExportDocxDbTest);

} // namespace print_test
