/*
 * Reads, writes and numbers calendar dates and times of day. Parsing strips blanks, splits the
 * text into digit groups and accepts only a date that exists; the date-time parser hands the date
 * to the date parser first and then reads the time itself. Formatting for both types goes through
 * one picture replacer. Serial numbers count days from 1970-01-01, and the two conversions undo
 * each other.
 */
#include "runtime/values/date.h"

#include <cctype>
#include <ctime>
#include <vector>

namespace tovu {

bool Date::valid(int y, int m, int d)
{
    // The month is tested before the day, and daysInMonth gives 0 for a month outside 1 to 12.
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

int Date::daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // So 2024 and 2000 have a 29 February, 1900 does not.
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return (m >= 1 && m <= 12) ? days[m - 1] : 0;
}

namespace {

bool allDigits(std::string_view s)
{
    if (s.empty()) return false;
    // The cast matters where char is signed: bytes of Chinese text would be negative, which
    // isdigit does not accept.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

int toInt(std::string_view s)
{
    // Expects digits only and has no overflow check; callers test with allDigits first and pass at
    // most four digits.
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string pad(int v, int width)
{
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

// Replaces the tokens of a picture, longest first; `tokens` maps token to text.
std::string applyPicture(std::string_view pic,
                         const std::vector<std::pair<std::string_view, std::string>>& tokens)
{
    std::string out;
    size_t i = 0;
    while (i < pic.size()) {
        bool hit = false;
        // The first match wins, so a longer token must precede its own prefix: with "yy" first,
        // "yyyy" would print the short year twice. Inserted text is not scanned again, and
        // characters that match no token are copied.
        for (const auto& [tok, text] : tokens) {
            if (pic.substr(i, tok.size()) == tok) {
                out += text;
                i += tok.size();
                hit = true;
                break;
            }
        }
        if (!hit) out += pic[i++];
    }
    return out;
}

} // namespace

// Accepts 20240105 or year, month and day split by one kind of separator, as in 2024-1-5. The
// shortest form has eight characters, so a blank or T counts as the start of a time only from
// index 8 on; an earlier one stays in the text and makes the digit checks fail.
std::optional<Date> Date::parse(std::string_view text)
{
    std::string_view s = trimmed(text);
    // Drop a time part.
    if (auto sp = s.find_first_of(" T"); sp != std::string_view::npos && sp >= 8) s = s.substr(0, sp);
    int y = 0, m = 0, d = 0;
    if (allDigits(s) && s.size() == 8) {
        y = toInt(s.substr(0, 4));
        m = toInt(s.substr(4, 2));
        d = toInt(s.substr(6, 2));
    } else {
        char sep = 0;
        // The first separator found is the only one split on: 2024-01/05 yields two parts and is
        // refused.
        for (char c : s)
            if (c == '.' || c == '-' || c == '/') { sep = c; break; }
        if (!sep) return std::nullopt;
        std::vector<std::string_view> parts;
        size_t start = 0;
        // Runs one step past the end so that the last part is stored as well.
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == sep) {
                parts.push_back(s.substr(start, i - start));
                start = i + 1;
            }
        }
        if (parts.size() != 3) return std::nullopt;
        for (auto p : parts)
            if (!allDigits(p) || p.size() > 4) return std::nullopt;
        if (parts[0].size() != 4 || parts[1].size() > 2 || parts[2].size() > 2) return std::nullopt;
        y = toInt(parts[0]);
        m = toInt(parts[1]);
        d = toInt(parts[2]);
    }
    if (!valid(y, m, d)) return std::nullopt;
    return Date{y, m, d};
}

Date Date::today()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Local time, not UTC; tm_year counts from 1900 and tm_mon from 0.
    localtime_r(&t, &tm);
    return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string Date::format(std::string_view picture) const
{
    return applyPicture(picture, {{"yyyy", pad(year, 4)}, {"yy", pad(year % 100, 2)},
                                  {"mm", pad(month, 2)}, {"m", std::to_string(month)},
                                  {"dd", pad(day, 2)}, {"d", std::to_string(day)}});
}

long long Date::serial() const
{
    // Days from civil (Howard Hinnant's algorithm).
    long long y = year - (month <= 2 ? 1 : 0);
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    // Years are counted from March, so March is 0 and February 11. The leap day then falls at the
    // end of the year and shifts no other month. That is why January and February belong to the
    // year before.
    long long mp = (month + 9) % 12;
    long long doy = (153 * mp + 2) / 5 + day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of serial(). For 0, the shifted value 719468 gives era 4, year of era 369 and day of
// year 306, which is month index 10, day 1: January, so the year 1969 goes up to 1970-01-01.
Date Date::fromSerial(long long z)
{
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return Date{static_cast<int>(y + (m <= 2 ? 1 : 0)), m, d};
}

std::optional<DateTime> DateTime::parse(std::string_view text)
{
    std::string_view s = trimmed(text);
    auto d = Date::parse(s);
    if (!d) return std::nullopt;
    DateTime dt{*d};
    auto sp = s.find_first_of(" T");
    // Same limit as in Date::parse, so both agree on where the date ends. Without a time part, the
    // date alone is the result.
    if (sp == std::string_view::npos || sp < 8) return dt;
    std::string_view t = trimmed(s.substr(sp + 1));
    int parts[3] = {0, 0, 0};
    int idx = 0;
    size_t start = 0;
    // Minutes and seconds that are not given stay 0: "2024-01-05 9:30" becomes 09:30:00. An empty
    // group, as in "9:", fails the digit check and refuses the whole text.
    for (size_t i = 0; i <= t.size() && idx < 3; ++i) {
        if (i == t.size() || t[i] == ':' || t[i] == '.') {
            std::string_view p = t.substr(start, i - start);
            if (!allDigits(p)) return std::nullopt;
            parts[idx++] = toInt(p.substr(0, 2));
            start = i + 1;
            if (i < t.size() && t[i] == '.') break;  // fraction of a second
        }
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    dt.hour = parts[0];
    dt.minute = parts[1];
    dt.second = parts[2];
    return dt;
}

DateTime DateTime::now()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Date and time come from one clock reading, so they cannot fall on different sides of
    // midnight.
    return DateTime{Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DateTime::format(std::string_view picture) const
{
    // "mm" is the month, except right after "hh:" where it is the minute.
    std::string hms = pad(hour, 2) + ":" + pad(minute, 2) + ":" + pad(second, 2);
    // The "hh:mm" tokens must stay ahead of "mm" and "hh", or the minute would print as the month.
    // Minutes have no token of their own, and single "m" and "d" are copied as they stand, unlike
    // in Date::format.
    return applyPicture(picture, {{"hh:mm:ss", hms}, {"hh:mm", hms.substr(0, 5)},
                                  {"yyyy", pad(date.year, 4)}, {"yy", pad(date.year % 100, 2)},
                                  {"mm", pad(date.month, 2)}, {"dd", pad(date.day, 2)},
                                  {"hh", pad(hour, 2)}, {"ss", pad(second, 2)}});
}

} // namespace tovu
