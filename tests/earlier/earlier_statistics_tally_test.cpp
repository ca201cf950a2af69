// Where the earlier form version's tallies differ from the current ones, on
// small reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "earlier/earlier_statistics_run.h"
#include "support/statistics_support.h"

using namespace tovu;
using namespace tovu::stats;
using namespace tovu::test;

namespace {

// The keys of the lines that hold a count, in report order.
std::string counted(const Report& r)
{
    std::string out;
    for (const auto& l : r.lines())
        if (l.cells[Hj]) out += (out.empty() ? "" : " ") + l.tjtj + ":" + l.cells[Hj]->toString();
    return out;
}

}  // namespace

TEST(EarlierStatisticsTally, Classification)
{
    struct Case {
        const char* what;
        std::function<void(StatRecord&)> set;
        const char* expected;
    };
    const Case cases[] = {
        {"a standard and its total", [](StatRecord& r) { r.item_123 = "C"; }, "item_123=HJ:1.00 item_123=C:1.00"},
        {"a standard without a line, no total", [](StatRecord& r) { r.item_123 = "B"; }, ""},
        {"no standard", [](StatRecord& r) { r.item_123 = "F"; }, ""},
        {"the first source only", [](StatRecord& r) { r.item_126 = "03;05;"; }, "item_126=03:1.00"},
        {"after the national plan its next code", [](StatRecord& r) { r.item_126 = "01;05;"; }, "item_126=05:1.00"},
        {"the national plan alone", [](StatRecord& r) { r.item_126 = "01;"; }, ""},
        {"blanks before the code", [](StatRecord& r) { r.item_126 = "  07;"; }, "item_126=07:1.00"},
        {"a source without a line, no fallback", [](StatRecord& r) { r.item_126 = "11;"; }, ""},
        {"no source, no fallback", [](StatRecord& r) { r.item_126 = "   "; }, ""},
        {"a plan and its total", [](StatRecord& r) { r.gjkjjh = "23"; }, "gjkjjh=HJ:1.00 gjkjjh=23:1.00"},
        {"a plan without a line: neither total nor fallback, no newer list",
         [](StatRecord& r) { r.gjkjjh = "26"; r.gjkjjh_135 = "1"; r.item_126 = "01;"; }, ""},
        {"evaluation form 9 of category 1", [](StatRecord& r) { r.item_21 = "9"; r.item_cglb = "1"; },
         "item_21=5:1.00"},
        {"a quote is part of a code", [](StatRecord& r) { r.item_126 = "0';"; r.gjkjjh = "2'"; }, ""},
    };
    for (const Case& c : cases) {
        Report r = reportOf({"item_123=HJ", "item_123=A", "item_123=C", "item_126=01", "item_126=03", "item_126=05",
                             "item_126=07", "item_126=19", "gjkjjh=HJ", "gjkjjh=23", "gjkjjh=99", "gjkjjh_135=1",
                             "item_21=5", "item_21=6"});
        StatRecord rec;
        c.set(rec);
        earlier::tallyEarlierClassification(rec, Target{r, Qt, false});
        EXPECT_EQ(counted(r), c.expected) << c.what;
    }
}

TEST(EarlierStatisticsTally, RecordGroups)
{
    const auto keys = {"cgzs",        "item_123=HJ", "item_123=C",  "item_51=3",  "item_51=5",  "item_51=6",
                       "item_51=9",   "item_32=1",   "item_32_1=2", "tyyyfl=3",   "yyxg=1",     "item_161=HJ",
                       "item_161=1",  "item_161=7",  "item_184=2",  "item_149",   "item_141"};
    // A soft-science record keeps its standard and its forms of intellectual
    // property, and its persons count; the category-1 block stays shut.
    Report soft = reportOf(keys);
    StatRecord s;
    s.item_62 = "3";
    s.item_163 = "1";
    s.item_cglb = "2";
    s.item_123 = "C";
    s.item_51 = "3;5;6;9;";
    s.item_32 = "1";
    s.item_32_1 = "2;";
    s.persons = {{"2", "1990.01", "2"}};
    earlier::tallyEarlierRecord(soft, s, 2031);
    EXPECT_EQ(counted(soft), "cgzs:1.00 item_123=HJ:1.00 item_123=C:1.00 item_51=3:1.00 item_51=5:1.00 "
                             "item_51=6:1.00 item_51=9:1.00 item_184=2:1.00");
    EXPECT_EQ(cell(soft, "item_51=5", Kyzzqy), "1.00");

    // In stable use, a category-1 record still counts its reasons for not
    // applying and for stopping; the newer multiple-choice questions count nowhere.
    Report applied = reportOf(keys);
    StatRecord a;
    a.item_cglb = "1";
    a.item_32 = "1";
    a.item_32_1 = "2;4;";
    a.tyyyfl = "3";
    a.yyxg = "1;";
    a.item_161 = "1;7;";
    a.item_153 = dec("0.5");
    a.item_141 = dec("2.25");
    earlier::tallyEarlierRecord(applied, a, 2031);
    EXPECT_EQ(counted(applied), "cgzs:1.00 item_32=1:1.00 item_32_1=2:1.00 tyyyfl=3:1.00 item_161=HJ:1.00 "
                                "item_161=1:1.00 item_161=7:1.00 item_141:2.25");
    earlier::deriveEarlierLines(applied);
    EXPECT_EQ(cell(applied, "item_149", Qt), "2.00");  // its source counts cut to a whole number
}

// The other funding is the total less the six named sources: CJB018 stays in it.
TEST(EarlierStatisticsDerived, OtherFundingKeepsTheEighthSource)
{
    Report r = reportOf({"g|CJB01", "h|CJB011", "i|CJB012", "j|CJB013", "k|CJB014", "l|CJB018", "m|CJB019"});
    // columns: hj dlkyjg dzyx qy kyzzqy yljg qt
    setRow(r, "g", {"20", "8", "5", "4", "3", "2", "1"});
    setRow(r, "h", {"6", "2", "2", "1", "1", "1", "0"});
    setRow(r, "k", {"4", "1", "1", "2", "1", "0", "0"});
    setRow(r, "l", {"3", "3", "", "", "", "", ""});
    setRow(r, "m", {"5", "5", "", "", "", "", ""});
    earlier::deriveEarlierLines(r);
    EXPECT_EQ(rowOf(r, "i"), "10.00 5.00 2.00 1.00 1.00 1.00 1.00");
}

// 地方投入 is tallied like every other source, fraction included, into the
// unit column, 合计 and 其中 alike, and made whole with the report: cutting
// the unit column's share alone would leave 企业 below its 其中.
TEST(EarlierStatisticsTally, LocalFundingKeepsItsFractionLikeEverySource)
{
    Report r = reportOf({"cgzs", "item_141", "item_142", "item_149"});
    const struct {
        const char* unitType;
        const char* converted;
        const char* amount;
    } records[] = {{"3", "1", "1234.56"}, {"3", "1", "0.6"}, {"1", "", "2.75"}};
    for (const auto& rec : records) {
        StatRecord s;
        s.item_62 = rec.unitType;
        s.item_163 = rec.converted;
        s.item_141 = dec(rec.amount);
        s.item_142 = dec(rec.amount);
        earlier::tallyEarlierRecord(r, s, 2031);
    }
    // columns: hj dlkyjg dzyx qy kyzzqy yljg qt
    EXPECT_EQ(rowOf(r, "item_142"), "1237.91 2.75 null 1235.16 1235.16 null null");
    earlier::deriveEarlierLines(r);
    makeWhole(r);
    EXPECT_EQ(rowOf(r, "item_142"), "1238.00 3.00 null 1235.00 1235.00 null null");
    EXPECT_EQ(rowOf(r, "item_142"), rowOf(r, "item_141"));
}
