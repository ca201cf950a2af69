/*
 * Checks how decimals, dates and null-aware values are read from text, formatted, compared and
 * combined. Tables of cases send text through parse and back out through format, so a change in
 * either shows up as a wrong string. Value can hold any of these kinds, and the free functions
 * such as equals, add and concat work on it, giving null when an operand is null. At the limits
 * those functions also answer null, whereas Decimal's own addition stops at its bound. The tests
 * share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/values/value.h"

using namespace tovu;

TEST(Decimal, ParseFormatAndExactSums)
{
    struct Case { const char* text; const char* plain; const char* grouped; };
    // Surrounding blanks and grouping commas are accepted on input. Two places are kept by
    // rounding, with a half going away from zero: "-0.005" gives -0.01, while "1234567.891" gives
    // 1234567.89.
    const Case cases[] = {
        {"0", "0.00", "0.00"},
        {"1234567.891", "1234567.89", "1,234,567.89"},
        {"-0.005", "-0.01", "-0.01"},
        {" 12.5 ", "12.50", "12.50"},
        {"1,000", "1000.00", "1,000.00"},
    };
    for (const auto& c : cases) {
        auto d = Decimal::parse(c.text);
        // This has to stop the test, since the lines below dereference the result.
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->format("0.00"), c.plain) << c.text;
        EXPECT_EQ(d->format("#,##0.00"), c.grouped) << c.text;
    }
    EXPECT_FALSE(Decimal::parse(""));
    EXPECT_FALSE(Decimal::parse("12a"));
    Decimal sum;
    // A thousand times 0.10 must be exactly 100.00; a sum in binary floating point would drift,
    // because 0.1 has no exact binary form.
    for (int i = 0; i < 1000; ++i) sum += *Decimal::parse("0.10");
    EXPECT_EQ(sum.toString(), "100.00");
    EXPECT_EQ((*Decimal::parse("2.5") * *Decimal::parse("0.5")).toString(), "1.25");
    EXPECT_EQ(Decimal::fromCents(12345).format("0"), "123");
}

TEST(Value, NullRules)
{
    Value n;
    // equals has three outcomes and returns a Value: with a null on either side the answer is
    // null, even for null against null.
    EXPECT_TRUE(equals(n, Value("")).isNull());
    EXPECT_TRUE(equals(n, n).isNull());
    // isTrue() on a null answer is false, so a condition built on it fails when the outcome is
    // unknown.
    EXPECT_FALSE(equals(n, Value(" ")).isTrue());
    EXPECT_TRUE(concat(Value("a"), n).isNull());
    EXPECT_TRUE(add(Value(1), n).isNull());
    // The == operator, unlike equals, gives a plain bool: null differs from empty text, and blanks
    // count.
    EXPECT_FALSE(Value("") == n);
    EXPECT_FALSE(Value(" ") == Value(""));
    EXPECT_EQ(concat(Value("a"), Value(1)).str(), "a1");
}

TEST(Value, ConversionsAndArithmetic)
{
    EXPECT_EQ(Value("abc").toLong(), 0);
    EXPECT_EQ(Value(" 42 ").toLong(), 42);
    // The fraction is cut off, not rounded.
    EXPECT_EQ(Value("3.7").toLong(), 3);
    // A decimal turned into text through Value loses its trailing zero, whereas Decimal::toString
    // keeps two places, as in "100.00".
    EXPECT_EQ(Value(Decimal::fromCents(1250)).str(), "12.5");
    // Two decimals add up to a decimal and do not slip into floating point.
    EXPECT_EQ(add(Value(Decimal::fromCents(10)), Value(Decimal::fromCents(20))).type(), ValueType::Decimal);
    EXPECT_EQ(add(Value(2), Value(3)).asLong(), 5);
    EXPECT_TRUE(divide(Value(1), Value(0)).isNull());
    EXPECT_DOUBLE_EQ(*divide(Value(1), Value(4)).toDouble(), 0.25);
    // compare goes by numeric value across types, so the integer 2 equals 200 cents.
    EXPECT_EQ(compare(Value(2), Value(Decimal::fromCents(200))), 0);
    EXPECT_EQ(compare(Value("b"), Value("a")), 1);
}

// Every kind of content survives copies, moves and assignment in both
// directions, texts on both sides of the length kept inside the value.
TEST(Value, ContentSurvivesCopyAndMove)
{
    // The fourteen text is 14 bytes, the Chinese one seven characters, or 21 bytes in UTF-8. The
    // embedded text needs its length spelled out, as the zero byte would otherwise end it after
    // "a".
    const std::string fourteen(14, 'x'), fifteen = "成果名称五个字", embedded("a\0b", 3);
    const std::vector<Value> samples{Value(), Value(""), Value(fourteen), Value(fifteen), Value(embedded),
                                     Value(std::string(70000, 'y')), Value(-7), Value(Decimal::fromCents(-123456)),
                                     Value(0.1), Value(Date{2024, 2, 29}), Value(DateTime{Date{1999, 12, 31}, 23, 59, 58}),
                                     Value(true)};
    for (const Value& v : samples) {
        Value copy = v;
        // The null sample passes as well, because == treats two nulls as equal.
        EXPECT_TRUE(copy == v) << v.str();
        Value moved = std::move(copy);
        EXPECT_TRUE(moved == v) << v.str();
        // A value that has been moved from must be null, which is a firmer promise than C++ itself
        // makes for moved objects.
        EXPECT_TRUE(copy.isNull());
        // Each of the 12 samples is assigned over each of the 12, so every change of content kind
        // is met, by copy and by move.
        for (const Value& other : samples) {
            Value target = other;
            target = v;
            EXPECT_TRUE(target == v);
            Value source = v;
            // Puts the old content back, so the move starts from the same state as the copy did.
            target = other;
            target = std::move(source);
            EXPECT_TRUE(target == v);
        }
    }
    EXPECT_EQ(samples[3].asString(), fifteen);
    EXPECT_EQ(samples[4].asString().size(), 3u);
    EXPECT_EQ(samples[10].asDateTime().format(), "1999-12-31 23:59:58");
    // Unlike compare, == also looks at the type: the integer 1 and 100 cents are not the same
    // value.
    EXPECT_FALSE(Value(1) == Value(Decimal::fromCents(100)));
    EXPECT_FALSE(Value(fourteen) == Value(fourteen + "x"));
}

TEST(Date, TextForms)
{
    struct Case { const char* text; bool ok; const char* iso; };
    const Case cases[] = {
        {"2024.03.05", true, "2024-03-05"}, {"2024-3-5", true, "2024-03-05"},
        {"20240229", true, "2024-02-29"},   {"20230229", false, ""},
        {"2024/12/31", true, "2024-12-31"}, {"2024.13.01", false, ""},
        {"abc", false, ""},                 {"2024-01-02 10:11:12", true, "2024-01-02"},
    };
    for (const auto& c : cases) {
        // Unpadded parts and three separators are accepted, and a time after the date is dropped.
        // "20230229" fails because 2023 is no leap year, and "2024.13.01" because there is no
        // month 13.
        auto d = Date::parse(c.text);
        EXPECT_EQ(bool(d), c.ok) << c.text;
        if (d) {
            EXPECT_EQ(d->format("yyyy-mm-dd"), c.iso);
        }
    }
    Date d{2024, 3, 5};
    EXPECT_EQ(d.format("yyyy.mm.dd"), "2024.03.05");
    EXPECT_EQ(d.format("yyyymmdd"), "20240305");
    EXPECT_EQ(Date::fromSerial(d.serial()), d);
    EXPECT_EQ((Date{2024, 2, 28}.addDays(1)), (Date{2024, 2, 29}));
    EXPECT_EQ(DateTime::parse("2024-01-02 03:04:05")->format(), "2024-01-02 03:04:05");
}

// Amounts beyond the range, NaN and infinity have no Decimal or Long form;
// they never wrap into a wrong figure. (Build with -fsanitize=undefined to
// see that no conversion or sum here overflows.)
TEST(Decimal, OutOfRangeAndNonFiniteAreRefusedNeverWrapped)
{
    // These are the largest amounts either way; the next whole number, 10000000000000000, is
    // already refused.
    EXPECT_EQ(Decimal::parse("9999999999999999.99")->toString(), "9999999999999999.99");
    EXPECT_EQ(Decimal::parse("-9999999999999999.99")->toString(), "-9999999999999999.99");
    for (const char* text : {"10000000000000000", "99999999999999999999", "-99999999999999999999",
                             "999999999999999999999999999999999999999999"})
        EXPECT_FALSE(Decimal::parse(text)) << text;
    for (double d : {1e20, -1e20, double(NAN), double(INFINITY), -double(INFINITY)}) EXPECT_FALSE(Decimal::fromDouble(d)) << d;

    // The same refusal must hold whether the amount arrives as a double or as text, including
    // "1e400", which is too large even for a double.
    const Value refused[] = {Value("1e20"), Value("1e400"), Value(1e20), Value(double(NAN)),
                             Value(-double(INFINITY)), Value("99999999999999999999")};
    for (const auto& v : refused) {
        EXPECT_FALSE(v.toDecimal()) << v.str();
        EXPECT_TRUE(v.convertTo(ValueType::Decimal).isNull()) << v.str();
    }
    for (const auto& v : {Value(1e20), Value(double(NAN)), Value(double(INFINITY)), Value("1e400")}) EXPECT_FALSE(v.toLong()) << v.str();
    EXPECT_EQ(Value("1e5").toLong(), 100000);
    // Texts that are no number read as 0, like any other text (the engine refuses them in number columns).
    EXPECT_EQ(Value("nan").toDecimal(), Decimal());
    EXPECT_EQ(Value("inf").toLong(), 0);

    // Sums past the range give null under the value rules; the operators stop at the bound.
    const Decimal big = *Decimal::parse("9000000000000000");
    // Twice 9,000,000,000,000,000 is 18,000,000,000,000,000, past the limit of just under
    // 10,000,000,000,000,000.
    EXPECT_TRUE(add(Value(big), Value(big)).isNull());
    EXPECT_TRUE(multiply(Value(big), Value(big)).isNull());
    EXPECT_EQ((big + big).cents(), Decimal::kMaxCents);
    EXPECT_TRUE(add(Value(INT64_MAX), Value(1)).isNull());
    // The product would be one more than INT64_MAX, because the negative range reaches one
    // further.
    EXPECT_TRUE(multiply(Value(INT64_MIN), Value(-1)).isNull());
    // INT64_MAX is too large to become a Decimal, yet compare must still rank it above big.
    EXPECT_EQ(compare(Value(INT64_MAX), Value(big)), 1);
    EXPECT_EQ(Decimal::fromCents(Decimal::kMaxCents).format("#,##0.0000"), "9,999,999,999,999,999.9900");
}
