// Text measured, cut and searched in bytes of the GBK encoding.
//
// Strings are UTF-8 inside the program; the user's lengths and positions are
// counted in GBK bytes (an ASCII character is one byte, a Chinese character
// two, the euro sign one, as GBK stores them). Every cut keeps whole
// characters: a character that a byte count would split is left out.
// Positions are 1-based, as in the window scripts; a start below 1 counts as 1.
//
// The measures work on the UTF-8 text directly, without converting it. A
// character GBK cannot hold counts two bytes; a byte that is not well-formed
// UTF-8 counts one.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tovu::text {

// Text that GBK cannot hold (or bytes that are not valid GBK / UTF-8).
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// UTF-8 -> GBK bytes; throws EncodingError naming the first character GBK
// cannot hold by its code ("U+1F600") and the character itself.
std::string toGbk(std::string_view utf8);
// GBK bytes -> UTF-8; throws EncodingError on bytes that are not GBK.
std::string fromGbk(std::string_view gbk);
// The order of texts: that of their GBK bytes (pinyin order for the common
// Chinese characters, as the original platform sorted). orderKey gives bytes
// whose plain byte order is that order (a character without a GBK form
// after all others); compareInOrder compares two texts by it: -1, 0 or 1.
std::string orderKey(std::string_view utf8);
int compareInOrder(std::string_view a, std::string_view b);
// True when every character of the UTF-8 text has a GBK form.
bool fitsGbk(std::string_view utf8);
// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points beyond U+10FFFF).
bool isUtf8(std::string_view bytes);

// Length in GBK bytes. A character without a GBK form counts two bytes.
long len(std::string_view s);
// The first n GBK bytes (n <= 0: ""), never splitting a character.
std::string left(std::string_view s, long n);
// The last n GBK bytes, never splitting a character.
std::string right(std::string_view s, long n);
// The whole characters within GBK bytes start .. start+n-1 (n < 0: to the
// end). A start inside a character begins at the next whole character; a
// character that runs past the last byte is left out.
std::string mid(std::string_view s, long start, long n = -1);
// GBK byte position (1-based) of `find` in s, looking from the first
// character at or after byte `start`; 0 when absent or when either is empty.
long pos(std::string_view s, std::string_view find, long start = 1);
// `chars` repeated and cut to n GBK bytes (whole characters only).
std::string fill(std::string_view chars, long n);
// n blanks ("" for n <= 0).
std::string space(long n);
// Removes leading and/or trailing blanks (the space character only).
std::string trim(std::string_view s);
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);
// ASCII letters only; Chinese text is unchanged.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// Replaces with `with` the text that mid(s, start, n) returns (n < 0 counts
// as 0: an insertion). A start past the end appends.
std::string replace(std::string_view s, long start, long n, std::string_view with);

// True when the text (blanks around allowed) is a decimal number: an optional
// sign, digits and at most one point, with at least one digit.
bool isNumber(std::string_view s);

} // namespace tovu::text
