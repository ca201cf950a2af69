/*
 * Builds the statistics report of one year by adding records to the lines of a template. runYear
 * copies the template into a Report, loads the year's persons, patents and records, and passes
 * each record to a tally function. The tally picks a column from the unit type and adds to the
 * lines whose key matches a field value. Once all records are in, cells are rounded to whole
 * numbers, and then the derivation overwrites total and balancing lines from other lines. That
 * order matters, because derived lines must be computed from finished, whole figures.
 */
#include "statistics/statistics_run.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"
#include "runtime/values/value.h"
#include "shared/functions.h"

namespace tovu::stats {

// The order is shared with the Col values and with the value columns that loadTemplate selects;
// change them together.
const std::array<const char*, kColumnCount> kColumnNames = {"hj", "dlkyjg", "dzyx", "qy", "kyzzqy", "yljg", "qt"};

namespace {

std::string s(const Text& t) { return t.value_or(std::string()); }
// A null text equals nothing, not even an empty string, so null codes fall through to the default
// branches of the callers.
bool is(const Text& t, std::string_view v) { return t && *t == v; }
std::string head(const std::string& v, std::size_t n) { return v.substr(0, std::min(n, v.size())); }

using Sums = std::array<Decimal, kColumnCount>;

// A cell as the derived lines read it: cut toward zero to a whole number,
// a null cell 0.
Decimal cellValue(const ReportLine& l, Col c) { return Decimal::fromInt(l.value(c).truncated()); }

void addLine(Sums& sums, const ReportLine& l)
{
    for (int c = 0; c < kColumnCount; ++c) sums[c] += cellValue(l, static_cast<Col>(c));
}

// Replaces all the value cells, nulls included, and so discards anything tallied there before. A
// null line is ignored, which lets a template leave out a derived line.
void setLine(ReportLine* l, const Sums& v)
{
    if (!l) return;
    for (int c = 0; c < kColumnCount; ++c) l->cells[c] = v[c];
}

// Sums of every line whose code `pick` accepts; false when none does.
template <class Pick>
bool sumCodes(const Report& r, Pick pick, Sums& sums)
{
    // Tells "no line matched" apart from "the matching lines add up to zero"; balance needs the
    // difference.
    bool any = false;
    for (const auto& l : r.lines())
        if (pick(l.bh)) {
            addLine(sums, l);
            any = true;
        }
    return any;
}

Sums difference(const Sums& a, const Sums& b)
{
    Sums d{};
    for (int c = 0; c < kColumnCount; ++c) d[c] = a[c] - b[c];
    return d;
}

bool contains(const std::string& bh, std::string_view part) { return bh.find(part) != std::string::npos; }

// The line code `bh` of a balancing line becomes `total` less the lines that
// `part` accepts, when there is at least one of them.
template <class Part>
void balance(Report& r, const Sums& total, Part part, std::string_view bh)
{
    Sums parts{};
    // Without an accepted line the balancing line keeps its tallied figures instead of taking the
    // whole total.
    if (sumCodes(r, part, parts)) setLine(r.findCode(bh), difference(total, parts));
}

// A missing line reads as zeros, so callers need no null check.
Sums lineValues(ReportLine* l)
{
    Sums v{};
    if (l) addLine(v, *l);
    return v;
}

}  // namespace

bool isYear(std::string_view y) { return isFourDigitYear(y); }

// The maps hold positions, not pointers, so they stay right when the report is moved. Keys and
// codes are indexed separately because tallies look lines up by key and derivations by code.
// Duplicates stay in the report, but lookups reach just the first.
Report::Report(std::vector<ReportLine> lines) : lines_(std::move(lines))
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        byKey_.emplace(lines_[i].tjtj, i);  // emplace keeps the first line of a key
        byCode_.emplace(lines_[i].bh, i);
    }
}

ReportLine* Report::find(std::string_view key)
{
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : &lines_[it->second];
}

ReportLine* Report::findCode(std::string_view bh)
{
    auto it = byCode_.find(bh);
    return it == byCode_.end() ? nullptr : &lines_[it->second];
}

// The total cell grows along with the unit column, except for Kyzzqy, whose amounts are already in
// Qy and would be counted twice. Callers must not pass Hj, as it would receive the amount in both
// steps. A null cell starts from 0.
void addInto(ReportLine* line, Col c, Decimal v)
{
    if (!line) return;
    if (c != Kyzzqy) line->cells[Hj] = line->value(Hj) + v;
    line->cells[c] = line->value(c) + v;
}

// The result says whether the template has a line for the key, so a caller can fall back to
// another line; otherwise an unknown key is dropped silently.
bool Target::tally(std::string_view key, Decimal v) const
{
    ReportLine* l = report.find(key);
    addTo(l, v);
    return l != nullptr;
}

// For a converted unit an amount of 10 adds 10 to Hj, 10 to Qy and 10 to Kyzzqy.
void Target::addTo(ReportLine* line, Decimal v) const
{
    if (!line) return;
    addInto(line, column, v);
    if (converted) addInto(line, Kyzzqy, v);
}

// The flag can be true for code "3" alone, which keeps Kyzzqy a subset of Qy. Null and unknown
// codes land in Qt, so every record gets a column.
std::pair<Col, bool> unitColumn(const Text& item62, const Text& item163)
{
    if (is(item62, "1")) return {Dlkyjg, false};
    if (is(item62, "2")) return {Dzyx, false};
    if (is(item62, "3")) return {Qy, is(item163, "1")};
    if (is(item62, "4")) return {Yljg, false};
    return {Qt, false};
}

// Uses the first four characters as the birth year and ignores the month and day. With currentYear
// 2010, "1975" gives 35 and band "1", while "1974" gives 36 and band "2". Null, short or non-digit
// text, year 0 and future years give an empty band, which the caller skips.
std::string ageBand(const Text& birth, int currentYear)
{
    if (!birth || birth->size() < 4) return {};
    int year = 0;
    for (int i = 0; i < 4; ++i) {
        const char ch = (*birth)[i];
        if (ch < '0' || ch > '9') return {};
        year = year * 10 + (ch - '0');
    }
    if (year == 0 || year > currentYear) return {};
    const int age = currentYear - year;
    return age <= 35 ? "1" : age <= 45 ? "2" : age <= 55 ? "3" : age <= 65 ? "4" : "5";
}

void tallyEvaluationForm(const StatRecord& r, const Target& t)
{
    if (is(r.item_21, "9"))
        t.tally(is(r.item_cglb, "1") ? "item_21=5" : "item_21=6");
    else
        t.tally("item_21=" + s(r.item_21));
    if (r.item_51_3) t.tally("item_51_3", *r.item_51_3);
}

void tallyClassification(const StatRecord& r, const Target& t)
{
    tallyEvaluationForm(r, t);
    const std::string std123 = s(r.item_123);
    // The empty test is needed because a search for an empty string succeeds at position 0.
    // Records of category 2 or 3 arrive here with item_123 already blanked and so are left out.
    if (!std123.empty() && std::string_view("A;B;C;D;E;").find(std123) != std::string_view::npos) {
        t.tally("item_123=" + std123);
        t.tally("item_123=HJ");
    }
    t.tally("item_cglb=" + s(r.item_cglb));

    std::string source = text::trim(s(r.item_126));
    // Blank sources count as "19", and so do codes without a line below. The cut to two characters
    // makes "0312" count under "03".
    if (source.empty()) source = "19";
    source = head(source, 2);
    if (source != "01") {
        if (!t.tally("item_126=" + source)) t.tally("item_126=19");
        return;
    }
    // Source "01" is broken down by plan instead of being added to an item_126 line.
    t.tally("gjkjjh=HJ");
    ReportLine* plan = t.report.find("gjkjjh=" + s(r.gjkjjh));
    ReportLine* plan135 = t.report.find("gjkjjh_135=" + s(r.gjkjjh_135));
    // Both pointers point into the same line array, so comparing them compares report order. A
    // record matching a line under both keys is counted once, in the earlier line; with no match
    // it goes to "99".
    if (!plan || (plan135 && plan135 < plan)) plan = plan135;
    if (plan)
        t.addTo(plan);
    else
        t.tally("gjkjjh=99");
}

void tallyFunding(const StatRecord& r, const Target& t)
{
    // A null amount leaves its line untouched. The item_149 line filled here is temporary when
    // deriveAll follows, since deriveFundingTotal replaces it with the sum of the parts.
    const std::pair<const char*, const Amount*> amounts[] = {
        {"item_149", &r.item_149}, {"item_141", &r.item_141}, {"item_148", &r.item_148},
        {"item_142", &r.item_142}, {"item_143", &r.item_143}, {"item_144", &r.item_144},
        {"item_243", &r.item_243}, {"item_244", &r.item_244}, {"item_145", &r.item_145}};
    for (const auto& [key, amount] : amounts)
        if (*amount) t.tally(key, **amount);
}

void tallyApplicationCodes(const StatRecord& r, const Target& t)
{
    t.tally("item_125_1=" + s(r.item_125_1));
    t.tally("item_2=" + s(r.item_2));
    t.tally("item_16=" + s(r.item_16));
    if (r.item_125) t.tally("item_125=" + head(*r.item_125, 2));
    if (r.item_124_1) t.tally("item_124_1=" + head(*r.item_124_1, 2));
    // A missing status counts as "3", the same default tallyReasons uses, so the status line and
    // its reasons agree.
    t.tally("item_32=" + r.item_32.value_or("3"));
}

// With byStatus set, item_32_1 counts just for status "3" and tyyyfl just for status "2";
// otherwise each counts whenever it is present. Only the first character selects the line, so "12"
// counts under "1".
void tallyReasons(const StatRecord& r, const Target& t, bool byStatus)
{
    const std::string status = r.item_32 ? *r.item_32 : "3";
    if (r.item_32_1 && (!byStatus || status == "3")) t.tally("item_32_1=" + head(*r.item_32_1, 1));
    if (r.tyyyfl && (!byStatus || status == "2")) t.tally("tyyyfl=" + head(*r.tyyyfl, 1));
}

void tallyCategoryOneCodes(const StatRecord& r, const Target& t)
{
    tallyApplicationCodes(r, t);
    tallyReasons(r, t, true);
}

void tallyIncome(const StatRecord& r, const Target& t)
{
    const Decimal zero{};
    const Decimal self = r.item_151_1.value_or(zero) + r.item_152_1.value_or(zero) + r.item_153.value_or(zero) +
                         r.zwzhxyzsr.value_or(zero) + r.item_154.value_or(zero);
    // One record can add to this line up to three times, once per kind of income. With item_153 =
    // 5 and item_150 = 2 and the rest null, it is tallied twice.
    if (self > zero) t.tally("zwzhxyzsr_hj");
    if (r.hzzhsr.value_or(zero) > zero) t.tally("zwzhxyzsr_hj");
    if (r.item_150.value_or(zero) > zero) t.tally("zwzhxyzsr_hj");

    // Null amounts count 0, except the two parts that are skipped when null.
    const std::pair<const char*, Amount> amounts[] = {
        {"zwzhxyzsr", r.zwzhxyzsr.value_or(zero)}, {"item_151_1", r.item_151_1.value_or(zero)},
        {"item_152_1", r.item_152_1.value_or(zero)}, {"item_153", r.item_153.value_or(zero)},
        {"item_154", r.item_154.value_or(zero)}, {"hzzhsr", r.hzzhsr.value_or(zero)},
        {"jirgzj", r.jirgzj}, {"item_150", r.item_150.value_or(zero)}, {"item_162", r.item_162}};
    // A zero amount still matters: tallying it turns a null cell into 0, while a skipped amount
    // leaves the cell null.
    for (const auto& [key, amount] : amounts)
        if (amount) t.tally(key, *amount);
}

namespace {

// One line "name=c" for each of the one-character `codes` that `value` holds anywhere.
void tallyCodes(const Target& t, const char* name, std::string_view codes, const Text& value)
{
    if (!value) return;
    for (char code : codes)
        if (value->find(code) != std::string::npos) t.tally(std::string(name) + "=" + code);
}

}  // namespace

void tallyConversionModes(const StatRecord& r, const Target& t)
{
    const Decimal zero{};
    const Amount* amounts[] = {&r.zwzhxyzsr, &r.hzzhsr, &r.item_150, &r.item_151_1,
                               &r.item_152_1, &r.item_153, &r.item_154};
    // One positive amount is enough; the amounts are not summed, so a negative one cannot cancel
    // another. Unlike elsewhere, a null item_32 gets no default here and fails the test below.
    const bool positive =
        std::any_of(std::begin(amounts), std::end(amounts), [&](const Amount* a) { return a->value_or(zero) > zero; });
    if (is(r.item_32, "1") && positive) t.tally("item_161=HJ");
    tallyCodes(t, "item_161", "167", r.item_161);
}

void tallyMultiChoice(const StatRecord& r, const Target& t)
{
    tallyConversionModes(r, t);
    tallyCodes(t, "yyxg", "1234", r.yyxg);
    tallyCodes(t, "zytj", "1239", r.zytj);
    tallyCodes(t, "zhzfzc", "123459", r.zhzfzc);
    tallyCodes(t, "dwzhzczc", "12349", r.dwzhzczc);
    // These two fields hold a single code, so the whole text forms the key instead of being
    // searched for digits.
    if (r.zhjlbc) t.tally("zhjlbc=" + *r.zhjlbc);
    if (r.yfryzt) t.tally("yfryzt=" + *r.yfryzt);
}

// Counts people and patents, not records: a record with three persons adds three times to the
// item_184 lines. A null education or patent type still forms a key with nothing after "=",
// whereas a null title or unusable birth date is skipped.
void tallyPersonsAndPatents(const StatRecord& r, const Target& t, int currentYear)
{
    for (const Person& p : r.persons) {
        t.tally("item_184=" + s(p.education));
        const std::string band = ageBand(p.birth, currentYear);
        if (!band.empty()) t.tally("item_182=" + band);
        if (p.title) {
            // The letter titles share the line of title "1".
            const std::string title = (*p.title == "a" || *p.title == "b" || *p.title == "c") ? "1" : *p.title;
            t.tally("item_183=" + title);
        }
    }
    for (const Text& type : r.patents) t.tally("patent_ty=" + s(type));
    const std::string forms = s(r.item_51);
    for (char code : std::string_view("3569"))
        if (forms.find(code) != std::string::npos) t.tally(std::string("item_51=") + code);
}

// The record is taken by value because some fields are blanked before tallying. Category "1" alone
// reaches the application, income and multiple-choice lines.
void tallyRecord(Report& report, StatRecord r, int currentYear)
{
    const auto [column, converted] = unitColumn(r.item_62, r.item_163);
    const Target t{report, column, converted};
    if (is(r.item_cglb, "2") || is(r.item_cglb, "3")) {
        // Blanking these two fields keeps categories 2 and 3 out of the item_123 and item_51 lines
        // without a test in each tally.
        r.item_123 = std::string();
        r.item_51 = std::string();
    }
    // The first template line receives every record, whatever its codes, so the template's order
    // decides which line is the grand total.
    if (report.size() > 0) t.addTo(&report.line(0));
    tallyClassification(r, t);
    tallyFunding(r, t);
    if (is(r.item_cglb, "1")) {
        tallyCategoryOneCodes(r, t);
        tallyIncome(r, t);
        tallyMultiChoice(r, t);
    }
    tallyPersonsAndPatents(r, t, currentYear);
}

void deriveIpTotal(Report& report)
{
    Sums sums{};
    for (const char* key : {"patent_ty=1", "patent_ty=2", "patent_ty=3", "item_51=3", "item_51=9"})
        if (const ReportLine* l = report.find(key)) addLine(sums, *l);
    setLine(report.find("item_51=HJ"), sums);
}

void deriveFundingTotal(Report& report)
{
    Sums sums{};
    for (const char* key :
         {"item_141", "item_148", "item_142", "item_143", "item_144", "item_145", "item_243", "item_244"})
        if (const ReportLine* l = report.find(key)) addLine(sums, *l);
    setLine(report.find("item_149"), sums);
}

// The lines CRY011 to CRY016 give the total, and CRY021 and CRY036 absorb what their groups leave
// over. If the total is 10 and the other CRY02 lines hold 3 and 4, CRY021 becomes 3. Each
// balancing line is excluded from its own parts, or its old figure would be subtracted too.
void deriveCry(Report& report)
{
    Sums total{};
    sumCodes(report, [](const std::string& bh) { return bh.size() == 6 && bh.starts_with("CRY01") && bh[5] >= '1' && bh[5] <= '6'; },
             total);
    balance(report, total, [](const std::string& bh) { return contains(bh, "CRY02") && bh != "CRY021"; }, "CRY021");
    balance(report, total, [](const std::string& bh) { return contains(bh, "CRY03") && bh != "CRY036"; }, "CRY036");
}

// CJB012 becomes CJB01 less its sibling lines up to digit `last`. With '4', those are CJB011,
// CJB013 and CJB014. The length test comes first, so that reading bh[5] stays within the code.
void deriveCjb012(Report& report, char last)
{
    balance(report, lineValues(report.findCode("CJB01")),
            [last](const std::string& bh) { return bh.size() == 6 && bh.starts_with("CJB01") && bh[5] >= '1' && bh[5] <= last && bh[5] != '2'; },
            "CJB012");
}

void deriveCspCjd(Report& report)
{
    const Sums total = lineValues(report.findCode("CLB01"));
    balance(report, total, [](const std::string& bh) { return bh.size() == 5 && bh.starts_with("CSP0") && bh[4] >= '1' && bh[4] <= '5'; },
            "CSP06");
    balance(report, total, [](const std::string& bh) { return bh == "CJD01" || bh == "CJD02"; }, "CJD03");
}

void deriveUnitTypeTotals(Report& report)
{
    for (std::size_t i = 0; i < report.size(); ++i) {
        ReportLine& l = report.line(i);
        if (!contains(l.bh, "LTZ0")) continue;
        // Kyzzqy is left out because it is already part of Qy.
        l.cells[Hj] = cellValue(l, Dlkyjg) + cellValue(l, Dzyx) + cellValue(l, Qy) + cellValue(l, Yljg) + cellValue(l, Qt);
    }
}

// Keeps totals equal to their visible parts. Parts of 1.4 and 1.4 with total 2.8 become 1 and 1,
// so the total is set to 2, not rounded to 3. A total that did not match its parts beforehand is
// rounded on its own. Null cells stay null.
void makeWhole(Report& report)
{
    for (std::size_t i = 0; i < report.size(); ++i) {
        ReportLine& l = report.line(i);
        Decimal parts, wholeParts;
        for (Col c : {Dlkyjg, Dzyx, Qy, Yljg, Qt}) {
            parts += l.value(c);
            if (l.cells[c]) l.cells[c] = l.cells[c]->rounded(0);
            wholeParts += l.value(c);
        }
        if (l.cells[Kyzzqy]) l.cells[Kyzzqy] = l.cells[Kyzzqy]->rounded(0);
        if (l.cells[Hj]) l.cells[Hj] = *l.cells[Hj] == parts ? wholeParts : l.cells[Hj]->rounded(0);
    }
}

// Each step reads the lines as the earlier ones left them, so a line filled by key can feed a
// later balance by code. Reordering the steps can change the figures.
void deriveAll(Report& report, char lastFundingPart)
{
    deriveIpTotal(report);
    deriveFundingTotal(report);
    deriveCry(report);
    deriveCjb012(report, lastFundingPart);
    deriveCspCjd(report);
    deriveUnitTypeTotals(report);
}

bool loadTemplate(Transaction& t, std::vector<ReportLine>& out, std::string* error)
{
    return loadTemplate(t, "tovu_report", out, error);
}

bool loadTemplate(Transaction& t, const std::string& table, std::vector<ReportLine>& out, std::string* error)
{
    ResultSet rs;
    // A placeholder cannot stand for a table name, so it is joined into the statement and must be
    // a plain identifier. The order by xh fixes the line positions that tallyRecord and the plan
    // choice in tallyClassification rely on.
    if (t.query("SELECT xh, xmmc, bh, hj, dlkyjg, dzyx, qy, kyzzqy, yljg, qt, tjtj FROM " + table + " ORDER BY xh", {},
                rs) != kSqlOk) {
        if (error) *error = "统计报表模板读取失败：" + t.sqlErrText();
        return false;
    }
    out.clear();
    for (const auto& row : rs.rows) {
        ReportLine l;
        l.xh = row[0].str();
        l.xmmc = row[1].str();
        l.bh = row[2].str();
        // Values stored in the template become starting figures on which the tallies build; null
        // ones stay null.
        for (int c = 0; c < kColumnCount; ++c)
            if (auto d = row[3 + c].toDecimal()) l.cells[c] = *d;
        l.tjtj = row[10].str();
        out.push_back(std::move(l));
    }
    return true;
}

bool readUnitCode(Transaction& t, std::string& code, std::string* error)
{
    ResultSet rs;
    if (t.query("SELECT unit_code FROM userid", {}, rs) != kSqlOk) {
        if (error) *error = "本单位代码读取失败：" + t.sqlErrText();
        return false;
    }
    // No row, several rows or an empty code are all refused, because the code is stamped on every
    // report line. `code` is left unchanged on failure.
    if (rs.rows.size() != 1 || rs.rows[0][0].str().empty()) {
        if (error) *error = "本单位信息（userid）必须恰好有一条带单位代码的记录。";
        return false;
    }
    code = rs.rows[0][0].str();
    return true;
}

namespace {

// Null is kept apart from empty text, since several tallies skip null but form a key from an empty
// value.
Text text(const Value& v) { return v.isNull() ? Text() : Text(v.str()); }
Amount amount(const Value& v) { return v.toDecimal(); }

}  // namespace

RunResult runStatistics(Transaction& t, const std::string& year, const std::string& unitCode,
                        const std::vector<ReportLine>& templ, int currentYear)
{
    return runYear(t, year, unitCode, templ, currentYear, tallyRecord, [](Report& r) { deriveAll(r); });
}

RunResult runYear(Transaction& t, const std::string& year, const std::string& unitCode,
                  const std::vector<ReportLine>& templ, int currentYear, RecordTally tally, Derivation derive,
                  const RecordCounter& counted)
{
    RunResult out;
    if (!isYear(year)) {
        out.error = "统计年份必须是四位数字。";
        return out;
    }
    if (unitCode.empty()) {
        out.error = "本单位代码为空，不能统计。";
        return out;
    }
    // Works on a copy, so one loaded template can serve several runs.
    std::vector<ReportLine> lines = templ;
    for (auto& l : lines) {
        l.year = year;
        l.glbmdm = unitCode;
    }
    out.report = Report(std::move(lines));

    // A record's registration number begins with its year: a range of the key.
    const std::vector<Value> range = {Value(year), Value(std::to_string(std::stoi(year) + 1))};
    ResultSet persons, patents, records;
    if (t.query("SELECT item_4, item_dqdm, item_184, item_182, item_183 FROM cgwcr WHERE item_4 >= ? AND item_4 < ?",
                range, persons) != kSqlOk ||
        t.query("SELECT item_4, item_dqdm, patent_ty FROM zlqk WHERE item_4 >= ? AND item_4 < ?", range, patents) !=
            kSqlOk ||
        t.query("SELECT item_62, item_21, item_51_3, item_123, item_126, item_2, item_16, item_124_1, item_125, "
                "item_125_1, item_32, item_32_1, item_151_1, item_153, item_154, item_149, item_152_1, item_141, "
                "item_142, item_143, item_144, item_243, item_244, item_145, item_163, item_148, item_cglb, item_4, "
                "item_dqdm, item_51, item_161, item_150, item_162, gjkjjh, tyyyfl, zwzhxyzsr, hzzhsr, jirgzj, yyxg, "
                "zytj, zhzfzc, dwzhzczc, zhjlbc, yfryzt, gjkjjh_135 FROM tovu WHERE item_4 >= ? AND item_4 < ?",
                range, records) != kSqlOk) {
        out.error = "统计数据提取失败：" + t.sqlErrText();
        return out;
    }
    // The persons and patents of each record, by its number and unit.
    std::string key;
    // The separator keeps "12" with "3" distinct from "1" with "23". The result refers to the
    // shared buffer, so the next call overwrites it; the maps store their own copy.
    auto keyOf = [&key](std::string_view item4, std::string_view dqdm) -> const std::string& {
        key.assign(item4).append(1, '\x1f').append(dqdm);
        return key;
    };
    std::unordered_map<std::string, std::vector<Person>> personsOf;
    personsOf.reserve(records.rows.size());
    for (auto& row : persons.rows)
        personsOf[keyOf(row[0].str(), row[1].str())].push_back(Person{text(row[2]), text(row[3]), text(row[4])});
    std::unordered_map<std::string, std::vector<Text>> patentsOf;
    patentsOf.reserve(patents.rows.size());
    for (const auto& row : patents.rows) patentsOf[keyOf(row[0].str(), row[1].str())].push_back(text(row[2]));

    for (const auto& row : records.rows) {
        StatRecord r;
        // Fields are filled by position, so the groups below must follow the column order of the
        // SELECT exactly. A column added in one place must be added at the same point in the
        // other.
        int i = 0;
        for (Text* f : {&r.item_62, &r.item_21}) *f = text(row[i++]);
        r.item_51_3 = amount(row[i++]);
        for (Text* f : {&r.item_123, &r.item_126, &r.item_2, &r.item_16, &r.item_124_1, &r.item_125, &r.item_125_1,
                        &r.item_32, &r.item_32_1})
            *f = text(row[i++]);
        for (Amount* f : {&r.item_151_1, &r.item_153, &r.item_154, &r.item_149, &r.item_152_1, &r.item_141,
                          &r.item_142, &r.item_143, &r.item_144, &r.item_243, &r.item_244, &r.item_145})
            *f = amount(row[i++]);
        r.item_163 = text(row[i++]);
        r.item_148 = amount(row[i++]);
        for (Text* f : {&r.item_cglb, &r.item_4, &r.item_dqdm, &r.item_51, &r.item_161}) *f = text(row[i++]);
        for (Amount* f : {&r.item_150, &r.item_162}) *f = amount(row[i++]);
        for (Text* f : {&r.gjkjjh, &r.tyyyfl}) *f = text(row[i++]);
        for (Amount* f : {&r.zwzhxyzsr, &r.hzzhsr, &r.jirgzj}) *f = amount(row[i++]);
        for (Text* f : {&r.yyxg, &r.zytj, &r.zhzfzc, &r.dwzhzczc, &r.zhjlbc, &r.yfryzt, &r.gjkjjh_135})
            *f = text(row[i++]);
        // Only the records whose number begins with the year itself.
        if (s(r.item_4).compare(0, 4, year) != 0) continue;
        // Called to set `key`, which both lookups below use.
        keyOf(s(r.item_4), s(r.item_dqdm));
        // The list is moved out of the map, so it can serve one record per number and unit.
        if (auto it = personsOf.find(key); it != personsOf.end()) r.persons = std::move(it->second);
        if (auto it = patentsOf.find(key); it != patentsOf.end()) r.patents = std::move(it->second);
        tally(out.report, std::move(r), currentYear);
        ++out.records;
        if (counted) counted(out.records);
    }
    // Rounding must precede the derivation, which cuts cells toward zero: a tallied 2.8 would
    // otherwise enter the derived lines as 2 while its own line shows 3.
    makeWhole(out.report);
    derive(out.report);
    out.ok = true;
    return out;
}

}  // namespace tovu::stats
