/*
 * Measures work done without tovu, for its own times to be set against: SQL sent straight through
 * sqlite3 or libpq, or a Python script run as a child process. A url beginning with "sqlite:"
 * takes the sqlite3 path and other urls go to libpq, for reading rows and for plain statements
 * alike. Both paths take their connection from a cache that lasts as long as the process, so only
 * the first call for a register pays for connecting. Times are held in seconds and become
 * milliseconds only as counters.
 */
#include "baseline.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "register_data.h"
#include "runtime/dw/catalogue.h"

namespace tovu::bench {

std::string urlOf(const benchmark::State& state, int records)
{
    // The backend must be the benchmark's first argument; a value other than kSqlite counts as
    // PostgreSQL.
    return state.range(0) == kSqlite ? sqliteRegister(records) : pgRegister(records);
}

std::unique_ptr<Transaction> connect(benchmark::State& state, int records)
{
    const std::string url = urlOf(state, records);
    if (url.empty()) {
        state.SkipWithError("TOVU_BENCH_PG is not set");
        return nullptr;
    }
    auto t = Transaction::connect(url);
    // SkipWithError does not leave the benchmark function, so the caller has to return on nullptr.
    if (!t->connected()) {
        state.SkipWithError(t->sqlErrText().c_str());
        return nullptr;
    }
    return t;
}

double pythonSeconds(const std::string& script, const std::vector<std::string>& args)
{
    // The process id keeps two benchmark programs running at once from overwriting each other's
    // script.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("tovu-bench-" + std::to_string(::getpid()) + ".py")).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python opens it.
    std::ofstream(file) << script;
    auto quoted = [](const std::string& s) {
        std::string q = "'";
        // Inside single quotes the shell takes everything literally except the quote itself, so
        // that one is closed, escaped and reopened: it's becomes 'it'\''s'.
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::string cmd = "/usr/bin/python3 " + quoted(file);
    for (const auto& a : args) cmd += " " + quoted(a);
    FILE* p = popen(cmd.c_str(), "r");
    double s = -1;
    if (p && std::fscanf(p, "%lf", &s) != 1) s = -1;
    // pclose waits for the child to end, so the script is removed only after Python has finished
    // with it.
    if (p) pclose(p);
    std::filesystem::remove(file);
    return s;
}

double seconds(const std::function<void()>& f)
{
    const auto a = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

double openpyxlSeconds(const std::string& rows, const std::string& out, const std::vector<std::string>& args)
{
    // The output file goes first, as the script saves to sys.argv[1]; the caller's arguments
    // therefore start at sys.argv[2].
    std::vector<std::string> all{out};
    all.insert(all.end(), args.begin(), args.end());
    // Interpreter start and imports stay outside the timing. A `rows` expression that yields a
    // list is also built before the clock starts, but a generator or cursor is drained inside the
    // loop and so is timed.
    return pythonSeconds("import sqlite3, sys, time\n"
                         "from openpyxl import Workbook\n"
                         "rows = " + rows + "\n"
                         "t = time.perf_counter()\n"
                         "wb = Workbook(write_only=True)\n"
                         "ws = wb.create_sheet()\n"
                         "for r in rows: ws.append(r)\n"
                         "wb.save(sys.argv[1])\n"
                         "print(time.perf_counter() - t)\n",
                         all);
}

void paired(benchmark::State& state, const std::function<void()>& base, const std::function<void()>& ours)
{
    double bestBase = 1e300, bestOurs = 1e300;
    for (auto _ : state) {
        bestBase = std::min(bestBase, seconds(base));
        const double o = seconds(ours);
        bestOurs = std::min(bestOurs, o);
        // The library gets each iteration's own time, which needs UseManualTime on the benchmark;
        // the best times go only into the counters.
        state.SetIterationTime(o);
    }
    state.counters["base_ms"] = bestBase * 1e3;
    // Below 1 tovu was faster: a best of 25 ms against a baseline of 10 ms gives 2.5.
    state.counters["x_base"] = bestOurs / bestBase;
}

namespace {

// One connection per register for the baselines, as tovu keeps its own.
sqlite3* sqliteConnection(const std::string& file)
{
    static std::map<std::string, sqlite3*> open;
    // A reference into the map: the first call inserts a null pointer, and sqlite3_open then
    // stores the handle straight in the cache.
    sqlite3*& db = open[file];
    if (!db) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        // SQLite's LIKE ignores ASCII case by default; this makes it compare as PostgreSQL's does.
        sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    }
    return db;
}

PGconn* pgConnection(const std::string& url)
{
    static std::map<std::string, PGconn*> open;
    PGconn*& c = open[url];
    if (!c) c = PQconnectdb(url.c_str());
    return c;
}

std::size_t sqliteRows(const std::string& file, const std::string& sql, const std::vector<std::string>& params)
{
    sqlite3* db = sqliteConnection(file);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    // SQLite numbers parameters from 1. All values are bound as text.
    for (std::size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
    const int n = sqlite3_column_count(st);
    std::vector<int> kind(static_cast<std::size_t>(n));  // 1 amount, 2 date
    for (int i = 0; i < n; ++i) {
        // The declared type is null for an expression such as count(*); kind 0 then leaves the
        // choice to the type of the stored value.
        const char* d = sqlite3_column_decltype(st, i);
        const std::string t = d ? d : "";
        // A prefix test, so that "numeric(12,2)" counts as an amount too, while "date" must match
        // exactly.
        kind[static_cast<std::size_t>(i)] = t.rfind("numeric", 0) == 0 ? 1 : t == "date" ? 2 : 0;
    }
    std::vector<std::vector<Value>> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Asked before any value is read, because sqlite3_column_type is undefined after a
            // conversion. NULL is handled first, since reading it as a double would give 0.
            const int type = sqlite3_column_type(st, i);
            if (type == SQLITE_NULL) row.emplace_back();
            else if (kind[static_cast<std::size_t>(i)] == 1) {
                auto d = Decimal::fromDouble(sqlite3_column_double(st, i));
                d ? row.emplace_back(*d) : row.emplace_back();
            }
            else if (type == SQLITE_INTEGER) row.emplace_back(static_cast<long long>(sqlite3_column_int64(st, i)));
            else {
                std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                      static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
                if (kind[static_cast<std::size_t>(i)] == 2) row.emplace_back(*Date::parse(text));
                else row.emplace_back(text);
            }
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(rows);
    return rows.size();
}

// The typed values of a libpq result's rows, appended to `rows`.
void appendPgRows(PGresult* r, std::vector<std::vector<Value>>& rows)
{
    const int n = PQntuples(r), cols = PQnfields(r);
    // The type of each column by its OID: 1 amount (numeric), 2 date, 3 whole number, 0 text.
    std::vector<int> kind(static_cast<std::size_t>(cols));
    for (int j = 0; j < cols; ++j) {
        const Oid o = PQftype(r, j);
        kind[static_cast<std::size_t>(j)] = o == 1700 ? 1 : o == 1082 ? 2 : (o == 20 || o == 21 || o == 23) ? 3 : 0;
    }
    for (int i = 0; i < n; ++i) {
        auto& row = rows.emplace_back();
        row.reserve(static_cast<std::size_t>(cols));
        for (int j = 0; j < cols; ++j) {
            // PQgetvalue returns an empty string for NULL, so only this test tells it from an
            // empty text.
            if (PQgetisnull(r, i, j)) {
                row.emplace_back();
                continue;
            }
            const std::string_view text(PQgetvalue(r, i, j), static_cast<std::size_t>(PQgetlength(r, i, j)));
            switch (kind[static_cast<std::size_t>(j)]) {
            case 1: {
                auto d = Decimal::parse(text);
                d ? row.emplace_back(*d) : row.emplace_back();
                break;
            }
            case 2: {
                auto d = Date::parse(text);
                d ? row.emplace_back(*d) : row.emplace_back();
                break;
            }
            // strtoll needs a terminated string; libpq ends each value with a zero byte, though
            // the view's length leaves it out.
            case 3: row.emplace_back(static_cast<long long>(std::strtoll(text.data(), nullptr, 10))); break;
            default: row.emplace_back(text);
            }
        }
    }
}

std::size_t pgRows(const std::string& url, const std::string& sql, const std::vector<std::string>& params,
                   bool oneByOne)
{
    PGconn* c = pgConnection(url);
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    std::vector<std::vector<Value>> rows;
    if (oneByOne) {
        PQsendQueryParams(c, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        // Single-row mode has to be chosen after sending and before the first PQgetResult.
        PQsetSingleRowMode(c);
        // Each row arrives as its own result, followed by an empty one that appends nothing.
        // Reading on to the null also frees the connection for the next command.
        while (PGresult* r = PQgetResult(c)) {
            appendPgRows(r, rows);
            PQclear(r);
        }
    } else {
        PGresult* r = PQexecParams(c, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                                   nullptr, 0);
        rows.reserve(static_cast<std::size_t>(PQntuples(r)));
        appendPgRows(r, rows);
        PQclear(r);
    }
    benchmark::DoNotOptimize(rows);
    return rows.size();
}

} // namespace

std::size_t baseRows(const std::string& url, const std::string& sql, const std::vector<std::string>& params,
                     bool oneByOne)
{
    if (url.rfind("sqlite:", 0) == 0) return sqliteRows(url.substr(7), sql, params);
    // $1, $2 … for libpq.
    std::string out;
    int n = 0;
    // Replaces every question mark, even one within a quoted literal, so `sql` may use it only for
    // parameters: "a = ? AND b = ?" becomes "a = $1 AND b = $2".
    for (char c : sql) out += c == '?' ? "$" + std::to_string(++n) : std::string(1, c);
    return pgRows(url, out, params, oneByOne);
}

// With best 0.030, base 0.010 and engine 0.020 the counters are base_ms 10, engine_ms 20, x_base 3
// and x_engine 1.5.
void frontEndCounters(benchmark::State& state, double best, double base, double engine)
{
    state.counters["base_ms"] = base * 1e3;
    state.counters["engine_ms"] = engine * 1e3;
    state.counters["x_base"] = best / base;
    state.counters["x_engine"] = best / engine;
}

std::string queryListColumns()
{
    dw::Catalogue::global().loadEmbedded();
    // Cuts at the first " FROM", so the column list must not hold a subselect with a FROM of its
    // own.
    const std::string& sql = dw::Catalogue::global().find("d_tovu_all_new")->select;
    return sql.substr(0, sql.find(" FROM"));
}

Positional positional(const std::string& select, const std::map<std::string, std::string>& args)
{
    Positional out;
    for (std::size_t i = 0; i < select.size();) {
        // A name starts with a letter or underscore, which leaves the colon in '12:30' alone.
        if (select[i] == ':' && i + 1 < select.size() && (std::isalpha(static_cast<unsigned char>(select[i + 1])) || select[i + 1] == '_')) {
            std::size_t end = i + 1;
            while (end < select.size() && (std::isalnum(static_cast<unsigned char>(select[end])) || select[end] == '_')) ++end;
            const auto arg = args.find(select.substr(i + 1, end - i - 1));
            // A name used twice gives two entries: "a = :yy OR b = :yy" becomes "a = ? OR b = ?"
            // with the value pushed twice. A name without a value stays in the text as written.
            if (arg != args.end()) {
                out.sql += '?';
                out.params.push_back(arg->second);
                i = end;
                continue;
            }
        }
        out.sql += select[i++];
    }
    return out;
}

void baseExec(const std::string& url, const std::string& sql)
{
    if (url.rfind("sqlite:", 0) == 0) {
        sqlite3_exec(sqliteConnection(url.substr(7)), sql.c_str(), nullptr, nullptr, nullptr);
        return;
    }
    // PQexec, unlike PQexecParams, accepts several statements in one string.
    PQclear(PQexec(pgConnection(url), sql.c_str()));
}


} // namespace tovu::bench
