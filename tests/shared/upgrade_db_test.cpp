// Upgrading a register through the layout steps, from the first layout
// (kept as tests/fixtures/register_v1.sql) on.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "runtime/db/script.h"
#include "runtime/files_tempdir.h"
#include "shared/install.h"
#include "support/db_backends.h"

using namespace tovu;

namespace {

std::string fixtureText(const std::string& name)
{
    std::ifstream in(std::string(TOVU_TEST_SOURCE_DIR) + "/fixtures/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

long count(Transaction& t, const std::string& fromWhere)
{
    std::vector<Value> into;
    if (t.selectInto("SELECT count(*) FROM " + fromWhere, {}, into) != kSqlOk) return -1;
    return static_cast<long>(into.at(0).toLong().value_or(-1));
}

std::vector<std::string> lines(Transaction& t, const std::string& sql)
{
    ResultSet rs;
    EXPECT_EQ(t.query(sql, {}, rs), kSqlOk) << t.sqlErrText();
    std::vector<std::string> out;
    for (const auto& row : rs.rows) out.push_back(row.at(0).str());
    std::sort(out.begin(), out.end());
    return out;
}

// Every table's columns with their types, and every index and view, as text.
std::vector<std::string> layout(Transaction& t)
{
    std::vector<std::string> out;
    auto add = [&](const std::string& sql) {
        for (auto& l : lines(t, sql)) out.push_back(std::move(l));
    };
    if (t.dialect() == SqlDialect::SQLite) {
        add("SELECT m.name || ' ' || p.name || ' ' || p.type || ' ' || p.\"notnull\" || ' ' || "
            "coalesce(p.dflt_value, '') || ' ' || p.pk FROM sqlite_master m, pragma_table_info(m.name) p "
            "WHERE m.type = 'table'");
        add("SELECT type || ' ' || name || ' ' || tbl_name || ' ' || coalesce(sql, '') FROM sqlite_master "
            "WHERE type IN ('index', 'view', 'trigger')");
    } else {
        add("SELECT table_name || ' ' || column_name || ' ' || data_type || ' ' || "
            "coalesce(character_maximum_length::text, '') || ' ' || coalesce(numeric_precision::text, '') || ',' || "
            "coalesce(numeric_scale::text, '') || ' ' || is_nullable || ' ' || coalesce(column_default, '') "
            "FROM information_schema.columns WHERE table_schema = current_schema()");
        add("SELECT indexname || ' ' || replace(indexdef, current_schema() || '.', '') FROM pg_indexes "
            "WHERE schemaname = current_schema()");
        add("SELECT viewname || ' ' || definition FROM pg_views WHERE schemaname = current_schema()");
    }
    return out;
}

void dropEverything(Transaction& t)
{
    for (const char* kind : {"view", "table"}) {
        const std::string names = t.dialect() == SqlDialect::SQLite
            ? std::string("SELECT name FROM sqlite_master WHERE type = '") + kind + "'"
            : std::string("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                          "AND table_type = '")
                + (std::string(kind) == "view" ? "VIEW" : "BASE TABLE") + "'";
        for (const auto& name : lines(t, names)) {
            const std::string sql = "DROP " + std::string(kind) + " " + name
                                    + (t.dialect() == SqlDialect::PostgreSQL ? " CASCADE" : "");
            ASSERT_EQ(t.executeImmediate(sql), kSqlOk) << t.sqlErrText();
        }
    }
    ASSERT_EQ(t.commit(), kSqlOk) << t.sqlErrText();
}

const char* const kRecordRows = "SELECT item_4 || '/' || item_dqdm || '/' || item_3 FROM tovu";

class UpgradeDbTest : public test::DbTest {
protected:
    // A register of the first layout with a few rows of its own.
    void makeVersionOne(Transaction& t)
    {
        ASSERT_EQ(runScript(t, fixtureText("register_v1.sql")), kSqlOk) << t.sqlErrText();
        for (const char* sql : {
                 "INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3) VALUES ('2021000001', '370', '1', ' 新型材料 ')",
                 "INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3) VALUES ('2021000002', '370', '2', '算法')",
                 "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_1', '1', '公开', '1')"})
            ASSERT_EQ(t.executeImmediate(sql), kSqlOk) << t.sqlErrText();
        ASSERT_EQ(t.commit(), kSqlOk) << t.sqlErrText();
        ASSERT_EQ(registerVersion(t), 1);
    }

    std::vector<SchemaStep> shippedSteps()
    {
        std::vector<SchemaStep> steps;
        std::string err;
        EXPECT_TRUE(loadSchemaSteps(defaultDataDir(), db().dialect(), steps, &err)) << err;
        return steps;
    }

    // The shipped steps and two more of the test's own: a column filled from
    // the records, and an index on it.
    std::vector<SchemaStep> stepsWithTwoMore()
    {
        std::vector<SchemaStep> steps = shippedSteps();
        const int v = schemaVersionOf(steps);
        steps.push_back({v + 1, "add_trimmed.sql",
                         "ALTER TABLE tovu ADD COLUMN probe_name varchar(140);\n"
                         "UPDATE tovu SET probe_name = trim(item_3);\n"});
        steps.push_back({v + 2, "index_trimmed.sql", "CREATE INDEX tovu_probe_name ON tovu (probe_name);\n"});
        return steps;
    }
};

TEST_P(UpgradeDbTest, FirstLayoutUpgradesToTheLayoutOfANewRegisterWithItsDataKept)
{
    std::string err;
    ASSERT_TRUE(createRegister(db(), false, &err)) << err;
    const std::vector<std::string> fresh = layout(db());
    dropEverything(db());

    makeVersionOne(db());
    const std::vector<std::string> records = lines(db(), kRecordRows);
    const std::vector<SchemaStep> steps = shippedSteps();
    int copiedAt = 0;
    const int from = upgradeRegister(db(), steps, [&](int v, std::string*) { return copiedAt = v, true; }, &err);
    ASSERT_EQ(from, 1) << err;
    EXPECT_EQ(copiedAt, steps.empty() ? 0 : 1);
    EXPECT_EQ(registerVersion(db()), currentSchemaVersion());
    // A changed first layout (a table edited in schema.sql rather than by a
    // step) shows here.
    EXPECT_EQ(layout(db()), fresh);
    EXPECT_EQ(lines(db(), kRecordRows), records);
    EXPECT_EQ(count(db(), "zdxx"), 1);
}

// On PostgreSQL a record, read whole by the lists and the forms, stays in
// its row rather than in parts found again through an index: records stored
// before the upgrade are written again so, and so are records stored after.
TEST_P(UpgradeDbTest, AWideRecordIsKeptInItsRowOnPostgreSQL)
{
    if (db().dialect() != SqlDialect::PostgreSQL) GTEST_SKIP() << "SQLite keeps a row whole";
    // Six long texts that do not compress.
    std::vector<Value> texts;
    unsigned seed = 7;
    for (int i = 0; i < 6; ++i) {
        std::string t;
        for (int c = 0; c < 600; ++c) t += static_cast<char>('a' + (seed = seed * 1103515245 + 12345) / 65536 % 26);
        texts.emplace_back(t);
    }
    const std::string wide = "UPDATE tovu SET item_13 = ?, item_13_1 = ?, item_13_2 = ?, item_13_3 = ?, item_133 = ?, "
                             "item_303 = ? WHERE item_4 = ?";
    const std::string sideRows = "pg_class c, LATERAL (SELECT pg_relation_size(c.reltoastrelid) AS n) s "
                                 "WHERE c.oid = 'tovu'::regclass AND s.n > 0";
    const std::string stored = "SELECT item_4 || item_13 || item_13_1 || item_13_2 || item_13_3 || item_133 || "
                               "item_303 FROM tovu WHERE item_13 IS NOT NULL";
    makeVersionOne(db());
    std::vector<Value> one = texts;
    one.emplace_back("2021000001");
    ASSERT_EQ(db().execute(wide, one), kSqlOk) << db().sqlErrText();
    ASSERT_EQ(db().commit(), kSqlOk);
    ASSERT_EQ(count(db(), sideRows), 1) << "the first layout keeps the long texts apart";
    const std::vector<std::string> before = lines(db(), stored);

    std::string err;
    ASSERT_EQ(upgradeRegister(db(), shippedSteps(), {}, &err), 1) << err;
    EXPECT_EQ(count(db(), sideRows), 0);
    EXPECT_EQ(lines(db(), stored), before);
    std::vector<Value> two = texts;
    two.emplace_back("2021000002");
    ASSERT_EQ(db().execute(wide, two), kSqlOk) << db().sqlErrText();
    ASSERT_EQ(db().commit(), kSqlOk);
    EXPECT_EQ(count(db(), sideRows), 0);
    EXPECT_EQ(lines(db(), stored).size(), 2u);
}

TEST_P(UpgradeDbTest, StepsRunInOrderInOneTransaction)
{
    makeVersionOne(db());
    const std::vector<SchemaStep> steps = stepsWithTwoMore();
    std::string err;
    ASSERT_EQ(upgradeRegister(db(), steps, {}, &err), 1) << err;
    EXPECT_EQ(registerVersion(db()), schemaVersionOf(steps));
    EXPECT_EQ(count(db(), "tovu WHERE probe_name = '新型材料'"), 1);
    // Up to date: a second run changes nothing and says where it stood.
    EXPECT_EQ(upgradeRegister(db(), steps, [](int, std::string*) { return false; }, &err), schemaVersionOf(steps))
        << err;
}

TEST_P(UpgradeDbTest, AFailureLeavesTheFirstLayoutAsItWas)
{
    makeVersionOne(db());
    const std::vector<std::string> before = layout(db());
    const std::vector<std::string> records = lines(db(), kRecordRows);

    struct Case {
        const char* what;
        bool refuseCopy;
        const char* message;
    };
    for (const Case& c : {Case{"failing step", false, "index_trimmed.sql"}, Case{"copy refused", true, "no copy"}}) {
        std::vector<SchemaStep> steps = stepsWithTwoMore();
        if (!c.refuseCopy) steps.back().sql = "CREATE INDEX tovu_probe_name ON tovu (no_such_column);\n";
        std::string err, detail;
        EXPECT_EQ(upgradeRegister(db(), steps,
                                  [&](int, std::string* e) {
                                      if (c.refuseCopy) *e = "no copy";
                                      return !c.refuseCopy;
                                  },
                                  &err, {}, &detail),
                  -1)
            << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        if (!c.refuseCopy) {
            // The step and its version; the database's own text apart.
            EXPECT_NE(err.find("版本 " + std::to_string(schemaVersionOf(steps))), std::string::npos) << err;
            EXPECT_EQ(err.find("no_such_column"), std::string::npos) << err;
            EXPECT_NE(detail.find("no_such_column"), std::string::npos) << detail;
        }
        EXPECT_EQ(registerVersion(db()), 1) << c.what;
        EXPECT_EQ(layout(db()), before) << c.what;
        EXPECT_EQ(lines(db(), kRecordRows), records) << c.what;
    }
}

TEST_P(UpgradeDbTest, NewerOrNoRegisterIsRefused)
{
    std::string err;
    EXPECT_EQ(upgradeRegister(db(), shippedSteps(), {}, &err), -1);
    EXPECT_NE(err.find("不是成果登记库"), std::string::npos) << err;

    makeVersionOne(db());
    ASSERT_EQ(db().executeImmediate("UPDATE schema_version SET version = 99"), kSqlOk);
    ASSERT_EQ(db().commit(), kSqlOk);
    bool copied = false;
    EXPECT_EQ(upgradeRegister(db(), stepsWithTwoMore(), [&](int, std::string*) { return copied = true; }, &err), -1);
    EXPECT_NE(err.find("99"), std::string::npos) << err;
    EXPECT_FALSE(copied);
    EXPECT_EQ(registerVersion(db()), 99);
}

// Two clerks open an old register at once: the second waits for the first's
// lock, then finds the register upgraded and runs nothing (running the steps
// again would fail on the column that exists). Neither sees half of it.
TEST_P(UpgradeDbTest, TwoConnectionsUpgradingAtOnceUpgradeOnce)
{
    makeVersionOne(db());
    const std::vector<SchemaStep> steps = stepsWithTwoMore();
    auto second = connectAgain();
    int secondFrom = 0;
    std::string firstErr, secondErr;
    std::thread other;
    const int firstFrom = upgradeRegister(
        db(), steps,
        [&](int, std::string*) {
            // The first holds the lock; the second starts now and must wait.
            other = std::thread([&] { secondFrom = upgradeRegister(*second, steps, {}, &secondErr); });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return true;
        },
        &firstErr);
    other.join();
    EXPECT_EQ(firstFrom, 1) << firstErr;
    EXPECT_EQ(secondFrom, schemaVersionOf(steps)) << secondErr;
    EXPECT_EQ(count(*second, "tovu WHERE probe_name IS NOT NULL"), 2);
    EXPECT_EQ(registerVersion(*second), schemaVersionOf(steps));
}

// An upgrade beside a clerk who holds the register (a long read, or a
// program that keeps its transaction open): it waits a bounded time, then
// leaves the register as it was and says in Chinese that others use it,
// without the database's text; the clerk works on meanwhile and after.
TEST_P(UpgradeDbTest, BesideAClerkWhoHoldsTheRegisterItWaitsABoundedTimeAndChangesNothing)
{
    makeVersionOne(db());
    const std::vector<std::string> before = layout(db());
    auto clerk = connectAgain();
    // PostgreSQL: a read in an open transaction; SQLite: a write not yet committed.
    ASSERT_EQ(isPg() ? clerk->execute("UPDATE tovu SET item_3 = item_3 WHERE 1 = 0")
                     : clerk->execute("INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_2', '1', '甲', '1')"),
              isPg() ? kSqlNotFound : kSqlOk)
        << clerk->sqlErrText();
    std::string err, detail;
    std::vector<std::string> shown;
    const int from = upgradeRegister(db(), stepsWithTwoMore(), {}, &err,
                                     [&](const std::string& text) { shown.push_back(text); }, &detail,
                                     UpgradeWaits{1500, 1500});
    EXPECT_EQ(from, -1);
    EXPECT_EQ(err, kRegisterInUse);
    EXPECT_FALSE(shown.empty());  // the person was told while it waited
    EXPECT_EQ(registerVersion(db()), 1);
    EXPECT_EQ(layout(db()), before);
    // The clerk was never stopped: its transaction goes on and commits.
    EXPECT_EQ(count(*clerk, "tovu"), 2);
    EXPECT_EQ(clerk->commit(), kSqlOk) << clerk->sqlErrText();
    EXPECT_FALSE(db().takeLockFailure());
    EXPECT_EQ(upgradeRegister(db(), stepsWithTwoMore(), {}, &err), 1) << err;
}

// A clerk of an older program reads the records in an open transaction
// (holding its lock on them) while the upgrade starts, then saves a record:
// the upgrade takes its locks up front, so neither meets a deadlock, the
// clerk's save goes through, and the upgrade runs once the clerk is done.
TEST_P(UpgradeDbTest, AClerkSavingBesideTheUpgradeMeetsNoDeadlock)
{
    if (!isPg()) GTEST_SKIP() << "SQLite's readers take no lock that an upgrade waits for";
    makeVersionOne(db());
    auto clerk = connectAgain();
    // As a read in a transaction left open holds it.
    ASSERT_EQ(clerk->execute("LOCK TABLE tovu IN ACCESS SHARE MODE"), kSqlOk) << clerk->sqlErrText();
    int from = 0;
    std::string err, detail;
    std::thread upgrade([&] { from = upgradeRegister(db(), shippedSteps(), {}, &err, {}, &detail, UpgradeWaits{60000, 20000}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(clerk->execute("UPDATE tovu SET item_3 = '算法二' WHERE item_4 = '2021000002'"), kSqlOk)
        << clerk->sqlErrText();
    EXPECT_EQ(clerk->commit(), kSqlOk) << clerk->sqlErrText();
    upgrade.join();
    EXPECT_EQ(from, 1) << err << " / " << detail;
    EXPECT_EQ(registerVersion(db()), currentSchemaVersion());
    EXPECT_EQ(count(db(), "tovu WHERE item_3 = '算法二'"), 1);
}

// A program starting while another upgrades waits for that upgrade, telling
// the person before the wait, and then finds the register up to date.
TEST_P(UpgradeDbTest, AVersionReadDuringAnotherUpgradeWaitsForItsEnd)
{
    makeVersionOne(db());
    const std::vector<SchemaStep> steps = stepsWithTwoMore();
    auto second = connectAgain();
    std::atomic<bool> told{false};
    int seen = 0;
    std::string firstErr, secondErr;
    std::thread other;
    const int from = upgradeRegister(
        db(), steps,
        [&](int, std::string*) {
            other = std::thread([&] {
                seen = registerVersionAfterUpgrades(
                    *second, [&](const std::string& text) { told = told || text == kOtherUpgradeText; }, &secondErr);
            });
            // The upgrade goes on once the other program has said it waits.
            for (int i = 0; i < 1000 && !told; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return true;
        },
        &firstErr);
    other.join();
    EXPECT_EQ(from, 1) << firstErr;
    EXPECT_TRUE(told);
    EXPECT_EQ(seen, schemaVersionOf(steps)) << secondErr;
}

TOVU_INSTANTIATE_DB_TEST(UpgradeDbTest);

// How the step files of a data folder are read.
TEST(SchemaStepsTest, FilesMakeConsecutiveVersionsForEachDatabase)
{
    struct Case {
        std::vector<std::string> files;
        std::string error;                  // empty: loads
        std::vector<std::string> sqlite, pg;  // the step names read for each database
    };
    const Case cases[] = {
        {{}, "", {}, {}},
        {{"002_a.sql", "003_b.sqlite.sql", "003_b.postgresql.sql", "README"},
         "",
         {"002_a.sql", "003_b.sqlite.sql"},
         {"002_a.sql", "003_b.postgresql.sql"}},
        {{"002_a.sql", "004_c.sql"}, "version 3", {}, {}},
        {{"003_a.sql"}, "version 2", {}, {}},
        {{"002_a.sql", "002_b.sql"}, "same version", {}, {}},
        {{"002_a.sqlite.sql"}, "version 2 needs", {}, {}},
        {{"002_a.sql", "002_a.postgresql.sql"}, "version 2 needs", {}, {}},
        {{"001_a.sql"}, "NNN from 002", {}, {}},
        {{"index.sql"}, "NNN from 002", {}, {}},
    };
    for (const Case& c : cases) {
        tovu::testing::TempDir dir;
        std::filesystem::create_directories(dir / "schema");
        for (const auto& f : c.files) dir.put("schema/steps/" + f, "-- " + f + "\n");
        for (SqlDialect d : {SqlDialect::SQLite, SqlDialect::PostgreSQL}) {
            std::vector<SchemaStep> steps;
            std::string err;
            const bool ok = loadSchemaSteps(dir.path().string(), d, steps, &err);
            const std::string label = (c.files.empty() ? std::string("none") : c.files.back());
            if (!c.error.empty()) {
                EXPECT_FALSE(ok) << label;
                EXPECT_NE(err.find(c.error), std::string::npos) << label << ": " << err;
                continue;
            }
            ASSERT_TRUE(ok) << label << ": " << err;
            std::vector<std::string> names;
            for (const auto& s : steps) {
                EXPECT_EQ(s.sql, "-- " + s.name + "\n");
                EXPECT_EQ(s.version, static_cast<int>(names.size()) + 2);
                names.push_back(s.name);
            }
            EXPECT_EQ(names, d == SqlDialect::SQLite ? c.sqlite : c.pg) << label;
            EXPECT_EQ(schemaVersionOf(steps), static_cast<int>(names.size()) + 1);
        }
    }
}

} // namespace
