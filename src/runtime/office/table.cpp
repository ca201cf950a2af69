#include "runtime/office/table.h"

#include <cmath>
#include <charconv>

namespace tovu::office {

namespace {

std::string withoutNegativeZero(std::string s)
{
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos)
        s.erase(0, 1);
    return s;
}

} // namespace

std::optional<std::string> formatNumber(const Value& value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    switch (value.type()) {
    case ValueType::Null:
        return std::nullopt;
    case ValueType::Long: {
        std::string s = std::to_string(value.asLong());
        if (decimals > 0)
            s += "." + std::string(static_cast<size_t>(decimals), '0');
        return s;
    }
    case ValueType::Decimal: {
        std::string picture = "0";
        if (decimals > 0)
            picture += "." + std::string(static_cast<size_t>(decimals), '0');
        return withoutNegativeZero(value.asDecimal().format(picture));
    }
    default:
        break;
    }
    auto d = value.toDouble();
    if (!d || !std::isfinite(*d))
        return std::nullopt;
    // Round half away from zero at the column's places before printing, so
    // that 2.5 gives "3" as the decimal values do.
    const double scale = std::pow(10.0, decimals);
    double r = std::round(*d * scale) / scale;
    if (!std::isfinite(r))
        r = *d;
    // to_chars does not depend on the locale, which a desktop program sets.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return std::nullopt;
    return withoutNegativeZero(std::string(buf, res.ptr));
}

std::optional<std::string> cellText(const Column& column, const Value& value)
{
    if (value.isNull())
        return std::nullopt;
    switch (column.type) {
    case ColumnType::Number:
        return formatNumber(value, column.decimals);
    case ColumnType::Date: {
        auto d = value.toDate();
        if (!d)
            return std::nullopt;
        return d->format("yyyy-mm-dd");
    }
    case ColumnType::Boolean: {
        auto b = value.toBool();
        if (!b)
            return std::nullopt;
        return std::string(*b ? "true" : "false");
    }
    case ColumnType::String:
        break;
    }
    return value.toString();
}

} // namespace tovu::office
