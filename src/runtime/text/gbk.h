// Text measured, cut and searched in bytes of the GBK encoding.
//
// Strings are UTF-8 inside the program; the user's lengths and positions are
// counted in GBK bytes (an ASCII character is one byte, a Chinese character
// two). Every cut keeps whole characters: a character that a byte count would
// split is left out. Positions are 1-based, as in the window scripts.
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

// UTF-8 -> GBK bytes; throws EncodingError naming the first character GBK cannot hold.
std::string toGbk(std::string_view utf8);
// GBK bytes -> UTF-8; throws EncodingError on bytes that are not GBK.
std::string fromGbk(std::string_view gbk);
// True when every character of the UTF-8 text has a GBK form.
bool fitsGbk(std::string_view utf8);

// Length in GBK bytes. A character without a GBK form counts two bytes.
long len(std::string_view s);
// The first n GBK bytes (n <= 0: ""), never splitting a character.
std::string left(std::string_view s, long n);
// The last n GBK bytes, never splitting a character.
std::string right(std::string_view s, long n);
// From GBK byte `start` (1-based), n bytes (n < 0: to the end). A start inside
// a character begins at the next whole character.
std::string mid(std::string_view s, long start, long n = -1);
// GBK byte position (1-based) of `find` in s at or after `start`; 0 when absent
// or when either is empty.
long pos(std::string_view s, std::string_view find, long start = 1);
// `chars` repeated and cut to n GBK bytes.
std::string fill(std::string_view chars, long n);
// n blanks.
std::string space(long n);
// Removes leading and/or trailing blanks (the space character only).
std::string trim(std::string_view s);
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);
// ASCII letters only; Chinese text is unchanged.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// Replaces n GBK bytes from `start` (1-based) with `with`.
std::string replace(std::string_view s, long start, long n, std::string_view with);

// True when the text (blanks around allowed) is a decimal number: sign, digits, point.
bool isNumber(std::string_view s);

} // namespace tovu::text
