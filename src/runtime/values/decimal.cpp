#include "runtime/values/decimal.h"

#include <cmath>
#include <cstdlib>

namespace tovu {

namespace {

std::int64_t roundDiv(__int128 num, __int128 den)
{
    // Half away from zero.
    bool neg = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    __int128 q = (num * 2 + den) / (den * 2);
    return static_cast<std::int64_t>(neg ? -q : q);
}

std::string groupThousands(const std::string& digits)
{
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<size_t>(i)];
    }
    return out;
}

} // namespace

Decimal Decimal::fromDouble(double v)
{
    return fromCents(static_cast<std::int64_t>(std::llround(v * kOne)));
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
                if (whole > (__int128)1 << 100) return std::nullopt;
            } else if (fracDen < (__int128)1000000000000000000LL) {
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
    if (!anyDigit) return std::nullopt;
    __int128 cents = whole * kOne + roundDiv(frac * kOne, fracDen);
    return fromCents(static_cast<std::int64_t>(neg ? -cents : cents));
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
    std::int64_t v = cents_;
    std::int64_t scaled;  // value * 10^places
    if (places >= kScale) {
        scaled = v;
        for (int i = kScale; i < places; ++i) scaled *= 10;
    } else {
        std::int64_t den = 1;
        for (int i = places; i < kScale; ++i) den *= 10;
        scaled = roundDiv(v, den);
    }
    bool neg = scaled < 0;
    std::uint64_t mag = neg ? static_cast<std::uint64_t>(-scaled) : static_cast<std::uint64_t>(scaled);
    std::uint64_t p10 = 1;
    for (int i = 0; i < places; ++i) p10 *= 10;
    std::string whole = std::to_string(mag / p10);
    std::string frac = std::to_string(mag % p10);
    while (static_cast<int>(frac.size()) < places) frac.insert(frac.begin(), '0');
    std::string out = neg ? "-" : "";
    out += group ? groupThousands(whole) : whole;
    if (places > 0) out += "." + frac;
    return out;
}

Decimal operator*(Decimal a, Decimal b)
{
    return Decimal::fromCents(roundDiv(static_cast<__int128>(a.cents_) * b.cents_, Decimal::kOne));
}

std::optional<Decimal> Decimal::divide(Decimal a, Decimal b)
{
    if (b.cents_ == 0) return std::nullopt;
    return fromCents(roundDiv(static_cast<__int128>(a.cents_) * kOne, b.cents_));
}

} // namespace tovu
