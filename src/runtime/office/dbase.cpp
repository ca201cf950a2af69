// dBASE III table with header.
#include <algorithm>
#include <cstdint>
#include <set>

#include "runtime/office/detail.h"
#include "runtime/office/writers.h"
#include "runtime/text/gbk.h"

namespace tovu::office {

using detail::CellError;

namespace {

// A field descriptor stores the width in one byte, so encode() cuts text at this width and refuses
// a wider number.
constexpr int kMaxFieldWidth = 254;
constexpr int kNameBytes = 10;
constexpr unsigned char kLanguageGbk = 0x4D;  // code page 936, simplified Chinese

// One column as the file describes it; fields[i] belongs to table.columns[i]. The width counts
// bytes, and encode() writes exactly that many per record.
struct Field {
    std::string name;  // GBK, upper case, at most 10 bytes, unique
    char type;
    int width;
    int decimals;
};

// Overwrites two bytes in place, low byte first: 0x1234 becomes 34 12. The buffer must already
// reach at + 1, since indexing does not grow it.
void put16(std::string& out, size_t at, unsigned v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Upper-case column names cut to ten bytes; a name already taken gets a
// numbered ending in place of its last characters ("ITEM_12345" -> "ITEM_1231").
std::vector<std::string> fieldNames(const std::vector<Column>& columns)
{
    // taken holds the cut names used so far, before their conversion to GBK. With two columns
    // ITEM_12345, the second finds its name taken, keeps nine characters and adds "1", which gives
    // ITEM_12341; a third gets ITEM_12342.
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const auto& col : columns) {
        std::string base = text::upper(col.name.empty() ? std::string("FIELD") : col.name);
        std::string name = text::left(base, kNameBytes);
        for (int n = 1; taken.count(name); ++n) {
            std::string suffix = std::to_string(n);
            name = text::left(base, kNameBytes - static_cast<long>(suffix.size())) + suffix;
        }
        taken.insert(name);
        names.push_back(detail::gbkCell(name, -1, col));
    }
    return names;
}

std::string dateField(const Value& v)
{
    // Eight blanks stand for a missing date and keep the record at its length.
    auto d = v.toDate();
    return d ? d->format("yyyymmdd") : std::string(8, ' ');
}

std::string encode(const Table& table)
{
    // The loops below index row[c] without a check, so the shape must be tested first.
    detail::checkShape(table);
    const auto names = fieldNames(table.columns);

    // Field layout; widths of 0 are taken from the widest value.
    std::vector<Field> fields;
    for (size_t c = 0; c < table.columns.size(); ++c) {
        const Column& col = table.columns[c];
        Field f{names[c], 'C', col.width, 0};
        switch (col.type) {
        case ColumnType::String:
            if (f.width <= 0) {
                // Starting at 1 keeps a column of empty texts, or a table without rows, from
                // getting a field of width 0.
                f.width = 1;
                for (const auto& row : table.rows)
                    f.width = std::max<long>(f.width, text::len(row[c].str()));
            }
            f.width = std::min(f.width, kMaxFieldWidth);
            break;
        case ColumnType::Number:
            f.type = 'N';
            f.decimals = std::clamp(col.decimals, 0, 15);
            if (f.width <= 0) {
                // The start is the width of a zero: two decimals give 4 for "0.00". A value of
                // 12.5 then reads "12.50" and widens the field to 5; a null adds nothing.
                f.width = f.decimals > 0 ? f.decimals + 2 : 1;
                for (const auto& row : table.rows) {
                    auto t = formatNumber(row[c], f.decimals);
                    if (t)
                        f.width = std::max(f.width, static_cast<int>(t->size()));
                }
            }
            if (f.width > kMaxFieldWidth)
                throw CellError("column " + col.name + " is too wide for a dBASE number field");
            break;
        case ColumnType::Date:
            f.type = 'D';
            f.width = 8;
            break;
        case ColumnType::Boolean:
            f.type = 'L';
            f.width = 1;
            break;
        }
        fields.push_back(f);
    }

    // 32 bytes of file header, 32 per field and the closing 0x0D. Three fields of widths 10, 8 and
    // 1 give a header of 129 bytes and, with the deletion mark, records of 20.
    const size_t headerSize = 32 + 32 * fields.size() + 1;
    size_t recordSize = 1;
    for (const auto& f : fields)
        recordSize += static_cast<size_t>(f.width);
    // The header stores this size in 16 bits, which leaves room for at most 2046 fields.
    if (headerSize > 0xFFFF)
        throw CellError("too many columns for a dBASE table");
    if (recordSize > 0xFFFF)
        throw CellError("the columns are too wide for a dBASE record");
    if (table.rows.size() > 0xFFFFFFFFu)
        throw CellError("too many rows for a dBASE table");

    // The zero fill matters: header bytes not set below, and the rest of a short field name, must
    // read as zero.
    std::string out(headerSize, '\0');
    const Date today = Date::today();
    out[0] = 0x03;
    out[1] = static_cast<char>(std::clamp(today.year - 1900, 0, 255));
    out[2] = static_cast<char>(today.month);
    out[3] = static_cast<char>(today.day);
    put32(out, 4, static_cast<std::uint32_t>(table.rows.size()));
    put16(out, 8, static_cast<unsigned>(headerSize));
    put16(out, 10, static_cast<unsigned>(recordSize));
    out[29] = static_cast<char>(kLanguageGbk);
    for (size_t i = 0; i < fields.size(); ++i) {
        const size_t at = 32 + 32 * i;
        std::copy(fields[i].name.begin(), fields[i].name.end(), out.begin() + static_cast<long>(at));
        out[at + 11] = fields[i].type;
        out[at + 16] = static_cast<char>(fields[i].width);
        out[at + 17] = static_cast<char>(fields[i].decimals);
    }
    out[headerSize - 1] = 0x0D;

    out.reserve(headerSize + recordSize * table.rows.size() + 1);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        out += ' ';  // not deleted
        for (size_t c = 0; c < fields.size(); ++c) {
            const Column& col = table.columns[c];
            const Field& f = fields[c];
            const Value& v = table.rows[r][c];
            std::string cell;
            switch (col.type) {
            case ColumnType::String:
                cell = detail::gbkCell(text::left(v.str(), f.width), static_cast<long>(r), col);
                // Brings the cell to exactly f.width bytes. Readers find a record by its number
                // times recordSize, so one short cell would shift what follows.
                cell.resize(static_cast<size_t>(f.width), ' ');
                break;
            case ColumnType::Number: {
                auto t = formatNumber(v, f.decimals);
                // Only a width given by the column can be too small, as a width of 0 or less was
                // measured above. The check also keeps the subtraction below from wrapping round.
                if (t && static_cast<int>(t->size()) > f.width)
                    throw CellError(detail::cellPlace(static_cast<long>(r), col) + ": " + *t +
                                    " does not fit a number field of width " + std::to_string(f.width));
                // A null number becomes blanks; "12.50" in width 6 gets one blank in front.
                cell = t.value_or("");
                cell.insert(0, static_cast<size_t>(f.width) - cell.size(), ' ');
                break;
            }
            case ColumnType::Date:
                cell = dateField(v);
                break;
            case ColumnType::Boolean: {
                auto b = v.toBool();
                cell = b ? (*b ? "T" : "F") : "?";
                break;
            }
            }
            out += cell;
        }
    }
    out += '\x1A';
    return out;
}

} // namespace

Status writeDbase(const Table& table, const std::string& path)
{
    return detail::writeEncoded(path, [&] { return encode(table); });
}

} // namespace tovu::office
