#include "runtime/dw/expr/like.h"

#include <cstring>

namespace tovu::dw::expr {

namespace {

// Bytes of the UTF-8 character that starts at s[i] (1 for a stray byte).
std::size_t charLen(std::string_view s, std::size_t i)
{
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return n <= s.size() - i ? n : 1;
}

bool hasWildcard(std::string_view s) { return s.find_first_of("%_") != std::string_view::npos; }

// Greedy matching with one back-tracking point: the last % seen. On a
// mismatch the text that % swallowed grows by one character and matching
// resumes after it. Correct for patterns made of literals, _ and %.
bool generalMatch(std::string_view s, std::string_view p)
{
    std::size_t t = 0, k = 0;
    std::size_t starK = std::string_view::npos, starT = 0;
    while (t < s.size()) {
        if (k < p.size() && p[k] == '%') {
            starK = ++k;
            starT = t;
        } else if (k < p.size() && p[k] == '_') {
            ++k;
            t += charLen(s, t);
        } else if (k < p.size() && p[k] == s[t]) {
            ++k;
            ++t;
        } else if (starK != std::string_view::npos) {
            k = starK;
            starT += charLen(s, starT);
            t = starT;
        } else {
            return false;
        }
    }
    while (k < p.size() && p[k] == '%') ++k;
    return k == p.size();
}

} // namespace

LikePattern::LikePattern(std::string_view pattern)
{
    // Runs of % mean the same as one.
    std::string p;
    for (char c : pattern)
        if (!(c == '%' && !p.empty() && p.back() == '%')) p += c;
    std::string_view v(p);
    bool lead = !v.empty() && v.front() == '%';
    bool trail = v.size() > (lead ? 1u : 0u) && v.back() == '%';
    std::string_view core = v.substr(lead ? 1 : 0, v.size() - (lead ? 1 : 0) - (trail ? 1 : 0));
    if (lead && v.size() == 1) {
        shape_ = Shape::Anything;
    } else if (hasWildcard(core)) {
        shape_ = Shape::General;
        core = v;
    } else if (lead && trail) {
        shape_ = Shape::Contains;
    } else if (lead) {
        shape_ = Shape::Suffix;
    } else if (trail) {
        shape_ = Shape::Prefix;
    } else {
        shape_ = Shape::Exact;
    }
    lit_ = std::string(core);
}

bool LikePattern::matches(std::string_view s) const
{
    switch (shape_) {
    case Shape::Exact: return s == lit_;
    case Shape::Prefix: return s.starts_with(lit_);
    case Shape::Suffix: return s.ends_with(lit_);
    case Shape::Contains:
        // A UTF-8 literal found anywhere in UTF-8 text starts on a character boundary.
        return lit_.empty() || memmem(s.data(), s.size(), lit_.data(), lit_.size()) != nullptr;
    case Shape::Anything: return true;
    case Shape::General: return generalMatch(s, lit_);
    }
    return false;
}

bool likeMatch(std::string_view s, std::string_view pattern) { return generalMatch(s, pattern); }

} // namespace tovu::dw::expr
