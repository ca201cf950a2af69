// What the register benchmarks share: the backend a benchmark runs on (its
// first argument), timing tovu against a baseline in turn, and the
// baselines themselves: the same SQL straight through sqlite3 or libpq.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"

namespace tovu::bench {

enum Backend { kSqlite = 0, kPg = 1 };

// A benchmark run once on SQLite and once on PostgreSQL ("pg:0", "pg:1"),
// timed by hand in milliseconds.
inline void onBothDatabases(benchmark::internal::Benchmark* b)
{
    b->ArgName("pg")->Arg(kSqlite)->Arg(kPg)->Unit(benchmark::kMillisecond)->UseManualTime();
}

// The register of `records` records on the benchmark's backend; "" when
// PostgreSQL is asked for and TOVU_BENCH_PG is not set.
std::string urlOf(const benchmark::State& state, int records);
// A connection to that register, or nullptr after skipping the benchmark.
std::unique_ptr<Transaction> connect(benchmark::State& state, int records);

double seconds(const std::function<void()>& f);

// The seconds python3-openpyxl takes to write `rows` (a Python expression over
// sys.argv[2:], evaluated before the timing) to the xlsx file `out` as a
// write-only workbook.
double openpyxlSeconds(const std::string& rows, const std::string& out, const std::vector<std::string>& args);

// Runs the baseline and tovu's work in turn in every iteration, so that a
// busy machine slows both alike. The time shown is tovu's best; counters
// "base_ms" the baseline's best and "x_base" the ratio of the two.
void paired(benchmark::State& state, const std::function<void()>& base, const std::function<void()>& ours);

// The counters of a benchmark of the Qt front end from the best times of
// its three runs: "base_ms", "engine_ms", "x_base" and "x_engine".
void frontEndCounters(benchmark::State& state, double best, double base, double engine);

// The rows of a SELECT ('?' parameters) on `url`, read straight through the
// driver on a connection of their own, kept for the run, materialised into
// the typed values the program holds (texts, whole numbers, amounts as
// Decimal, dates parsed) as a hand-written loop over sqlite3 or libpq makes
// them. The count of rows. On PostgreSQL the rows come in one result, or
// with `oneByOne` one at a time as the server sends them (libpq's
// single-row mode); sqlite3 always steps them one by one.
std::size_t baseRows(const std::string& url, const std::string& sql, const std::vector<std::string>& params,
                     bool oneByOne = false);
// A data object's SELECT with its ":name" arguments as '?' and their values
// in the order they stand, for baseRows.
struct Positional {
    std::string sql;
    std::vector<std::string> params;
};
Positional positional(const std::string& select, const std::map<std::string, std::string>& args);
// The query window's list SELECT up to its FROM: its columns, for a
// baseline SELECT of the same rows with a WHERE of its own.
std::string queryListColumns();
// Statements (';'-separated, no parameters) straight through the driver.
void baseExec(const std::string& url, const std::string& sql);

// Runs the Python script with /usr/bin/python3 and `args` (sys.argv[1:]);
// the number it prints, its own timing of its work in seconds, or -1 when it
// did not run.
double pythonSeconds(const std::string& script, const std::vector<std::string>& args);

} // namespace tovu::bench
