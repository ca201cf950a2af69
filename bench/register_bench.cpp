// What clerks wait for on a register of 200,000 records, on SQLite and on
// PostgreSQL (when TOVU_BENCH_PG names a server), each against its nearest
// baseline run in the same benchmark: the same SQL read straight through
// sqlite3 or libpq into the same shape. Counter "x_base" is the best time of
// tovu over the best time of the baseline.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "baseline.h"
#include "kept_rows.h"
#include "records/w_jsxh_prompt.h"
#include "records/w_sjzl.h"
#include "register_data.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/dataobject.h"
#include "runtime/dw/datastore.h"

using namespace tovu;

namespace {

// --- the required-section check -----------------------------------------

const char* kCheckSql =
    "SELECT item_4, item_dqdm, item_cglb, item_120, item_3, item_9, item_1, item_62, item_126, item_32, "
    "(SELECT p.item_180 FROM cgwcr p WHERE p.item_4 = tovu.item_4 AND p.item_dqdm = tovu.item_dqdm "
    "ORDER BY p.item_187 LIMIT 1) FROM tovu WHERE item_4 LIKE ?";

// The baseline fetches the columns of kCheckSql for the same year; the check itself also gets a
// path for its report, so its time may include writing that.
void BM_RequiredSectionCheck(benchmark::State& state)
{
    auto t = bench::connect(state, bench::kRecords);
    if (!t) return;
    const auto report = (std::filesystem::temp_directory_path() / "tovu-bench-check.txt").string();
    long incomplete = 0;
    bench::paired(
        state, [&] { bench::baseRows(bench::urlOf(state, bench::kRecords), kCheckSql, {std::string(bench::kBigYear) + "%"}); },
        [&] {
            auto r = checkRequiredSections(*t, std::string(bench::kBigYear) + "%", report);
            // Just the two error outcomes skip the benchmark. Incomplete records are an expected
            // result: the generator leaves some of these columns null on purpose.
            if (r.outcome == SectionCheckResult::DatabaseError || r.outcome == SectionCheckResult::FileError)
                state.SkipWithError(r.error.c_str());
            incomplete = r.incomplete;
        });
    state.counters["reported"] = static_cast<double>(incomplete);
    std::filesystem::remove(report);
}

// --- retrieving -----------------------------------------------------------

// A grid object over every column of tovu, typed after the schema.
std::shared_ptr<const dw::DataObject> allColumnsObject()
{
    sqlite3* db = nullptr;
    // The URL starts with "sqlite:", seven characters that sqlite3_open_v2 must not see. The
    // schema is read from the SQLite register even when the benchmark runs on PostgreSQL, so one
    // object serves both.
    sqlite3_open_v2(bench::sqliteRegister().substr(7).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA table_info(tovu)", -1, &st, nullptr);
    std::string cols, names;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string decl = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        // The type for a declaration that none of the tests below knows, such as TEXT.
        std::string type = "char(4000)";
        // Keeps the width with its closing bracket: "varchar(20)" without its first eight
        // characters is "20)", which gives "char(20)".
        if (decl.rfind("varchar(", 0) == 0) type = "char(" + decl.substr(8);
        else if (decl == "numeric(18,2)") type = "decimal(2)";
        else if (decl == "numeric(18,0)") type = "decimal(0)";
        else if (decl == "integer") type = "long";
        else if (decl == "date") type = "date";
        // names and cols grow in the same loop, so the SELECT list and the column definitions stay
        // in the same order.
        names += (names.empty() ? "" : ", ") + name;
        cols += "<column name=\"" + name + "\" db=\"tovu." + name + "\" type=\"" + type + "\"/>";
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::vector<std::string> errors;
    const std::string xml = "<dataobject name=\"d_all\"><select>SELECT " + names + " FROM tovu</select>" + cols + "</dataobject>";
    auto objects = dw::parseDataObjects(xml, "bench", errors);
    // Null when the XML did not parse; the messages in errors are dropped.
    return objects.empty() ? nullptr : objects.front();
}

// Finds the line that starts with `key`; atol skips the blanks after it and stops at the unit. The
// kernel gives these values in kB. A key that is not there reads as 0.
long readStatus(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

// Peak resident memory, in bytes, that `f` adds.
double peakBytes(const std::function<void()>& f)
{
    // Hands free heap pages back to the system first. Pages left over from earlier work would
    // otherwise count as resident already and hide part of what `f` needs.
    malloc_trim(0);
    // On Linux, writing 5 here resets VmHWM to the present resident size; without it the peak of
    // an earlier benchmark could be read below. The unnamed stream closes at the end of the
    // statement, so the reset is done before VmRSS is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = readStatus("VmRSS:");
    f();
    // With 50,000 kB before and a peak of 450,000 kB, the result is 400,000 * 1024 = 409,600,000
    // bytes.
    return static_cast<double>(readStatus("VmHWM:") - before) * 1024.0;
}

// All 141 columns of the 200k records into a DataStore: the time against
// the driver reading the same rows, and the peak memory against the data's size.
void BM_RetrieveAllColumns(benchmark::State& state)
{
    auto t = bench::connect(state, bench::kRecords);
    if (!t) return;
    auto object = allColumnsObject();
    const double raw = static_cast<double>(bench::rawRecordBytes());
    double peak = 0;
    {
        // The memory is measured once, apart from the timed runs. The block ends the store's life,
        // so its rows do not lie beside those of the runs that follow.
        dw::DataStore ds;
        ds.setDataObject(object);
        ds.setTransObject(t.get());
        peak = peakBytes([&] { ds.retrieve(); });
    }
    bench::paired(
        state, [&] { bench::baseRows(bench::urlOf(state, bench::kRecords), object->select, {}); },
        [&] {
            // A new store for each run, so no run finds rows or buffers of the one before;
            // building and freeing it belong to the measured function.
            dw::DataStore ds;
            ds.setDataObject(object);
            ds.setTransObject(t.get());
            if (ds.retrieve() <= 0) state.SkipWithError("retrieve failed");
        });
    state.counters["raw_MB"] = raw / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    // Peak memory over the size of the bare values: 300 MB for 200 MB of data gives 1.5.
    state.counters["x_raw"] = peak / raw;
}

// The main list of the 50k year's first category, as the main window retrieves it.
void BM_MainListRetrieve(benchmark::State& state)
{
    auto t = bench::connect(state, bench::kRecords);
    if (!t) return;
    // The store below is given its object by name, so the catalogue is filled first.
    dw::Catalogue::global().loadEmbedded();
    dw::DataStore ds;
    ds.setDataObject("d_tovumain");
    ds.setTransObject(t.get());
    // The driver binds by position, so the values stand in the order of the markers in the SELECT:
    // the year pattern, then the category.
    const std::vector<std::string> args{std::string(bench::kBigYear) + "%", "1"};
    std::string sql = ds.object()->select;
    // The object's :yy and :cglb are the driver's ? and ?.
    for (const char* arg : {":yy", ":cglb"}) sql.replace(sql.find(arg), std::strlen(arg), "?");
    long rows = 0;
    bench::paired(
        state, [&] { bench::baseRows(bench::urlOf(state, bench::kRecords), sql, args); },
        [&] { rows = ds.retrieve({Value(args[0]), Value(args[1])}); });
    state.counters["rows"] = static_cast<double>(rows);
}

// Sorting 200k rows on real keys: the unit names, which share long
// prefixes, then the record names; against ORDER BY's own cost in SQLite
// (the sorted SELECT less the plain one).
void BM_SortOnRealKeys(benchmark::State& state)
{
    // SQLite alone, since the sort works on rows already in memory and the database matters just
    // for the ORDER BY baseline.
    auto t = Transaction::connect(bench::sqliteRegister());
    std::vector<std::string> errors;
    // at(0) throws if the XML yields no object, so the code below never works with a missing one.
    auto object = dw::parseDataObjects(
        R"xml(<dataobject name="d_sort"><select>SELECT item_4, item_dqdm, item_9, item_3 FROM tovu</select>
           <column name="item_4" db="tovu.item_4" type="char(10)"/><column name="item_dqdm" db="tovu.item_dqdm" type="char(3)"/>
           <column name="item_9" db="tovu.item_9" type="char(140)"/><column name="item_3" db="tovu.item_3" type="char(140)"/>
           </dataobject>)xml",
        "bench", errors).at(0);
    dw::DataStore ds;
    ds.setDataObject(object);
    ds.setTransObject(t.get());
    ds.retrieve();
    const std::string plain = object->select, sorted = plain + " ORDER BY item_9, item_3";
    double best = 1e300, read = 1e300, order = 1e300;
    for (auto _ : state) {
        ds.setSort("item_4 A");  // a fresh order to sort from
        ds.sort();
        // Setting the order stays outside the clock, as does the sort by item_4 before it. Without
        // that sort, later rounds would start from rows already in the wanted order.
        ds.setSort("item_9 A, item_3 A");
        const double s = bench::seconds([&] { ds.sort(); });
        best = std::min(best, s);
        state.SetIterationTime(s);
        // The two reads keep their best times separately, as the subtraction after the loop needs
        // the least disturbed value of each.
        read = std::min(read, bench::seconds([&] { bench::baseRows(bench::sqliteRegister(), plain, {}); }));
        order = std::min(order, bench::seconds([&] { bench::baseRows(bench::sqliteRegister(), sorted, {}); }));
    }
    // With 0.5 s for the sorted read and 0.2 s for the plain one, ORDER BY costs 0.3 s, and a sort
    // of 0.15 s gives x_base 0.5. Noise can bring the difference to zero or below; the floor of
    // one microsecond keeps the division valid.
    const double orderBy = std::max(order - read, 1e-6);
    state.counters["base_ms"] = orderBy * 1e3;
    state.counters["x_base"] = best / orderBy;
}

// The numbering rebuild against its two statements (as rebuildNumbering
// writes them) run straight; the numbering table is put back afterwards.
void BM_NumberingRebuild(benchmark::State& state)
{
    auto t = bench::connect(state, bench::kRecords);
    if (!t) return;
    // Made before the first rebuild, since both sides of the comparison rewrite this table.
    bench::KeptRows kept(state, bench::urlOf(state, bench::kRecords), {"tovu_dmtj"});
    bench::paired(
        state,
        [&] {
            // One row for each year, unit and category: xh is the number of records and item_4 the
            // highest number among them. A null or blank category counts as '3', so it joins the
            // records that carry '3' themselves.
            bench::baseExec(bench::urlOf(state, bench::kRecords),
                     "BEGIN; DELETE FROM tovu_dmtj; INSERT INTO tovu_dmtj (xh, item_4, year, dqdm, cglb) "
                     "SELECT count(*), max(item_4), year, item_dqdm, cglb FROM "
                     "(SELECT item_4, substr(item_4, 1, 4) AS year, item_dqdm, "
                     "CASE WHEN item_cglb IS NULL OR trim(item_cglb) = '' THEN '3' ELSE item_cglb END AS cglb FROM tovu) r "
                     "GROUP BY year, item_dqdm, cglb; COMMIT");
        },
        [&] {
            std::string err;
            if (!rebuildNumbering(*t, &err)) state.SkipWithError(err.c_str());
        });
    // Called once both sides have finished, so the restored rows are not overwritten by another
    // rebuild.
    kept.putBack();
}

// SaveAs of the 50k year's records (twelve list columns) to xlsx and to
// dBASE. Baselines: python3-openpyxl writing the same rows (write-only
// workbook, its own timing of the writing), and for dBASE, which has no
// such library here, the same rows written as CSV with stdio.
const char* kSaveAsSql =
    "SELECT item_4, item_dqdm, item_cglb, item_3, item_9, item_120, item_121, item_141, item_148, item_1, item_62, "
    "item_32 FROM tovu WHERE item_4 LIKE '2023%'";

double openpyxlSeconds(const std::string& db, const std::string& out)
{
    // The qualified name picks the function in bench, not this one. The expression fetches the
    // rows in Python, with the database path as argv[2] and the statement as argv[3], the order of
    // the list passed here.
    return bench::openpyxlSeconds("sqlite3.connect(sys.argv[2]).execute(sys.argv[3]).fetchall()", out,
                                  {db, kSaveAsSql});
}

// The rows are read into memory before the clock starts, so the result is the writing alone, as
// with openpyxl.
double csvSeconds(const std::string& db, const std::string& out)
{
    sqlite3* d = nullptr;
    sqlite3_open_v2(db.c_str(), &d, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d, kSaveAsSql, -1, &st, nullptr);
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            // sqlite3_column_text returns null for an SQL NULL, from which a string must not be
            // built; it becomes an empty field.
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(d);
    return bench::seconds([&] {
        FILE* f = std::fopen(out.c_str(), "w");
        for (const auto& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i) std::fprintf(f, i ? ",\"%s\"" : "\"%s\"", row[i].c_str());
            std::fputc('\n', f);
        }
        // Inside the clock, because closing writes out what stdio still holds in its buffer.
        std::fclose(f);
    });
}

// The rows are retrieved once before the loop, so the timed part is saveAs alone. The benchmark
// argument picks the format: 0 is xlsx, 1 is dBASE.
void BM_SaveAs50k(benchmark::State& state)
{
    const bool excel = state.range(0) == 0;
    auto t = Transaction::connect(bench::sqliteRegister());
    std::vector<std::string> errors;
    std::string cols;
    // The columns are defined in the order in which kSaveAsSql selects them: six texts, then a
    // date and two amounts, then three short codes, twelve in all. A change to that statement has
    // to be repeated here.
    for (const char* c : {"item_4", "item_dqdm", "item_cglb", "item_3", "item_9", "item_120"})
        cols += std::string("<column name=\"") + c + "\" db=\"tovu." + c + "\" type=\"char(140)\"/>";
    cols += "<column name=\"item_121\" db=\"tovu.item_121\" type=\"date\"/>"
            "<column name=\"item_141\" db=\"tovu.item_141\" type=\"decimal(2)\"/>"
            "<column name=\"item_148\" db=\"tovu.item_148\" type=\"decimal(2)\"/>";
    for (const char* c : {"item_1", "item_62", "item_32"})
        cols += std::string("<column name=\"") + c + "\" db=\"tovu." + c + "\" type=\"char(3)\"/>";
    auto object = dw::parseDataObjects("<dataobject name=\"d_saveas\"><select>" + std::string(kSaveAsSql) +
                                           "</select>" + cols + "</dataobject>",
                                       "bench", errors);
    if (object.empty()) return state.SkipWithError("the object does not parse");
    dw::DataStore ds;
    ds.setDataObject(object.front());
    ds.setTransObject(t.get());
    ds.retrieve();
    const auto dir = std::filesystem::temp_directory_path();
    const std::string ours = (dir / (excel ? "tovu-bench.xlsx" : "tovu-bench.dbf")).string();
    const std::string base = (dir / (excel ? "tovu-bench-openpyxl.xlsx" : "tovu-bench.csv")).string();
    const std::string db = bench::sqliteRegister().substr(7);
    double bestBase = 1e300, best = 1e300;
    for (auto _ : state) {
        const double b = excel ? openpyxlSeconds(db, base) : csvSeconds(db, base);
        // The negative value stands for a Python run that failed. csvSeconds returns a measured
        // time, so this concerns the xlsx case.
        if (b < 0) return state.SkipWithError("python3-openpyxl did not run");
        bestBase = std::min(bestBase, b);
        const double s = bench::seconds([&] {
            if (ds.saveAs(ours, excel ? dw::SaveAsType::Excel : dw::SaveAsType::DBase3, true) != 1)
                state.SkipWithError("SaveAs failed");
        });
        best = std::min(best, s);
        state.SetIterationTime(s);
    }
    state.counters["rows"] = static_cast<double>(ds.rowCount());
    state.counters["base_ms"] = bestBase * 1e3;
    state.counters["x_base"] = best / bestBase;
    std::filesystem::remove(ours);
    std::filesystem::remove(base);
}

// The number of iterations is fixed, as each one also runs a baseline over many rows; the library
// would otherwise choose the count itself.
BENCHMARK(BM_RequiredSectionCheck)->Apply(bench::onBothDatabases)->Iterations(3);
BENCHMARK(BM_MainListRetrieve)->Apply(bench::onBothDatabases)->Iterations(10);
BENCHMARK(BM_RetrieveAllColumns)->Apply(bench::onBothDatabases)->Iterations(2);
// UseManualTime reports the value given to SetIterationTime, which leaves out the baseline and the
// preparation done in the same loop.
BENCHMARK(BM_SortOnRealKeys)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_NumberingRebuild)->Apply(bench::onBothDatabases)->Iterations(3);
BENCHMARK(BM_SaveAs50k)->ArgName("dbase")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace
