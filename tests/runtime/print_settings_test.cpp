/*
 * Feeds dialog texts to the print settings and zoom parsers and checks the values or the refusal.
 * The parsed settings are then asked which pages to print for a given page count, which is where
 * the range and the odd or even choice are applied.
 */
#include <gtest/gtest.h>

#include "runtime/print/settings.h"

using namespace tovu::print;

TEST(PrintSettings, PagesOfRangeAndParity)
{
    struct Case { const char* range; const char* include; int pages; std::vector<int> want; };
    // Include "1" keeps even pages and "2" odd ones: "2,5,8-10" with "2" leaves 5 and 9. Pages
    // past the end are dropped, the typed order is kept, and a page named twice prints once.
    const Case cases[] = {
        {"", "0", 4, {1, 2, 3, 4}},
        {"  ", "1", 5, {2, 4}},
        {"2,5,8-10", "0", 9, {2, 5, 8, 9}},
        {"2,5,8-10", "2", 12, {5, 9}},
        {" 3 - 4 , 1", "0", 4, {3, 4, 1}},
        {"1-3,2-4", "0", 4, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        std::string err;
        auto s = PrintSettings::parse("1", "no", "", c.range, c.include, &err);
        ASSERT_TRUE(s) << c.range << ": " << err;
        EXPECT_EQ(s->pagesToPrint(c.pages), c.want) << c.range << " / " << c.include;
    }
}

TEST(PrintSettings, DialogTextsAndErrors)
{
    std::string err;
    // The blanks after the file name are trimmed, and a range of blanks counts as no range.
    auto s = PrintSettings::parse("3", "YES", "report1.prn    ", "  ", "0", &err);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->copies, 3);
    EXPECT_TRUE(s->collate);
    EXPECT_EQ(s->fileName, "report1.prn");
    EXPECT_TRUE(s->range.empty());
    auto blankFile = PrintSettings::parse("1", "no", "  ", "", "0", &err);
    ASSERT_TRUE(blankFile);
    EXPECT_EQ(blankFile->fileName, "");
    EXPECT_FALSE(blankFile->collate);

    // A reversed range, an empty part between commas and page 0 are errors, not silently skipped.
    for (auto bad : {"a", "5-2", "1,,2", "0", "-3"}) {
        EXPECT_FALSE(PrintSettings::parse("1", "no", "", bad, "0", &err)) << bad;
    }
    EXPECT_FALSE(PrintSettings::parse("0", "no", "", "", "0", &err));
    EXPECT_FALSE(PrintSettings::parse("x", "no", "", "", "0", &err));
    EXPECT_FALSE(PrintSettings::parse("1", "no", "", "", "3", &err));
}

TEST(PrintSettings, ZoomAsTyped)
{
    // Whole numbers from 1 to 1000 pass, with blanks around them or a closing percent sign.
    struct Case {
        const char* text;
        std::optional<int> zoom;
    } cases[] = {
        {"100", 100}, {" 150 ", 150}, {"75%", 75}, {"1000", 1000}, {"1", 1},
        {"", std::nullopt}, {"abc", std::nullopt}, {"0", std::nullopt}, {"1001", std::nullopt},
        {"-5", std::nullopt}, {"12.5", std::nullopt}, {"1e3", std::nullopt}, {"%", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"1 5", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(parseZoom(c.text, &err), c.zoom) << '"' << c.text << '"';
        // An error text must be set exactly when no zoom is returned; err is new for each case, so
        // an earlier message cannot count.
        EXPECT_EQ(err.empty(), c.zoom.has_value()) << c.text;
    }
}
