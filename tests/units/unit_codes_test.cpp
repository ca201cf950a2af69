// The unit code rules and the split and join of code strings into slots.
#include <gtest/gtest.h>

#include "units/unit_codes.h"

using namespace tovu::units;

TEST(UnitCodes, NextCodesFollowTheHighestCodeUnderThePrefix)
{
    struct Case {
        const char* prefix;
        std::optional<std::string> highest;
        bool sub;
        const char* next;
    };
    const Case cases[] = {
        {"K12", std::nullopt, false, "K120001000"},      // the first unit
        {"K12", "K120001000", false, "K120002000"},
        {"K12", "K120012030", false, "K120013000"},      // a sub-unit code is the highest
        {"K12", "K129998000", false, "K129999000"},
        {"K12", "K129999000", false, ""},                // 9999 used up
        {"K12", "K12AB01000", false, ""},                // no number there
        {"K120001", "K120001000", true, "K120001010"},   // the parent's own code: 01
        {"K120001", "K120001050", true, "K120001060"},   // gaps below the highest stay
        {"K120001", std::nullopt, true, "K120001010"},   // a parent missing from the table
        {"K120001", "K120001990", true, ""},             // 99 used up
    };
    for (const Case& c : cases) {
        const std::string got = c.sub ? nextSubUnitCode(c.prefix, c.highest) : nextFirstLevelCode(c.prefix, c.highest);
        EXPECT_EQ(got, c.next) << c.prefix << " " << c.highest.value_or("(none)");
    }
    EXPECT_TRUE(isFirstLevel("K120013000"));
    EXPECT_FALSE(isFirstLevel("K120013010"));
    EXPECT_EQ(firstLevelCodeOf("K120013010"), "K120013000");
}

TEST(UnitCodes, SplitKeepsEveryCodeAndJoinWritesThemBack)
{
    struct Case {
        std::optional<std::string> stored;
        std::vector<std::string> slots;  // the first three slots
        std::size_t kept;
        const char* joined;
    };
    const Case cases[] = {
        {std::nullopt, {"", "", ""}, 0, ""},
        {"", {"", "", ""}, 0, ""},
        {"A;B;C;", {"A", "B", "C"}, 0, "A;B;C;"},
        {"A;;B;", {"A", "B", ""}, 0, "A;B;"},            // an empty entry loses nothing after it
        {";A;", {"A", "", ""}, 0, "A;"},
        {"A;B", {"A", "B", ""}, 0, "A;B;"},              // a last code without ";"
        {" A ;B;", {"A", "B", ""}, 0, "A;B;"},
        {"1;2;3;4;5;6;7;8;9;10;", {"1", "2", "3"}, 0, "1;2;3;4;5;6;7;8;9;10;"},
        {"1;2;3;4;5;6;7;8;9;10;11;12;", {"1", "2", "3"}, 2, "1;2;3;4;5;6;7;8;9;10;11;12;"},
    };
    for (const Case& c : cases) {
        const SlotSplit s = splitSlots(c.stored, 10);
        ASSERT_EQ(s.slots.size(), 10u);
        EXPECT_EQ(std::vector<std::string>(s.slots.begin(), s.slots.begin() + 3), c.slots) << c.stored.value_or("null");
        EXPECT_EQ(s.kept.size(), c.kept) << c.stored.value_or("null");
        EXPECT_EQ(joinSlots(s.slots, s.kept), c.joined) << c.stored.value_or("null");
    }
    // Slots filled out of order join in slot order without gaps.
    EXPECT_EQ(joinSlots({"", "0302", "", "", "", "", "0101", "", "", ""}), "0302;0101;");
}
