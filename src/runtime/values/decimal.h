// Fixed-point decimal for amounts: an exact count of hundredths.
// Sums and differences are exact; products and quotients round half away
// from zero to two places. Never binary floating point for money.
// The range is +-kMaxCents hundredths; parse and fromDouble refuse what lies
// outside it, the checked operations answer nullopt, and the operators
// saturate at the bounds (no arithmetic here ever overflows).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovu {

class Decimal {
public:
    static constexpr int kScale = 2;
    static constexpr std::int64_t kOne = 100;
    static constexpr std::int64_t kMaxCents = 999999999999999999;  // 18 digits, as numeric(18,2) holds

    constexpr Decimal() = default;
    // Cents outside the range are brought to its bound.
    static constexpr Decimal fromCents(std::int64_t cents) { Decimal d; d.cents_ = clamp(cents); return d; }
    // Whole numbers beyond the range saturate; fromLong refuses them.
    static constexpr Decimal fromInt(std::int64_t n) { return fromCents(clamp(static_cast<__int128>(n) * kOne)); }
    static std::optional<Decimal> fromLong(std::int64_t n);
    // Rounds to the nearest hundredth, half away from zero; nullopt for a
    // NaN, an infinity or a value outside the range.
    static std::optional<Decimal> fromDouble(double v);
    // Parses "12", "-3.5", "1,234.56", " 7.125 " (rounded). Empty, malformed
    // or out of range: nullopt.
    static std::optional<Decimal> parse(std::string_view text);

    constexpr std::int64_t cents() const { return cents_; }
    double toDouble() const { return static_cast<double>(cents_) / kOne; }
    // The whole part, truncated toward zero.
    constexpr std::int64_t truncated() const { return cents_ / kOne; }
    // The value with `places` (0 to 2) places, half away from zero.
    constexpr Decimal rounded(int places) const
    {
        const std::int64_t unit = places <= 0 ? kOne : places == 1 ? kOne / 10 : 1;
        const std::int64_t half = unit / 2;
        return fromCents((cents_ + (cents_ < 0 ? -half : half)) / unit * unit);
    }

    // "0.00" form: minus sign, digits, point, two places.
    std::string toString() const;
    // Formats with a picture: "0.00", "#,##0.00", "0", "#,##0", "0.0", "#0.00" ...
    // Digits after the point follow the picture's places; a ',' in the picture groups thousands.
    std::string format(std::string_view picture) const;

    // Exact results, or nullopt when they leave the range.
    static std::optional<Decimal> checkedAdd(Decimal a, Decimal b);
    static std::optional<Decimal> checkedSub(Decimal a, Decimal b);
    static std::optional<Decimal> checkedMul(Decimal a, Decimal b);

    friend constexpr Decimal operator+(Decimal a, Decimal b) { return fromCents(clamp(static_cast<__int128>(a.cents_) + b.cents_)); }
    friend constexpr Decimal operator-(Decimal a, Decimal b) { return fromCents(clamp(static_cast<__int128>(a.cents_) - b.cents_)); }
    friend constexpr Decimal operator-(Decimal a) { return fromCents(-a.cents_); }
    friend Decimal operator*(Decimal a, Decimal b);
    // Division by zero or a quotient outside the range yields nullopt.
    static std::optional<Decimal> divide(Decimal a, Decimal b);
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;

private:
    static constexpr std::int64_t clamp(__int128 cents)
    {
        return cents > kMaxCents ? kMaxCents : cents < -kMaxCents ? -kMaxCents : static_cast<std::int64_t>(cents);
    }
    std::int64_t cents_ = 0;
};

} // namespace tovu
