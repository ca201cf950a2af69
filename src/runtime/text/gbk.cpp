#include "runtime/text/gbk.h"

#include <algorithm>
#include <vector>
#include <cstdint>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <utility>
#include <iconv.h>

namespace tovu::text {

namespace {

// One character of UTF-8 text as the GBK measures see it.
struct Unit {
    int bytes;  // its length in the UTF-8 text (1 for a stray byte)
    int width;  // its length in GBK bytes
};

bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// The character at s[i]. A byte that does not begin a well-formed UTF-8
// sequence is a unit of its own, one byte wide, so that any input can be
// measured and cut. Every non-ASCII character is two GBK bytes except the
// euro sign, which GBK holds in the single byte 0x80.
inline Unit unitAt(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return {1, 1};
    const size_t rest = s.size() - i;
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (c >= 0xC2 && c <= 0xDF) {
        if (rest >= 2 && isCont(at(1)))
            return {2, 2};
    } else if (c >= 0xE0 && c <= 0xEF) {
        if (rest >= 3 && isCont(at(1)) && isCont(at(2))) {
            const unsigned c1 = at(1);
            if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))
                return {1, 1};  // overlong form or surrogate
            if (c == 0xE2 && c1 == 0x82 && at(2) == 0xAC)
                return {3, 1};  // U+20AC
            return {3, 2};
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        if (rest >= 4 && isCont(at(1)) && isCont(at(2)) && isCont(at(3))) {
            const unsigned c1 = at(1);
            if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
                return {1, 1};  // overlong form or beyond U+10FFFF
            return {4, 2};
        }
    }
    return {1, 1};
}

// The first character that begins at or after GBK byte `start` (1-based):
// its byte offset in the UTF-8 text (s.size() when there is none) and its
// GBK position.
struct Place {
    size_t offset;
    long gbkPos;
};

Place placeOfGbkByte(std::string_view s, long start) {
    Place at{0, 1};
    while (at.offset < s.size() && at.gbkPos < start) {
        const Unit u = unitAt(s, at.offset);
        at.offset += u.bytes;
        at.gbkPos += u.width;
    }
    return at;
}

// From byte offset i, the longest run of whole characters at most n GBK
// bytes long; returns the offset where it ends.
size_t takeGbkBytes(std::string_view s, size_t i, long n) {
    long w = 0;
    while (i < s.size()) {
        const Unit u = unitAt(s, i);
        if (w + u.width > n)
            break;
        w += u.width;
        i += u.bytes;
    }
    return i;
}

// Decodes the code point at s[i] for messages; -1 when malformed.
long codePointAt(std::string_view s, size_t i, int& bytes) {
    const Unit u = unitAt(s, i);
    bytes = u.bytes;
    const auto c = static_cast<unsigned char>(s[i]);
    if (u.bytes == 1)
        return c < 0x80 ? c : -1;
    long cp = c & (0xFF >> (u.bytes + 1));
    for (int k = 1; k < u.bytes; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

std::string hexByte(unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", c);
    return buf;
}

// A descriptor for one direction, opened once per thread and reset before
// each use (GBK is stateless, so a reset is all that is needed).
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw EncodingError(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `in`; on failure returns false and sets `failedAt` to
    // the offset in `in` of the first byte that could not be converted.
    bool run(std::string_view in, std::string& out, size_t& failedAt) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() * 2 + 4);
        char* ip = const_cast<char*>(in.data());
        size_t il = in.size();
        char* op = out.data();
        size_t ol = out.size();
        while (il > 0) {
            if (iconv(cd_, &ip, &il, &op, &ol) != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                const size_t used = static_cast<size_t>(op - out.data());
                out.resize(out.size() * 2);
                op = out.data() + used;
                ol = out.size() - used;
                continue;
            }
            failedAt = static_cast<size_t>(ip - in.data());
            return false;
        }
        out.resize(static_cast<size_t>(op - out.data()));
        return true;
    }

private:
    iconv_t cd_;
};

Converter& toGbkConverter() {
    thread_local Converter c("GBK", "UTF-8");
    return c;
}

Converter& fromGbkConverter() {
    thread_local Converter c("UTF-8", "GBK");
    return c;
}

// glibc's GBK converter drops the tag characters U+E0000..U+E007F without a
// word; they have no GBK form, so they are refused before conversion. Returns
// the offset of the first one, or npos.
size_t findTagCharacter(std::string_view s) {
    for (size_t i = s.find('\xF3'); i != std::string_view::npos; i = s.find('\xF3', i + 1)) {
        if (i + 3 < s.size() && s[i + 1] == '\xA0' && (s[i + 2] == '\x80' || s[i + 2] == '\x81'))
            return i;
    }
    return std::string_view::npos;
}

// Converts to GBK; on failure returns false and the offset of the character.
bool convertToGbk(std::string_view utf8, std::string& out, size_t& failedAt) {
    const size_t tag = findTagCharacter(utf8);
    if (tag != std::string_view::npos) {
        failedAt = tag;
        return false;
    }
    return toGbkConverter().run(utf8, out, failedAt);
}

} // namespace

std::string toGbk(std::string_view utf8) {
    std::string out;
    size_t at = 0;
    if (convertToGbk(utf8, out, at))
        return out;
    int bytes = 1;
    const long cp = codePointAt(utf8, at, bytes);
    if (cp < 0)
        throw EncodingError("invalid UTF-8 byte " + hexByte(static_cast<unsigned char>(utf8[at])) +
                            " at offset " + std::to_string(at));
    char code[24];
    std::snprintf(code, sizeof code, "U+%04lX", cp);
    throw EncodingError("the character " + std::string(code) + " \"" +
                        std::string(utf8.substr(at, static_cast<size_t>(bytes))) +
                        "\" has no GBK form");
}

std::string fromGbk(std::string_view gbk) {
    std::string out;
    size_t at = 0;
    if (fromGbkConverter().run(gbk, out, at))
        return out;
    std::string bytes = hexByte(static_cast<unsigned char>(gbk[at]));
    if (at + 1 < gbk.size())
        bytes += " " + hexByte(static_cast<unsigned char>(gbk[at + 1]));
    throw EncodingError("bytes " + bytes + " at offset " + std::to_string(at) + " are not GBK text");
}

namespace {

// The GBK form of every character of the Basic Multilingual Plane, made once
// with the converter: 0 none, below 0x100 one byte, else two bytes.
const std::vector<std::uint16_t>& gbkCodes() {
    static const std::vector<std::uint16_t> codes = [] {
        std::vector<std::uint16_t> t(0x10000, 0);
        for (unsigned cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp < 0xE000)
                continue;
            char u[3];
            size_t n;
            if (cp < 0x800) {
                u[0] = static_cast<char>(0xC0 | (cp >> 6));
                u[1] = static_cast<char>(0x80 | (cp & 0x3F));
                n = 2;
            } else {
                u[0] = static_cast<char>(0xE0 | (cp >> 12));
                u[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                u[2] = static_cast<char>(0x80 | (cp & 0x3F));
                n = 3;
            }
            std::string out;
            size_t at = 0;
            if (!convertToGbk(std::string_view(u, n), out, at) || out.empty() || out.size() > 2)
                continue;
            t[cp] = out.size() == 1 ? static_cast<unsigned char>(out[0])
                                    : static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                                                 static_cast<unsigned char>(out[1]));
        }
        return t;
    }();
    return codes;
}

} // namespace

std::string orderKey(std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return std::string(utf8);
    // A character GBK cannot hold sorts after every GBK text, by its UTF-8 bytes.
    const auto& codes = gbkCodes();
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto n = static_cast<size_t>(unitAt(utf8, i).bytes);
        const auto b = static_cast<unsigned char>(utf8[i]);
        unsigned code = 0;
        if (n == 1 && b < 0x80) {
            code = b;
        } else if (n == 2 || n == 3) {
            unsigned cp = n == 2 ? (b & 0x1Fu) : (b & 0x0Fu);
            for (size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
            code = codes[cp];
        }
        if (code == 0) {
            out += '\xFF';
            out.append(utf8.substr(i, n));
        } else if (code < 0x100) {
            out += static_cast<char>(code);
        } else {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        }
        i += n;
    }
    return out;
}

int compareInOrder(std::string_view a, std::string_view b) {
    // Equal up to the first differing character, whose GBK codes decide.
    size_t i = 0;
    const size_t n = std::min(a.size(), b.size());
    while (i < n && a[i] == b[i])
        ++i;
    if (i == a.size() || i == b.size())
        return a.size() == b.size() ? 0 : (i == a.size() ? -1 : 1);
    while (i > 0 && (static_cast<unsigned char>(a[i]) & 0xC0) == 0x80)
        --i;
    const std::string x = orderKey(a.substr(i, static_cast<size_t>(unitAt(a, i).bytes)));
    const std::string y = orderKey(b.substr(i, static_cast<size_t>(unitAt(b, i).bytes)));
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool fitsGbk(std::string_view utf8) {
    std::string out;
    size_t at = 0;
    return convertToGbk(utf8, out, at);
}

bool isUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const Unit u = unitAt(bytes, i);
        if (u.bytes == 1)
            return false;
        i += u.bytes;
    }
    return true;
}

long len(std::string_view s) {
    long n = 0;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {  // the common case, without the full decode
            ++n;
            ++i;
            continue;
        }
        const Unit u = unitAt(s, i);
        n += u.width;
        i += u.bytes;
    }
    return n;
}

std::string left(std::string_view s, long n) {
    if (n <= 0)
        return {};
    return std::string(s.substr(0, takeGbkBytes(s, 0, n)));
}

std::string right(std::string_view s, long n) {
    if (n <= 0)
        return {};
    const long total = len(s);
    if (n >= total)
        return std::string(s);
    // The suffix starts at the first character that begins at or after the
    // GBK byte total - n + 1.
    return std::string(s.substr(placeOfGbkByte(s, total - n + 1).offset));
}

namespace {

// The byte range [begin, end) of the UTF-8 text that holds the whole
// characters of GBK bytes start .. start+n-1 (n < 0: to the end). A character
// only partly inside those bytes is outside the range.
std::pair<size_t, size_t> gbkRange(std::string_view s, long start, long n) {
    if (start < 1)
        start = 1;
    const Place b = placeOfGbkByte(s, start);
    if (n < 0)
        return {b.offset, s.size()};
    // Bytes of the range left from b on (n may be huge: "to the end").
    const long avail = n > std::numeric_limits<long>::max() - start ? std::numeric_limits<long>::max()
                                                                    : start + n - b.gbkPos;
    if (avail <= 0)
        return {b.offset, b.offset};
    return {b.offset, takeGbkBytes(s, b.offset, avail)};
}

} // namespace

std::string mid(std::string_view s, long start, long n) {
    const auto [b, e] = gbkRange(s, start, n);
    return std::string(s.substr(b, e - b));
}

long pos(std::string_view s, std::string_view find, long start) {
    if (s.empty() || find.empty())
        return 0;
    const Place from = placeOfGbkByte(s, start);
    size_t i = from.offset;
    long p = from.gbkPos;
    // A match must begin on a character boundary: the search skips matches
    // that start inside a character (possible only with malformed text).
    for (size_t at = s.find(find, i); at != std::string_view::npos; at = s.find(find, at + 1)) {
        while (i < at) {
            const Unit u = unitAt(s, i);
            i += u.bytes;
            p += u.width;
        }
        if (i == at)
            return p;
    }
    return 0;
}

std::string fill(std::string_view chars, long n) {
    std::string out;
    if (chars.empty() || n <= 0)
        return out;
    const long w = len(chars);
    out.reserve(static_cast<size_t>(n / w + 1) * chars.size());
    long have = 0;
    while (have + w <= n) {
        out += chars;
        have += w;
    }
    out += left(chars, n - have);
    return out;
}

std::string space(long n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

std::string ltrim(std::string_view s) {
    const size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string rtrim(std::string_view s) {
    const size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string trim(std::string_view s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    const size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string replace(std::string_view s, long start, long n, std::string_view with) {
    const auto [b, e] = gbkRange(s, start, n < 0 ? 0 : n);
    std::string out(s.substr(0, b));
    out += with;
    out += s.substr(e);
    return out;
}

bool isNumber(std::string_view s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return false;
    const size_t e = s.find_last_not_of(' ');
    s = s.substr(b, e - b + 1);
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-')
        ++i;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digits = true;
        else if (s[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

} // namespace tovu::text
