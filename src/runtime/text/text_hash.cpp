/*
 * Hashes a byte string to 32 bits by adding it twelve bytes at a time into three words, stirring
 * them after each full block and once more after the tail. The result depends only on the bytes
 * and their count.
 */
#include "runtime/text/text_hash.h"

namespace tovu::text {

namespace {

// k must lie in 1 to 31, since shifting a 32-bit value by 32 is undefined.
std::uint32_t rot(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c)
{
    a -= c; a ^= rot(c, 4);  c += b;
    b -= a; b ^= rot(a, 6);  a += c;
    c -= b; c ^= rot(b, 8);  b += a;
    a -= c; a ^= rot(c, 16); c += b;
    b -= a; b ^= rot(a, 19); a += c;
    c -= b; c ^= rot(b, 4);  b += a;
}

void finish(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c)
{
    c ^= b; c -= rot(b, 14);
    a ^= c; a -= rot(c, 11);
    b ^= a; b -= rot(a, 25);
    c ^= b; c -= rot(b, 16);
    a ^= c; a -= rot(c, 4);
    b ^= a; b -= rot(a, 14);
    c ^= b; c -= rot(b, 24);
}

std::uint32_t word(const unsigned char* k, std::size_t n)
{
    std::uint32_t w = 0;
    // Built byte by byte, the value is the same on any host and needs no alignment: 61 62 63 gives
    // 0x636261.
    for (std::size_t i = 0; i < n; ++i) w |= std::uint32_t(k[i]) << (8 * i);
    return w;
}

} // namespace

std::int32_t serverTextHash(std::string_view bytes)
{
    const auto* k = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t len = bytes.size();
    std::uint32_t a, b, c;
    a = b = c = 0x9e3779b9u + static_cast<std::uint32_t>(len) + 3923095u;
    for (; len >= 12; len -= 12, k += 12) {
        a += word(k, 4);
        b += word(k + 4, 4);
        c += word(k + 8, 4);
        mix(a, b, c);
    }
    // The last 11 bytes; the lowest byte of c is left for the length.
    if (len > 8) c += word(k + 8, len - 8) << 8;
    // With 11 bytes left, c takes three, b four and a four; with 6, b takes two and a four.
    if (len > 4) b += word(k + 4, len > 8 ? 4 : len - 4);
    if (len > 0) a += word(k, len > 4 ? 4 : len);
    finish(a, b, c);
    return static_cast<std::int32_t>(c);
}

} // namespace tovu::text
