// The field export of the query list: the 50k records of the newest year
// with twenty code columns decoded, written to xlsx, against
// python3-openpyxl writing the same cells (write-only workbook, its own
// timing of the writing). Counter "x_base" is tovu's best over openpyxl's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "baseline.h"
#include "kept_rows.h"
#include "query/w_selitem_saveas.h"
#include "register_data.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/datastore.h"
#include "shared/code_names.h"
#include "shared/saveas.h"

using namespace tovu;

namespace {

// Times an export in three steps: a definition is generated from the chosen columns, a second
// DataStore is filled from the query list with codes turned into names, and that store is saved as
// xlsx. These columns drive the code lists, the list's SELECT and the exported fields alike. The
// code lists live in the open transaction of one connection, so the names have to be looked up
// through that connection. The filled cells are also written as tab-separated text for openpyxl to
// read, and at the end the transaction is rolled back and the files are removed.
const std::vector<std::string> kDecoded = {"item_21",  "item_62",  "item_1",   "item_cglb", "item_140",
                                           "item_41_3", "gjkjjh",  "item_123", "item_16",   "item_2",
                                           "item_33",  "item_201", "item_210", "item_32",   "item_163",
                                           "item_126", "item_161", "item_125", "item_64",   "item_63"};

// Names for the codes the generated register holds ("0" to "39", and
// "01;" to "09;" in the code strings), in this connection's open
// transaction only: the register itself is left as it is.
bool addCodeLists(Transaction& t)
{
    // In place of the installation's lists of the same names.
    for (const char* table : {"province", "lsbw"})
        if (t.execute(std::string("DELETE FROM ") + table) == kSqlError) return false;
    for (const std::string& c : kDecoded) {
        // These two get no entries in zdxx; the tables province and lsbw are filled in the loop
        // further down.
        if (c == "item_64" || c == "item_63") continue;
        // Clears existing entries so that they do not mix with the generated ones. Only kSqlError
        // counts as failure here, while an insert must return 0.
        if (t.execute("DELETE FROM zdxx WHERE zddm = ?", {Value(c)}) == kSqlError) return false;
        for (int k = 0; k < 40; ++k) {
            // item_126 and item_125 take two-digit codes, so k = 7 becomes "07" for them and "7"
            // for the others.
            const std::string code = c == "item_126" || c == "item_125" ? (k < 10 ? "0" : "") + std::to_string(k)
                                                                          : std::to_string(k);
            // substr(5) drops "item_": item_21 with code 7 is named "代码名称21之7", and gjkjjh keeps
            // just its "h". A column name shorter than five characters would make substr throw.
            if (t.execute("INSERT INTO zdxx (zddm, xxdm, xxmc) VALUES (?, ?, ?)",
                          {Value(c), Value(code), Value("代码名称" + c.substr(5) + "之" + code)}) != 0)
                return false;
        }
    }
    for (int k = 0; k < 40; ++k) {
        if (t.execute("INSERT INTO province (province_id, province_name) VALUES (?, ?)",
                      {Value(std::to_string(k)), Value("省份" + std::to_string(k))}) != 0 ||
            t.execute("INSERT INTO lsbw (bwdm, bwmc) VALUES (?, ?)",
                      {Value(std::to_string(k)), Value("部门" + std::to_string(k))}) != 0)
            return false;
    }
    return true;
}

void BM_FieldExport50k(benchmark::State& state)
{
    auto t = Transaction::connect(bench::sqliteRegister());
    if (!t->connected()) return state.SkipWithError("no register");
    // Made before addCodeLists() changes these three tables.
    bench::KeptRows kept(state, bench::sqliteRegister(), {"zdxx", "province", "lsbw"});
    if (!addCodeLists(*t)) return state.SkipWithError(t->sqlErrText().c_str());
    std::vector<std::string> columns = {"item_4", "item_3"};
    columns.insert(columns.end(), kDecoded.begin(), kDecoded.end());
    // The query list: the newest year's records.
    std::string err, list = "SELECT item_4, item_dqdm, item_3, item_8";
    for (const std::string& c : kDecoded) list += ", " + c;
    const std::string listSyntax =
        dw::syntaxFromSql(*t, list + " FROM tovu WHERE item_4 LIKE '" + bench::kBigYear + "%'", "style(type=grid)", err);
    dw::DataStore query;
    if (listSyntax.empty() || query.create(listSyntax) != 1) return state.SkipWithError(err.c_str());
    query.setTransObject(t.get());
    // Retrieved once, before the loop: reading the list from the database is not part of the
    // export's time.
    query.retrieve();

    const auto dir = std::filesystem::temp_directory_path();
    const std::string ours = (dir / "tovu-bench-export.xlsx").string();
    const std::string base = (dir / "tovu-bench-export-openpyxl.xlsx").string();
    const std::string tsv = (dir / "tovu-bench-export.tsv").string();
    dw::DataStore out;
    double bestBase = 1e300, best = 1e300, bestSyntax = 1e300, bestFill = 1e300;
    for (auto _ : state) {
        double syntaxSeconds = 0, fillSeconds = 0;
        const double s = bench::seconds([&] {
            std::string error, syntax;
            // This span and the fill below lie inside s. With s = 900 ms, 20 ms here and 300 ms
            // filling, the other 580 ms went to create() and the saving.
            syntaxSeconds = bench::seconds([&] {
                syntax = dw::syntaxFromSql(*t, w_selitem_saveas::exportSelect(columns),
                                           "style(type=form) datawindow(units=2 color=12632256)", error);
            });
            if (syntax.empty() || out.create(syntax) != 1) return state.SkipWithError(error.c_str());
            fillSeconds = bench::seconds([&] {
                // Made anew in each pass, so names looked up in one pass do not shorten the next.
                CodeNames names(*t);
                w_selitem_saveas::fillExport(query, out, names);
            });
            if (wf_saveas(ours, "Excel!", "true", out) != 1) state.SkipWithError("the export failed");
        });
        bestSyntax = std::min(bestSyntax, syntaxSeconds);
        bestFill = std::min(bestFill, fillSeconds);
        // Comes after s is taken, so it costs the export nothing. Later passes find the file and
        // reuse it, since they fill the same cells. Tabs and line ends separate the cells, so no
        // value may contain either.
        if (!std::filesystem::exists(tsv)) {
            std::ofstream f(tsv);
            for (long r = 1; r <= out.rowCount(); ++r)
                for (int c = 1; c <= out.columnCount(); ++c)
                    f << out.getItem(r, c).str() << (c == out.columnCount() ? "\n" : "\t");
        }
        // The Python expression strips only the line end, so empty cells at the end of a row
        // survive: "a", tab, tab gives three cells. A negative result means the script did not
        // run.
        const double b = bench::openpyxlSeconds(
            "[l.rstrip('\\n').split('\\t') for l in open(sys.argv[2], encoding='utf-8')]", base, {tsv});
        if (b < 0) return state.SkipWithError("python3-openpyxl did not run");
        bestBase = std::min(bestBase, b);
        best = std::min(best, s);
        state.SetIterationTime(s);
    }
    state.counters["rows"] = static_cast<double>(out.rowCount());
    state.counters["base_ms"] = bestBase * 1e3;
    // The parts of tovu's time: generating the definition, filling the rows.
    state.counters["syntax_ms"] = bestSyntax * 1e3;
    state.counters["fill_ms"] = bestFill * 1e3;
    // Below 1 tovu is the faster: 0.6 s against 2.4 s gives 0.25.
    state.counters["x_base"] = best / bestBase;
    // The rollback undoes what addCodeLists() wrote and ends this connection's transaction before
    // putBack() deals with the same register.
    t->rollback();
    kept.putBack();
    for (const auto& f : {ours, base, tsv}) std::filesystem::remove(f);
}

} // namespace

// Exactly three passes, because each also pays for an openpyxl run that the manual time leaves
// out.
BENCHMARK(BM_FieldExport50k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
