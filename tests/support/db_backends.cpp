#include "support/db_backends.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace tovu::test {

namespace {

const char* pgUrl()
{
    const char* u = std::getenv("TOVU_TEST_PG");
    return (u && *u) ? u : nullptr;
}

std::string uniqueName(const char* prefix)
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    return std::string(prefix) + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_"
           + std::to_string(rd() % 1000000);
}

// `url` with a libpq option that puts `schema` first on the search_path.
std::string withSearchPath(const std::string& url, const std::string& schema)
{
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
            GTEST_SKIP() << "TOVU_TEST_PG is not set";
        }
        auto admin = Transaction::connect(base);
        ASSERT_TRUE(admin->connected()) << "TOVU_TEST_PG server cannot be reached: " << admin->sqlErrText();
        schema_ = uniqueName("t_");
        ASSERT_EQ(admin->executeImmediate("CREATE SCHEMA " + schema_), 0) << admin->sqlErrText();
        ASSERT_EQ(admin->commit(), 0) << admin->sqlErrText();
        url_ = withSearchPath(base, schema_);
    }
    db_ = Transaction::connect(url_);
    ASSERT_TRUE(db_->connected()) << db_->sqlErrText();
}

void DbTest::TearDown()
{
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
    db().commit();
}

} // namespace tovu::test
