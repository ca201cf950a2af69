// A nullable value with the conversions and null rules the window scripts
// rely on: a comparison with null is not true, arithmetic and concatenation
// with null give null, and null is neither "" nor " ".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/values/date.h"
#include "runtime/values/decimal.h"

namespace tovu {

enum class ValueType { Null, String, Long, Decimal, Double, Date, DateTime, Boolean };

const char* valueTypeName(ValueType t);

class Value {
public:
    Value() = default;                      // null
    Value(std::nullptr_t) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(int n) : v_(static_cast<std::int64_t>(n)) {}
    Value(long n) : v_(static_cast<std::int64_t>(n)) {}
    Value(long long n) : v_(static_cast<std::int64_t>(n)) {}
    Value(Decimal d) : v_(d) {}
    Value(double d) : v_(d) {}
    Value(Date d) : v_(d) {}
    Value(DateTime d) : v_(d) {}
    Value(bool b) : v_(b) {}

    static Value null() { return Value(); }

    ValueType type() const { return static_cast<ValueType>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }
    bool isString() const { return type() == ValueType::String; }
    bool isNumber() const;  // Long, Decimal or Double

    // Conversions. A null converts to nullopt; a text that is not a number
    // converts to 0 (as the original's Long()/Dec() do), never to an error.
    std::optional<std::string> toString() const;
    std::optional<std::int64_t> toLong() const;
    std::optional<Decimal> toDecimal() const;
    std::optional<double> toDouble() const;
    std::optional<Date> toDate() const;
    std::optional<DateTime> toDateTime() const;
    std::optional<bool> toBool() const;

    // Convenience: the text, or `ifNull` when null.
    std::string str(std::string_view ifNull = "") const;
    // True only for a non-null true boolean (or non-zero number).
    bool isTrue() const;

    // Direct access for callers that checked the type.
    const std::string& asString() const { return std::get<std::string>(v_); }
    std::int64_t asLong() const { return std::get<std::int64_t>(v_); }
    Decimal asDecimal() const { return std::get<Decimal>(v_); }
    double asDouble() const { return std::get<double>(v_); }
    const Date& asDate() const { return std::get<Date>(v_); }
    const DateTime& asDateTime() const { return std::get<DateTime>(v_); }
    bool asBool() const { return std::get<bool>(v_); }

    // Converts to the given type; null stays null. Text that does not convert
    // to a number gives 0; text that is not a date gives null.
    Value convertTo(ValueType t) const;

    // Identity of stored values (type and content); null equals null here.
    // Scripts compare through compare()/equals() below, which follow the null rules.
    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, std::string, std::int64_t, Decimal, double, Date, DateTime, bool> v_;
};

// Three-valued comparison: nullopt when either side is null or the values
// cannot be compared; otherwise <0, 0, >0. Numbers compare by value across
// Long, Decimal and Double; strings byte-wise; dates by date.
std::optional<int> compare(const Value& a, const Value& b);
// a = b under the null rules: null when either is null.
Value equals(const Value& a, const Value& b);
// String concatenation: null when either is null.
Value concat(const Value& a, const Value& b);
// Arithmetic under the null rules. Long op Long stays Long (division gives
// Decimal or Double); Decimal with Long or Decimal stays Decimal; any Double
// gives Double. Division by zero gives null.
Value add(const Value& a, const Value& b);
Value subtract(const Value& a, const Value& b);
Value multiply(const Value& a, const Value& b);
Value divide(const Value& a, const Value& b);

} // namespace tovu
