// A fixture that runs each database test on every backend: SQLite always,
// PostgreSQL when TOVU_TEST_PG names a server (a libpq URL), else the
// PostgreSQL cases are skipped. Both are always listed, since CTest learns
// the tests when they are built, not when they run. Each test gets a
// fresh, empty database: a new SQLite file, or a new PostgreSQL schema that is
// first on the search_path, so tests running in parallel do not meet.
//
//   class FooDbTest : public tovu::test::DbTest {};
//   TEST_P(FooDbTest, Saves) { db().execute("create table t (a integer)"); … }
//   TOVU_INSTANTIATE_DB_TEST(FooDbTest);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"

namespace tovu::test {

enum class Backend { SQLite, PostgreSQL };

// The backends the tests are made for: both.
std::vector<Backend> dbBackends();
// "SQLite" / "PostgreSQL", for test names.
std::string backendName(const ::testing::TestParamInfo<Backend>& info);

class DbTest : public ::testing::TestWithParam<Backend> {
protected:
    // Creates the empty database and connects db(). A PostgreSQL case is
    // skipped when TOVU_TEST_PG is not set (db() is then a throw-away
    // in-memory database; a fixture that extends SetUp returns on
    // IsSkipped()), and fails when its server cannot be reached.
    void SetUp() override;
    // Disconnects and removes the database.
    void TearDown() override;

    Transaction& db() { return *db_; }
    bool isPg() const { return GetParam() == Backend::PostgreSQL; }
    // The URL of this test's database; every connection made with it sees
    // the same tables.
    const std::string& url() const { return url_; }
    // Another connection to the same database (fails the test when it cannot connect).
    std::unique_ptr<Transaction> connectAgain();
    // A trigger that makes every write of that kind ("INSERT", "UPDATE",
    // "DELETE") to `table` fail; once per test.
    void refuse(const std::string& table, const std::string& what);
    // PostgreSQL: the number of `t`'s server process (`t` rolls back after asking).
    long backendPid(Transaction& t);
    // PostgreSQL: ends server process `pid` from a connection of its own, as
    // a server restart or an administrator does, and waits until it is gone.
    void endBackend(long pid);
    void endBackend(Transaction& t) { endBackend(backendPid(t)); }
    // PostgreSQL: the next write of kind `what` ("UPDATE", "DELETE") to
    // `table` ends its own server process in mid-statement; once.
    void endBackendAt(const std::string& table, const std::string& what);

private:
    std::unique_ptr<Transaction> db_;
    std::string url_;
    std::string dir_;     // SQLite: the folder of the file
    std::string schema_;  // PostgreSQL: the schema of this test
};

} // namespace tovu::test

#define TOVU_INSTANTIATE_DB_TEST(Suite)                                                      \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::ValuesIn(::tovu::test::dbBackends()), \
                             ::tovu::test::backendName)
