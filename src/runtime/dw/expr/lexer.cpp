/*
 * Cuts the source text of an expression into tokens in one pass from left to right. run() skips
 * blanks, notes the position and picks a reader by the first character; the reader moves i_ past
 * the token and fills in its kind and value, and run() then cuts raw from the bytes between the
 * old and the new i_. An error leaves through fail() as a SyntaxError, so the caller gets either
 * the complete list with its End token or no list. The Lexer only views the text, while tokens
 * hold strings of their own.
 */
#include "runtime/dw/expr/lexer.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace tovu::dw::expr {

namespace {

// Plain ASCII ranges, independent of the locale. A byte of a multi-byte UTF-8 character is neither
// digit nor letter here, so outside quotes such a character ends in the error of op().
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c) || c == '$'; }

class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        for (;;) {
            while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
            Token t;
            t.position = charPosition(i_);
            if (i_ >= s_.size()) {
                // The untouched Token already has kind End. Its position is one past the last
                // character: 3 for "a" followed by one blank.
                out.push_back(std::move(t));
                return out;
            }
            std::size_t start = i_;
            char c = s_[i_];
            // A point starts a number only with a digit right after it: .5 is a number, a lone
            // point goes on to op() and is refused there.
            if (isDigit(c) || (c == '.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) {
                number(t);
            } else if (c == '\'' || c == '"') {
                string(t);
            } else if (isIdentStart(c)) {
                while (i_ < s_.size() && isIdentChar(s_[i_])) ++i_;
                t.kind = Tok::Ident;
                t.text = std::string(s_.substr(start, i_ - start));
            } else if (c == '#') {
                ++i_;
                std::size_t d = i_;
                while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
                if (d == i_ || (i_ < s_.size() && isIdentChar(s_[i_])))
                    fail("'#' must be followed by a column number", start);
                t.kind = Tok::Hash;
                // A number too large for a long is no column either.
                t.value = Value(i_ - d > 9 ? 0L : std::atol(std::string(s_.substr(d, i_ - d)).c_str()));
            } else {
                op(t);
            }
            // Relies on i_ standing just past the token. For a string, raw keeps the quotes and
            // tildes that text has lost.
            t.raw = std::string(s_.substr(start, i_ - start));
            out.push_back(std::move(t));
        }
    }

private:
    // 1-based character position of a byte offset. Tokens ask in increasing
    // order, so the count carries on from the last answer instead of
    // restarting (a long condition would otherwise take quadratic time).
    int charPosition(std::size_t byte) const
    {
        if (byte < posByte_) {
            posByte_ = 0;
            posChars_ = 1;
        }
        // Counts every byte that does not continue a UTF-8 character. With a two-byte character in
        // front, offset 2 is position 2, not 3.
        for (; posByte_ < byte && posByte_ < s_.size(); ++posByte_)
            if ((static_cast<unsigned char>(s_[posByte_]) & 0xC0) != 0x80) ++posChars_;
        return posChars_;
    }

    [[noreturn]] void fail(const std::string& msg, std::size_t at, std::size_t end = std::string_view::npos) const
    {
        if (end == std::string_view::npos) end = at + 1;
        throw SyntaxError{msg, charPosition(at), std::string(s_.substr(at, end - at))};
    }

    // Digits with an optional fraction. Whole numbers are Long; up to two
    // places Decimal (exact amounts); more places Double.
    void number(Token& t)
    {
        std::size_t start = i_;
        while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
        std::size_t places = 0;
        bool point = false;
        if (i_ < s_.size() && s_[i_] == '.') {
            point = true;
            ++i_;
            while (i_ < s_.size() && isDigit(s_[i_])) { ++i_; ++places; }
        }
        // Without this check 12abc would become a number and a name. The whole run is reported, so
        // 1.2.3 appears in the message in one piece; 1e5 is refused too, as there is no exponent
        // form.
        if (i_ < s_.size() && (isIdentChar(s_[i_]) || s_[i_] == '.')) {
            std::size_t end = i_;
            while (end < s_.size() && (isIdentChar(s_[end]) || s_[end] == '.')) ++end;
            fail("malformed number", start, end);
        }
        std::string digits(s_.substr(start, i_ - start));
        t.kind = Tok::Number;
        if (!point) {
            // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE
            // would spoil a good number. 9223372036854775808 is one too large and becomes a Double
            // below.
            errno = 0;
            long long n = std::strtoll(digits.c_str(), nullptr, 10);
            if (errno != ERANGE) {
                t.value = Value(n);
                return;
            }
        } else if (places <= 2) {
            if (auto d = Decimal::parse(digits)) {
                t.value = Value(*d);
                return;
            }
        }
        t.value = Value(std::strtod(digits.c_str(), nullptr));
    }

    // 'text' or "text"; a tilde escapes the next character: ~' ~" ~~ and
    // ~t (tab), ~n (new line). A tilde before any other character stays.
    void string(Token& t)
    {
        std::size_t start = i_;
        char q = s_[i_++];
        std::string out;
        for (;;) {
            if (i_ >= s_.size()) fail("unterminated string", start, s_.size());
            char c = s_[i_++];
            if (c == q) break;
            // For any other character after the tilde, only the tilde is added now and the next
            // turn reads that character: 'a~b' stays a~b, while 'it~'s' gives it's. The other kind
            // of quote needs no tilde.
            if (c == '~' && i_ < s_.size()) {
                char e = s_[i_];
                if (e == '\'' || e == '"' || e == '~') { out += e; ++i_; continue; }
                if (e == 't') { out += '\t'; ++i_; continue; }
                if (e == 'n') { out += '\n'; ++i_; continue; }
            }
            out += c;
        }
        t.kind = Tok::String;
        t.text = std::move(out);
    }

    // Takes the longest operator: <> is one token, but in a<-1 the minus is left for the next
    // token. != keeps its own spelling and is not turned into <>.
    void op(Token& t)
    {
        std::size_t start = i_;
        char c = s_[i_++];
        char n = i_ < s_.size() ? s_[i_] : '\0';
        std::string o(1, c);
        switch (c) {
        case '(': case ')': case ',': case '+': case '-': case '*': case '/': case '^': case '=':
            break;
        case '<':
            if (n == '>' || n == '=') { o += n; ++i_; }
            break;
        case '>':
            if (n == '=') { o += n; ++i_; }
            break;
        case '!':
            if (n != '=') fail("unexpected character", start);
            o += n;
            ++i_;
            break;
        default: {
            // Report the whole character, not one byte of it.
            std::size_t end = i_;
            while (end < s_.size() && (static_cast<unsigned char>(s_[end]) & 0xC0) == 0x80) ++end;
            fail("unexpected character", start, end);
        }
        }
        t.kind = Tok::Op;
        t.text = std::move(o);
    }

    std::string_view s_;
    std::size_t i_ = 0;
    // Byte offset and character position of the last answer of charPosition(). They change
    // together, and are mutable because the const fail() asks for positions too.
    mutable std::size_t posByte_ = 0;
    mutable int posChars_ = 1;
};

} // namespace

std::vector<Token> tokenize(std::string_view text) { return Lexer(text).run(); }

} // namespace tovu::dw::expr
