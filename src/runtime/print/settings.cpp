/*
 * Turns typed print options into checked values, then expands them into the list of pages to
 * print. Texts are trimmed first, and numbers go through one digits-only parser. The first
 * malformed value ends the parse with nullopt and a message. Ranges stay as spans that may run
 * past the document, because the page count is known only when the list is made.
 */
#include "runtime/print/settings.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace tovu::print {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::optional<int> wholeNumber(std::string_view s)
{
    s = trim(s);
    // Six digits at most keep the value within 999999, so the sum below cannot overflow an int;
    // "0000001" is refused too.
    if (s.empty() || s.size() > 6) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// A null `error` is allowed and drops the message.
bool fail(std::string* error, std::string msg)
{
    if (error) *error = std::move(msg);
    return false;
}

} // namespace

std::optional<std::vector<PageSpan>> parsePageRange(std::string_view text, std::string* error)
{
    std::vector<PageSpan> spans;
    text = trim(text);
    if (text.empty()) return spans;
    size_t start = 0;
    // With `<=`, a trailing comma still yields an empty last item: "2," has size 2 and start
    // becomes 2, so the text is refused rather than read as "2".
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view item = trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        // Splits at the first dash, so "1-2-3" leaves "2-3" as the second number, which is
        // refused.
        size_t dash = item.find('-');
        std::optional<int> a, b;
        if (dash == std::string_view::npos) {
            a = b = wholeNumber(item);
        } else {
            a = wholeNumber(item.substr(0, dash));
            b = wholeNumber(item.substr(dash + 1));
        }
        if (!a || !b || *a < 1 || *b < *a) {
            // An empty item has nothing to show, so the message quotes the whole text.
            fail(error, "页范围不正确: " + std::string(item.empty() ? text : item));
            return std::nullopt;
        }
        spans.push_back({*a, *b});
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return spans;
}

std::optional<int> parseZoom(std::string_view text, std::string* error)
{
    std::string_view t = trim(text);
    // Takes off one sign and any blanks before it: "75 %" gives 75, while "75%%" fails.
    if (!t.empty() && t.back() == '%') t = trim(t.substr(0, t.size() - 1));
    auto n = wholeNumber(t);
    if (!n || *n < 1 || *n > 1000) {
        fail(error, "显示比例不正确: " + std::string(text));
        return std::nullopt;
    }
    return n;
}

std::optional<PrintSettings> PrintSettings::parse(std::string_view copies, std::string_view collate,
                                                  std::string_view fileName, std::string_view pageRange,
                                                  std::string_view rangeInclude, std::string* error)
{
    PrintSettings s;
    if (!trim(copies).empty()) {
        auto n = wholeNumber(copies);
        if (!n || *n < 1) {
            fail(error, "拷贝份数不正确: " + std::string(copies));
            return std::nullopt;
        }
        s.copies = *n;
    }
    std::string c(trim(collate));
    std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // Any other text, blank included, means false and is no error.
    s.collate = c == "yes" || c == "true" || c == "1";
    s.fileName = std::string(trim(fileName));
    auto range = parsePageRange(pageRange, error);
    // parsePageRange() has already set the message.
    if (!range) return std::nullopt;
    s.range = std::move(*range);
    auto inc = trim(rangeInclude);
    if (inc.empty() || inc == "0") {
        s.include = RangeInclude::All;
    } else if (inc == "1") {
        s.include = RangeInclude::Even;
    } else if (inc == "2") {
        s.include = RangeInclude::Odd;
    } else {
        fail(error, "打印页选择不正确: " + std::string(inc));
        return std::nullopt;
    }
    return s;
}

std::vector<int> PrintSettings::pagesToPrint(int pageCount) const
{
    std::vector<int> pages;
    auto keep = [this](int p) {
        // For Odd the left side is false, so page 3 (false == false) stays and page 4 (false ==
        // true) goes.
        return include == RangeInclude::All || (include == RangeInclude::Even) == (p % 2 == 0);
    };
    if (range.empty()) {
        for (int p = 1; p <= pageCount; ++p)
            if (keep(p)) pages.push_back(p);
        return pages;
    }
    // Overlapping spans print a page once, at its first place in typed order: "5,2-5" gives 5, 2,
    // 3, 4.
    std::set<int> seen;
    for (const auto& span : range) {
        for (int p = span.first; p <= std::min(span.last, pageCount); ++p) {
            if (keep(p) && seen.insert(p).second) pages.push_back(p);
        }
    }
    return pages;
}

} // namespace tovu::print
