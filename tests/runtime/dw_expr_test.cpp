/*
 * Compiles expression texts against one schema, evaluates them over three fixed rows and compares
 * values, result types or error reports with tables of expected results. Apart from the error
 * test, each test calls checkCases, which builds fresh rows, compiles a text and evaluates it at
 * the row its case names. Where state matters, a test makes its own Rows and sets the edit text or
 * reads the fetch counter. evaluate() gives a Value that may be null, while test() gives a plain
 * yes or no. Expected figures are worked out from the sample rows, so changing a cell there shifts
 * results in several tests.
 */
#include <gtest/gtest.h>

#include <set>

#include "runtime/dw/expr/expression.h"

using namespace tovu;
using namespace tovu::dw;

namespace {

// Rows in memory, with the DataWindow state the row functions read.
class Rows : public ExprContext {
public:
    explicit Rows(std::vector<std::vector<Value>> rows) : rows_(std::move(rows)) {}
    // Rows count from 1 and columns from 0, so value(1, 3) is n in the first row. Nothing checks
    // the range: row must lie between 1 and rowCount().
    const Value& value(long row, int col) const override
    {
        // Counts each cell fetched; the aggregate test relies on it to tell one scan from repeated
        // ones.
        ++reads;
        return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)];
    }
    long rowCount() const override { return static_cast<long>(rows_.size()); }
    long currentRow() const override { return 2; }
    bool isSelected(long row) const override { return selected.count(row) > 0; }
    // Two rows to a page: rows 1 and 2 give 1, row 3 gives (3 + 1) / 2 = 2. The fixed pageCount()
    // of 2 agrees with this only for three or four rows.
    long page(long row) const override { return (row + 1) / 2; }
    long pageCount() const override { return 2; }
    std::optional<std::string> editText() const override { return editing; }

    std::set<long> selected{2};
    // Left unset, gettext() evaluates to null; a test assigns it to play the text being entered.
    std::optional<std::string> editing;
    // Mutable because value() is const and still has to count.
    mutable long reads = 0;

private:
    std::vector<std::vector<Value>> rows_;
};

// The column order must match the cells of each row in sample(), since values are fetched by
// index. It also fixes the # numbers, which count from 1: #1 is name and #4 is n.
ExprSchema schema()
{
    ExprSchema s;
    s.columns = {{"name", ValueType::String}, {"code", ValueType::String}, {"amount", ValueType::Decimal},
                 {"n", ValueType::Long},      {"d", ValueType::Date},      {"nul", ValueType::String}};
    // Computed fields are kept as text. loop_a and loop_b refer to each other and bad names no
    // existing column, yet the schema stays usable: the error appears only when an expression
    // refers to such a field.
    s.computed = {{"total", "amount + n"},
                  {"flag", "if(code='1','√',' ')"},
                  {"share", "n / sum(n for all)"},
                  {"loop_a", "loop_b + 1"},
                  {"loop_b", "loop_a"},
                  {"bad", "nosuch + 1"}};
    return s;
}

// Takes hundredths, so dec(1250) is 12.50.
Value dec(std::int64_t cents) { return Value(Decimal::fromCents(cents)); }

// Row 2 has neither amount nor date, and nul is null in all three rows, which gives the null and
// aggregate cases their material. The n values 3, 10 and -2 add up to 11; the two amounts add up
// to 112.50.
Rows sample()
{
    return Rows({
        {Value("北京技术中心"), Value("1"), dec(1250), Value(3), Value(Date{2003, 5, 1}), Value()},
        {Value("abc"), Value("2"), Value(), Value(10), Value(), Value()},
        {Value("技术"), Value("1"), dec(10000), Value(-2), Value(Date{2010, 1, 31}), Value()},
    });
}

// Puts the type name before the text, so a failure message can tell apart values that print alike
// but differ in type.
std::string show(const Value& v) { return std::string(valueTypeName(v.type())) + " " + v.str("<null>"); }

struct Case {
    const char* expr;
    Value expected;
    // Cases that give no row are evaluated at the first one.
    long row = 1;
};

// A text that fails to compile ends this helper at once, skipping the remaining cases, though the
// calling test goes on. A wrong value is only recorded and the loop continues.
void checkCases(const std::vector<Case>& cases)
{
    Rows rows = sample();
    ExprSchema s = schema();
    for (const auto& c : cases) {
        ExprError err;
        auto e = Expression::compile(c.expr, s, &err);
        ASSERT_TRUE(e) << c.expr << ": " << err.what();
        Value got = e->evaluate(rows, c.row);
        // This is the C++ ==, under which an expected Value() has to equal a null result. The = of
        // the expression language behaves differently and yields null when a side is null.
        EXPECT_TRUE(got == c.expected) << c.expr << " at row " << c.row << ": got " << show(got) << ", expected "
                                       << show(c.expected);
    }
}

// Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64 and not 2 ^ 9 = 512. Unary minus binds
// tighter than ^, making -2 ^ 2 equal 4. Dividing whole numbers keeps the fraction, and dividing
// by zero gives null. In a string a tilde escapes quotes, itself, t and n; in '1~5' it stays as
// written.
TEST(DwExpr, OperatorsAndPrecedence)
{
    checkCases({
        {"1 + 2 * 3", Value(7)},
        {"(1 + 2) * 3", Value(9)},
        {"10 - 4 - 3", Value(3)},
        {"2 ^ 3 ^ 2", Value(64.0)},
        {"-2 ^ 2", Value(4.0)},
        {"2 * 3 ^ 2", Value(18.0)},
        {"7 / 2", Value(3.5)},
        {"1 / 0", Value()},
        {"1.5 + 1", dec(250)},
        {"- n + 1", Value(-2)},
        {"n * 2 + 1", Value(7)},
        {"'a' + 'b'", Value("ab")},
        {"'第 ' + 2 + ' 页'", Value("第 2 页")},
        {"name + code", Value("北京技术中心1")},
        {"1 = 1 and 2 > 3 or 1 < 2", Value(true)},
        {"1 = 1 and (2 > 3 or 1 > 2)", Value(false)},
        {"not 1 = 2", Value(true)},
        {"not (1 = 1 or 1 = 2)", Value(false)},
        {"1 <> 2 AND 1 != 2 And 2 >= 2 and 1 <= 1", Value(true)},
        {"2 <= 1", Value(false)},
        {"true and not false", Value(true)},
        {"'abc' < 'abd'", Value(true)},
        {"amount > 10 and amount = 12.5", Value(true)},
        {"#4 = n and CODE = '1' and Code = \"1\"", Value(true)},
        {"d >= date('2003.05.01')", Value(true)},
        {"d > date(\"2003-05-02\")", Value(false)},
        {"mid(name, 1, 4) >= '北京'", Value(true)},
        {"code = 1", Value(true)},
        {"'it~'s' + \"say ~\"hi~\"\"", Value("it'ssay \"hi\"")},
        {"'a~~b' + '~t' + '~n' + '1~5'", Value("a~b\t\n1~5")},
        {"\"it's\"", Value("it's")},
    });
}

// Logic has three values: null or true is true, null and false is false, but null and true stays
// null. A list containing null can confirm a match but not rule one out, so 'a' in ('b', nul) is
// null. if() takes its last argument when the condition is null.
TEST(DwExpr, NullRules)
{
    checkCases({
        {"nul = 'x'", Value()},
        {"nul <> 'x'", Value()},
        {"nul + 'x'", Value()},
        {"amount + 1", Value(), 2},
        {"-amount", Value(), 2},
        {"nul = 'x' or 1 = 1", Value(true)},
        {"nul = 'x' and 1 = 2", Value(false)},
        {"nul = 'x' and 1 = 1", Value()},
        {"not (nul = 'x')", Value()},
        {"isnull(nul) and not isnull(name)", Value(true)},
        {"if(nul = 'x', 'yes', 'no')", Value("no")},
        {"len(nul)", Value()},
        {"pos(nul, 'a')", Value()},
        {"mid(name, nul)", Value()},
        {"nul in ('a', 'b')", Value()},
        {"'a' in ('b', nul)", Value()},
        {"'a' in ('a', nul)", Value(true)},
        {"'a' not in ('b', nul)", Value()},
        {"nul between 'a' and 'z'", Value()},
        {"nul like '%'", Value()},
        // Row 0 is the header: every column reads as null.
        {"if(code = '.', 0, 1)", Value(1), 0},
    });

    // A null condition is false for Find and Filter.
    Rows rows = sample();
    auto e = Expression::compileOrThrow("nul = 'x'", schema());
    EXPECT_FALSE(e.test(rows, 1));
    // Negating null gives null again, so this row fails the condition and its negation alike.
    // Turning null into false before applying not would let the row through here.
    auto notNull = Expression::compileOrThrow("not (nul = 'x')", schema());
    EXPECT_FALSE(notNull.test(rows, 1));
}

// A Chinese character counts as two, as its bytes do in GBK: len('北京abc') is 2 * 2 + 3 = 7. A cut
// through the middle of a character drops the half. In 'ab北京cd' the character 北 fills positions 3
// and 4, so mid from 4 starts with 京; fill('北', 5) likewise stops after two characters, at length
// 4.
TEST(DwExpr, GbkLengthsAndPositions)
{
    checkCases({
        {"len('北京abc')", Value(7)},
        {"len(name)", Value(12)},
        {"len('')", Value(0)},
        {"left('北京abc', 3)", Value("北")},
        {"right('ab北京', 4)", Value("北京")},
        {"mid('ab北京cd', 3, 2)", Value("北")},
        {"mid('ab北京cd', 4)", Value("京cd")},
        {"mid('ab北京cd', 3, -1)", Value("")},
        {"pos('北京技术', '技术')", Value(5)},
        {"pos(name, '中心')", Value(9)},
        {"pos('abcabc', 'c', 4)", Value(6)},
        {"pos('abc', '')", Value(0)},
        {"pos(lower(#1), \"abc\") > 0", Value(true), 2},
        {"upper('ab技c') + lower('XY')", Value("AB技Cxy")},
        {"replace('北京abc', 5, 1, 'X')", Value("北京Xbc")},
        {"fill('北', 5) + '|' + space(3) + '|'", Value("北北|   |")},
        {"trim('  a b  ') + '|' + ltrim('  a ') + '|' + rtrim(' a  ') + '|'", Value("a b|a | a|")},
    });
}

// Unlike the length functions, _ takes one whole character, so '北_' matches '北京' and '北__' does
// not. The pattern must cover the entire text and case counts. 'abcb' like '%b' needs the matcher
// to try again after the first b, which is not at the end.
TEST(DwExpr, Like)
{
    checkCases({
        {"'北京技术中心' like '%技术%'", Value(true)},
        {"name like '%技术%'", Value(false), 2},
        {"name not like '%技术%'", Value(true), 2},
        {"'北京' like '北_'", Value(true)},
        {"'北京' like '北__'", Value(false)},
        {"'北京' like '_京'", Value(true)},
        {"'abc' like 'ABC'", Value(false)},
        {"'abc' like 'abc'", Value(true)},
        {"'abcd' like 'abc'", Value(false)},
        {"'abc' like 'a%'", Value(true)},
        {"'abc' like 'b%'", Value(false)},
        {"'abc' like '%c'", Value(true)},
        {"'abcb' like '%b'", Value(true)},
        {"'abc' like '%'", Value(true)},
        {"'' like '%'", Value(true)},
        {"'' like '_'", Value(false)},
        {"'' like ''", Value(true)},
        {"'abc' like 'a_c'", Value(true)},
        {"'abc' like '%b_'", Value(true)},
        {"'aXbXc' like 'a%b%c'", Value(true)},
        {"'ab' like 'a%%b'", Value(true)},
        {"'ba' like '%a%b%'", Value(false)},
        {"'a北京b' like 'a%京_'", Value(true)},
        {"'x1y' like '%' + code + '%'", Value(true)},
        {"'x2y' like '%' + code + '_'", Value(false)},
        {"upper(name) like '%ABC%'", Value(true), 2},
        {"n like '1%'", Value(true), 2},
    });
}

// Both bounds belong to the range. The first and after between closes the range and a later one is
// the logical operator: at row 1, n between 1 and 5 and code = '2' is true and false.
TEST(DwExpr, InAndBetween)
{
    checkCases({
        {"code in ('1', '3')", Value(true)},
        {"code not in ('1', '3')", Value(false)},
        {"n in (1, 2, 3)", Value(true)},
        {"n in (1, 2)", Value(false)},
        {"n between 1 and 5", Value(true)},
        {"n between 3 and 3", Value(true)},
        {"n not between 1 and 5", Value(false)},
        {"n between 1 and 5 and code = '2'", Value(false)},
        {"amount between 10 and 20", Value(true)},
        {"d between date('2003-01-01') and date('2003-12-31')", Value(true)},
    });
}

// Halves round away from zero (2.5 to 3, -2.5 to -3), truncate cuts towards zero, and mod takes
// the sign of its first argument. Text that is no number converts to 0, so integer('12.7') +
// long('abc') is 12. Impossible dates give null. The mod of the lowest 64-bit integer by -1 must
// be 0, although the plain C++ % overflows on that pair. rgb adds 192 + 192 * 256 + 192 * 65536 =
// 12632256.
TEST(DwExpr, Functions)
{
    checkCases({
        {"string(12.5)", Value("12.5")},
        {"string(amount, '#,##0.00')", Value("12.50")},
        {"string(1234567, '#,##0')", Value("1,234,567")},
        {"string(d, 'yyyy.mm.dd')", Value("2003.05.01")},
        {"string(d)", Value("2003-05-01")},
        {"number('12.5') * 2", Value(25.0)},
        {"integer('12.7') + long('abc')", Value(12)},
        {"dec('1.235')", dec(124)},
        {"real('2.5')", Value(2.5)},
        {"year(d) * 10000 + month(d) * 100 + day(d)", Value(20030501)},
        {"year('2010-01-31')", Value(2010)},
        {"date('2003-02-30')", Value()},
        {"date(2003, 2, 28)", Value(Date{2003, 2, 28})},
        {"date(2003, 2, 29)", Value()},
        {"isdate('2003.05.01') and not isdate('x') and isdate(d)", Value(true)},
        {"isnumber('12.5') and not isnumber('1a')", Value(true)},
        {"abs(-3)", Value(3)},
        {"abs(-2.5)", dec(250)},
        {"round(2.5, 0)", dec(300)},
        {"round(-2.5, 0)", dec(-300)},
        {"round(12.34, 1)", dec(1230)},
        {"truncate(12.39, 1)", dec(1230)},
        {"truncate(-12.39, 0)", dec(-1200)},
        {"round(1250, -2)", Value(1300)},
        {"round(number('2.5'), 0)", Value(3.0)},
        {"mod(7, 3)", Value(1)},
        {"mod(-7, 3)", Value(-1)},
        {"mod(7, 0)", Value()},
        {"mod(7.5, 2)", dec(150)},
        {"mod(-9223372036854775807 - 1, -1)", Value(0)},
        // Past the range: null, never a wrapped figure.
        {"9223372036854775807 + 1", Value()},
        {"-(-9223372036854775807 - 1)", Value()},
        {"round(9223372036854775807, -1)", Value()},
        {"9000000000000000.00 * 2", Value()},
        {"len(space(100000000))", Value()},
        {"rgb(192, 192, 192)", Value(12632256)},
        {"if(code = '1', '√', ' ')", Value("√")},
        {"if(code = '1', '√', ' ')", Value(" "), 2},
        {"if(1 = 1, 1, 'x')", Value(1)},
        {"today() = today() and year(today()) > 2000", Value(true)},
        {"isnull(now())", Value(false)},
    });
}

// getrow() follows the row being evaluated, while currentrow() stays at the 2 that Rows reports.
TEST(DwExpr, RowFunctions)
{
    checkCases({
        {"getrow()", Value(3), 3},
        {"rowcount()", Value(3)},
        {"currentrow()", Value(2)},
        {"isselected()", Value(true), 2},
        {"IsSelected ( ) ", Value(false), 1},
        {"'第 ' + page() + ' 页，共 ' + pageCount() + '页'", Value("第 2 页，共 2页"), 3},
        {"isnull(gettext())", Value(true)},
    });

    // A validation rule reads the text being entered.
    Rows rows = sample();
    // Compiled once and tested against three texts, so gettext() has to be read at each test. "42"
    // is a number outside 1 to 12, and "七" already fails isnumber.
    auto rule = Expression::compileOrThrow("isnumber(gettext()) and integer(gettext()) between 1 and 12", schema());
    rows.editing = "42";
    EXPECT_FALSE(rule.test(rows, 1));
    rows.editing = "7";
    EXPECT_TRUE(rule.test(rows, 1));
    rows.editing = "七";
    EXPECT_FALSE(rule.test(rows, 1));
}

// Nulls are skipped: the amounts give a count of 2 and a sum of 112.50. With nothing but nulls,
// sum is null and count is 0. Leaving out "for all" still covers all rows.
TEST(DwExpr, Aggregates)
{
    checkCases({
        {"sum(n for all)", Value(11)},
        {"sum(n)", Value(11)},
        {"sum(amount for all)", dec(11250)},
        {"count(amount for all)", Value(2)},
        {"avg(n for all)", Value(11.0 / 3.0)},
        {"max(n for all) + min(n for all)", Value(8)},
        {"min(name for all)", Value("abc")},
        {"max(d for all)", Value(Date{2010, 1, 31})},
        {"n / sum(n for all)", Value(10.0 / 11.0), 2},
        {"sum(nul for all)", Value()},
        {"count(nul for all)", Value(0)},
        {"sum(if(code = '1', 1, 0) for all)", Value(2)},
        {"share", Value(3.0 / 11.0)},
    });

    // An evaluator computes an aggregate once for its whole scan.
    Rows rows = sample();
    auto e = Expression::compileOrThrow("n = max(n for all)", schema());
    ASSERT_TRUE(e.hasAggregates());
    ExprEvaluator ev(e, rows);
    std::vector<long> kept;
    for (long r = 1; r <= rows.rowCount(); ++r)
        if (ev.test(r)) kept.push_back(r);
    EXPECT_EQ(kept, std::vector<long>{2});
    // Three reads for the single pass of max and one read of n per row. Working out max again for
    // each row would take 3 * (3 + 1) = 12.
    EXPECT_EQ(rows.reads, 3 + 3);
}

TEST(DwExpr, ComputedFieldsAndTypes)
{
    checkCases({
        {"total", dec(1550)},
        {"flag + total", Value("√15.5")},
    });

    ExprSchema s = schema();
    struct TypeCase {
        const char* expr;
        ExprType type;
    };
    // Types come from the compiled expression alone, with no rows at hand. An if() whose branches
    // differ in type can therefore only be Any.
    for (const auto& c : std::vector<TypeCase>{
             {"name", ExprType::String},
             {"#1", ExprType::String},
             {"amount", ExprType::Number},
             {"d", ExprType::Date},
             {"code = '1'", ExprType::Boolean},
             {"name like 'a%' or n in (1, 2)", ExprType::Boolean},
             {"'a' + n", ExprType::String},
             {"n + 1", ExprType::Number},
             {"if(code = '1', 1, 2)", ExprType::Number},
             {"if(code = '1', 1, 'x')", ExprType::Any},
             {"len(name)", ExprType::Number},
             {"today()", ExprType::Date},
             {"now()", ExprType::DateTime},
             {"string(n)", ExprType::String},
             {"max(d for all)", ExprType::Date},
             {"sum(n)", ExprType::Number},
             {"total", ExprType::Number},
             {"flag", ExprType::String},
         }) {
        auto e = Expression::compile(c.expr, s);
        ASSERT_TRUE(e) << c.expr;
        EXPECT_EQ(e->type(), c.type) << c.expr << ": " << exprTypeName(e->type());
    }
}

TEST(DwExpr, ErrorsNameWhatAndWhere)
{
    struct Bad {
        const char* expr;
        const char* message;  // a part of the message
        // Counts characters from 1, not bytes: in "'北京' = nosuch" the name starts at 8. An error
        // at the end of the text points one past its last character.
        int position;
    };
    ExprSchema s = schema();
    // Several cases fix which error wins. The stray quote in the tjtj text is reported at 18,
    // ahead of the unknown column at 1, so a malformed token anywhere comes before name lookup.
    // For n + bad, position 5 is where the field is used, while the position inside the field's
    // own text goes into the message.
    for (const auto& b : std::vector<Bad>{
             {"", "empty expression", 1},
             {"   ", "empty expression", 4},
             {"code = ", "unexpected end of expression", 8},
             {"nosuch = 1", "unknown column 'nosuch'", 1},
             {"'北京' = nosuch", "unknown column 'nosuch'", 8},
             {"code = 1 and foo(2)", "unknown function 'foo'", 14},
             {"mid(name)", "function 'mid' takes 2 to 3 arguments, given 1", 1},
             {"len(name, 2)", "function 'len' takes 1 argument, given 2", 1},
             {"today(1)", "function 'today' takes 0 arguments, given 1", 1},
             {"if(1 = 1, 2)", "function 'if' takes 3 arguments, given 2", 1},
             {"(code = '1'", "expected ')'", 12},
             {"code = '1')", "unexpected ')'", 11},
             {"code = 'abc", "unterminated string", 8},
             {"tjtj='item_21=a'b'", "unterminated string", 18},
             {"=1", "unexpected '='", 1},
             {"code = '1' code = '2'", "unexpected 'code'", 12},
             {"code = '1' and", "unexpected end of expression", 15},
             {"name and or n = 1", "unexpected 'or'", 10},
             {"POS(d,2003.05.01)>0", "malformed number", 7},
             {"12abc", "malformed number", 1},
             {"#0 = 1", "no column #0", 1},
             {"#7", "no column #7", 1},
             {"#99999999999999999999", "no column #99999999999999999999", 1},
             {"# = 1", "'#' must be followed by a column number", 1},
             {"sum(sum(n))", "aggregate 'sum' inside an aggregate", 5},
             {"sum(share)", "inside an aggregate", 5},
             {"sum(n for page)", "only 'for all' is supported", 11},
             {"count()", "function 'count' takes 1 argument, given 0", 1},
             {"1 = 2 = 3", "unexpected '='", 7},
             {"code @ 1", "unexpected character", 6},
             {"name = '北' ？", "unexpected character", 12},
             {"n between 1", "expected 'and' in between", 12},
             {"code in ()", "unexpected ')'", 10},
             {"code in ('1'", "expected ')'", 13},
             {"code like", "unexpected end of expression", 10},
             {"and", "unexpected 'and'", 1},
             {"pos(d, '2003') > 0", "function 'pos' takes text as argument 1, given a date", 1},
             {"mid(name, code = '1')", "function 'mid' takes a number as argument 2, given a boolean", 1},
             {"year(n)", "function 'year' takes a date as argument 1, given a number", 1},
             {"n + SUM(d)", "function 'sum' takes a number as argument 1, given a date", 5},
             {"loop_a", "computed field 'loop_a' refers to itself", 1},
             {"n + bad", "in computed field 'bad': unknown column 'nosuch' at position 1", 5},
         }) {
        ExprError err;
        EXPECT_FALSE(Expression::compile(b.expr, s, &err)) << b.expr;
        EXPECT_NE(err.message.find(b.message), std::string::npos) << b.expr << ": " << err.message;
        EXPECT_EQ(err.position, b.position) << b.expr << ": " << err.what();
    }

    // Nesting that would exhaust the stack is refused; ordinary depth is not.
    auto repeat = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += piece;
        return out;
    };
    // Covers four ways to nest: parentheses, not, unary minus and a long chain of or, which needs
    // no brackets to be refused.
    for (const std::string& deep : {repeat("(", 100000) + "1" + repeat(")", 100000), repeat("not ", 100000) + "n = 1",
                                     repeat("-", 100000) + "1", "n = 1" + repeat(" or n = 1", 100000)}) {
        ExprError err;
        EXPECT_FALSE(Expression::compile(deep, s, &err));
        EXPECT_EQ(err.message, "expression nested too deeply");
    }
    EXPECT_TRUE(Expression::compile(repeat("(", 150) + "n = 1" + repeat(")", 150), s));
    // A flat chain is allowed far more terms than the 150 brackets above, so a limit tightened for
    // one form must still admit the other.
    EXPECT_TRUE(Expression::compile("n = 1" + repeat(" or n = 1", 1500), s));

    ExprError err;
    Expression::compile("nosuch = 1", s, &err);
    // what() joins message and position, while message alone leaves the position out.
    EXPECT_EQ(err.what(), "unknown column 'nosuch' at position 1");
    EXPECT_EQ(err.token, "nosuch");
    EXPECT_THROW(Expression::compileOrThrow("code =", s), std::invalid_argument);
}

} // namespace
