// Lotus 1-2-3 worksheet (release 1A records).
#include <bit>
#include <cstdint>

#include "runtime/office/detail.h"
#include "runtime/office/writers.h"
#include "runtime/text/gbk.h"

namespace tovu::office {

using detail::CellError;

namespace {

enum : unsigned { kBof = 0x00, kEof = 0x01, kDimensions = 0x06, kNumber = 0x0E, kLabel = 0x0F };
constexpr unsigned kVersion1A = 0x0404;
constexpr size_t kMaxColumns = 256;
constexpr size_t kMaxRows = 8192;
constexpr long kMaxLabel = 240;  // bytes of a label, its alignment prefix not counted

// Cell format bytes (unprotected): fixed with n places, date D1, default.
constexpr unsigned char fixedFormat(int places) { return static_cast<unsigned char>(places & 0x0F); }
constexpr unsigned char kDateFormat = 0x72;
constexpr unsigned char kDefaultFormat = 0x7F;

// Lotus day number of 1970-01-01; day 60 is the calendar's 1900-02-29.
constexpr long long kSerial1970 = 25569;

// Appends to the end, low byte first, so the order of calls is the order of the values in the
// file.
void put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// A record is its type, the length of its body and the body, so the body must be complete before
// this call.
void record(std::string& out, unsigned type, const std::string& body)
{
    put16(out, type);
    put16(out, static_cast<unsigned>(body.size()));
    out += body;
}

// Five bytes: the format, then column and row, both counted from 0.
std::string cellHead(unsigned char format, size_t col, size_t row)
{
    std::string b(1, static_cast<char>(format));
    put16(b, static_cast<unsigned>(col));
    put16(b, static_cast<unsigned>(row));
    return b;
}

void label(std::string& out, size_t col, size_t row, const std::string& gbk)
{
    // The apostrophe is the Lotus prefix for left alignment, and the zero byte ends the text. A
    // text of 240 bytes makes a body of 5 + 1 + 240 + 1 = 247 bytes.
    record(out, kLabel, cellHead(kDefaultFormat, col, row) + "'" + gbk + '\0');
}

void number(std::string& out, unsigned char format, size_t col, size_t row, double v)
{
    std::string b = cellHead(format, col, row);
    // The bits go out as 8 bytes, low byte first, whatever the machine's own byte order.
    auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        b += static_cast<char>((bits >> (8 * i)) & 0xFF);
    record(out, kNumber, b);
}

double lotusDay(const Date& d)
{
    // 1900-03-01 has the serial -25508 and becomes 61. The day before it would become 60, the day
    // that never was, and is moved to 59; 1900-01-01 comes out as 1.
    long long n = d.serial() + kSerial1970;
    if (d < Date{1900, 3, 1})
        --n;  // before the calendar's extra day
    return static_cast<double>(n);
}

std::string encode(const Table& table, bool heading)
{
    detail::checkShape(table);
    const size_t rows = table.rows.size() + (heading ? 1 : 0);
    if (table.columns.size() > kMaxColumns || rows > kMaxRows)
        throw CellError("the table is too large for a WKS worksheet (at most 256 columns and 8192 rows)");

    std::string out;
    std::string version;
    put16(version, kVersion1A);
    record(out, kBof, version);
    std::string dims;
    put16(dims, 0);
    put16(dims, 0);
    // The range names the last column and row, not their counts: 3 columns and 10 rows under a
    // heading give 2 and 10. An empty table has to stop at 0, or the unsigned subtraction would
    // wrap.
    put16(dims, static_cast<unsigned>(table.columns.empty() ? 0 : table.columns.size() - 1));
    put16(dims, static_cast<unsigned>(rows == 0 ? 0 : rows - 1));
    record(out, kDimensions, dims);

    auto labelText = [](const std::string& utf8, long r, const Column& col) {
        return detail::gbkCell(text::left(utf8, kMaxLabel), r, col);
    };
    size_t row = 0;
    if (heading) {
        for (size_t c = 0; c < table.columns.size(); ++c)
            label(out, c, row, labelText(table.columns[c].headingText(), -1, table.columns[c]));
        ++row;
    }
    // With a heading, row runs one ahead of r: cells are placed by row, while errors count data
    // rows by r.
    for (size_t r = 0; r < table.rows.size(); ++r, ++row) {
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const Column& col = table.columns[c];
            const Value& v = table.rows[r][c];
            // A null makes no record, so the cell stays empty.
            if (v.isNull())
                continue;
            switch (col.type) {
            case ColumnType::Number:
                if (auto t = formatNumber(v, col.decimals))
                    number(out, fixedFormat(col.decimals), c, row, detail::numberOf(*t));
                break;
            case ColumnType::Date:
                if (auto d = v.toDate())
                    number(out, kDateFormat, c, row, lotusDay(*d));
                break;
            case ColumnType::Boolean:
                // Truth values are stored as the numbers 1 and 0.
                if (auto b = v.toBool())
                    number(out, kDefaultFormat, c, row, *b ? 1.0 : 0.0);
                break;
            case ColumnType::String:
                label(out, c, row, labelText(v.str(), static_cast<long>(r), col));
                break;
            }
        }
    }
    // The closing record has an empty body, so it is just the four bytes 01 00 00 00.
    record(out, kEof, "");
    return out;
}

} // namespace

Status writeWks(const Table& table, const std::string& path, bool heading)
{
    return detail::writeEncoded(path, [&] { return encode(table, heading); });
}

} // namespace tovu::office
