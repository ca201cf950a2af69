/*
 * Gives the writers their common checks and error texts, and turns a failed encoding into a
 * Status. gbkCell() and checkShape() throw a CellError that names the row, and writeEncoded()
 * catches it around the encoder it is given. The bytes are complete in memory before
 * writeFileAtomically() is called, so a bad cell never gets that far.
 */
#include "runtime/office/detail.h"

#include <charconv>

#include "runtime/office/atomic_file.h"
#include "runtime/text/gbk.h"

namespace tovu::office::detail {

std::string cellPlace(long row, const Column& column)
{
    // Row 2 reads as "row 3"; a negative row means the heading.
    std::string where = row < 0 ? "heading row" : "row " + std::to_string(row + 1);
    return where + ", column " + column.name;
}

std::string gbkCell(std::string_view utf8, long row, const Column& column)
{
    try {
        return text::toGbk(utf8);
    } catch (const text::EncodingError& e) {
        throw CellError(cellPlace(row, column) + ": " + e.what());
    }
}

void checkShape(const Table& table)
{
    for (size_t r = 0; r < table.rows.size(); ++r) {
        if (table.rows[r].size() != table.columns.size())
            throw CellError("row " + std::to_string(r + 1) + " holds " +
                            std::to_string(table.rows[r].size()) + " values for " +
                            std::to_string(table.columns.size()) + " columns");
    }
}

double numberOf(const std::string& text)
{
    // Stays 0 when the text does not begin with a number.
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

Status writeEncoded(const std::string& path, const std::function<std::string()>& encode)
{
    std::string bytes;
    try {
        bytes = encode();
    } catch (const CellError& e) {
        return Status::failure("cannot write " + path + ": " + e.what());
    }
    return writeFileAtomically(path, bytes);
}

} // namespace tovu::office::detail
