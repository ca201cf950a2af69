// Calendar dates and date-times, and the text-date forms the system uses:
// "yyyy.mm.dd", "yyyy-mm-dd", "yyyymmdd", "yyyy/mm/dd", "yyyy.mm".
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace tovu {

struct Date {
    int year = 1900;
    int month = 1;
    int day = 1;

    static bool valid(int y, int m, int d);
    static int daysInMonth(int y, int m);
    // Parses a date in any of the forms above; "yyyy.m.d" with one-digit parts too.
    // Also accepts a trailing time ("yyyy-mm-dd hh:mm:ss"), which it ignores.
    static std::optional<Date> parse(std::string_view text);
    static Date today();

    // Picture with the tokens yyyy, yy, mm, m, dd, d; everything else is literal.
    std::string format(std::string_view picture = "yyyy-mm-dd") const;
    // Days since 1970-01-01 (negative before).
    long long serial() const;
    static Date fromSerial(long long days);
    Date addDays(long long n) const { return fromSerial(serial() + n); }

    friend auto operator<=>(const Date&, const Date&) = default;
};

struct DateTime {
    Date date;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // "yyyy-mm-dd hh:mm:ss", "yyyy-mm-ddThh:mm:ss" or a plain date (midnight).
    static std::optional<DateTime> parse(std::string_view text);
    static DateTime now();
    std::string format(std::string_view picture = "yyyy-mm-dd hh:mm:ss") const;

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

} // namespace tovu
