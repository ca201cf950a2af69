// Helpers shared by the files of the DataStore (not part of its interface).
#pragma once

#include "runtime/text/gbk.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dw/datastore.h"
#include "runtime/dw/row_release.h"

namespace tovu::dw {

struct DataStore::Buffers {
    std::vector<Row> primary, filter, deleted;
    Buffers() = default;
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;
    // A long list goes with its store (a window closed) without the wait.
    ~Buffers() { clear(); }
    void clear()
    {
        releaseRows(primary);
        releaseRows(filter);
        releaseRows(deleted);
    }
    // The order the primary rows are known to be in (column index,
    // descending), while they number orderedRows: a retrieval checks the
    // rows against its SELECT's order as they come, a sort leaves them in
    // its own, and whatever may move a row or change a key forgets it.
    std::vector<std::pair<int, bool>> orderedBy;
    std::size_t orderedRows = 0;
    // Whether a row of the buffers may be selected: set by every selection,
    // cleared when no row is (a reset, the selection cleared), so that
    // clearing the selection of a list that has none reads no row.
    bool maybeSelected = false;
    void forgetOrder()
    {
        orderedBy.clear();
        orderedRows = 0;
    }
};

namespace detail {

inline std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

inline bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

inline std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The expression view of one row.
class RowContext final : public ExpressionRow {
public:
    // `all`, when given, is the buffer the row belongs to, for aggregates.
    RowContext(const Row& row, long number, long count, const std::optional<std::string>& text = std::nullopt,
               const std::vector<Row>* all = nullptr)
        : row_(row), number_(number), count_(count), text_(text), all_(all) {}
    Value column(int index) const override
    {
        return index >= 0 && static_cast<std::size_t>(index) < row_.values.size() ? row_.values[static_cast<std::size_t>(index)]
                                                                                 : Value();
    }
    long rowNumber() const override { return number_; }
    long rowCount() const override { return count_; }
    bool isSelected() const override { return row_.selected; }
    std::optional<std::string> editText() const override { return text_; }
    const Value* cell(long row, int index) const override
    {
        const Row* r = &row_;
        if (row != number_) {
            if (!all_ || row < 1 || static_cast<std::size_t>(row) > all_->size()) return nullptr;
            r = &(*all_)[static_cast<std::size_t>(row - 1)];
        }
        const auto& values = r->values;
        return index >= 0 && static_cast<std::size_t>(index) < values.size() ? &values[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    const Row& row_;
    long number_;
    long count_;
    std::optional<std::string> text_;
    const std::vector<Row>* all_;
};

// Ordering of two cell values for sorting: null first, then by value.
inline int orderValues(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.isString() && b.isString()) return text::compareInOrder(a.asString(), b.asString());
    if (a.type() == ValueType::Long && b.type() == ValueType::Long)
        return a.asLong() < b.asLong() ? -1 : (a.asLong() > b.asLong() ? 1 : 0);
    auto c = compare(a, b);
    return c ? (*c < 0 ? -1 : (*c > 0 ? 1 : 0)) : 0;
}

} // namespace detail
} // namespace tovu::dw
