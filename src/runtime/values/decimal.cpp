/*
 * Rounds, parses, formats and multiplies amounts held as whole hundredths. Intermediates are
 * widened to __int128 so that a product of two amounts fits before roundDiv brings it back to
 * hundredths. Results that may be refused pass through checked, which answers nullopt outside the
 * range, while operator* saturates instead. Nothing here keeps state between calls.
 */
#include "runtime/values/decimal.h"

#include <cmath>
#include <cstdlib>

namespace tovu {

namespace {

// Half away from zero. The operands stay far inside __int128 (products of
// two int64 values at most), so the doubling cannot overflow.
__int128 roundDiv(__int128 num, __int128 den)
{
    // The sign is set aside so that adding half the divisor rounds by magnitude: -5 / 2 becomes
    // (10 + 2) / 4 = 3, then -3.
    bool neg = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    __int128 q = (num * 2 + den) / (den * 2);
    return neg ? -q : q;
}

bool inRange(__int128 cents) { return cents >= -Decimal::kMaxCents && cents <= Decimal::kMaxCents; }

// The range test must precede the cast: narrowing first could wrap, and fromCents would clamp an
// overflow into a plausible amount.
std::optional<Decimal> checked(__int128 cents)
{
    if (!inRange(cents)) return std::nullopt;
    return Decimal::fromCents(static_cast<std::int64_t>(cents));
}

std::string digitsOf(unsigned __int128 n)
{
    std::string s;
    // The body runs once even for 0, which therefore gives "0" and not an empty text.
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    return s;
}

std::string groupThousands(const std::string& digits)
{
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes where a multiple of three digits remains: "1234567" gets one before the 2
        // and one before the 5.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<size_t>(i)];
    }
    return out;
}

} // namespace

std::optional<Decimal> Decimal::fromLong(std::int64_t n)
{
    return checked(static_cast<__int128>(n) * kOne);
}

std::optional<Decimal> Decimal::fromDouble(double v)
{
    // The checks below test the scaled figure, because a finite v can become infinite when
    // multiplied by 100.
    const double cents = std::round(v * kOne);
    // 2^63 is exactly representable; every finite double below it converts.
    if (!std::isfinite(cents) || std::fabs(cents) >= 9223372036854775808.0) return std::nullopt;
    return checked(static_cast<__int128>(cents));
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return std::nullopt;
    bool neg = false;
    if (text[b] == '+' || text[b] == '-') { neg = text[b] == '-'; ++b; }
    __int128 whole = 0;
    __int128 frac = 0, fracDen = 1;
    bool anyDigit = false, point = false;
    for (size_t i = b; i < e; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (!point) {
                whole = whole * 10 + (c - '0');
                // Testing after each digit keeps whole from overflowing on very long input. The
                // exact range test comes at the end, in cents.
                if (whole > kMaxCents) return std::nullopt;
            } else if (fracDen < (__int128)1000000000000000000LL) {
                // Digits after the eighteenth decimal place are still checked for validity but no
                // longer counted.
                frac = frac * 10 + (c - '0');
                fracDen *= 10;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == ',' && !point) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    // Rejects a lone sign or point; "5." and ".5" both pass.
    if (!anyDigit) return std::nullopt;
    // The rounded fraction may reach 100 and carry: "1.995" gives 100 + 100 = 200 cents.
    __int128 cents = whole * kOne + roundDiv(frac * kOne, fracDen);
    return checked(neg ? -cents : cents);
}

std::string Decimal::toString() const { return format("0.00"); }

std::string Decimal::format(std::string_view picture) const
{
    int places = 0;
    auto dot = picture.find('.');
    if (dot != std::string_view::npos) {
        for (size_t i = dot + 1; i < picture.size() && (picture[i] == '0' || picture[i] == '#'); ++i) ++places;
    }
    bool group = picture.find(',') != std::string_view::npos;
    // Round the cents to the picture's places.
    // (A picture has a handful of places; more than 18 are not drawn.)
    if (places > 18) places = 18;
    __int128 scaled = cents_;  // value * 10^places
    if (places >= kScale) {
        for (int i = kScale; i < places; ++i) scaled *= 10;
    } else {
        __int128 den = 1;
        // With picture "0", den is 100, so 1250 cents give 13.
        for (int i = places; i < kScale; ++i) den *= 10;
        scaled = roundDiv(scaled, den);
    }
    // The sign is read after rounding, so -0.04 drawn with "0.0" gives "0.0" without a minus.
    bool neg = scaled < 0;
    unsigned __int128 mag = static_cast<unsigned __int128>(neg ? -scaled : scaled);
    unsigned __int128 p10 = 1;
    for (int i = 0; i < places; ++i) p10 *= 10;
    std::string whole = digitsOf(mag / p10);
    // The remainder loses its leading zeros and is padded again: 1205 cents leave 5, drawn as
    // "05".
    std::string frac = places > 0 ? digitsOf(mag % p10) : std::string();
    while (static_cast<int>(frac.size()) < places) frac.insert(frac.begin(), '0');
    std::string out = neg ? "-" : "";
    out += group ? groupThousands(whole) : whole;
    if (places > 0) out += "." + frac;
    return out;
}

Decimal operator*(Decimal a, Decimal b)
{
    // The full product is rounded once: 1.50 * 0.33 is 150 * 33 / 100 = 49.5, hence 50 cents.
    return Decimal::fromCents(Decimal::clamp(roundDiv(static_cast<__int128>(a.cents_) * b.cents_, Decimal::kOne)));
}

std::optional<Decimal> Decimal::checkedAdd(Decimal a, Decimal b) { return checked(static_cast<__int128>(a.cents_) + b.cents_); }
std::optional<Decimal> Decimal::checkedSub(Decimal a, Decimal b) { return checked(static_cast<__int128>(a.cents_) - b.cents_); }
std::optional<Decimal> Decimal::checkedMul(Decimal a, Decimal b)
{
    return checked(roundDiv(static_cast<__int128>(a.cents_) * b.cents_, kOne));
}

std::optional<Decimal> Decimal::divide(Decimal a, Decimal b)
{
    if (b.cents_ == 0) return std::nullopt;
    // Scaling the dividend first leaves the quotient in cents: 1.00 / 3.00 is 10000 / 300, hence
    // 33.
    return checked(roundDiv(static_cast<__int128>(a.cents_) * kOne, b.cents_));
}

} // namespace tovu
