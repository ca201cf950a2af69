// The bulletin's text rules: the centred title and the 85-byte paragraph
// wrap, measured in GBK bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query/w_gen_gbtxtnew.h"
#include "runtime/text/gbk.h"

namespace {

using tovu::w_gen_gbtxtnew;
namespace text = tovu::text;

// The string constructor repeats a single char, which is not enough for a Chinese character of
// several bytes.
std::string times(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Lengths are in GBK bytes, not the size of the UTF-8 string: 中 counts 2, not 3.
std::vector<long> lengths(const std::vector<std::string>& lines)
{
    std::vector<long> out;
    for (const auto& l : lines) out.push_back(text::len(l));
    return out;
}

// The blanks follow (82 - length) / 2, rounded down, on the trimmed name: 8 bytes give 37, 79 and
// 80 both give 1. From 81 bytes on the name keeps even its outer blanks.
TEST(BulletinText, TitleIsCentredBelow81Bytes)
{
    struct Case {
        std::string name;
        long blanks;  // -1: written as read
    } cases[] = {
        {"稻米深加", 37},                    // 8 bytes
        {"  稻米深加  ", 37},                // trimmed first
        {std::string(79, 'a'), 1},
        {std::string(80, 'a'), 1},
        {"", 41},
        {" " + std::string(81, 'a') + " ", -1},
    };
    for (const Case& c : cases) {
        const std::string t = w_gen_gbtxtnew::titleLine(c.name);
        if (c.blanks < 0)
            EXPECT_EQ(t, c.name);
        else
            EXPECT_EQ(t, std::string(c.blanks, ' ') + text::trim(c.name)) << c.name;
    }
}

// Up to 85 bytes stay on one line. A longer text breaks after 84, or after 85 where byte 84 is a
// lead byte: 86 single bytes give 84 and 2.
TEST(BulletinText, WrapKeepsCharactersWhole)
{
    // 丂 is GBK 81 40: a lead byte below 0xA1 still begins a two-byte character.
    struct Case {
        std::string body;
        std::vector<long> lines;
    } cases[] = {
        {"    " + std::string(81, 'x'), {85}},
        {"    " + std::string(82, 'x'), {84, 2}},
        {"    " + times("中", 40) + "abcdef", {84, 6}},
        {"    A" + times("中", 45), {85, 10}},
        {"    A" + times("丂", 45), {85, 10}},
        {"    " + std::string(79, 'x') + " " + times("中", 3), {84, 6}},
        {"    ", {4}},
    };
    for (const Case& c : cases) {
        const auto lines = w_gen_gbtxtnew::wf_write_multi_lines(c.body);
        EXPECT_EQ(lengths(lines), c.lines) << c.body;
        std::string joined;
        for (const auto& l : lines) joined += l;
        // Joining the lines must give back the text, so no blank is dropped at a break.
        EXPECT_EQ(joined, c.body);
        for (const auto& l : lines) EXPECT_NO_THROW(text::toGbk(l));
    }
}

// The argument is GBK bytes, since UTF-8 would change the parity: a中 has 3 bytes in GBK but 4 in
// UTF-8.
TEST(BulletinText, ParityCountsEveryGbkLeadByte)
{
    EXPECT_EQ(w_gen_gbtxtnew::wf_chkodd(text::toGbk("a中")), 1);
    EXPECT_EQ(w_gen_gbtxtnew::wf_chkodd(text::toGbk("ab丂")), 0);
    EXPECT_EQ(w_gen_gbtxtnew::wf_chkodd(text::toGbk("丂a")), 1);
    EXPECT_EQ(w_gen_gbtxtnew::wf_chkodd(""), 0);
}

} // namespace
