// Fixed-point decimal for amounts: an exact count of hundredths.
// Sums and differences are exact; products and quotients round half away
// from zero to two places. Never binary floating point for money.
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

    constexpr Decimal() = default;
    static constexpr Decimal fromCents(std::int64_t cents) { Decimal d; d.cents_ = cents; return d; }
    static constexpr Decimal fromInt(std::int64_t n) { return fromCents(n * kOne); }
    // Rounds to the nearest hundredth, half away from zero.
    static Decimal fromDouble(double v);
    // Parses "12", "-3.5", "1,234.56", " 7.125 " (rounded). Empty or malformed: nullopt.
    static std::optional<Decimal> parse(std::string_view text);

    constexpr std::int64_t cents() const { return cents_; }
    double toDouble() const { return static_cast<double>(cents_) / kOne; }
    // The whole part, truncated toward zero.
    constexpr std::int64_t truncated() const { return cents_ / kOne; }

    // "0.00" form: minus sign, digits, point, two places.
    std::string toString() const;
    // Formats with a picture: "0.00", "#,##0.00", "0", "#,##0", "0.0", "#0.00" ...
    // Digits after the point follow the picture's places; a ',' in the picture groups thousands.
    std::string format(std::string_view picture) const;

    friend constexpr Decimal operator+(Decimal a, Decimal b) { return fromCents(a.cents_ + b.cents_); }
    friend constexpr Decimal operator-(Decimal a, Decimal b) { return fromCents(a.cents_ - b.cents_); }
    friend constexpr Decimal operator-(Decimal a) { return fromCents(-a.cents_); }
    friend Decimal operator*(Decimal a, Decimal b);
    // Division by zero yields nullopt.
    static std::optional<Decimal> divide(Decimal a, Decimal b);
    Decimal& operator+=(Decimal o) { cents_ += o.cents_; return *this; }
    Decimal& operator-=(Decimal o) { cents_ -= o.cents_; return *this; }
    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;

private:
    std::int64_t cents_ = 0;
};

} // namespace tovu
