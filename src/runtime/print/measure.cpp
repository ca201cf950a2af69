#include "runtime/print/measure.h"

#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace tovu::print {

namespace {

// The smallest size a fixed box shrinks its text to.
constexpr double kSmallestPoint = 4.0;

AdvanceFunction& advanceFunction()
{
    static AdvanceFunction f;
    return f;
}

bool fullWidth(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

// Advances in em, per face and character, asked once.
using FaceKey = std::tuple<std::string, bool, bool>;
std::map<FaceKey, std::unordered_map<char32_t, double>>& advanceCache()
{
    static std::map<FaceKey, std::unordered_map<char32_t, double>> cache;
    return cache;
}

double advance(const Font& f, char32_t c)
{
    auto& face = advanceCache()[FaceKey{f.family, f.bold, f.italic}];
    auto it = face.find(c);
    if (it != face.end()) return it->second;
    double em = 0;
    if (advanceFunction()) em = advanceFunction()(f, c);
    else em = fullWidth(c) ? 1.0 : 0.6;
    face.emplace(c, em);
    return em;
}

// Decodes the character at `at`, moving `at` past it; a byte that does not
// begin a well-formed sequence counts as one character of its own.
char32_t next(std::string_view s, std::size_t& at)
{
    const auto b = static_cast<unsigned char>(s[at]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (at + static_cast<std::size_t>(len) > s.size()) len = 1;
    char32_t c = len == 1 ? b : b & (0xFF >> (len + 1));
    for (int i = 1; i < len; ++i) {
        const auto cb = static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
        if ((cb >> 6) != 0x2) {
            len = 1;
            c = b;
            break;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    at += static_cast<std::size_t>(len);
    return c;
}

bool latin(char32_t c) { return c < 0x80 && c != ' ' && c != '\n'; }

} // namespace

void setAdvanceFunction(AdvanceFunction f)
{
    advanceFunction() = std::move(f);
    advanceCache().clear();
}

double emUnits(const Font& f) { return f.pointSize * kUnitsPerInch / 72.0; }

double linePitch(const Font& f) { return emUnits(f) * 1.3; }

double textWidth(std::string_view utf8, const Font& f)
{
    double em = 0;
    for (std::size_t at = 0; at < utf8.size();) em += advance(f, next(utf8, at));
    return em * emUnits(f);
}

std::vector<LineSpan> breakLines(std::string_view s, const Font& f, double width)
{
    std::vector<LineSpan> lines;
    const double size = emUnits(f);
    std::size_t begin = 0, at = 0;
    std::size_t lastBlank = std::string_view::npos;  // a blank on the line after which it may break
    double used = 0;
    while (at < s.size()) {
        const std::size_t here = at;
        const char32_t c = next(s, at);
        if (c == '\n') {
            lines.push_back({begin, here});
            begin = at;
            used = 0;
            lastBlank = std::string_view::npos;
            continue;
        }
        const double w = advance(f, c) * size;
        if (used + w > width + 0.01 && here > begin) {
            // Break before this character; a Latin word goes whole to the next
            // line when the line has a blank before it.
            std::size_t end = here, resume = here;
            if (latin(c) && lastBlank != std::string_view::npos) {
                end = lastBlank;
                resume = lastBlank + 1;
            }
            lines.push_back({begin, end});
            begin = resume;
            // A blank at the break is not carried to the next line.
            while (begin < here && s[begin] == ' ') ++begin;
            if (begin == here && c == ' ') {
                begin = at;
                used = 0;
                lastBlank = std::string_view::npos;
                continue;
            }
            used = textWidth(s.substr(begin, at - begin), f);
            lastBlank = std::string_view::npos;
            for (std::size_t i = begin; i < here; ++i)
                if (s[i] == ' ') lastBlank = i;
            continue;
        }
        if (c == ' ') lastBlank = here;
        else if (!latin(c)) lastBlank = std::string_view::npos;  // Chinese text breaks anywhere
        used += w;
    }
    if (begin < s.size() || lines.empty() || (!s.empty() && s.back() == '\n')) lines.push_back({begin, s.size()});
    return lines;
}

FittedText fitText(std::string_view s, const Font& f, double width, double height)
{
    FittedText out{f, {}};
    for (;;) {
        out.lines = breakLines(s, out.font, width);
        const double room = std::max(1.0, std::floor((height + 0.5) / linePitch(out.font)));
        if (static_cast<double>(out.lines.size()) <= room || out.font.pointSize <= kSmallestPoint) return out;
        out.font.pointSize = std::max(kSmallestPoint, out.font.pointSize * 0.92);
    }
}

} // namespace tovu::print
