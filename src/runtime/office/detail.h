// Helpers shared by the writers (not part of the office interface).
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/office/table.h"

namespace tovu::office::detail {

// A value the form cannot hold; the message names its row and column.
class CellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "row 3, column xmmc" (row is 0-based; the heading row is row -1).
std::string cellPlace(long row, const Column& column);

// The UTF-8 text in GBK; throws CellError naming the place when GBK cannot hold it.
std::string gbkCell(std::string_view utf8, long row, const Column& column);

// Checks that every row holds one value per column; throws CellError otherwise.
void checkShape(const Table& table);

// The value of a number text that formatNumber() made (locale-independent).
double numberOf(const std::string& text);

// Writes the bytes that `encode` makes as the whole file (atomic_file.h); a
// CellError from `encode` fails the write before anything touches the disk.
Status writeEncoded(const std::string& path, const std::function<std::string()>& encode);

} // namespace tovu::office::detail
