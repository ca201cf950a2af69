// The binary forms read back by independent readers: dBASE III through
// python3-dbfread, Excel through python3-openpyxl; WKS by its record layout.
#include "runtime/office/writers.h"

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "runtime/text/gbk.h"
#include "support/office_test_support.h"

namespace tovu::office {
namespace {

using test::readBytes;
using test::runPython;
using test::ScratchDir;

// Reads two bytes, low byte first. Without the casts, a byte of 0x80 or more would be
// sign-extended where char is signed and would fill the upper bits of the result. The caller must
// see to it that at + 1 lies inside the string.
unsigned u16(const std::string& b, size_t at)
{
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

// The low word comes first. The high word is widened to 32 bits before the shift, and the four
// bytes from `at` on must be in range.
std::uint32_t u32(const std::string& b, size_t at)
{
    return u16(b, at) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}

// The statistics report's layout, with a date, a boolean, an amount and two
// long column names that collide once cut to ten bytes.
Table reportTable()
{
    Table t;
    // A width of 0 leaves the length to the writer: the DBF test expects 4 for hj, from 1234, and
    // 6 for item_124_1_b, from three GBK characters of two bytes each.
    t.columns = {
        {"xmmc", ColumnType::String, 60, 0, "项目名称"},
        {"bh", ColumnType::String, 6, 0, "编号"},
        {"hj", ColumnType::Number, 0, 0, "合计"},
        {"je", ColumnType::Number, 12, 2, "金额"},
        {"item_121", ColumnType::Date, 0, 0, ""},
        {"yx", ColumnType::Boolean, 0, 0, ""},
        {"item_124_1_a", ColumnType::String, 5, 0, ""},
        {"item_124_1_b", ColumnType::String, 0, 0, ""},
    };
    // One full row with a negative amount, one row of empty values, and one whose values come in
    // other types than before: a decimal for the count, a double for the amount, a text for the
    // date.
    t.rows = {
        {Value("其中：科研机构转制型企业"), Value("01"), Value(1234), Value(Decimal::fromCents(-123456)),
         Value(Date{2003, 5, 1}), Value(true), Value("中文字"), Value("ab")},
        {Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()},
        {Value("合计"), Value("02"), Value(Decimal::fromCents(4550)), Value(0.5), Value("2004-02-29"), Value(false),
         Value("abcdefg"), Value("甲乙丙")},
    };
    return t;
}

// Strict decoding turns a field cut in the middle of a GBK character into an error, so the script
// exits with a failure instead of printing a damaged text.
const char* kDbfRead = R"PY(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='gbk', char_decode_errors='strict')
fields = [[f.name, f.type, f.length, f.decimal_count] for f in t.fields]
records = [list(r.values()) for r in t]
print(json.dumps({"fields": fields, "records": records}, ensure_ascii=False, default=str))
)PY";

TEST(OfficeDbase, ADbaseReaderOpensTheTable) {
    ScratchDir dir;
    const std::string path = dir.file("TJBB010.DBF");
    Status st = writeDbase(reportTable(), path);
    ASSERT_TRUE(st.ok()) << st.error();

    const std::string b = readBytes(path);
    // The file header, one 32-byte descriptor for each of the eight fields and the closing 0x0D:
    // 289 bytes.
    const size_t headerSize = 32 + 32 * 8 + 1;
    // One byte for the deletion flag, then the eight field widths: 103 bytes.
    const size_t recordSize = 1 + 60 + 6 + 4 + 12 + 8 + 1 + 5 + 6;
    EXPECT_EQ(b[0], '\x03');
    EXPECT_EQ(u32(b, 4), 3u);
    EXPECT_EQ(u16(b, 8), headerSize);
    EXPECT_EQ(u16(b, 10), recordSize);
    EXPECT_EQ(static_cast<unsigned char>(b[29]), 0x4D);  // GBK
    EXPECT_EQ(b[headerSize - 1], '\x0D');
    // 289 + 3 * 103 + 1 = 599: records follow each other without padding, and a single end mark
    // closes the file.
    ASSERT_EQ(b.size(), headerSize + 3 * recordSize + 1);
    EXPECT_EQ(b.back(), '\x1A');

    auto run = runPython(kDbfRead, {path});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 45.50 in a column without decimals is rounded to 46. 中文字 needs six bytes but has five, so it
    // is cut after two whole characters. Empty values read back as null, or as empty text in
    // character fields. The second of the colliding names becomes ITEM_124_2.
    EXPECT_EQ(run.output,
              "{\"fields\": ["
              "[\"XMMC\", \"C\", 60, 0], [\"BH\", \"C\", 6, 0], [\"HJ\", \"N\", 4, 0], [\"JE\", \"N\", 12, 2], "
              "[\"ITEM_121\", \"D\", 8, 0], [\"YX\", \"L\", 1, 0], [\"ITEM_124_1\", \"C\", 5, 0], "
              "[\"ITEM_124_2\", \"C\", 6, 0]"
              "], \"records\": ["
              "[\"其中：科研机构转制型企业\", \"01\", 1234, -1234.56, \"2003-05-01\", true, \"中文\", \"ab\"], "
              "[\"\", \"\", null, null, null, null, \"\", \"\"], "
              "[\"合计\", \"02\", 46, 0.5, \"2004-02-29\", false, \"abcde\", \"甲乙丙\"]"
              "]}\n");
}

// Text is cut to its field, but a number never is: 999 fills the three places, 1000 stops the
// write. The message counts rows from 1, and the failed write must leave nothing in the folder.
TEST(OfficeDbase, ANumberWiderThanItsFieldFails) {
    ScratchDir dir;
    Table t;
    t.columns = {{"hj", ColumnType::Number, 3, 0, ""}};
    t.rows = {{Value(999)}, {Value(1000)}};
    Status st = writeDbase(t, dir.file("x.dbf"));
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().find("row 2, column hj"), std::string::npos) << st.error();
    EXPECT_TRUE(dir.entries().empty());
}

const char* kOpenpyxl = R"PY(
import sys, json, openpyxl
ws = openpyxl.load_workbook(open(sys.argv[1], 'rb')).active  # a file object: any ending
rows = []
for row in ws.iter_rows():
    rows.append([[type(c.value).__name__, c.value, c.number_format] for c in row])
print(json.dumps(rows, ensure_ascii=False, default=str))
)PY";

TEST(OfficeExcel, CellsKeepTheirTypes) {
    ScratchDir dir;
    Table t;
    // Columns without a title get their name as heading, here n and b.
    t.columns = {{"mc", ColumnType::String, 0, 0, "名称"},
                 {"n", ColumnType::Number, 0, 2, ""},
                 {"d", ColumnType::Date, 0, 0, "日期"},
                 {"b", ColumnType::Boolean, 0, 0, ""}};
    t.rows = {{Value("成果一"), Value(Decimal::fromCents(1250)), Value(Date{2003, 5, 1}), Value(true)},
              {Value("0012"), Value(), Value(), Value(false)}};
    const std::string path = dir.file("untitled.xls");  // the ending does not change the form
    ASSERT_TRUE(writeExcel(t, path, true).ok());
    auto run = runPython(kOpenpyxl, {path});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The text 0012 stays a string and keeps its zeros. The two decimals of n are in the cell's
    // format, while the value itself is the number 12.5.
    EXPECT_EQ(run.output,
              "[[[\"str\", \"名称\", \"General\"], [\"str\", \"n\", \"General\"], [\"str\", \"日期\", \"General\"], "
              "[\"str\", \"b\", \"General\"]], "
              "[[\"str\", \"成果一\", \"General\"], [\"float\", 12.5, \"0.00\"], "
              "[\"datetime\", \"2003-05-01 00:00:00\", \"yyyy-mm-dd\"], [\"bool\", true, \"General\"]], "
              "[[\"str\", \"0012\", \"General\"], [\"NoneType\", null, \"General\"], [\"NoneType\", null, \"General\"], "
              "[\"bool\", false, \"General\"]]]\n");

    // With false there is no heading row, so the first data row leads. The second write replaces
    // the first file and leaves no other beside it.
    ASSERT_TRUE(writeExcel(t, path, false).ok());
    run = runPython(kOpenpyxl, {path});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.rfind("[[[\"str\", \"成果一\"", 0), 0u) << run.output;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"untitled.xls"});
}

struct WksRecord {
    unsigned type;
    std::string body;
};

// A record is a two-byte type, a two-byte length and that many bytes of body, so an empty body
// moves `at` on by four.
std::vector<WksRecord> wksRecords(const std::string& b)
{
    std::vector<WksRecord> out;
    size_t at = 0;
    while (at + 4 <= b.size()) {
        unsigned type = u16(b, at), len = u16(b, at + 2);
        out.push_back({type, b.substr(at + 4, len)});
        at += 4 + len;
    }
    // Catches stray bytes after the last record as well as a length that runs past the end, which
    // substr would shorten without a word.
    EXPECT_EQ(at, b.size());
    return out;
}

// The double starts at byte 5, after the format byte, the column and the row, and is stored low
// byte first. Collecting it from the highest byte down gives the same result on any host.
double wksNumber(const std::string& body)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(body[5 + static_cast<size_t>(i)]);
    return std::bit_cast<double>(bits);
}

TEST(OfficeWks, RecordsFollowTheWorksheetLayout) {
    ScratchDir dir;
    Table t;
    t.columns = {{"mc", ColumnType::String, 0, 0, "名称"},
                 {"n", ColumnType::Number, 0, 1, ""},
                 {"d", ColumnType::Date, 0, 0, ""}};
    // 2.25 lies halfway at one decimal and must be stored as 2.3, not merely shown so. The empty
    // cells of the second row get no record at all.
    t.rows = {{Value("中文"), Value(2.25), Value(Date{2003, 5, 1})}, {Value(), Value(-4), Value()}};
    ASSERT_TRUE(writeWks(t, dir.file("t.wks"), true).ok());
    auto recs = wksRecords(readBytes(dir.file("t.wks")));

    std::vector<unsigned> types;
    for (const auto& r : recs)
        types.push_back(r.type);
    // BOF, DIMENSIONS, three heading labels, label + two numbers, one number, EOF.
    EXPECT_EQ(types, (std::vector<unsigned>{0x00, 0x06, 0x0F, 0x0F, 0x0F, 0x0F, 0x0E, 0x0E, 0x0E, 0x01}));
    EXPECT_EQ(u16(recs[0].body, 0), 0x0404u);
    EXPECT_EQ(recs[1].body, std::string("\0\0\0\0\x02\0\x02\0", 8));  // columns 0-2, rows 0-2
    // The apostrophe is the format's label prefix, not part of the heading; a zero byte ends the
    // text.
    EXPECT_EQ(recs[2].body, std::string("\x7F\0\0\0\0'", 6) + text::toGbk("名称") + '\0');
    EXPECT_EQ(recs[5].body.substr(1, 4), std::string("\0\0\x01\0", 4));  // column 0, row 1
    EXPECT_EQ(recs[6].body[0], '\x01');                                  // fixed, one place
    EXPECT_DOUBLE_EQ(wksNumber(recs[6].body), 2.3);
    EXPECT_EQ(recs[7].body[0], '\x72');                                  // date
    // Day 1 is 1900-01-01, and a 29 February 1900 is counted too: 2003-01-01 is 37622, and 120
    // days later is 37742.
    EXPECT_DOUBLE_EQ(wksNumber(recs[7].body), 37742.0);                  // 2003-05-01
    EXPECT_EQ(recs[8].body.substr(1, 4), std::string("\x01\0\x02\0", 4));
    EXPECT_DOUBLE_EQ(wksNumber(recs[8].body), -4.0);
    EXPECT_TRUE(recs[9].body.empty());
}

} // namespace
} // namespace tovu::office
