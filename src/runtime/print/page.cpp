/*
 * Flattens a page's text into one string and maps the font families that layouts name to installed
 * ones.
 */
#include "runtime/print/page.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace tovu::print {

std::string Page::plainText() const
{
    std::string out;
    for (const auto& item : items) {
        // Lines, rectangles and tick-boxes give a null pointer here and add nothing, so a ticked
        // box leaves no trace in the result.
        if (const auto* t = std::get_if<TextItem>(&item)) {
            out += t->text;
            out += '\n';
        }
    }
    return out;
}

std::string fontFamilyFor(const std::string& layoutFamily)
{
    // Chinese families go to the CJK faces of fonts-noto-cjk; Latin families
    // to faces every Debian desktop has.
    static const std::pair<const char*, const char*> map[] = {
        {"宋体", "Noto Serif CJK SC"},    {"新宋体", "Noto Serif CJK SC"},
        {"仿宋", "Noto Serif CJK SC"},    {"仿宋_gb2312", "Noto Serif CJK SC"},
        {"楷体", "Noto Serif CJK SC"},    {"楷体_gb2312", "Noto Serif CJK SC"},
        {"黑体", "Noto Sans CJK SC"},     {"微软雅黑", "Noto Sans CJK SC"},
        {"arial", "DejaVu Sans"},         {"ms sans serif", "DejaVu Sans"},
        {"times new roman", "DejaVu Serif"}, {"courier new", "DejaVu Sans Mono"},
        {"system", "Noto Sans CJK SC"},
    };
    std::string key = layoutFamily;
    // The table's keys are in lower case, so "Arial" is found as "arial"; a new key with a capital
    // letter would never match.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Only a whole name matches; an unknown or empty family falls through to the sans-serif CJK
    // face.
    for (const auto& [from, to] : map) {
        if (key == from) return to;
    }
    return "Noto Sans CJK SC";
}

} // namespace tovu::print
