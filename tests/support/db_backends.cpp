/*
 * Gives each parameterised test case a database of its own and takes it away afterwards. SetUp
 * makes a new folder for a SQLite file or a new schema on the PostgreSQL server and leaves the
 * address in url_; db_ and connectAgain() both connect through that URL, so they meet the same
 * tables. TearDown removes whatever dir_ or schema_ names. The other methods install triggers that
 * refuse a write or end the server process in the middle of it, or end a server process from a
 * second connection.
 */
#include "support/db_backends.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace tovu::test {

namespace {

const char* pgUrl()
{
    // An empty variable counts as unset, so callers only have to test for nullptr.
    const char* u = std::getenv("TOVU_TEST_PG");
    return (u && *u) ? u : nullptr;
}

std::string uniqueName(const char* prefix)
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id keeps parallel test programs apart, the counter keeps names within one
    // program apart, and the random part covers a process id that comes round again.
    return std::string(prefix) + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_"
           + std::to_string(rd() % 1000000);
}

// `url` with a libpq option that puts `schema` first on the search_path.
std::string withSearchPath(const std::string& url, const std::string& schema)
{
    // %3D is an encoded '=', kept apart from the one after "options". A URL ending in "db?a=1"
    // goes on with "&", one without a query with "?".
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
}

} // namespace

std::vector<Backend> dbBackends()
{
    return {Backend::SQLite, Backend::PostgreSQL};
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void DbTest::SetUp()
{
    if (GetParam() == Backend::SQLite) {
        namespace fs = std::filesystem;
        fs::path dir = fs::temp_directory_path() / uniqueName("tovu-db-");
        fs::create_directories(dir);
        dir_ = dir.string();
        url_ = "sqlite:" + (dir / "test.db").string();
    } else {
        const char* base = pgUrl();
        if (!base) {
            // A fixture that goes on setting up before it sees the skip
            // finds a connection to a throw-away database, not nullptr.
            db_ = Transaction::connect("sqlite::memory:");
            // The skip returns with schema_ still empty, so TearDown does not go to the server.
            GTEST_SKIP() << "TOVU_TEST_PG is not set";
        }
        auto admin = Transaction::connect(base);
        ASSERT_TRUE(admin->connected()) << "TOVU_TEST_PG server cannot be reached: " << admin->sqlErrText();
        schema_ = uniqueName("t_");
        ASSERT_EQ(admin->executeImmediate("CREATE SCHEMA " + schema_), 0) << admin->sqlErrText();
        // db_ is a separate connection and sees the schema only once it is committed.
        ASSERT_EQ(admin->commit(), 0) << admin->sqlErrText();
        url_ = withSearchPath(base, schema_);
    }
    db_ = Transaction::connect(url_);
    ASSERT_TRUE(db_->connected()) << db_->sqlErrText();
}

void DbTest::TearDown()
{
    // The test's own connection goes first: a transaction left open on it could hold locks that
    // DROP SCHEMA would wait for.
    if (db_) db_->disconnect();
    db_.reset();
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    if (!schema_.empty()) {
        auto admin = Transaction::connect(pgUrl());
        if (admin->connected()) {
            admin->executeImmediate("DROP SCHEMA " + schema_ + " CASCADE");
            admin->commit();
        }
    }
}

std::unique_ptr<Transaction> DbTest::connectAgain()
{
    auto t = Transaction::connect(url_);
    EXPECT_TRUE(t->connected()) << t->sqlErrText();
    return t;
}

// refuse_it() has a fixed name and is created without OR REPLACE, so a second call in one test
// fails on PostgreSQL.
void DbTest::refuse(const std::string& table, const std::string& what)
{
    if (isPg()) {
        ASSERT_EQ(db().execute("CREATE FUNCTION refuse_it() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                               "END $$ LANGUAGE plpgsql"),
                  0)
            << db().sqlErrText();
        ASSERT_EQ(db().execute("CREATE TRIGGER refuse_" + table + " BEFORE " + what + " ON " + table +
                               " FOR EACH ROW EXECUTE FUNCTION refuse_it()"),
                  0)
            << db().sqlErrText();
    } else {
        ASSERT_EQ(db().execute("CREATE TRIGGER refuse_" + table + " BEFORE " + what + " ON " + table +
                               " BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                  0)
            << db().sqlErrText();
    }
    // Committed at once, so that the trigger outlives the rollback that may follow a refused
    // write.
    db().commit();
}

long DbTest::backendPid(Transaction& t)
{
    std::vector<Value> pid;
    EXPECT_EQ(t.selectInto("SELECT pg_backend_pid()", {}, pid), kSqlOk) << t.sqlErrText();
    t.rollback();
    return pid.empty() ? 0 : pid[0].toLong().value_or(0);
}

void DbTest::endBackend(long pid)
{
    auto admin = connectAgain();
    std::vector<Value> row;
    ASSERT_EQ(admin->selectInto("SELECT pg_terminate_backend(?)", {Value(pid)}, row), kSqlOk) << admin->sqlErrText();
    ASSERT_TRUE(row.at(0).toBool().value_or(false)) << "no server process " << pid;
    admin->rollback();
    for (int tries = 0; tries < 500; ++tries) {
        ASSERT_EQ(admin->selectInto("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {Value(pid)}, row), kSqlOk);
        // Within one transaction PostgreSQL may answer from the same activity snapshot again; the
        // rollback makes the next try look afresh. 500 tries of 10 ms wait about five seconds.
        admin->rollback();
        if (row.at(0).toLong() == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "server process " << pid << " did not end";
}

void DbTest::endBackendAt(const std::string& table, const std::string& what)
{
    std::string name = "end_" + table + "_" + what;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A rollback does not undo nextval, so the count survives the statement that dies: the first
    // row draws 1 and ends its process, later rows draw 2 and up and pass. DELETE returns OLD
    // because NEW is null there, and a null result would skip the row.
    const std::string statements[] = {
        "CREATE OR REPLACE FUNCTION end_backend_once() RETURNS trigger AS $$ BEGIN "
        "IF nextval(TG_ARGV[0]::regclass) = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
        "PERFORM pg_sleep(10); END IF; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$ "
        "LANGUAGE plpgsql",
        "CREATE SEQUENCE " + name,
        "CREATE TRIGGER " + name + " BEFORE " + what + " ON " + table +
            " FOR EACH ROW EXECUTE FUNCTION end_backend_once('" + name + "')",
    };
    for (const auto& sql : statements) ASSERT_EQ(db().execute(sql), kSqlOk) << db().sqlErrText();
    ASSERT_EQ(db().commit(), kSqlOk) << db().sqlErrText();
}

} // namespace tovu::test
