// The statistics run: the annual report is the template's lines, each record
// of the year added into the lines its values select, in the column of its
// unit type, then the total and balancing lines derived from the filled lines.
//
// Every tally is a plain function of a record and the report, so that each can
// be tried on its own. The scan adds exact amounts; the report's cells are
// whole numbers, as the stored report holds them: after the scan each cell
// is rounded once, and the derived lines are made from those whole cells. A key is looked up by exact comparison with the
// lines' tally keys (the first line in report order wins), so a quote or any
// other character in a code is just part of the key.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/values/decimal.h"

namespace tovu {
class Transaction;
}

namespace tovu::stats {

// The value columns of a line, in the order of the stored tables' columns.
enum Col { Hj, Dlkyjg, Dzyx, Qy, Kyzzqy, Yljg, Qt, kColumnCount };
extern const std::array<const char*, kColumnCount> kColumnNames;

using Text = std::optional<std::string>;
using Amount = std::optional<Decimal>;

struct ReportLine {
    std::string xh, xmmc, bh, year, glbmdm, tjtj;
    std::array<Amount, kColumnCount> cells{};
    Decimal value(Col c) const { return cells[c].value_or(Decimal{}); }
};

class Report {
public:
    Report() = default;
    explicit Report(std::vector<ReportLine> lines);

    const std::vector<ReportLine>& lines() const { return lines_; }
    ReportLine& line(std::size_t i) { return lines_[i]; }
    std::size_t size() const { return lines_.size(); }
    // The first line whose tally key is `key`, or nullptr.
    ReportLine* find(std::string_view key);
    ReportLine* findCode(std::string_view bh);  // the first line whose line code is `bh`

private:
    // Looked up by any text, without making a string of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<ReportLine> lines_;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> byKey_, byCode_;
};

// Adds `v` into column `c` of the line and, unless `c` is the converted-
// enterprise column, into its total. A null line changes nothing.
void addInto(ReportLine* line, Col c, Decimal v);

// Where one record counts: its unit-type column and whether it also counts
// as a converted enterprise.
struct Target {
    Report& report;
    Col column = Qt;
    bool converted = false;
    // Adds v into the line of `key`: unit-type column, total, and for a
    // converted enterprise the converted-enterprise column. False when the
    // report has no such line.
    bool tally(std::string_view key, Decimal v = Decimal::fromInt(1)) const;
    // The same into a line already found; a null line changes nothing.
    void addTo(ReportLine* line, Decimal v = Decimal::fromInt(1)) const;
};

struct Person {
    Text education;  // item_184
    Text birth;      // item_182, "yyyy.mm"
    Text title;      // item_183
};

// One achievement record as the run reads it, with its persons and patents.
struct StatRecord {
    Text item_62, item_21, item_123, item_126, item_2, item_16, item_124_1, item_125, item_125_1, item_32,
        item_32_1, item_163, item_cglb, item_4, item_dqdm, item_51, item_161, gjkjjh, tyyyfl, yyxg, zytj,
        zhzfzc, dwzhzczc, zhjlbc, yfryzt, gjkjjh_135;
    Amount item_51_3, item_151_1, item_153, item_154, item_149, item_152_1, item_141, item_142, item_143,
        item_144, item_243, item_244, item_145, item_148, item_150, item_162, zwzhxyzsr, hzzhsr, jirgzj;
    std::vector<Person> persons;
    std::vector<Text> patents;  // patent_ty of each patent
};

// The unit-type column from item_62 and the converted-enterprise flag.
std::pair<Col, bool> unitColumn(const Text& item62, const Text& item163);
// The age band "1".."5" of a birth month in `currentYear`; empty when the
// birth year is not four digits or lies after `currentYear`.
std::string ageBand(const Text& birth, int currentYear);

// The per-record line groups. `r` is the record after the category blanking.
void tallyClassification(const StatRecord& r, const Target& t);
void tallyFunding(const StatRecord& r, const Target& t);
void tallyCategoryOneCodes(const StatRecord& r, const Target& t);
void tallyIncome(const StatRecord& r, const Target& t);
void tallyMultiChoice(const StatRecord& r, const Target& t);
// Parts of the groups that other form versions share:
// the evaluation form (code 9 as 5 for category 1, else as 6) and the number item_51_3;
void tallyEvaluationForm(const StatRecord& r, const Target& t);
// innovation type, level, stage, industry, high-tech field and application
// status (a null status counts as "3");
void tallyApplicationCodes(const StatRecord& r, const Target& t);
// the first reason for not applying and for stopping use, `byStatus`: only
// for the status "3" and "2" respectively;
void tallyReasons(const StatRecord& r, const Target& t, bool byStatus);
// the stable-application count of records with a positive conversion amount
// and the conversion modes 1, 6 and 7.
void tallyConversionModes(const StatRecord& r, const Target& t);
void tallyPersonsAndPatents(const StatRecord& r, const Target& t, int currentYear);
// Counts the record into line 1 and every group, in the run's order.
void tallyRecord(Report& report, StatRecord r, int currentYear);

// The tallied cells made whole numbers, half away from zero; a total that is
// the sum of its unit-type cells stays the sum of the rounded cells, so that
// no line's total parts from its columns by rounding.
void makeWhole(Report& report);
// The derived lines, each replacing its target's cells. They read their
// source cells cut toward zero to whole numbers.
void deriveIpTotal(Report& report);
void deriveFundingTotal(Report& report);
void deriveCry(Report& report);
// CJB012 becomes CJB01 less CJB011 and CJB013 up to CJB01<last>.
void deriveCjb012(Report& report, char last = '8');
void deriveCspCjd(Report& report);
void deriveUnitTypeTotals(Report& report);
void deriveAll(Report& report, char lastFundingPart = '8');

// The template lines of `tovu_report`, in line order. False with a message
// when they cannot be read.
bool loadTemplate(Transaction& t, std::vector<ReportLine>& out, std::string* error);
// The same from another template table of the same columns (a form version's).
bool loadTemplate(Transaction& t, const std::string& table, std::vector<ReportLine>& out, std::string* error);
// The installation's unit code: exactly one row of `userid` with a code.
bool readUnitCode(Transaction& t, std::string& code, std::string* error);

struct RunResult {
    bool ok = false;
    std::string error;
    Report report;
    long records = 0;
};
// Whether `y` is a year as the run takes it: four digits.
bool isYear(std::string_view y);

// The whole run for `year` (four digits): the template stamped with the year
// and `unitCode` (not empty), the year's records with their persons and patents counted
// (three queries, no query per record), the derived lines. Any failed query
// makes the run fail with the database's message.
RunResult runStatistics(Transaction& t, const std::string& year, const std::string& unitCode,
                        const std::vector<ReportLine>& templ, int currentYear);

// The frame of a run, shared by the form versions: `tally` counts one record,
// `derive` makes the derived lines after the last one and makeWhole; `counted`, when given,
// is told the number of records counted so far after each record.
using RecordTally = void (*)(Report& report, StatRecord r, int currentYear);
using Derivation = void (*)(Report& report);
using RecordCounter = std::function<void(long counted)>;
RunResult runYear(Transaction& t, const std::string& year, const std::string& unitCode,
                  const std::vector<ReportLine>& templ, int currentYear, RecordTally tally, Derivation derive,
                  const RecordCounter& counted = {});

}  // namespace tovu::stats
