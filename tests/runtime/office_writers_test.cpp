/*
 * Saves small in-memory tables through the writers into scratch folders and checks what ends up on
 * disk. CSV, text and DIF output is compared byte for byte, while the dBASE, WKS and Excel forms
 * are exercised only through their failures. Expected texts are UTF-8 literals, so they pass
 * through gbk() before they are compared with file bytes. The text form is also read back with
 * parseText, which ties the export and the import to one layout.
 */
#include "runtime/office/writers.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "runtime/text/gbk.h"
#include "support/office_test_support.h"

namespace tovu::office {
namespace {

using test::readBytes;
using test::runPython;
using test::ScratchDir;

// toGbk throws on a character with no GBK form, so an expected text must be encodable or the test
// ends in an exception instead of a mismatch.
std::string gbk(std::string_view utf8) { return text::toGbk(utf8); }

// A small table with every column type, a null row and awkward text.
Table sampleTable()
{
    Table t;
    // The fourth field is the number of places written: je has 2, so 350 cents become 3.50, while
    // hj has 0, so -250 cents become -3. Columns with no heading text, such as hj and yx, appear
    // under their names.
    t.columns = {
        {"xmmc", ColumnType::String, 12, 0, "项目名称"},
        {"hj", ColumnType::Number, 0, 0, ""},
        {"je", ColumnType::Number, 8, 2, "金额"},
        {"rq", ColumnType::Date, 0, 0, "日期"},
        {"yx", ColumnType::Boolean, 0, 0, ""},
    };
    // The last row feeds values whose type is not the column's own: a double for je and a dotted
    // string for rq, which must come out as 2004-12-31. As a binary double 2.005 lies slightly
    // below 2.005, so the expected 2.01 holds only if rounding does not work on the exact binary
    // value.
    t.rows = {
        {Value("成果\"甲\""), Value(12), Value(Decimal::fromCents(350)), Value(Date{2003, 5, 1}), Value(true)},
        {Value(), Value(), Value(), Value(), Value()},
        {Value("a,b\tc\r\nd"), Value(Decimal::fromCents(-250)), Value(2.005), Value("2004.12.31"), Value(false)},
    };
    return t;
}

TEST(OfficeNumbers, FormatsWithTheColumnsPlaces) {
    struct Case {
        Value v;
        int places;
        const char* text;
    } cases[] = {
        {Value(12), 0, "12"},
        {Value(12), 2, "12.00"},
        {Value(Decimal::fromCents(350)), 0, "4"},     // half away from zero
        {Value(Decimal::fromCents(-250)), 0, "-3"},
        {Value(Decimal::fromCents(-4)), 1, "0.0"},    // no "-0.0"
        {Value(Decimal::fromCents(1234)), 3, "12.340"},
        {Value(2.5), 0, "3"},
        {Value(-0.25), 1, "-0.3"},
        {Value(1e15), 0, "1000000000000000"},
        {Value("7.25"), 1, "7.3"},
        {Value("abc"), 0, "0"},
    };
    // value_or turns a null result into a text that no case expects, so an unexpected null shows
    // up as an ordinary mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.v, c.places).value_or("<null>"), c.text) << c.v.str() << " " << c.places;
    // A null value gives no text at all, unlike the non-numeric "abc", which gives "0". The
    // writers need the difference to leave null cells blank.
    EXPECT_FALSE(formatNumber(Value(), 2));
}

TEST(OfficeForms, FormatTextsChooseTheForm) {
    EXPECT_EQ(parseFileForm("dBASE3!"), FileForm::Dbase3);
    EXPECT_EQ(parseFileForm("excel!"), FileForm::Excel);
    EXPECT_EQ(parseFileForm("Text!"), FileForm::Text);
    EXPECT_EQ(parseFileForm("CSV!"), FileForm::Csv);
    EXPECT_EQ(parseFileForm("dif!"), FileForm::Dif);
    EXPECT_EQ(parseFileForm("WKS!"), FileForm::Wks);
    // A name without its closing "!", an unknown name and a name with a leading blank are all
    // refused, so callers must pass the text untrimmed errors and all.
    for (const char* other : {"", "Excel", "XLS!", "PDF!", " TEXT!"})
        EXPECT_FALSE(parseFileForm(other)) << other;
}

TEST(OfficeCsv, QuotesStringsAndWritesNumbersBare) {
    ScratchDir dir;
    const std::string path = dir.file("out.csv");
    ASSERT_TRUE(writeCsv(sampleTable(), path, true).ok());
    // Strings are quoted and an inner quote is doubled; a line break inside the quotes stays as it
    // is. Nulls write nothing, not even quotes, so the null row is just four commas for five
    // columns.
    const std::string expected = gbk(
        "\"项目名称\",\"hj\",\"金额\",\"日期\",\"yx\"\r\n"
        "\"成果\"\"甲\"\"\",12,3.50,2003-05-01,true\r\n"
        ",,,,\r\n"
        "\"a,b\tc\r\nd\",-3,2.01,2004-12-31,false\r\n");
    EXPECT_EQ(readBytes(path), expected);
}

TEST(OfficeText, TabsAndLineBreaksInValuesBecomeBlanks) {
    ScratchDir dir;
    const std::string path = dir.file("out.txt");
    ASSERT_TRUE(writeText(sampleTable(), path, false).ok());
    const std::string bytes = readBytes(path);
    // Text has no quoting, so a tab or line break inside a value would split the row on import.
    // The pair \r\n becomes one blank, not two, and quotes pass through undoubled.
    EXPECT_EQ(bytes, gbk("成果\"甲\"\t12\t3.50\t2003-05-01\ttrue\r\n"
                         "\t\t\t\t\r\n"
                         "a,b c d\t-3\t2.01\t2004-12-31\tfalse\r\n"));

    // The import reads the same rows back.
    ImportResult back = parseText(bytes);
    ASSERT_TRUE(back.status.ok()) << back.status.error();
    ASSERT_EQ(back.rows.size(), 3u);
    EXPECT_EQ(back.rows[0], (std::vector<std::string>{"成果\"甲\"", "12", "3.50", "2003-05-01", "true"}));
    // A null row comes back as five empty strings: the text form cannot tell null from empty.
    EXPECT_EQ(back.rows[1], (std::vector<std::string>(5, "")));
}

TEST(OfficeText, HeadingRowUsesHeadingOrName) {
    ScratchDir dir;
    Table t;
    t.columns = {{"bh", ColumnType::String, 6, 0, "编号"}, {"qt", ColumnType::Number, 0, 0, ""}};
    // The table has no rows, so the heading line is the whole file.
    ASSERT_TRUE(writeText(t, dir.file("h.txt"), true).ok());
    EXPECT_EQ(readBytes(dir.file("h.txt")), gbk("编号\tqt\r\n"));
}

TEST(OfficeDif, WritesTheDocumentedLayout) {
    ScratchDir dir;
    Table t;
    t.columns = {{"mc", ColumnType::String, 0, 0, "名称"},
                 {"n", ColumnType::Number, 0, 1, ""},
                 {"b", ColumnType::Boolean, 0, 0, ""}};
    t.rows = {{Value("中\"文"), Value(2.25), Value(true)}, {Value(), Value(), Value(false)}};
    ASSERT_TRUE(writeDif(t, dir.file("t.dif"), true).ok());
    // VECTORS counts the 3 columns and TUPLES the rows including the heading row, here 1 + 2 = 3.
    // A null cell is written as an empty string cell even in the number column, so it does not
    // read as 0. With one place, 2.25 becomes 2.3.
    const std::string expected = gbk(
        "TABLE\r\n0,1\r\n\"\"\r\n"
        "VECTORS\r\n0,3\r\n\"\"\r\n"
        "TUPLES\r\n0,3\r\n\"\"\r\n"
        "DATA\r\n0,0\r\n\"\"\r\n"
        "-1,0\r\nBOT\r\n1,0\r\n\"名称\"\r\n1,0\r\n\"n\"\r\n1,0\r\n\"b\"\r\n"
        "-1,0\r\nBOT\r\n1,0\r\n\"中\"\"文\"\r\n0,2.3\r\nV\r\n0,1\r\nTRUE\r\n"
        "-1,0\r\nBOT\r\n1,0\r\n\"\"\r\n1,0\r\n\"\"\r\n0,0\r\nFALSE\r\n"
        "-1,0\r\nEOD\r\n");
    EXPECT_EQ(readBytes(dir.file("t.dif")), expected);
}

// Each form, on a failure, reports it and leaves neither a partial file nor
// a changed target.
TEST(OfficeWriters, FailuresLeaveNoFileAndKeepTheTarget) {
    Table bad;
    bad.columns = {{"mc", ColumnType::String, 20, 0, ""}};
    // The first row can be encoded and the emoji in the second cannot, so the failure comes after
    // a good row.
    bad.rows = {{Value("好")}, {Value("表情😀")}};
    struct Form {
        FileForm form;
        const char* name;
    } forms[] = {{FileForm::Csv, "csv"}, {FileForm::Text, "txt"}, {FileForm::Dif, "dif"},
                 {FileForm::Dbase3, "dbf"}, {FileForm::Wks, "wks"}};
    for (const auto& f : forms) {
        ScratchDir dir;
        const std::string path = dir.file(std::string("old.") + f.name);
        test::writeBytes(path, "old content");
        Status st = saveTable(bad, path, f.form, false);
        ASSERT_FALSE(st.ok()) << f.name;
        // The message counts rows from 1 and names the column, so a user can find the value.
        EXPECT_NE(st.error().find("row 2, column mc"), std::string::npos) << st.error();
        EXPECT_EQ(readBytes(path), "old content") << f.name;
        // Listing the whole folder also catches a temporary file left beside the target.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{std::string("old.") + f.name}) << f.name;
    }

    // A missing folder, and a folder in the target's place.
    for (FileForm form : {FileForm::Csv, FileForm::Dbase3, FileForm::Excel, FileForm::Wks}) {
        ScratchDir dir;
        Status st = saveTable(sampleTable(), dir.file("no/such/dir/x.out"), form, true);
        EXPECT_FALSE(st.ok());
        EXPECT_NE(st.error().find("no/such/dir/x.out"), std::string::npos) << st.error();
        std::filesystem::create_directory(dir.file("taken"));
        EXPECT_FALSE(saveTable(sampleTable(), dir.file("taken"), form, true).ok());
        // Besides keeping the folder in the target's place, this shows that the missing parent
        // folders of the first save were not created.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"taken"});
    }

    // Rows that do not match the columns.
    Table ragged = sampleTable();
    // Row 2 now has four values for five columns.
    ragged.rows[1].pop_back();
    ScratchDir dir;
    Status st = writeText(ragged, dir.file("r.txt"), false);
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.error().find("row 2"), std::string::npos) << st.error();
    EXPECT_TRUE(dir.entries().empty());
}

TEST(OfficeImport, SplitsLinesAndNamesABadLine) {
    // Both \r\n and a bare \n end a line, a blank line is a row with one empty field, and the last
    // line counts without a line break: four rows in all.
    ImportResult r = parseText(gbk("甲\t1\r\n乙\t2\n\r\n丙") );
    ASSERT_TRUE(r.status.ok());
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows[0], (std::vector<std::string>{"甲", "1"}));
    EXPECT_EQ(r.rows[1], (std::vector<std::string>{"乙", "2"}));
    EXPECT_EQ(r.rows[2], (std::vector<std::string>{""}));
    EXPECT_EQ(r.rows[3], (std::vector<std::string>{"丙"}));
    EXPECT_EQ(parseText(gbk("a\r\n")).rows.size(), 1u);  // the last line break starts no row
    EXPECT_TRUE(parseText("").rows.empty());

    // The bad bytes are appended after gbk() because they are not text it could produce: 0x20
    // cannot follow the lead byte 0x81. The two good lines before them are dropped too, so a
    // caller never gets half an import.
    ImportResult bad = parseText(gbk("好\r\n行\r\n") + "\x81\x20\r\n");
    EXPECT_FALSE(bad.status.ok());
    EXPECT_NE(bad.status.error().find("line 3"), std::string::npos) << bad.status.error();
    EXPECT_TRUE(bad.rows.empty());

    ScratchDir dir;
    ImportResult missing = importText(dir.file("none.txt"));
    EXPECT_FALSE(missing.status.ok());
    EXPECT_NE(missing.status.error().find("none.txt"), std::string::npos);
}

} // namespace
} // namespace tovu::office
