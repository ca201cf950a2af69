/*
 * Pins how lists of codes closed by semicolons are searched, built and split: hasCode wants the
 * closing separator, hasStoredCode also takes a last code without one, and the builders drop empty
 * and unticked entries.
 */
#include <gtest/gtest.h>

#include "shared/codestring.h"

using namespace tovu;

TEST(CodeString, MembershipByWholeCodes)
{
    struct Case { const char* string; const char* code; bool present; };
    const Case cases[] = {
        {"01;05;13;", "05", true},
        {"01;05;13;", "5", false},     // not a substring match
        {"01;", "1", false},
        {"1;3;9;", "9", true},
        {"1;3;9", "9", false},         // a code without its ";" does not count
        {"", "1", false},
        {"0101;12;", "12", true},      // mixed widths of the work-unit strings
        {"0101;12;", "01", false},
        {"1;", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hasCode(c.string, c.code), c.present) << c.string << " / " << c.code;
}

TEST(CodeString, BuildsInFixedOrder)
{
    EXPECT_EQ(codesFromTicks({{"01", true}, {"02", false}, {"05", true}, {"13", true}}), "01;05;13;");
    EXPECT_EQ(codesFromTicks({{"1", false}}), "");
    EXPECT_EQ(joinCodes({"0101", "", "12"}), "0101;12;");
    // The empty piece between two separators and the unclosed x are both dropped, so codesOf keeps
    // to the strict rule of hasCode.
    EXPECT_EQ(codesOf("1;3;;9;x"), (std::vector<std::string>{"1", "3", "9"}));
}

TEST(CodeString, StoredCodesMayLackTheLastSeparator)
{
    struct Case { const char* string; const char* code; bool present; };
    // A missing last separator does not make this a prefix match: "13" still does not contain "1".
    const Case cases[] = {
        {"1", "1", true}, {"1;3", "3", true}, {"1;3", "1", true}, {"13", "1", false}, {"9;", "9", true}, {"", "1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hasStoredCode(c.string, c.code), c.present) << c.string << " / " << c.code;
}
