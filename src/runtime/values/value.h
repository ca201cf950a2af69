// A nullable value with the conversions and null rules the window scripts
// rely on: a comparison with null is not true, arithmetic and concatenation
// with null give null, and null is neither "" nor " ".
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/values/date.h"
#include "runtime/values/decimal.h"

namespace tovu {

enum class ValueType : std::uint8_t { Null, String, Long, Decimal, Double, Date, DateTime, Boolean };

const char* valueTypeName(ValueType t);

// 16 bytes: the type, then the content. A text of up to 14 bytes is held in
// the value itself; a longer one in one heap block with its length. Registers
// retrieve hundreds of thousands of rows of these, most of them null, codes
// or numbers.
class Value {
public:
    Value() = default;                      // null
    Value(std::nullptr_t) {}
    Value(const char* s) { setText(std::string_view(s)); }
    Value(const std::string& s) { setText(s); }
    Value(std::string_view s) { setText(s); }
    Value(int n) : Value(static_cast<long long>(n)) {}
    Value(long n) : Value(static_cast<long long>(n)) {}
    Value(long long n) : type_(ValueType::Long) { put(static_cast<std::int64_t>(n)); }
    Value(Decimal d) : type_(ValueType::Decimal) { put(d.cents()); }
    Value(double d) : type_(ValueType::Double) { put(d); }
    Value(Date d) : type_(ValueType::Date) { put(pack(d, 0, 0, 0)); }
    Value(DateTime d) : type_(ValueType::DateTime) { put(pack(d.date, d.hour, d.minute, d.second)); }
    Value(bool b) : type_(ValueType::Boolean) { put(static_cast<std::int64_t>(b ? 1 : 0)); }

    Value(const Value& o) { copyFrom(o); }
    Value(Value&& o) noexcept { take(o); }
    Value& operator=(const Value& o)
    {
        if (this != &o) {
            release();
            copyFrom(o);
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept
    {
        if (this != &o) {
            release();
            take(o);
        }
        return *this;
    }
    ~Value() { release(); }

    static Value null() { return Value(); }

    ValueType type() const { return type_; }
    bool isNull() const { return type_ == ValueType::Null; }
    bool isString() const { return type_ == ValueType::String; }
    bool isNumber() const;  // Long, Decimal or Double

    // Conversions. A null converts to nullopt; a text that is not a number
    // converts to 0 (as the original's Long()/Dec() do), never to an error.
    // A number that the target cannot hold (beyond its range, NaN, infinity)
    // converts to nullopt, never to a wrapped figure.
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

    // Direct access for callers that checked the type. The text stays valid
    // while the value lives unchanged.
    std::string_view asString() const
    {
        if (small_ != kHeap) return std::string_view(bytes_, small_);
        const Block* b = get<Block*>();
        return std::string_view(b->bytes, b->size);
    }
    std::int64_t asLong() const { return get<std::int64_t>(); }
    Decimal asDecimal() const { return Decimal::fromCents(get<std::int64_t>()); }
    double asDouble() const { return get<double>(); }
    Date asDate() const { return unpack(get<Packed>()).date; }
    DateTime asDateTime() const { return unpack(get<Packed>()); }
    bool asBool() const { return get<std::int64_t>() != 0; }

    // Converts to the given type; null stays null. Text that does not convert
    // to a number gives 0; text that is not a date, and a number the type
    // cannot hold, give null.
    Value convertTo(ValueType t) const;

    // Identity of stored values (type and content); null equals null here.
    // Scripts compare through compare()/equals() below, which follow the null rules.
    friend bool operator==(const Value& a, const Value& b);

private:
    static constexpr std::uint8_t kHeap = 0xFF;
    static constexpr std::size_t kInline = 14;
    static constexpr std::size_t kWord = 6;  // where contents other than inline text begin
    struct Block {
        std::uint32_t size;
        char bytes[1];  // size bytes and a terminating NUL
    };
    struct Packed {
        std::int16_t year;
        std::uint8_t month, day, hour, minute, second, unused;
    };
    static_assert(sizeof(Packed) == 8);
    static Packed pack(const Date& d, int h, int mi, int s)
    {
        return Packed{static_cast<std::int16_t>(d.year), static_cast<std::uint8_t>(d.month),
                      static_cast<std::uint8_t>(d.day), static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(mi),
                      static_cast<std::uint8_t>(s), 0};
    }
    static DateTime unpack(const Packed& p) { return DateTime{Date{p.year, p.month, p.day}, p.hour, p.minute, p.second}; }
    template <class T>
    void put(const T& v)
    {
        static_assert(sizeof(T) == 8);
        std::memcpy(bytes_ + kWord, &v, sizeof v);
    }
    template <class T>
    T get() const
    {
        T v;
        std::memcpy(&v, bytes_ + kWord, sizeof v);
        return v;
    }
    void setText(std::string_view s);
    void copyFrom(const Value& o);
    void take(Value& o) noexcept
    {
        type_ = o.type_;
        small_ = o.small_;
        std::memcpy(bytes_, o.bytes_, kInline);
        o.type_ = ValueType::Null;
        o.small_ = 0;
    }
    void release()
    {
        if (small_ == kHeap) std::free(get<Block*>());
        small_ = 0;
    }

    // Byte 0 the type, byte 1 the inline text's length (kHeap for a block),
    // bytes 2 to 15 an inline text; other contents in bytes 8 to 15.
    ValueType type_ = ValueType::Null;
    std::uint8_t small_ = 0;
    char bytes_[kInline] = {};
};
static_assert(sizeof(Value) == 16);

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
// gives Double. Division by zero, and a Long or Decimal result beyond its
// type's range, give null.
Value add(const Value& a, const Value& b);
Value subtract(const Value& a, const Value& b);
Value multiply(const Value& a, const Value& b);
Value divide(const Value& a, const Value& b);

} // namespace tovu
