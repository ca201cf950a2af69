/*
 * Builds small reports from tally keys, shows their cells as text, and checks a report against
 * SQL. SetUp fills the register with records computed from the index i alone, so the generated
 * rows are the same in every run. recount() adds up those rows with a query of its own and rounds
 * the sums, and expectRecounts() compares them with the report's lines column by column.
 */
#include "support/statistics_support.h"

#include <gtest/gtest.h>

#include "runtime/db/transaction.h"
#include "shared/install.h"

namespace tovu::test {

using namespace stats;

Decimal dec(const char* s) { return *Decimal::parse(s); }

Report reportOf(std::initializer_list<const char*> keys)
{
    std::vector<ReportLine> lines;
    int n = 0;
    for (std::string k : keys) {
        ReportLine l;
        l.xh = std::to_string(++n);
        // "12|05" gives tjtj "12" and bh "05"; without a bar substr takes the whole key and bh is
        // passed on empty.
        const auto bar = k.find('|');
        l.tjtj = k.substr(0, bar);
        l.bh = bar == std::string::npos ? "" : k.substr(bar + 1);
        lines.push_back(l);
    }
    return Report(std::move(lines));
}

std::string cell(Report& r, const char* key, Col c)
{
    ReportLine* l = r.find(key);
    if (!l) return "no line";
    return l->cells[c] ? l->cells[c]->toString() : "null";
}

// The key has to be in the report, with no more cells given than there are columns. A shorter list
// leaves the remaining columns as they were.
void setRow(Report& r, const char* key, std::initializer_list<const char*> cells)
{
    ReportLine* l = r.find(key);
    int c = 0;
    for (const char* v : cells) {
        l->cells[c] = *v ? Amount(dec(v)) : Amount();
        ++c;
    }
}

// A key without a line gives "no line" once for each column.
std::string rowOf(Report& r, const char* key)
{
    std::string out;
    for (int c = 0; c < kColumnCount; ++c) out += (c ? " " : "") + cell(r, key, static_cast<Col>(c));
    return out;
}

std::string cellsOf(const ReportLine& l)
{
    std::string out;
    for (const auto& c : l.cells) out += (c ? c->toString() : std::string("-")) + " ";
    return out;
}

// An inner join: a record with three persons comes three times, one without persons not at all.
const std::string StatisticsYearDbTest::kPersons =
    "tovu t JOIN cgwcr c ON c.item_4 = t.item_4 AND c.item_dqdm = t.item_dqdm";
const std::string StatisticsYearDbTest::kPatents =
    "tovu t JOIN zlqk z ON z.item_4 = t.item_4 AND z.item_dqdm = t.item_dqdm";


void StatisticsYearDbTest::SetUp()
{
    DbTest::SetUp();
    // A skip or a failed ASSERT in the base SetUp returns only from that method, so this one has
    // to look for itself before it uses the database.
    if (IsSkipped() || HasFatalFailure()) return;
    std::string err;
    ASSERT_TRUE(createRegister(db(), true, &err)) << err;
    // The lists are walked with different lengths and offsets, so that their values meet in
    // changing combinations; nullptr is stored as null.
    const char* units[] = {"1", "2", "3", "4", "9", nullptr, "3", "3 "};
    const char* cats[] = {"1", "2", "3", nullptr, "1", "1"};
    const char* codes[] = {"1", "2", "3", "9", nullptr, "'", "5", "6"};
    const char* educations[] = {"1", "2", "3", "9"};
    const char* lists[] = {"1;3;", "12;", nullptr, "", "9;", "4;1;1;"};
    for (int i = 0; i < 60; ++i) {
        // i = 7 gives "2031100007"; recount() picks the year by the first four digits.
        const std::string item4 = "2031" + std::to_string(100000 + i);
        auto code = [&](int k) { const char* c = codes[(i + k) % 8]; return c ? Value(c) : Value(); };
        auto list = [&](int k) { const char* c = lists[(i + k) % 6]; return c ? Value(c) : Value(); };
        // i = 9 and k = 2 give 355.11; when i + k is a multiple of five the value is null. The
        // fractions put the rounding to the test.
        auto money = [&](int k) {
            return (i + k) % 5 == 0 ? Value()
                                    : Value(*Decimal::parse(std::to_string((i * 37 + k * 11) % 900) + "." +
                                                            std::to_string((i + k) % 100)));
        };
        const char* u = units[i % 8];
        const char* c = cats[i % 6];
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_3, item_62, item_163, item_cglb, item_21, "
                               "item_2, item_32, yyxg, item_51, item_141, item_142, item_148, item_149, item_162, "
                               "item_150, item_151_1, item_126, gjkjjh, gjkjjh_135) "
                               "VALUES (?, '370', 'x', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {Value(item4), u ? Value(u) : Value(), i % 3 ? Value("1") : Value("0"),
                                c ? Value(c) : Value(), code(0), code(1), code(2), list(0), list(1), money(1),
                                money(2), money(3), money(4), money(5), money(6), money(7),
                                i % 4 ? Value("0" + std::to_string(i % 4 + 1)) : Value("01"), code(3), code(4)}),
                  0)
            << db().sqlErrText();
        // i = 7 gets three persons and one patent, numbered from 1; i = 12 gets neither, so both
        // joins leave it out.
        for (int p = 0; p < i % 4; ++p)
            ASSERT_EQ(db().execute("INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_184, item_182, item_183) "
                                   "VALUES (?, '370', ?, ?, ?, ?)",
                                   {Value(item4), Value(p + 1), Value(educations[(i + p) % 4]),
                                    Value(std::to_string(1950 + i + p) + ".01"), Value(p % 2 ? "a" : "2")}),
                      0)
                << db().sqlErrText();
        for (int p = 0; p < i % 3; ++p)
            ASSERT_EQ(db().execute("INSERT INTO zlqk (item_4, item_dqdm, item_no, patent_ty) VALUES (?, '370', ?, ?)",
                                   {Value(item4), Value(p + 1), code(p + 2)}),
                      0)
                << db().sqlErrText();
    }
    // Neighbouring years count nowhere.
    for (const char* other : {"2030999999", "2032000001"})
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_3, item_62, item_cglb) "
                               "VALUES (?, '370', 'x', '1', '1')",
                               {Value(other)}),
                  0);
    ASSERT_EQ(db().commit(), 0);
}

// cond is pasted in after AND, so a condition with OR needs brackets of its own. The first CASE
// yields the column number itself, with null and unknown unit codes in 6; the second marks the
// rows that count in Kyzzqy as well.
ReportLine StatisticsYearDbTest::recount(const std::string& from, const std::string& cond, const std::string& measure)
{
    ResultSet rs;
    EXPECT_EQ(db().query("SELECT CASE WHEN t.item_62 = '1' THEN 1 WHEN t.item_62 = '2' THEN 2 "
                         "WHEN t.item_62 = '3' THEN 3 WHEN t.item_62 = '4' THEN 5 ELSE 6 END, "
                         "CASE WHEN t.item_62 = '3' AND t.item_163 = '1' THEN 1 ELSE 0 END, " +
                             measure + " FROM " + from + " WHERE substr(t.item_4, 1, 4) = '" + recountYear +
                             "' AND " + cond +
                             " GROUP BY 1, 2",
                         {}, rs),
              0)
        << db().sqlErrText();
    ReportLine l;
    for (const auto& row : rs.rows) {
        // A sum over nothing but nulls is null in SQL and enters as zero.
        const Decimal m = row[2].toDecimal().value_or(Decimal{});
        addInto(&l, static_cast<Col>(*row[0].toLong()), m);
        if (*row[1].toLong() == 1) addInto(&l, Kyzzqy, m);
    }
    // The report holds whole numbers: each column's sum rounded half away
    // from zero, the total the sum of the rounded unit-type columns.
    if (!l.cells[Hj]) return l;
    Decimal total;
    for (int c = Dlkyjg; c < kColumnCount; ++c) {
        if (!l.cells[c]) continue;
        const std::int64_t cents = l.cells[c]->cents();
        // Integer division cuts towards zero, so the half takes the sign of the value: 1250 cents
        // give 13, 1249 give 12 and -1250 give -13.
        l.cells[c] = Decimal::fromInt((cents + (cents < 0 ? -50 : 50)) / 100);
        // Rows in Kyzzqy are already counted in their unit's column and would be added twice.
        if (c != Kyzzqy) total += *l.cells[c];
    }
    // Replaces the total of the unrounded sums: two columns of 0.50 give 1 + 1 = 2, not 1.
    l.cells[Hj] = total;
    return l;
}

void StatisticsYearDbTest::expectRecounts(Report& report, const std::vector<Recount>& lines)
{
    for (const Recount& c : lines) {
        const ReportLine* line = report.find(c.key);
        // A missing line ends the whole comparison, as there is nothing to read from; differing
        // cells are reported one by one and the loop goes on.
        ASSERT_NE(line, nullptr) << c.key;
        const ReportLine expected = recount(c.from, c.cond, c.measure);
        for (int col = 0; col < kColumnCount; ++col)
            EXPECT_EQ(line->value(static_cast<Col>(col)), expected.value(static_cast<Col>(col)))
                << c.key << " " << kColumnNames[col] << ": run " << cellsOf(*line) << " sql " << cellsOf(expected);
    }
}

}  // namespace tovu::test
