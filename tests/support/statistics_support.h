// Helpers of the statistics tests: small reports built from tally keys, their
// cells as text, and a database fixture holding a generated year (2031) of
// records with persons and patents, recounted line by line in SQL.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "statistics/statistics_run.h"
#include "support/db_backends.h"

namespace tovu::test {

Decimal dec(const char* s);
// A report with one line per key (line code = key unless given as "key|bh").
stats::Report reportOf(std::initializer_list<const char*> keys);
// A cell of the line of `key` as text: its decimal, "null", or "no line".
std::string cell(stats::Report& r, const char* key, stats::Col c);
// Sets the cells of the line of `key` in column order ("" = null).
void setRow(stats::Report& r, const char* key, std::initializer_list<const char*> cells);
// The seven cells of the line of `key`, blank-separated.
std::string rowOf(stats::Report& r, const char* key);
// The cells of a line, "-" for null.
std::string cellsOf(const stats::ReportLine& l);

// The register with its demo data and the generated year 2031 (60 records
// with every code family's nulls, blanks, unknown codes and a quote; 0-3
// persons and 0-2 patents each) between the years 2030 and 2032.
class StatisticsYearDbTest : public DbTest {
protected:
    void SetUp() override;

    // The line as an independent SQL recount gives it: `measure` over the
    // rows of `from` (the records as t) of `recountYear` that meet `cond`,
    // by unit type, each column made a whole number as the report holds it.
    stats::ReportLine recount(const std::string& from, const std::string& cond, const std::string& measure);
    // Each line of `key` in the run's report is the recount of its rows, in every column.
    struct Recount {
        const char* key;
        std::string from, cond, measure;
    };
    void expectRecounts(stats::Report& report, const std::vector<Recount>& lines);

    std::string recountYear = "2031";
    static const std::string kPersons;  // records joined with their persons (c)
    static const std::string kPatents;  // records joined with their patents (z)
};

}  // namespace tovu::test
