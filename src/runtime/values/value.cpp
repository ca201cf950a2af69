/*
 * Stores, converts, compares and combines 16-byte nullable values. The to... conversions are the
 * base: compare and arith choose a common type from the two operand types, convert both sides to
 * it and give up when a conversion yields nullopt. equals builds on compare, and the four
 * arithmetic functions on arith, turning that missing result into a null Value. Long text sits in
 * a heap block that setText allocates and release frees, so setText and copyFrom may only run on a
 * value that owns no block.
 */
#include "runtime/values/value.h"

#include "runtime/text/gbk.h"

#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace tovu {

const char* valueTypeName(ValueType t)
{
    switch (t) {
    case ValueType::Null: return "null";
    case ValueType::String: return "string";
    case ValueType::Long: return "long";
    case ValueType::Decimal: return "decimal";
    case ValueType::Double: return "double";
    case ValueType::Date: return "date";
    case ValueType::DateTime: return "datetime";
    case ValueType::Boolean: return "boolean";
    }
    // Reached only by a number outside the enumerators; the switch has no default, so compilers
    // can warn when a new type lacks a name.
    return "?";
}

namespace {

std::string doubleText(double d)
{
    // Whole figures are printed through an integer, which also turns negative zero into "0" where
    // the format below would give "-0". The 1e15 bound keeps the cast well within long long.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
        return std::to_string(static_cast<long long>(d));
    }
    char buf[64];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0.3".
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

// The number a text holds, as the original's conversions read it: blanks,
// sign, digits, point, exponent. A text that is not a number reads as 0;
// "nan", "inf" and numbers too large for a double are no numbers at all
// (nullopt), so they cannot slip in as a figure.
std::optional<double> leadingNumber(std::string_view text)
{
    // strtod needs a terminating NUL, which a string_view does not promise.
    const std::string s(text);
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    // q looks past the sign for the checks only; strtod starts at p, so the sign still counts.
    const char* q = (*p == '+' || *p == '-') ? p + 1 : p;
    if (!(*q >= '0' && *q <= '9') && *q != '.') return 0.0;  // also refuses "nan", "inf", hex
    // strtod would read "0x10" as 16.
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) return 0.0;
    char* end = nullptr;
    double d = std::strtod(p, &end);
    if (end == p) return 0.0;
    while (*end == ' ' || *end == '\t') ++end;
    // The whole text must be a number apart from surrounding blanks: "12abc" gives 0, not 12.
    if (*end != '\0') return 0.0;
    // A text such as "1e999" arrives here as infinity.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// A double as a whole number, truncated; nullopt when it has none.
std::optional<std::int64_t> truncatedLong(double d)
{
    // The bounds are uneven because -2^63 fits an int64 and 2^63 does not. They must be tested
    // before the cast, which is undefined for a value out of range.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

} // namespace

// Boolean is left out although it converts to 0 or 1, so compare does not treat two Booleans as
// numbers.
bool Value::isNumber() const
{
    auto t = type();
    return t == ValueType::Long || t == ValueType::Decimal || t == ValueType::Double;
}

std::optional<std::string> Value::toString() const
{
    switch (type()) {
    case ValueType::Null: return std::nullopt;
    case ValueType::String: return std::string(asString());
    case ValueType::Long: return std::to_string(asLong());
    case ValueType::Decimal: {
        // Drop a zero fraction the way String() of a number does: "12", "12.5", "12.25".
        std::string s = asDecimal().toString();
        while (!s.empty() && s.back() == '0' && s.find('.') != std::string::npos) s.pop_back();
        // "12.00" has become "12." by now. The loop stops at the point, so the zeros of "100.00"
        // before it survive.
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    case ValueType::Double: return doubleText(asDouble());
    case ValueType::Date: return asDate().format("yyyy-mm-dd");
    case ValueType::DateTime: return asDateTime().format("yyyy-mm-dd hh:mm:ss");
    case ValueType::Boolean: return std::string(asBool() ? "true" : "false");
    }
    return std::nullopt;
}

std::optional<std::int64_t> Value::toLong() const
{
    switch (type()) {
    case ValueType::Null: return std::nullopt;
    case ValueType::String: {
        // The decimal reading comes first because it is exact and accepts grouping commas:
        // "1,234.56" gives 1234. The fallback handles exponents, so "1e3" gives 1000, and turns
        // text that is not a number into 0.
        auto d = Decimal::parse(asString());
        if (d) return d->truncated();
        auto n = leadingNumber(asString());
        return n ? truncatedLong(*n) : std::nullopt;
    }
    case ValueType::Long: return asLong();
    case ValueType::Decimal: return asDecimal().truncated();
    case ValueType::Double: return truncatedLong(asDouble());
    case ValueType::Boolean: return asBool() ? 1 : 0;
    // Dates have no numeric reading.
    default: return std::nullopt;
    }
}

std::optional<Decimal> Value::toDecimal() const
{
    switch (type()) {
    case ValueType::Null: return std::nullopt;
    case ValueType::String: {
        auto d = Decimal::parse(asString());
        if (d) return d;
        // Reached by text that Decimal::parse refuses, such as "1e2", which gives 100.00. A figure
        // beyond the amounts' range is refused again by fromDouble.
        auto n = leadingNumber(asString());
        return n ? Decimal::fromDouble(*n) : std::nullopt;
    }
    case ValueType::Long: return Decimal::fromLong(asLong());
    case ValueType::Decimal: return asDecimal();
    case ValueType::Double: return Decimal::fromDouble(asDouble());
    case ValueType::Boolean: return Decimal::fromInt(asBool() ? 1 : 0);
    default: return std::nullopt;
    }
}

std::optional<double> Value::toDouble() const
{
    switch (type()) {
    case ValueType::Null: return std::nullopt;
    case ValueType::String: return leadingNumber(asString());
    case ValueType::Long: return static_cast<double>(asLong());
    case ValueType::Decimal: return asDecimal().toDouble();
    case ValueType::Double: return asDouble();
    case ValueType::Boolean: return asBool() ? 1.0 : 0.0;
    default: return std::nullopt;
    }
}

std::optional<Date> Value::toDate() const
{
    switch (type()) {
    case ValueType::String: return Date::parse(asString());
    case ValueType::Date: return asDate();
    // The time of day is dropped.
    case ValueType::DateTime: return asDateTime().date;
    default: return std::nullopt;
    }
}

std::optional<DateTime> Value::toDateTime() const
{
    switch (type()) {
    case ValueType::String: return DateTime::parse(asString());
    // The omitted members take their defaults, which makes the time midnight.
    case ValueType::Date: return DateTime{asDate()};
    case ValueType::DateTime: return asDateTime();
    default: return std::nullopt;
    }
}

std::optional<bool> Value::toBool() const
{
    switch (type()) {
    case ValueType::Null: return std::nullopt;
    case ValueType::Boolean: return asBool();
    // Only these three spellings are true. Other text is false rather than null, so "yes" and "2"
    // both give false.
    case ValueType::String: return asString() == "true" || asString() == "TRUE" || asString() == "1";
    default: {
        // Numbers are true when not zero; dates have no double and so give nullopt.
        auto d = toDouble();
        if (d) return *d != 0;
        return std::nullopt;
    }
    }
}

std::string Value::str(std::string_view ifNull) const
{
    auto s = toString();
    return s ? *s : std::string(ifNull);
}

// Collapses three states into two: a null, or a value without a truth reading, counts as false.
bool Value::isTrue() const
{
    auto b = toBool();
    return b && *b;
}

Value Value::convertTo(ValueType t) const
{
    if (isNull() || t == type()) return *this;
    switch (t) {
    case ValueType::Null: return Value();
    // toString gives nullopt only for null, which has already been returned above, so there is a
    // text to dereference.
    case ValueType::String: return Value(*toString());
    case ValueType::Long: { auto v = toLong(); return v ? Value(static_cast<long long>(*v)) : Value(); }
    case ValueType::Decimal: { auto v = toDecimal(); return v ? Value(*v) : Value(); }
    case ValueType::Double: { auto v = toDouble(); return v ? Value(*v) : Value(); }
    case ValueType::Date: { auto v = toDate(); return v ? Value(*v) : Value(); }
    case ValueType::DateTime: { auto v = toDateTime(); return v ? Value(*v) : Value(); }
    case ValueType::Boolean: { auto v = toBool(); return v ? Value(*v) : Value(); }
    }
    return Value();
}

// Overwrites the content without freeing it: a block still held here would leak, so callers
// release first or start from a fresh value.
void Value::setText(std::string_view s)
{
    type_ = ValueType::String;
    if (s.size() <= kInline) {
        // Inline lengths run from 0 to 14 and so can never be mistaken for kHeap. Inline text has
        // no terminating NUL; readers must use the length.
        small_ = static_cast<std::uint8_t>(s.size());
        // An empty view may carry a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!s.empty()) std::memcpy(bytes_, s.data(), s.size());
        return;
    }
    // The block stores its length in 32 bits; a longer text would be cut by the cast below.
    if (s.size() > UINT32_MAX) throw std::length_error("text too long for a value");
    // Room for the header, the text and its NUL. The block comes from malloc because release hands
    // it to std::free.
    auto* b = static_cast<Block*>(std::malloc(offsetof(Block, bytes) + s.size() + 1));
    if (!b) throw std::bad_alloc();
    b->size = static_cast<std::uint32_t>(s.size());
    std::memcpy(b->bytes, s.data(), s.size());
    b->bytes[s.size()] = '\0';
    small_ = kHeap;
    put(b);
}

void Value::copyFrom(const Value& o)
{
    // A block is duplicated, never shared, since each value frees its own in release. Copying the
    // raw bytes would make two values free the same pointer.
    if (o.small_ == kHeap) {
        setText(o.asString());
        return;
    }
    type_ = o.type_;
    small_ = o.small_;
    // Copying the whole buffer serves inline text and the eight-byte contents alike.
    std::memcpy(bytes_, o.bytes_, kInline);
}

bool operator==(const Value& a, const Value& b)
{
    // Types must match first, so a Long 1 and a Decimal 1.00 differ here although compare finds
    // them equal.
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
    case ValueType::Null: return true;
    case ValueType::String: return a.asString() == b.asString();
    // Doubles need their own comparison: 0.0 equals -0.0 despite different bits, and a NaN does
    // not equal itself.
    case ValueType::Double: return a.asDouble() == b.asDouble();
    case ValueType::Date: return a.asDate() == b.asDate();
    case ValueType::DateTime: return a.asDateTime() == b.asDateTime();
    // Long, Decimal (as cents) and Boolean (as 0 or 1) are all stored as an int64, so one
    // comparison serves the three.
    default: return a.asLong() == b.asLong();
    }
}

std::optional<int> compare(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) return std::nullopt;
    auto sign = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (a.isNumber() && b.isNumber()) {
        // Two Longs are compared as integers, because a double cannot tell all neighbours beyond
        // 2^53 apart.
        if (a.type() == ValueType::Long && b.type() == ValueType::Long) return sign(a.asLong(), b.asLong());
        auto x = a.toDecimal(), y = b.toDecimal();  // a Long beyond the amounts' range has none
        if (a.type() == ValueType::Double || b.type() == ValueType::Double || !x || !y)
            return sign(*a.toDouble(), *b.toDouble());
        return sign(*x, *y);
    }
    if (a.isString() && b.isString()) return text::compareInOrder(a.asString(), b.asString());
    bool aDate = a.type() == ValueType::Date || a.type() == ValueType::DateTime;
    bool bDate = b.type() == ValueType::Date || b.type() == ValueType::DateTime;
    if (aDate || bDate) {
        // One date is enough to make this a date comparison: text on the other side is parsed, and
        // a plain Date counts as midnight, so it equals a DateTime at 00:00:00 of that day.
        auto x = a.toDateTime(), y = b.toDateTime();
        if (!x || !y) return std::nullopt;
        return sign(*x, *y);
    }
    if (a.type() == ValueType::Boolean && b.type() == ValueType::Boolean) return sign(a.asBool(), b.asBool());
    // Mixed text and number: compare as numbers.
    if (a.isNumber() || b.isNumber()) {
        // Text that is not a number counts as 0 here, so "abc" compares equal to 0; a Boolean
        // counts as 0 or 1.
        auto x = a.toDouble(), y = b.toDouble();
        if (!x || !y) return std::nullopt;
        return sign(*x, *y);
    }
    // Text against a Boolean ends here, as not comparable.
    return std::nullopt;
}

Value equals(const Value& a, const Value& b)
{
    auto c = compare(a, b);
    // A pair that cannot be compared also gives null, not false.
    if (!c) return Value();
    return Value(*c == 0);
}

Value concat(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) return Value();
    return Value(*a.toString() + *b.toString());
}

namespace {

enum class Op { Add, Sub, Mul, Div };

// Takes one of three routes: integer for two Longs except in division, double when a Double or a
// text is involved, and decimal for the rest.
Value arith(const Value& a, const Value& b, Op op)
{
    if (a.isNull() || b.isNull()) return Value();
    bool useDouble = a.type() == ValueType::Double || b.type() == ValueType::Double;
    bool bothLong = a.type() == ValueType::Long && b.type() == ValueType::Long;
    if (bothLong && op != Op::Div) {
        long long x = a.asLong(), y = b.asLong(), r = 0;
        // The builtins report overflow, where plain signed arithmetic would be undefined.
        bool overflow = op == Op::Add   ? __builtin_add_overflow(x, y, &r)
                        : op == Op::Sub ? __builtin_sub_overflow(x, y, &r)
                                        : __builtin_mul_overflow(x, y, &r);
        return overflow ? Value() : Value(r);
    }
    // Text carries no type of its own, so it is calculated as a double even beside a Long or
    // Decimal: "2" + 3 gives the Double 5.
    if (!useDouble && (a.isString() || b.isString())) useDouble = true;
    if (useDouble) {
        auto dx = a.toDouble(), dy = b.toDouble();
        if (!dx || !dy) return Value();
        double x = *dx, y = *dy;
        switch (op) {
        case Op::Add: return Value(x + y);
        case Op::Sub: return Value(x - y);
        case Op::Mul: return Value(x * y);
        // Tested explicitly because floating-point division by zero would give an infinity or a
        // NaN instead of null.
        case Op::Div: return y == 0 ? Value() : Value(x / y);
        }
    }
    // Two Longs being divided also arrive here. Booleans count as 1 or 0, and a date has no
    // decimal, which makes the result null.
    auto x = a.toDecimal(), y = b.toDecimal();
    if (!x || !y) return Value();
    auto checked = [](std::optional<Decimal> d) { return d ? Value(*d) : Value(); };
    switch (op) {
    case Op::Add: return checked(Decimal::checkedAdd(*x, *y));
    case Op::Sub: return checked(Decimal::checkedSub(*x, *y));
    case Op::Mul: return checked(Decimal::checkedMul(*x, *y));
    case Op::Div: {
        // Keep the quotient's precision: two places are too few for ratios.
        if (y->cents() == 0) return Value();
        // 1 / 3 gives 0.333... as a Double, where Decimal::divide would give 0.33.
        return Value(x->toDouble() / y->toDouble());
    }
    }
    return Value();
}

} // namespace

Value add(const Value& a, const Value& b) { return arith(a, b, Op::Add); }
Value subtract(const Value& a, const Value& b) { return arith(a, b, Op::Sub); }
Value multiply(const Value& a, const Value& b) { return arith(a, b, Op::Mul); }
// Of the four, only division turns two Longs into a Double: 7 / 2 gives 3.5.
Value divide(const Value& a, const Value& b) { return arith(a, b, Op::Div); }

} // namespace tovu
