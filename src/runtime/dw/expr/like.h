// LIKE patterns: % matches any run of characters, _ exactly one character
// (a whole UTF-8 character, so one Chinese character); everything else
// matches itself, case-sensitively.
#pragma once

#include <string>
#include <string_view>

namespace tovu::dw::expr {

class LikePattern {
public:
    explicit LikePattern(std::string_view pattern);
    bool matches(std::string_view s) const;

private:
    // The common shapes get a direct test; the rest a general matcher.
    enum class Shape { Exact, Prefix, Suffix, Contains, Anything, General };
    Shape shape_;
    std::string lit_;  // the literal of Exact/Prefix/Suffix/Contains, else the whole pattern
};

// Matches `s` against a pattern not known in advance.
bool likeMatch(std::string_view s, std::string_view pattern);

} // namespace tovu::dw::expr
