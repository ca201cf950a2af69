#include "runtime/text/gbk.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovu::text {
namespace {

TEST(GbkMeasure, LengthCountsGbkBytes) {
    struct Case {
        const char* s;
        long n;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"中文", 4},
        {"a中b文c", 7},
        {"€5", 2},        // GBK holds the euro sign in one byte
        {"😀", 2},        // no GBK form: counts two
        {"é", 2},
        {"\xFF" "a", 2},  // a stray byte counts one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(len(c.s), c.n) << c.s;
        if (fitsGbk(c.s)) {
            EXPECT_EQ(static_cast<long>(toGbk(c.s).size()), c.n) << c.s;
        }
    }
}

TEST(GbkMeasure, CutsKeepWholeCharacters) {
    const std::string s = "ab中文cd";  // GBK bytes: a1 b2 中3-4 文5-6 c7 d8
    struct Case {
        std::string got, want;
    } cases[] = {
        {left(s, 0), ""},
        {left(s, -1), ""},
        {left(s, 3), "ab"},  // byte 3 is the first half of 中
        {left(s, 4), "ab中"},
        {left(s, 99), s},
        {right(s, 3), "cd"},  // byte 6 is the second half of 文
        {right(s, 4), "文cd"},
        {right(s, 99), s},
        {right(s, 0), ""},
        {mid(s, 3), "中文cd"},
        {mid(s, 4), "文cd"},      // starts inside 中: begins at 文
        {mid(s, 3, 3), "中"},     // 文 would run past byte 5
        {mid(s, 4, 3), "文"},     // bytes 4..6: half of 中, then 文
        {mid(s, 2, 1), "b"},
        {mid(s, 0, 2), "ab"},
        {mid(s, 9), ""},
        {mid(s, 1, 0), ""},
        {mid(s, 2, std::numeric_limits<long>::max()), "b中文cd"},
        {replace(s, 3, 2, "xy"), "abxy文cd"},
        {replace(s, 3, 3, "x"), "abx文cd"},      // the half of 文 stays with 文
        {replace(s, 9, 0, "!"), "ab中文cd!"},
        {replace(s, 1, 0, ">"), ">ab中文cd"},
        {fill("中a", 7), "中a中a"},
        {fill("中a", 8), "中a中a中"},
        {fill("", 5), ""},
        {space(3), "   "},
        {space(-1), ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(GbkMeasure, PositionsAreOneBasedGbkBytes) {
    const std::string s = "成果a成果b";  // 成1 果3 a5 成6 果8 b10
    EXPECT_EQ(pos(s, "成果"), 1);
    EXPECT_EQ(pos(s, "a"), 5);
    EXPECT_EQ(pos(s, "b"), 10);
    EXPECT_EQ(pos(s, "成果", 2), 6);
    EXPECT_EQ(pos(s, "成果", 6), 6);
    EXPECT_EQ(pos(s, "成果", 7), 0);
    EXPECT_EQ(pos(s, "x"), 0);
    EXPECT_EQ(pos(s, ""), 0);
    EXPECT_EQ(pos("", "a"), 0);
    EXPECT_EQ(pos(s, "b", 0), 10);
}

TEST(GbkText, TrimBlanksOnly) {
    EXPECT_EQ(trim("  中 a  "), "中 a");
    EXPECT_EQ(ltrim("  a "), "a ");
    EXPECT_EQ(rtrim("  a "), "  a");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim("\ta\t"), "\ta\t");
    EXPECT_EQ(trim("\u3000a\u3000"), "\u3000a\u3000");  // full-width space stays
}

TEST(GbkText, CaseChangesAsciiOnly) {
    EXPECT_EQ(upper("abc中éz"), "ABC中éZ");
    EXPECT_EQ(lower("ABC中Z"), "abc中z");
}

TEST(GbkText, IsNumber) {
    for (const char* yes : {"1", " -12.5 ", "+3", ".5", "5.", "007"})
        EXPECT_TRUE(isNumber(yes)) << yes;
    for (const char* no : {"", " ", "-", ".", "1.2.3", "1e5", "1 2", "１", "\t1"})
        EXPECT_FALSE(isNumber(no)) << no;
}

TEST(GbkEncoding, RoundTrip) {
    const std::string s = "科技成果登记 ABC-123 €·—";
    const std::string gbk = toGbk(s);
    EXPECT_EQ(gbk.substr(0, 2), "\xBF\xC6");  // 科
    EXPECT_EQ(fromGbk(gbk), s);
    EXPECT_TRUE(fitsGbk(s));
    EXPECT_EQ(toGbk(""), "");
}

TEST(GbkEncoding, ErrorsNameTheCharacter) {
    for (const char* bad : {"ab😀c", "x\xF3\xA0\x80\x81"}) {  // an emoji; a tag character
        EXPECT_FALSE(fitsGbk(bad));
        EXPECT_THROW(toGbk(bad), EncodingError);
    }
    try {
        toGbk("成果😀");
        FAIL();
    } catch (const EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find("U+1F600"), std::string::npos) << e.what();
    }
    try {
        toGbk("a\xFF");
        FAIL();
    } catch (const EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find("0xFF"), std::string::npos) << e.what();
    }
    EXPECT_THROW(fromGbk("\xBF"), EncodingError);      // half a character
    EXPECT_THROW(fromGbk("a\xFF\xFF"), EncodingError);
}

} // namespace
TEST(GbkOrder, TextComparesByItsGbkBytes) {
    EXPECT_EQ(compareInOrder("测", "高"), -1);
    EXPECT_EQ(compareInOrder("智", "中"), -1);
    EXPECT_EQ(compareInOrder("中国", "中"), 1);
    EXPECT_EQ(compareInOrder("abc", "abc"), 0);
    EXPECT_EQ(compareInOrder("z", "啊"), -1);
    EXPECT_EQ(compareInOrder("高😀", "高丁"), 1);  // no GBK form: after every GBK text
    EXPECT_EQ(orderKey("测a"), toGbk("测a"));
    // Every common Chinese character, the euro sign and full-width forms
    // keep their GBK bytes.
    std::string all = "€ＡＢ，。";
    for (unsigned cp = 0x4E00; cp <= 0x9FA5; ++cp) {
        all += static_cast<char>(0xE0 | (cp >> 12));
        all += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        all += static_cast<char>(0x80 | (cp & 0x3F));
    }
    EXPECT_EQ(orderKey(all), toGbk(all));
}

} // namespace tovu::text
