// A plain table for the file writers: typed columns and rows of values.
//
// The writers know nothing of DataWindows; the engine's SaveAs copies its
// columns and rows into a Table and hands it to one of them (writers.h).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/values/value.h"

namespace tovu::office {

enum class ColumnType { String, Number, Date, Boolean };

struct Column {
    std::string name;        // the column's name (dBASE field names come from it)
    ColumnType type = ColumnType::String;
    // String: width in GBK bytes. Number: width of the written number in
    // characters (sign and point included). 0: as wide as the widest value.
    int width = 0;
    int decimals = 0;        // Number: places after the point
    std::string heading;     // the heading row's text; empty: the name

    const std::string& headingText() const { return heading.empty() ? name : heading; }
};

struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;  // each row holds one value per column
};

// Outcome of a writer: success, or a message that says what failed and where.
class Status {
public:
    static Status success() { return Status(); }
    // `code` is the system's error number (errno) of the failure, 0 when it
    // is not a system call's.
    static Status failure(std::string message, int code = 0)
    {
        Status s;
        s.detail_ = message.empty() ? "failed" : std::move(message);
        s.code_ = code;
        return s;
    }
    bool ok() const { return detail_.empty(); }
    explicit operator bool() const { return ok(); }
    // What failed, with the reason in Chinese first when the system's error
    // number tells it (files::writeFailureText).
    std::string error() const;
    // The library's text alone, for a failure that wraps this one.
    const std::string& detail() const { return detail_; }
    int code() const { return code_; }

private:
    std::string detail_;
    int code_ = 0;
};

// How the writers turn a value of a column into text (UTF-8); nullopt for a
// null value. Numbers are written in plain notation with exactly the column's
// places (rounded half away from zero, no grouping); dates as yyyy-mm-dd;
// booleans as "true"/"false". Text in a number column that is not a number
// counts 0, as the value conversions have it.
std::optional<std::string> cellText(const Column& column, const Value& value);
// A number value written with `decimals` places; nullopt when it is null or
// not a number.
std::optional<std::string> formatNumber(const Value& value, int decimals);

} // namespace tovu::office
