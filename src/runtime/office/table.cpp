/*
 * Turns values into the text that the writers put into files, and builds the full error text of a
 * Status. cellText() picks the conversion by the column's type and passes numbers to
 * formatNumber(), which goes by the value's own type instead. Longs and decimals are formatted
 * directly; other values go through a double, whose shortest decimal text is rounded digit by
 * digit in roundText(). A missing or unusable value comes back as nullopt, so the caller chooses
 * how to show a gap.
 */
#include "runtime/office/table.h"

#include <cmath>
#include <algorithm>
#include <charconv>

#include "runtime/files/path.h"

namespace tovu::office {

std::string Status::error() const { return files::writeFailureText(code_, detail_); }

namespace {

std::string withoutNegativeZero(std::string s)
{
    // "-0.00" loses its sign, "-0.05" keeps it.
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos)
        s.erase(0, 1);
    return s;
}

// Rounds a plain decimal text ("-12.345") to `places`, half away from zero.
std::string roundText(std::string s, int places)
{
    // The sign is set aside so that rounding works on digits alone. "-9.995" to 2 places: the
    // whole part is 9, the kept digits are 99 and the next digit 5 rounds up; 999 carries to 1000,
    // whose last two digits are the fraction, and the result is "-10.00".
    const bool neg = !s.empty() && s[0] == '-';
    if (neg)
        s.erase(0, 1);
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    const bool up = static_cast<int>(frac.size()) > places && frac[static_cast<size_t>(places)] >= '5';
    frac.resize(static_cast<size_t>(places), '0');
    std::string digits = whole + frac;
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
            digits[static_cast<size_t>(i)] = '0';
        // The digits were all nines, so the number grows by one digit in front.
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<size_t>(i)];
    }
    // Counted from the end, because the carry may have lengthened the whole part.
    const size_t wholeLen = digits.size() - static_cast<size_t>(places);
    std::string out = (neg ? "-" : "") + digits.substr(0, wholeLen);
    if (places > 0)
        out += "." + digits.substr(wholeLen);
    return out;
}

} // namespace

std::optional<std::string> formatNumber(const Value& value, int decimals)
{
    decimals = std::clamp(decimals, 0, 15);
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
    // Round the shortest decimal text of the double, so that 2.005 gives
    // 2.01 as it reads, half away from zero as the decimal values do.
    // to_chars does not depend on the locale, which a desktop program sets.
    char buf[400];
    // Fixed notation of a double needs some 330 characters at most, so the buffer holds it.
    auto res = std::to_chars(buf, buf + sizeof buf, *d, std::chars_format::fixed);
    if (res.ec != std::errc())
        return std::nullopt;
    return withoutNegativeZero(roundText(std::string(buf, res.ptr), decimals));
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
