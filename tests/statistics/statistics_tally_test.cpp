// The tallies of the statistics run on small reports, record by record.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "statistics/statistics_run.h"
#include "support/statistics_support.h"

using namespace tovu;
using namespace tovu::stats;
using namespace tovu::test;

namespace {

// A category 1 record with unit type 2 and its other fields null, so a test sets just what it
// examines. When a tally is called directly with a Target, the Target picks the column and item_62
// plays no part.
StatRecord category1()
{
    StatRecord r;
    r.item_cglb = "1";
    r.item_62 = "2";
    return r;
}

}  // namespace

TEST(StatisticsTally, UnitColumnAndConvertedEnterprise)
{
    // item_163 matters for unit type 3 alone: "1" next to type 1 or 4 does not mark a converted
    // enterprise. Codes are compared exactly, so "3 " with its trailing blank falls to Qt, as
    // null, empty and unlisted codes do.
    struct Case { Text item62, item163; Col col; bool converted; };
    const Case cases[] = {{"1", "1", Dlkyjg, false}, {"2", {}, Dzyx, false}, {"3", "1", Qy, true},
                          {"3", "0", Qy, false},     {"3", {}, Qy, false},   {"4", "1", Yljg, false},
                          {"9", {}, Qt, false},      {"", {}, Qt, false},    {{}, {}, Qt, false},
                          {"3 ", "1", Qt, false}};
    for (const auto& c : cases) {
        const auto [col, conv] = unitColumn(c.item62, c.item163);
        EXPECT_EQ(col, c.col) << c.item62.value_or("null");
        EXPECT_EQ(conv, c.converted) << c.item62.value_or("null");
    }
}

TEST(StatisticsTally, ConvertedEnterpriseCountsOnceInTotal)
{
    Report r = reportOf({"cgzs", "patent_ty=1", "missing-not"});
    StatRecord rec;
    rec.item_62 = "3";
    rec.item_163 = "1";
    // The two patents of type 1 give 2.00, so patents are counted one by one and not once per
    // record. Type 9 has no line in this report and is passed over.
    rec.patents = {Text("1"), Text("1"), Text("9")};
    tallyRecord(r, rec, 2026);
    EXPECT_EQ(cell(r, "cgzs", Hj), "1.00");
    EXPECT_EQ(cell(r, "cgzs", Kyzzqy), "1.00");
    EXPECT_EQ(cell(r, "patent_ty=1", Hj), "2.00");
    EXPECT_EQ(cell(r, "patent_ty=1", Qy), "2.00");
    EXPECT_EQ(cell(r, "patent_ty=1", Kyzzqy), "2.00");
    // A cell that nothing was added to stays null, which is distinct from 0.00.
    EXPECT_EQ(cell(r, "patent_ty=1", Dzyx), "null");
}

TEST(StatisticsTally, ClassificationKeys)
{
    Report r = reportOf({"cgzs", "item_21=5", "item_21=6", "item_51_3", "item_123=B", "item_123=HJ", "item_cglb=2",
                         "item_126=05", "item_126=19", "gjkjjh=HJ", "gjkjjh=03", "gjkjjh_135=2", "gjkjjh=99"});
    // The five records share this target, so their counts add up in the dzyx and hj cells and the
    // checks at the end see the sum of them.
    const Target t{r, Dzyx, false};
    StatRecord a;  // code 9 of a category-2 record, a standard, a source with blanks
    a.item_21 = "9";
    a.item_cglb = "2";
    a.item_51_3 = Decimal::fromInt(3);
    a.item_123 = "B";
    // The source is read without its leading blank and by its first two characters, so " 0512"
    // counts as 05.
    a.item_126 = " 0512";
    tallyClassification(a, t);
    StatRecord b;  // code 9 of category 1, a source without a line, a quote in a code
    b.item_21 = "9";
    b.item_cglb = "1";
    b.item_123 = "C";
    b.item_126 = "0'";
    tallyClassification(b, t);
    StatRecord c;  // the national plan: by the newer list, then the fallback
    c.item_126 = "01";
    // 77 has no line, so the record is counted by its gjkjjh_135 code 2 instead. The next record
    // names no plan at all and goes to gjkjjh=99. Both count in gjkjjh=HJ, which therefore reads
    // 2.00.
    c.gjkjjh = "77";
    c.gjkjjh_135 = "2";
    tallyClassification(c, t);
    StatRecord d;
    d.item_126 = "01";
    tallyClassification(d, t);
    StatRecord e;  // no source at all
    e.item_126 = "   ";
    tallyClassification(e, t);

    EXPECT_EQ(cell(r, "item_21=5", Dzyx), "1.00");
    EXPECT_EQ(cell(r, "item_21=6", Dzyx), "1.00");
    EXPECT_EQ(cell(r, "item_51_3", Hj), "3.00");
    EXPECT_EQ(cell(r, "item_123=B", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_123=HJ", Hj), "2.00");  // C has no line, HJ still counts
    EXPECT_EQ(cell(r, "item_cglb=2", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_126=05", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_126=19", Hj), "2.00");  // "0'" falls back, blanks are no source
    EXPECT_EQ(cell(r, "gjkjjh=HJ", Hj), "2.00");
    EXPECT_EQ(cell(r, "gjkjjh_135=2", Hj), "1.00");
    EXPECT_EQ(cell(r, "gjkjjh=99", Hj), "1.00");
    EXPECT_EQ(cell(r, "gjkjjh=03", Hj), "null");
}

TEST(StatisticsTally, AmountsStayExactInEveryColumn)
{
    Report r = reportOf({"item_142", "item_141", "item_154", "jirgzj", "item_162", "item_150", "zwzhxyzsr_hj",
                         "item_151_1", "hzzhsr"});
    // With the converted flag set, each amount goes to three columns: hj, qy and kyzzqy. The loop
    // below expects the same figure in each.
    const Target t{r, Qy, true};
    StatRecord rec = category1();
    // tallyFunding runs once and tallyIncome twice, so the same 12.75 ends as 12.75 in item_142
    // and as 25.50 in item_154. The negative jirgzj is added as it stands: twice -3.5 is -7.00.
    // Fractions survive here because rounding to whole numbers is a separate step, makeWhole.
    rec.item_142 = dec("12.75");
    rec.item_154 = dec("12.75");
    rec.jirgzj = dec("-3.5");
    rec.item_162 = dec("0.45");
    rec.item_151_1 = dec("0.1");
    tallyFunding(rec, t);
    tallyIncome(rec, t);
    tallyIncome(rec, t);  // twice: 0.1 + 0.1 is exactly 0.2
    for (Col c : {Hj, Qy, Kyzzqy}) {
        EXPECT_EQ(cell(r, "item_142", c), "12.75");
        EXPECT_EQ(cell(r, "item_154", c), "25.50");
        EXPECT_EQ(cell(r, "jirgzj", c), "-7.00");
        EXPECT_EQ(cell(r, "item_162", c), "0.90");
        EXPECT_EQ(cell(r, "item_151_1", c), "0.20");
    }
    EXPECT_EQ(cell(r, "item_141", Hj), "null");     // a null amount is skipped
    EXPECT_EQ(cell(r, "item_150", Hj), "0.00");     // a null transfer income counts 0
    EXPECT_EQ(cell(r, "hzzhsr", Hj), "0.00");
    EXPECT_EQ(cell(r, "zwzhxyzsr_hj", Hj), "2.00");  // one income test met, twice
}

TEST(StatisticsTally, CategoryOneCodesAndReasons)
{
    Report r = reportOf({"item_125=05", "item_124_1=12", "item_32=3", "item_32=2", "item_32_1=2", "item_32_1=1",
                         "tyyyfl=3", "item_125_1=2 "});
    const Target t{r, Dzyx, false};
    // item_32 is left null on purpose and has to count in item_32=3.
    StatRecord a = category1();  // null status counts as not applied, reason by its first code
    a.item_125 = "05;12;";
    a.item_124_1 = "12;";
    // Only the first code of the list counts. Both 2 and 1 have a line in this report, yet
    // item_32_1=1 must stay null.
    a.item_32_1 = "2;1;";
    a.item_125_1 = "2";  // the template line has a trailing blank: no match
    tallyCategoryOneCodes(a, t);
    StatRecord b = category1();  // stopped: its reason of stopping only
    b.item_32 = "2";
    // With status 2 this reason is passed over and tyyyfl is counted instead. Were it counted,
    // item_32_1=1 would read 1.00.
    b.item_32_1 = "1;";
    b.tyyyfl = "3";
    tallyCategoryOneCodes(b, t);
    EXPECT_EQ(cell(r, "item_125=05", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_124_1=12", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_32=3", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_32=2", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_32_1=2", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_32_1=1", Hj), "null");
    EXPECT_EQ(cell(r, "tyyyfl=3", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_125_1=2 ", Hj), "null");
}

TEST(StatisticsTally, MultiChoiceCodes)
{
    Report r = reportOf({"item_161=HJ", "item_161=1", "item_161=6", "item_161=7", "yyxg=1", "yyxg=2", "yyxg=4",
                         "zytj=9", "zhjlbc=2", "yfryzt="});
    const Target t{r, Dzyx, false};
    StatRecord a = category1();
    a.item_32 = "1";
    // Two amounts are set, but item_161=HJ counts the record once and not once per amount.
    a.item_153 = dec("0.5");
    a.item_150 = dec("3");
    a.item_161 = "1;7;";
    // The field is searched character by character: "12;1;" holds 1 twice and 2 once, and both
    // lines read 1.00. The SQL recount of a whole run tests the same rule with LIKE '%1%'.
    a.yyxg = "12;1;";  // a code counts once, wherever its character stands
    // Code 4 has no line in this report and must not slip into zytj=9, which stays null.
    a.zytj = "4;";
    a.zhjlbc = "2";
    a.yfryzt = "";
    tallyMultiChoice(a, t);
    StatRecord b = category1();  // not applied: no total line, whatever the amounts
    b.item_32 = "4";
    b.item_150 = dec("100");
    tallyMultiChoice(b, t);
    EXPECT_EQ(cell(r, "item_161=HJ", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_161=1", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_161=6", Hj), "null");
    EXPECT_EQ(cell(r, "item_161=7", Hj), "1.00");
    EXPECT_EQ(cell(r, "yyxg=1", Hj), "1.00");
    EXPECT_EQ(cell(r, "yyxg=2", Hj), "1.00");
    EXPECT_EQ(cell(r, "yyxg=4", Hj), "null");
    EXPECT_EQ(cell(r, "zytj=9", Hj), "null");
    EXPECT_EQ(cell(r, "zhjlbc=2", Hj), "1.00");
    EXPECT_EQ(cell(r, "yfryzt=", Hj), "1.00");
}

TEST(StatisticsTally, AgeBands)
{
    // The age is the reference year less the birth year; the month plays no part. From 2020, 1985
    // gives 35 and band 1, 1984 gives 36 and band 2, 1974 gives 46 and band 3, 1964 gives 56 and
    // band 4, and 1954 gives 66 and band 5. A year after 2020, year 0000, or a text without four
    // leading digits has no band.
    const std::pair<Text, std::string> cases[] = {
        {"1985.06", "1"}, {"2021.01", ""}, {"1984.01", "2"}, {"1975.12", "2"}, {"1974", "3"}, {"1965", "3"},
        {"1964", "4"},    {"1955", "4"},   {"1954", "5"},    {"", ""},         {"19x5", ""},  {"0000.01", ""},
        {{}, ""},         {"2020.01", "1"}};
    for (const auto& [birth, band] : cases) EXPECT_EQ(ageBand(birth, 2020), band) << birth.value_or("null");
}

TEST(StatisticsTally, PersonsPatentsAndForms)
{
    Report r = reportOf({"item_184=2", "item_182=1", "item_183=1", "item_183=2", "patent_ty=2", "item_51=3",
                         "item_51=9", "item_51=5"});
    StatRecord rec;
    rec.item_62 = "1";
    rec.item_cglb = "1";
    rec.item_51 = "3;9;";
    // Each person lists item_184, the birth month and item_183, counted independently, so a
    // missing one does not drop the others. Births in 1990 and 1999 give ages 30 and 21, hence
    // 2.00 in band 1. Codes a and b count as item_183=1, while the plain 2 keeps its own line.
    rec.persons = {{"2", "1990.01", "a"}, {"2", {}, "b"}, {"2", "", "2"}, {{}, "1999", {}}};
    // The null patent type is skipped, which leaves 2.00 for type 2.
    rec.patents = {Text("2"), Text("2"), Text()};
    tallyPersonsAndPatents(rec, Target{r, Dlkyjg, false}, 2020);
    EXPECT_EQ(cell(r, "item_184=2", Dlkyjg), "3.00");
    EXPECT_EQ(cell(r, "item_182=1", Hj), "2.00");
    EXPECT_EQ(cell(r, "item_183=1", Hj), "2.00");
    EXPECT_EQ(cell(r, "item_183=2", Hj), "1.00");
    EXPECT_EQ(cell(r, "patent_ty=2", Hj), "2.00");
    EXPECT_EQ(cell(r, "item_51=3", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_51=9", Hj), "1.00");
    EXPECT_EQ(cell(r, "item_51=5", Hj), "null");

    // Categories 2 and 3 lose their forms and standards, never their persons.
    Report r2 = reportOf({"cgzs", "item_51=3", "item_184=2", "item_123=B", "item_123=HJ", "item_2=1"});
    StatRecord soft = rec;
    soft.item_cglb = "2";
    soft.item_123 = "B";
    soft.item_2 = "1";
    // The exclusion by category is reached through tallyRecord: called directly in
    // ClassificationKeys, tallyClassification did count item_123 of a category 2 record. Code that
    // calls the single tallies must not expect them to leave such records out.
    tallyRecord(r2, soft, 2020);
    EXPECT_EQ(cell(r2, "item_51=3", Hj), "null");
    EXPECT_EQ(cell(r2, "item_123=HJ", Hj), "null");
    EXPECT_EQ(cell(r2, "item_2=1", Hj), "null");
    EXPECT_EQ(cell(r2, "item_184=2", Hj), "3.00");
}

TEST(StatisticsDerived, TotalLines)
{
    // An entry may carry a line code after the bar, as in "l|XLTZ09"; setRow and cell then use the
    // key in front of it.
    Report r = reportOf({"patent_ty=1", "patent_ty=3", "item_51=3", "item_51=5", "item_51=HJ", "item_141", "item_148",
                         "item_149", "l|XLTZ09", "m|LTZ10"});
    // columns: hj dlkyjg dzyx qy kyzzqy yljg qt
    setRow(r, "patent_ty=1", {"4", "1", "1", "1", "1", "1", ""});
    setRow(r, "patent_ty=3", {"1", "", "", "1", "", "", ""});
    setRow(r, "item_51=3", {"5", "5", "", "", "", "", ""});
    setRow(r, "item_51=5", {"7", "7", "", "", "", "", ""});
    // The total starts from figures that must be replaced and not added to. The hj cell becomes 4
    // + 1 + 5 = 10 from the two patent lines and item_51=3; the 7 under item_51=5 stays out.
    setRow(r, "item_51=HJ", {"99", "99", "99", "99", "99", "99", "99"});
    setRow(r, "item_141", {"2.5", "2.5", "", "", "", "", ""});
    setRow(r, "item_148", {"0.25", "", "", "0.25", "0.25", "", ""});
    setRow(r, "item_149", {"50", "50", "", "", "", "", ""});
    setRow(r, "l", {"99", "1", "2", "3", "9", "4", "5.5"});
    setRow(r, "m", {"99", "1", "", "", "", "", ""});
    deriveIpTotal(r);
    deriveFundingTotal(r);
    deriveUnitTypeTotals(r);
    EXPECT_EQ(rowOf(r, "item_51=HJ"), "10.00 6.00 1.00 2.00 1.00 1.00 0.00");
    // Source cells count cut toward zero to whole numbers.
    EXPECT_EQ(rowOf(r, "item_149"), "2.00 2.00 0.00 0.00 0.00 0.00 0.00");
    // The hj of 99 is rebuilt from the unit types as 1 + 2 + 3 + 4 + 5.5, with the half cut off,
    // giving 15. kyzzqy's 9 is left out because it is part of qy. Line m, with another line code,
    // keeps its 99.
    EXPECT_EQ(rowOf(r, "l"), "15.00 1.00 2.00 3.00 9.00 4.00 5.50");
    EXPECT_EQ(cell(r, "m", Hj), "99.00");
}

TEST(StatisticsDerived, BalancingLines)
{
    Report r = reportOf({"a|CRY011", "b|CRY012", "c|CRY021", "d|CRY022", "e|CRY020", "f|CRY036", "g|CJB01",
                         "h|CJB011", "i|CJB012", "j|CJB013", "k|CJB019", "l|CLB01", "m|CSP01", "n|CSP03", "o|CSP06",
                         "p|CJD03", "q|CJD01", "r|CJD02", "s|CRY031"});
    setRow(r, "a", {"10", "10", "", "", "", "", ""});
    setRow(r, "b", {"20", "", "20", "", "", "", ""});
    setRow(r, "c", {"77", "", "", "", "", "", ""});
    setRow(r, "d", {"12", "", "12", "", "", "", ""});
    setRow(r, "e", {"8", "8", "", "", "", "", ""});
    setRow(r, "s", {"40", "", "", "", "", "", ""});
    setRow(r, "g", {"10", "4", "3", "2", "1", "1", "0"});
    setRow(r, "h", {"3", "1", "1", "1", "0", "0", "0"});
    setRow(r, "j", {"2", "1", "0", "1", "1", "0", "0"});
    setRow(r, "k", {"100", "", "", "", "", "", ""});
    setRow(r, "l", {"20.5", "", "", "", "", "", ""});
    setRow(r, "m", {"6", "", "", "", "", "", ""});
    setRow(r, "n", {"9.25", "", "", "", "", "", ""});
    setRow(r, "q", {"12", "", "", "", "", "", ""});
    setRow(r, "r", {"3", "", "", "", "", "", ""});
    deriveCry(r);
    deriveCjb012(r);
    deriveCspCjd(r);
    // CRY021 is CRY011 + CRY012 - CRY020 - CRY022, here 10 + 20 - 8 - 12 = 10, and replaces the 77
    // it held. It is worked out column by column, so dlkyjg gives 10 - 8 = 2.
    EXPECT_EQ(rowOf(r, "c"), "10.00 2.00 8.00 0.00 0.00 0.00 0.00");
    // CRY036 is CRY011 + CRY012 - CRY031, here 30 - 40. A negative remainder is kept and not
    // raised to zero.
    EXPECT_EQ(rowOf(r, "f"), "-10.00 10.00 20.00 0.00 0.00 0.00 0.00");  // more counted than the total
    // CJB012 is CJB01 less CJB011 and CJB013, 10 - 3 - 2 = 5. The 100 in CJB019 is not subtracted.
    EXPECT_EQ(rowOf(r, "i"), "5.00 2.00 2.00 0.00 0.00 1.00 0.00");
    // CSP06 is CLB01 less CSP01 and CSP03, 20 - 6 - 9 = 5. CJD03 in the next check takes CJD01 and
    // CJD02 from the same total, 20 - 12 - 3 = 5.
    EXPECT_EQ(cell(r, "o", Hj), "5.00");  // 20.5 counts 20, 9.25 counts 9
    EXPECT_EQ(cell(r, "p", Hj), "5.00");

    // Without a total line the remainder is the negated parts; without parts
    // the balancing line keeps what it held.
    Report r2 = reportOf({"i|CJB012", "h|CJB011", "o|CSP06", "p|CJD03", "l|CLB01"});
    setRow(r2, "h", {"3", "", "", "", "", "", ""});
    setRow(r2, "p", {"7", "", "", "", "", "", ""});
    setRow(r2, "l", {"9", "", "", "", "", "", ""});
    // deriveAll has to cope with a report that lacks most of the lines it works on. CJB012 becomes
    // 0 - 3, while CSP06 and CJD03 have a total of 9 but no parts and are left alone.
    deriveAll(r2);
    EXPECT_EQ(cell(r2, "i", Hj), "-3.00");
    EXPECT_EQ(cell(r2, "o", Hj), "null");
    EXPECT_EQ(cell(r2, "p", Hj), "7.00");
}

// The scan's exact sums become whole cells, half away from zero; a total that
// is the sum of its unit-type cells stays the sum of the rounded cells.
TEST(StatisticsDerived, CellsBecomeWholeNumbersBeforeTheDerivedLines)
{
    Report r = reportOf({"a", "b", "c"});
    // columns: hj dlkyjg dzyx qy kyzzqy yljg qt
    setRow(r, "a", {"1.3", "0.4", "0.4", "0.5", "0.5", "", ""});
    setRow(r, "b", {"-2.5", "-2.5", "", "", "", "", ""});
    setRow(r, "c", {"7.5", "0.4", "", "", "", "", ""});  // a total of its own, rounded alone
    makeWhole(r);
    // The hj of 1.3 equals 0.4 + 0.4 + 0.5, so it becomes the sum of the rounded cells, 0 + 0 + 1.
    // kyzzqy is rounded but not added, and null cells stay null.
    EXPECT_EQ(rowOf(r, "a"), "1.00 0.00 0.00 1.00 1.00 null null");
    EXPECT_EQ(rowOf(r, "b"), "-3.00 -3.00 null null null null null");
    // 7.5 is not the sum of its unit types, 0.4, so it is rounded by itself to 8 and does not
    // follow the rounded cells down to 0.
    EXPECT_EQ(rowOf(r, "c"), "8.00 0.00 null null null null null");
}
