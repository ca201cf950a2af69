/*
 * Splits, searches and builds strings of codes that each end in ";". Reading goes through
 * forEachCode, which trims blanks and passes over empty codes; its flag decides whether a last
 * code without ";" counts. joinCodes writes the same form back.
 */
#include "shared/codestring.h"

namespace tovu {

namespace {

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// f returns true to stop the walk early. From "01; 05 ;;07" it gets 01 and 05, and 07 only with
// lastWithoutSeparator.
template <typename F>
void forEachCode(std::string_view s, F&& f, bool lastWithoutSeparator = false)
{
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find(';', start);
        if (end == std::string_view::npos) {
            if (!lastWithoutSeparator) break;  // a code without its ";" does not count
            end = s.size();
        }
        std::string_view code = trimBlanks(s.substr(start, end - start));
        if (!code.empty() && f(code)) return;
        // After an unterminated last code, end is s.size(), so start passes the end and the loop
        // stops.
        start = end + 1;
    }
}

bool findCode(std::string_view codeString, std::string_view code, bool lastWithoutSeparator)
{
    code = trimBlanks(code);
    // An empty or blank code is never found.
    if (code.empty()) return false;
    bool found = false;
    // Whole codes are compared, so "1" is not found in "01;11;". The assignment's value also ends
    // the walk at the first match.
    forEachCode(codeString, [&](std::string_view c) { return found = (c == code); }, lastWithoutSeparator);
    return found;
}

} // namespace

std::vector<std::string> codesOf(std::string_view codeString)
{
    std::vector<std::string> out;
    forEachCode(codeString, [&](std::string_view c) {
        out.emplace_back(c);
        return false;
    });
    return out;
}

std::vector<std::string> storedCodesOf(std::string_view codeString)
{
    std::vector<std::string> out;
    forEachCode(codeString, [&](std::string_view c) {
        out.emplace_back(c);
        return false;
    }, true);
    return out;
}

bool hasCode(std::string_view codeString, std::string_view code) { return findCode(codeString, code, false); }

bool hasStoredCode(std::string_view codeString, std::string_view code) { return findCode(codeString, code, true); }

// The codes " 01", "" and "05" give "01;05;", with the last ";" that codesOf needs to count 05.
std::string joinCodes(const std::vector<std::string>& codes)
{
    std::string out;
    for (const auto& c : codes) {
        std::string_view t = trimBlanks(c);
        if (t.empty()) continue;
        out += t;
        out += ';';
    }
    return out;
}

// Ticked codes keep the order of ticks; with none ticked the result is "".
std::string codesFromTicks(const std::vector<std::pair<std::string, bool>>& ticks)
{
    std::vector<std::string> codes;
    for (const auto& [code, ticked] : ticks)
        if (ticked) codes.push_back(code);
    return joinCodes(codes);
}

} // namespace tovu
