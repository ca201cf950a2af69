/*
 * Scans SQL text byte by byte without parsing it. Each scan asks skipQuotedOrComment about the
 * current index: a larger result means a literal, quoted name or comment starts there, which is
 * then passed as a unit or ends the scan, while the same index means an ordinary byte to examine.
 * onlyReads starts from leadingKeyword, and splitStatements drops pieces through isBlank. No state
 * is kept between calls.
 */
#include "runtime/db/sql_text.h"

#include <cctype>

namespace tovu::sql {

namespace {

// Bytes from 0x80 up count as identifier characters, so a name in UTF-8 is not broken in the
// middle.
bool isIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

// Index past a quoted run that starts at `i` with `q`; a doubled quote is
// an escaped quote, and with `backslash` a backslash escapes the next byte.
size_t skipQuoted(std::string_view s, size_t i, char q, bool backslash)
{
    for (size_t j = i + 1; j < s.size(); ++j) {
        if (backslash && s[j] == '\\') { ++j; continue; }
        if (s[j] == q) {
            // In 'it''s' the quote at index 3 is followed by another, so both are passed; the one
            // at index 6 closes the run and 7 is returned.
            if (j + 1 < s.size() && s[j + 1] == q) { ++j; continue; }
            return j + 1;
        }
    }
    return s.size();
}

} // namespace

size_t skipQuotedOrComment(std::string_view s, size_t i)
{
    if (i >= s.size()) return i;
    const char c = s[i];
    if (c == '\'') return skipQuoted(s, i, '\'', false);
    if (c == '"') return skipQuoted(s, i, '"', false);
    // An e that ends a longer word is no prefix: in type'a' the quote is reached by itself and
    // read without backslash escapes.
    if ((c == 'E' || c == 'e') && i + 1 < s.size() && s[i + 1] == '\''
        && (i == 0 || !isIdentChar(s[i - 1])))
        return skipQuoted(s, i + 1, '\'', true);
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
        size_t e = s.find('\n', i);
        return e == std::string_view::npos ? s.size() : e + 1;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        // The search starts past the two opening characters, so the opening star cannot also serve
        // as the closing one.
        size_t e = s.find("*/", i + 2);
        return e == std::string_view::npos ? s.size() : e + 2;
    }
    if (c == '$' && (i == 0 || !isIdentChar(s[i - 1]))) {
        // $tag$ … $tag$ where tag is empty or an identifier not starting with a digit.
        size_t j = i + 1;
        // A digit right after the dollar sign stops the tag at once, so a parameter such as $1
        // stays ordinary text.
        while (j < s.size() && isIdentChar(s[j]) && !(j == i + 1 && std::isdigit(static_cast<unsigned char>(s[j]))))
            ++j;
        if (j < s.size() && s[j] == '$') {
            std::string_view tag = s.substr(i, j - i + 1);
            size_t e = s.find(tag, j + 1);
            return e == std::string_view::npos ? s.size() : e + tag.size();
        }
    }
    return i;
}

std::string leadingKeyword(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        size_t j = skipQuotedOrComment(s, i);
        // A quoted run moves j too, so the first character tells a comment from it; a lone minus
        // leaves j equal to i.
        if (j != i && (s[i] == '-' || s[i] == '/')) { i = j; continue; }
        if (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == '(') { ++i; continue; }
        break;
    }
    std::string kw;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
        kw += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++])));
    return kw;
}

bool isBlank(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        size_t j = skipQuotedOrComment(s, i);
        if (j != i && (s[i] == '-' || s[i] == '/')) { i = j; continue; }
        // A literal or quoted name also ends here, since its first character is not a space.
        if (!std::isspace(static_cast<unsigned char>(s[i]))) return false;
        ++i;
    }
    return true;
}

bool onlyReads(std::string_view s)
{
    const std::string lead = leadingKeyword(s);
    if (lead != "SELECT" && lead != "WITH" && lead != "VALUES" && lead != "TABLE" && lead != "SHOW") return false;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = skipQuotedOrComment(s, i);
        if (j != i) { i = j; continue; }
        if (!isIdentChar(s[i])) { ++i; continue; }
        j = i;
        while (j < s.size() && isIdentChar(s[j])) ++j;
        // Whole words are compared, so a column updated_at does not count as UPDATE; only the
        // advisory names match by prefix, as pg_advisory_xact_lock does.
        std::string w(s.substr(i, j - i));
        for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // FOR UPDATE is caught by UPDATE, FOR NO KEY UPDATE too, FOR KEY SHARE by SHARE.
        if (w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "MERGE" || w == "SHARE" || w == "NEXTVAL" ||
            w == "SETVAL" || w == "SET_CONFIG" || w.rfind("PG_ADVISORY", 0) == 0 || w.rfind("PG_TRY_ADVISORY", 0) == 0)
            return false;
        i = j;
    }
    return true;
}

std::string numberPlaceholders(std::string_view s, int* count)
{
    std::string out;
    out.reserve(s.size() + 16);
    int n = 0;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = skipQuotedOrComment(s, i);
        if (j != i) { out.append(s.substr(i, j - i)); i = j; continue; }
        // For a = ? AND b = '?' the result is a = $1 AND b = '?', with a count of 1.
        if (s[i] == '?') {
            out += '$';
            out += std::to_string(++n);
        } else {
            out += s[i];
        }
        ++i;
    }
    if (count) *count = n;
    return out;
}

std::vector<std::string> splitStatements(std::string_view s)
{
    std::vector<std::string> out;
    auto emit = [&](size_t b, size_t e) {
        std::string_view st = s.substr(b, e - b);
        if (isBlank(st)) return;
        size_t x = 0, y = st.size();
        while (x < y && std::isspace(static_cast<unsigned char>(st[x]))) ++x;
        while (y > x && std::isspace(static_cast<unsigned char>(st[y - 1]))) --y;
        out.emplace_back(st.substr(x, y - x));
    };
    size_t start = 0, i = 0;
    while (i < s.size()) {
        size_t j = skipQuotedOrComment(s, i);
        if (j != i) { i = j; continue; }
        if (s[i] == ';') { emit(start, i); start = i + 1; }
        ++i;
    }
    // The last statement needs no ';'. After a closing ';' this piece is blank and emit drops it.
    emit(start, s.size());
    return out;
}

} // namespace tovu::sql
