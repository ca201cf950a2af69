#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include "runtime/db/script.h"
#include "runtime/db/transaction.h"
#include "support/db_backends.h"

using namespace tovu;

namespace {

// "type:text", so that a mismatch shows both.
std::string show(const Value& v)
{
    return std::string(valueTypeName(v.type())) + ":" + v.str("");
}

std::vector<std::string> show(const std::vector<Value>& row)
{
    std::vector<std::string> out;
    for (const auto& v : row) out.push_back(show(v));
    return out;
}

Value dec(const char* text) { return Value(*Decimal::parse(text)); }

long countRows(Transaction& t, const std::string& table)
{
    std::vector<Value> into;
    if (t.selectInto("select count(*) from " + table, {}, into) != kSqlOk) return -1;
    return static_cast<long>(*into.at(0).toLong());
}

class TransactionDbTest : public test::DbTest {
protected:
    // t(id, name, amt): (1, 'a', 1.50), (2, 'b', null), (3, 'b', 2.00), committed.
    void makeTable()
    {
        ASSERT_EQ(db().execute("create table t (id integer primary key, name varchar(20), amt numeric(18,2))"), 0)
            << db().sqlErrText();
        for (const auto& row : std::vector<std::vector<Value>>{{1, "a", dec("1.50")}, {2, "b", Value()}, {3, "b", dec("2")}})
            ASSERT_EQ(db().execute("insert into t (id, name, amt) values (?, ?, ?)", row), 0) << db().sqlErrText();
        ASSERT_EQ(db().commit(), 0) << db().sqlErrText();
    }
};

TEST_P(TransactionDbTest, StatusProtocol)
{
    makeTable();
    enum Kind { Into, Exec };
    struct Case {
        const char* what;
        Kind kind;
        const char* sql;
        std::vector<Value> params;
        long code;
        long nrows;
        std::vector<std::string> into;  // expected targets after SELECT INTO
        const char* errPart;             // part of SQLErrText when code is -1
    };
    const std::vector<std::string> before{"string:x", "string:y"};
    const Case cases[] = {
        {"found", Into, "select name, amt from t where id = ?", {1}, 0, 1, {"string:a", "decimal:1.5"}, ""},
        {"found null", Into, "select name, amt from t where id = ?", {2}, 0, 1, {"string:b", "null:"}, ""},
        {"not found leaves nulls", Into, "select name, amt from t where id = ?", {9}, 100, 0, {"null:", "null:"}, ""},
        {"several rows", Into, "select name, amt from t where name = ?", {"b"}, -1, 0, before, "more than one row"},
        {"bad column", Into, "select nosuch, amt from t", {}, -1, 0, before, "nosuch"},
        {"too few values", Into, "select name, amt from t where id = ? and name = ?", {1}, -1, 0, before, "parameters"},
        {"update", Exec, "update t set name = ? where id = ?", {"c", 1}, 0, 1, {}, ""},
        {"update no row", Exec, "update t set name = ? where id = ?", {"c", 9}, 100, 0, {}, ""},
        {"delete no row", Exec, "delete from t where id = ?", {9}, 100, 0, {}, ""},
        {"insert select", Exec, "insert into t (id, name) select id + 10, name from t where name = ?", {"b"}, 0, 2, {}, ""},
        {"insert select nothing", Exec, "insert into t (id, name) select id + 20, name from t where id < 0", {}, 0, 0, {}, ""},
        {"delete", Exec, "delete from t where id > ?", {10}, 0, 2, {}, ""},
        {"index", Exec, "create index t_name on t (name)", {}, 0, 0, {}, ""},
        {"two statements", Exec, "update t set name = 'x'; update t set name = 'y'", {}, -1, 0, {}, ""},
        {"syntax error", Exec, "update t sett name = 1", {}, -1, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long code;
        if (c.kind == Into) {
            std::vector<Value> into{"x", "y"};
            code = db().selectInto(c.sql, c.params, into);
            EXPECT_EQ(show(into), c.into);
        } else {
            code = db().execute(c.sql, c.params);
        }
        EXPECT_EQ(code, c.code) << db().sqlErrText();
        EXPECT_EQ(db().sqlCode(), c.code);
        EXPECT_EQ(db().sqlNRows(), c.nrows);
        if (c.code == -1) {
            EXPECT_NE(db().sqlErrText().find(c.errPart), std::string::npos) << db().sqlErrText();
            db().rollback();
        } else {
            EXPECT_EQ(db().sqlErrText(), "");
        }
    }

    // A cursor runs until 100, and the status says so.
    auto cur = db().openCursor("select id, name from t where id >= ? order by id", {2});
    ASSERT_EQ(db().sqlCode(), 0) << db().sqlErrText();
    EXPECT_EQ(cur->columns(), (std::vector<std::string>{"id", "name"}));
    std::vector<Value> row;
    std::vector<long> ids;
    while (cur->fetch(row) == kSqlOk) ids.push_back(static_cast<long>(row.at(0).asLong()));
    EXPECT_EQ(db().sqlCode(), 100);
    EXPECT_EQ(ids, (std::vector<long>{2, 3}));
    EXPECT_EQ(cur->fetch(row), 100);

    auto bad = db().openCursor("select nosuch from t", {});
    ASSERT_TRUE(bad);
    EXPECT_EQ(db().sqlCode(), -1);
    EXPECT_EQ(bad->fetch(row), -1);
    EXPECT_FALSE(db().sqlErrText().empty());
    db().rollback();

    ResultSet rs;
    EXPECT_EQ(db().query("select id from t where id < 0", {}, rs), 0);
    EXPECT_EQ(db().sqlNRows(), 0);
    EXPECT_EQ(rs.columns, std::vector<std::string>{"id"});
}

TEST_P(TransactionDbTest, TypedResults)
{
    ASSERT_EQ(db().execute("create table ty (n integer, a numeric(18,2), s varchar(20), d date, ts timestamp, b boolean,"
                           " f double precision, z varchar(5))"),
              0)
        << db().sqlErrText();
    const std::vector<Value> values{Value(42), dec("-12.34"), Value("文本"), Value(Date{2023, 5, 17}),
                                    Value(DateTime{Date{2023, 5, 17}, 8, 30, 5}), Value(true), Value(0.25), Value()};
    ASSERT_EQ(db().execute("insert into ty values (?, ?, ?, ?, ?, ?, ?, ?)", values), 0) << db().sqlErrText();
    ResultSet rs;
    ASSERT_EQ(db().query("select n as N, a, s, d, ts, b, f, z, n + 1 as next from ty", {}, rs), 0) << db().sqlErrText();
    EXPECT_EQ(rs.columns, (std::vector<std::string>{"n", "a", "s", "d", "ts", "b", "f", "z", "next"}));
    ASSERT_EQ(rs.rows.size(), 1u);
    std::vector<Value> expected = values;
    expected.push_back(Value(43));
    EXPECT_EQ(show(rs.rows[0]), show(expected));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rs.rows[0][i].type(), expected[i].type()) << rs.columns[i];
}

TEST_P(TransactionDbTest, CommitAndRollbackVisibilityBetweenConnections)
{
    makeTable();
    auto other = connectAgain();
    ASSERT_TRUE(other->connected());

    ASSERT_EQ(db().execute("insert into t (id, name) values (?, ?)", {10, "new"}), 0) << db().sqlErrText();
    EXPECT_EQ(countRows(db(), "t"), 4);
    EXPECT_EQ(countRows(*other, "t"), 3);
    ASSERT_EQ(db().rollback(), 0);
    EXPECT_EQ(countRows(db(), "t"), 3);
    EXPECT_EQ(countRows(*other, "t"), 3);

    // Statements stay in one transaction until COMMIT, DDL included.
    ASSERT_EQ(db().execute("create table u (k integer)"), 0) << db().sqlErrText();
    ASSERT_EQ(db().execute("insert into u values (1)"), 0) << db().sqlErrText();
    ASSERT_EQ(db().execute("update t set name = ? where id = ?", {"changed", 1}), 0) << db().sqlErrText();
    EXPECT_EQ(countRows(*other, "u"), -1);
    other->rollback();
    ASSERT_EQ(db().executeImmediate("COMMIT"), 0) << db().sqlErrText();
    EXPECT_EQ(countRows(*other, "u"), 1);
    std::vector<Value> into;
    EXPECT_EQ(other->selectInto("select name from t where id = ?", {1}, into), 0);
    EXPECT_EQ(show(into), std::vector<std::string>{"string:changed"});
    EXPECT_EQ(other->rollback(), 0);
    EXPECT_EQ(other->commit(), 0);  // nothing open: still fine
}

TEST_P(TransactionDbTest, ParametersRoundTrip)
{
    ASSERT_EQ(db().execute("create table p (k integer, s varchar(200))"), 0) << db().sqlErrText();
    const std::vector<Value> texts{
        "O'Brien", "say \"hi\" -- not a comment", "it's a ? mark", "科技成果登记 鐵路 ‘引号’", "", " ", Value(),
        "a;b /* c */ $1", "\\backslash\\"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(db().execute("insert into p (k, s) values (?, ?)", {static_cast<long>(i), texts[i]}), 0)
            << db().sqlErrText();
    ResultSet rs;
    ASSERT_EQ(db().query("select s from p order by k", {}, rs), 0) << db().sqlErrText();
    ASSERT_EQ(rs.rows.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(show(rs.rows[i][0]), show(texts[i])) << i;

    // Placeholders are numbered outside literals and quoted names only.
    std::vector<Value> into;
    ASSERT_EQ(db().selectInto("select 'it''s?' as \"a?\", s from p where s = ? /* ? */ -- ?\n", {"O'Brien"}, into), 0)
        << db().sqlErrText();
    EXPECT_EQ(show(into), (std::vector<std::string>{"string:it's?", "string:O'Brien"}));
    // A null parameter matches nothing with '=', as in SQL.
    EXPECT_EQ(db().selectInto("select s from p where s = ?", {Value()}, into), 100);
    EXPECT_EQ(db().selectInto("select k from p where s is null", {}, into), 0);
    EXPECT_EQ(show(into), std::vector<std::string>{"long:6"});
    // LIKE is case-sensitive on both.
    EXPECT_EQ(db().selectInto("select s from p where s like ?", {"o'b%"}, into), 100);
    EXPECT_EQ(db().selectInto("select s from p where s like ?", {"O'B%"}, into), 0);
}

TEST_P(TransactionDbTest, AmountsToTheCent)
{
    ASSERT_EQ(db().execute("create table m (k integer, amt numeric(18,2))"), 0) << db().sqlErrText();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(db().execute("insert into m values (?, ?)", {i, dec("0.10")}), 0) << db().sqlErrText();
    ASSERT_EQ(db().execute("insert into m values (?, ?)", {-1, dec("12345678901.23")}), 0) << db().sqlErrText();
    std::vector<Value> into;
    ASSERT_EQ(db().selectInto("select sum(amt) from m where k >= 0", {}, into), 0) << db().sqlErrText();
    EXPECT_EQ(into.at(0).toDecimal()->toString(), "100.00");
    ASSERT_EQ(db().selectInto("select sum(amt) from m", {}, into), 0);
    EXPECT_EQ(into.at(0).toDecimal()->toString(), "12345679001.23");
    ASSERT_EQ(db().selectInto("select amt from m where k = ?", {-1}, into), 0);
    EXPECT_EQ(show(into.at(0)), show(dec("12345678901.23")));
    ResultSet rs;
    ASSERT_EQ(db().query("select amt from m where k < 3 order by k", {}, rs), 0);
    Decimal total;
    for (const auto& r : rs.rows) total += r.at(0).asDecimal();
    EXPECT_EQ(total.toString(), "12345678901.53");
}

TEST_P(TransactionDbTest, CursorInterleavedWithOtherStatements)
{
    makeTable();
    auto outer = db().openCursor("select id, name from t order by id", {});
    ASSERT_EQ(db().sqlCode(), 0) << db().sqlErrText();
    std::vector<Value> row, inner;
    std::vector<std::string> seen;
    long innerRows = 0;
    while (outer->fetch(row) == kSqlOk) {
        seen.push_back(row.at(1).str("null"));
        ASSERT_EQ(db().execute("update t set name = ? where id = ?", {"upd", row[0]}), 0) << db().sqlErrText();
        ASSERT_EQ(db().execute("insert into t (id, name) values (?, ?)", {*row[0].toLong() + 100, "ins"}), 0)
            << db().sqlErrText();
        auto second = db().openCursor("select id from t", {});
        while (second->fetch(inner) == kSqlOk) ++innerRows;
        EXPECT_EQ(db().sqlCode(), 100);
    }
    EXPECT_EQ(db().sqlCode(), 100) << db().sqlErrText();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(innerRows, 4 + 5 + 6);
    EXPECT_EQ(countRows(db(), "t"), 6);
    ASSERT_EQ(db().commit(), 0) << db().sqlErrText();
}

// A cursor counts as a running statement from its first row until it is
// read to its end or closed.
TEST_P(TransactionDbTest, ACursorRunsUntilReadToItsEndOrClosed)
{
    if (isPg()) GTEST_SKIP() << "PostgreSQL does not count its statements";
    makeTable();
    EXPECT_EQ(db().statementsRunning(), 0);
    std::vector<Value> row;
    auto read = db().openCursor("select id from t order by id", {});
    auto stopped = db().openCursor("select id from t order by id", {});
    ASSERT_EQ(read->fetch(row), kSqlOk);
    ASSERT_EQ(stopped->fetch(row), kSqlOk);
    EXPECT_EQ(db().statementsRunning(), 2);
    while (read->fetch(row) == kSqlOk) {
    }
    EXPECT_EQ(db().statementsRunning(), 1);
    stopped->close();
    EXPECT_EQ(db().statementsRunning(), 0);
    ASSERT_EQ(db().commit(), 0) << db().sqlErrText();
}

// The same cursor text opened again and again (a list retrieved anew) reads
// its new values each time, also after a cursor of it stopped early, also
// with two of it open at once, and sees the table's columns as they are
// after a change of the table.
TEST_P(TransactionDbTest, ACursorOpenedAgainReadsItsNewValuesAndTheTableAsItIsNow)
{
    makeTable();
    const std::string sql = "select * from t where id >= ? order by id";
    auto ids = [](Cursor& c) {
        std::vector<long> out;
        std::vector<Value> row;
        while (c.fetch(row) == kSqlOk) out.push_back(static_cast<long>(row.at(0).asLong()));
        return out;
    };
    std::vector<Value> row;
    auto early = db().startCursor(sql, {2});
    ASSERT_EQ(early->fetch(row), kSqlOk) << db().sqlErrText();
    EXPECT_EQ(row.at(0).asLong(), 2);
    early->close();

    auto all = db().startCursor(sql, {1});
    auto last = db().startCursor(sql, {3});
    ASSERT_EQ(all->fetch(row), kSqlOk) << db().sqlErrText();
    EXPECT_EQ(row.at(0).asLong(), 1);
    EXPECT_EQ(ids(*last), (std::vector<long>{3}));
    EXPECT_EQ(ids(*all), (std::vector<long>{2, 3}));
    all.reset();
    last.reset();

    ASSERT_EQ(db().execute("alter table t add column extra integer"), 0) << db().sqlErrText();
    ASSERT_EQ(db().execute("update t set extra = id * 10"), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0) << db().sqlErrText();
    for (bool started : {true, false}) {
        SCOPED_TRACE(started ? "startCursor" : "openCursor");
        auto after = started ? db().startCursor(sql, {2}) : db().openCursor(sql, {2});
        EXPECT_EQ(after->columns(), (std::vector<std::string>{"id", "name", "amt", "extra"}));
        ASSERT_EQ(after->fetch(row), kSqlOk) << db().sqlErrText();
        ASSERT_EQ(row.size(), 4u);
        EXPECT_EQ(row[3].asLong(), 20);
    }
    db().rollback();
}

// A cursor over a million rows hands over its first rows at once and, closed
// then, stops at once; the transaction keeps what it held before the
// cursor, also when it had begun with it.
TEST_P(TransactionDbTest, ACursorReadsAsItIsFetchedAndStopsAtOnce)
{
    makeTable();
    const std::string many =
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 1000000) select x, 'row' from c";
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    ResultSet whole;
    ASSERT_EQ(db().query(many, {}, whole), 0) << db().sqlErrText();
    const auto wholeRead = Clock::now() - start;
    ASSERT_EQ(whole.rows.size(), 1000000u);
    whole = {};
    ASSERT_EQ(db().rollback(), 0);

    for (bool pending : {false, true}) {
        SCOPED_TRACE(pending ? "a write pending" : "no transaction open");
        if (pending) {
            ASSERT_EQ(db().execute("insert into t (id, name) values (?, ?)", {10, "pending"}), 0);
        }
        start = Clock::now();
        auto cursor = db().openCursor(many, {});
        ASSERT_EQ(db().sqlCode(), 0) << db().sqlErrText();
        std::vector<Value> row;
        for (long n = 1; n <= 5; ++n) {
            ASSERT_EQ(cursor->fetch(row), 0) << db().sqlErrText();
            EXPECT_EQ(row.at(0).asLong(), n);
        }
        cursor->close();
        const auto stopped = Clock::now() - start;
        EXPECT_LT(stopped * 4, wholeRead);
        EXPECT_EQ(cursor->fetch(row), -1);
        EXPECT_EQ(countRows(db(), "t"), pending ? 4 : 3) << db().sqlErrText();
        EXPECT_EQ(db().rollback(), 0) << db().sqlErrText();
        EXPECT_EQ(countRows(db(), "t"), 3);
    }
}

TEST_P(TransactionDbTest, DuplicateKeyAndRecovery)
{
    makeTable();
    ASSERT_EQ(db().execute("insert into t (id, name) values (?, ?)", {4, "d"}), 0);
    EXPECT_EQ(db().execute("insert into t (id, name) values (?, ?)", {1, "dup"}), -1);
    const std::string err = db().sqlErrText();
    EXPECT_TRUE(err.find("UNIQUE") != std::string::npos || err.find("duplicate key") != std::string::npos) << err;
    EXPECT_EQ(db().lastFailure(), SqlFailure::KeyTaken);
    EXPECT_EQ(err.rfind("库中已有关键字相同的记录：", 0), 0u) << err;
    if (isPg()) {
        // The transaction is aborted: everything fails until it is rolled back,
        // and COMMIT says so instead of succeeding.
        std::vector<Value> into;
        EXPECT_EQ(db().selectInto("select count(*) from t", {}, into), -1);
        EXPECT_NE(db().sqlErrText().find("aborted"), std::string::npos) << db().sqlErrText();
        EXPECT_EQ(db().commit(), -1);
        EXPECT_NE(db().sqlErrText().find("rolled back"), std::string::npos) << db().sqlErrText();
    }
    EXPECT_EQ(db().rollback(), 0) << db().sqlErrText();
    EXPECT_EQ(countRows(db(), "t"), 3);
    EXPECT_EQ(db().execute("insert into t (id, name) values (?, ?)", {4, "d"}), 0) << db().sqlErrText();
    EXPECT_EQ(db().commit(), 0);
    EXPECT_EQ(countRows(*connectAgain(), "t"), 4);
}

// A result that fails after its first rows have come fails whole: no rows
// are given; a cursor fails at the row that fails. After a rollback the
// connection reads again.
TEST_P(TransactionDbTest, AResultFailingMidwayGivesNoRows)
{
    makeTable();
    // The second row's value overflows on both databases.
    const std::string sql = "select id, abs(case when id = 2 then -9223372036854775807 - 1 else id end) from t order by id";
    ResultSet rs;
    EXPECT_EQ(db().query(sql, {}, rs), -1);
    EXPECT_FALSE(db().sqlErrText().empty());
    EXPECT_TRUE(rs.rows.empty());
    EXPECT_EQ(db().rollback(), 0);
    auto cursor = db().openCursor(sql, {});
    std::vector<Value> row;
    long code = kSqlOk;
    int rows = 0;
    while ((code = cursor->fetch(row)) == kSqlOk) ++rows;
    EXPECT_EQ(code, -1);
    EXPECT_LE(rows, 1);
    EXPECT_FALSE(db().sqlErrText().empty());
    EXPECT_EQ(cursor->fetch(row), -1);
    EXPECT_EQ(db().rollback(), 0);
    EXPECT_EQ(db().query("select id from t", {}, rs), 0) << db().sqlErrText();
    EXPECT_EQ(rs.rows.size(), 3u);
}

// Statements run together are one transaction's, as one by one: their rows
// counted, rolled back together; a failure stops them and leaves the
// connection to a rollback; a statement kept ready runs among them.
TEST_P(TransactionDbTest, StatementsRunTogether)
{
    makeTable();
    const std::string upd = "update t set amt = ? where id = ?";
    for (int i = 0; i < 2; ++i) ASSERT_EQ(db().execute(upd, {dec("9"), 3}), 0) << db().sqlErrText();
    ASSERT_EQ(db().rollback(), 0);
    // From a connection with no transaction open.
    const std::vector<SqlStatement> three{{upd, {dec("7.25"), 1}},
                                          {"delete from t where name = ?", {"b"}},
                                          {"insert into t (id, name) values (?, ?)", {4, "d"}}};
    ASSERT_EQ(db().executeAll(three), 0) << db().sqlErrText();
    EXPECT_EQ(db().sqlNRows(), 4);
    EXPECT_EQ(countRows(db(), "t"), 2);
    ASSERT_EQ(db().rollback(), 0);
    EXPECT_EQ(countRows(db(), "t"), 3);
    // Inside an open transaction, then committed.
    ASSERT_EQ(db().execute("delete from t where id = ?", {2}), 0);
    ASSERT_EQ(db().executeAll(three), 0) << db().sqlErrText();
    EXPECT_EQ(db().sqlNRows(), 3);
    ASSERT_EQ(db().commit(), 0) << db().sqlErrText();
    std::vector<Value> into;
    ASSERT_EQ(connectAgain()->selectInto("select count(*), sum(amt) from t", {}, into), 0);
    EXPECT_EQ(into.at(0).toLong(), 2);
    EXPECT_EQ(into.at(1).toDecimal(), Decimal::parse("7.25"));

    // A duplicate key in the middle: the statement after it does not run.
    const std::vector<SqlStatement> failing{{"delete from t where id = ?", {1}},
                                            {"insert into t (id, name) values (?, ?)", {4, "dup"}},
                                            {"delete from t where id = ?", {4}}};
    EXPECT_EQ(db().executeAll(failing), -1);
    const std::string err = db().sqlErrText();
    EXPECT_TRUE(err.find("UNIQUE") != std::string::npos || err.find("duplicate key") != std::string::npos) << err;
    EXPECT_EQ(db().lastFailure(), SqlFailure::KeyTaken);
    if (!isPg()) {
        EXPECT_EQ(countRows(db(), "t"), 1);  // the last delete did not run
    }
    EXPECT_EQ(db().rollback(), 0) << db().sqlErrText();
    EXPECT_EQ(countRows(db(), "t"), 2);
    // A wrong parameter count is refused; the connection goes on.
    EXPECT_EQ(db().executeAll({{"delete from t where id = ?", {1}}, {"delete from t where id = ?", {}}}), -1);
    EXPECT_NE(db().sqlErrText().find("parameters"), std::string::npos) << db().sqlErrText();
    EXPECT_EQ(db().rollback(), 0);
    EXPECT_EQ(db().executeAll({}), 0);
    EXPECT_EQ(countRows(db(), "t"), 2);
}

// Statements that run again are kept ready by the connection: they must
// still see new parameters, a changed table, a failure and a rollback, and
// more texts than the connection keeps.
TEST_P(TransactionDbTest, StatementsRunAgainStayCorrect)
{
    makeTable();
    const char* byName = "select id from t where name = ? or (cast(? as varchar) is null and name is null) order by id";
    for (int round = 0; round < 3; ++round) {
        ResultSet rs;
        ASSERT_EQ(db().query(byName, {"b", "b"}, rs), 0) << db().sqlErrText();
        EXPECT_EQ(rs.rows.size(), 2u);
        ASSERT_EQ(db().query(byName, {"a", "a"}, rs), 0) << db().sqlErrText();
        EXPECT_EQ(rs.rows.size(), 1u);
    }
    const char* insert = "insert into t (id, name) values (?, ?)";
    ASSERT_EQ(db().execute(insert, {4, "d"}), 0);
    EXPECT_EQ(db().execute(insert, {4, "again"}), -1);
    EXPECT_EQ(db().rollback(), 0);
    EXPECT_EQ(db().execute(insert, {5, "e"}), 0) << db().sqlErrText();
    EXPECT_EQ(db().commit(), 0);

    ResultSet all;
    ASSERT_EQ(db().query("select * from t order by id", {}, all), 0);
    ASSERT_EQ(db().query("select * from t order by id", {}, all), 0);
    ASSERT_EQ(db().execute("alter table t add column extra varchar(5)"), 0) << db().sqlErrText();
    ASSERT_EQ(db().query("select * from t order by id", {}, all), 0) << db().sqlErrText();
    EXPECT_EQ(all.columns, (std::vector<std::string>{"id", "name", "amt", "extra"}));
    EXPECT_EQ(all.rows.size(), 4u);

    if (isPg()) {
        // An error after the first rows leaves no rows behind.
        ResultSet part;
        EXPECT_EQ(db().query("select 10 / (id - 3) from t order by id", {}, part), -1);
        EXPECT_TRUE(part.rows.empty());
        EXPECT_EQ(db().rollback(), 0);
    }

    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 300; ++i) {
            std::vector<Value> into;
            ASSERT_EQ(db().selectInto("select count(*) + " + std::to_string(i) + " from t where id < ?", {100}, into), 0)
                << db().sqlErrText();
            EXPECT_EQ(into.at(0).toLong(), 4 + i);
        }
    ResultSet again;
    ASSERT_EQ(db().query(byName, {"b", "b"}, again), 0) << db().sqlErrText();
    EXPECT_EQ(again.rows.size(), 2u);

    if (isPg()) {
        // However often a statement runs, it is planned for its arguments:
        // a generic plan reads a key range by a scan and a sort.
        std::vector<Value> mode;
        ASSERT_EQ(db().selectInto("show plan_cache_mode", {}, mode), 0) << db().sqlErrText();
        EXPECT_EQ(mode.at(0), Value("force_custom_plan"));
    }
}

TEST_P(TransactionDbTest, LockedDatabaseFailsAfterTheTimeout)
{
    if (isPg()) GTEST_SKIP() << "file locking is SQLite's";
    makeTable();
    // The wait made short for the test (the program's own is half a minute).
    ASSERT_EQ(db().execute("PRAGMA busy_timeout = 500"), 0) << db().sqlErrText();
    ASSERT_EQ(db().rollback(), 0);
    auto holder = connectAgain();
    ASSERT_EQ(holder->execute("insert into t (id, name) values (?, ?)", {50, "held"}), 0) << holder->sqlErrText();

    // Reading still works; writing waits for the lock, then fails.
    EXPECT_EQ(countRows(db(), "t"), 3);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(db().execute("insert into t (id, name) values (?, ?)", {51, "mine"}), -1);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(db().lastFailure(), SqlFailure::Locked);
    EXPECT_TRUE(db().lastFailureWasLock());
    // The clerk reads the register is busy; the database's words go to the log.
    EXPECT_EQ(db().sqlErrText(), kRegisterBusy);
    EXPECT_GE(waited, std::chrono::milliseconds(400));
    EXPECT_EQ(db().rollback(), 0);

    ASSERT_EQ(holder->commit(), 0);
    EXPECT_EQ(db().execute("insert into t (id, name) values (?, ?)", {51, "mine"}), 0) << db().sqlErrText();
    EXPECT_EQ(db().commit(), 0);
    EXPECT_EQ(countRows(db(), "t"), 5);
}

// A table lock serialises two replace-all actions: the second waits for the
// first's COMMIT and then replaces what it stored, or says in Chinese that
// it waited in vain; reading is never held up.
TEST_P(TransactionDbTest, ATableLockMakesTheSecondReplaceWaitThenReplaceWhole)
{
    makeTable();
    auto first = connectAgain();
    auto replace = [](Transaction& t, const char* name) {
        return t.lockTable("t") == 0 && t.execute("delete from t") >= 0 &&
               t.execute("insert into t (id, name) values (?, ?), (?, ?)", {1, name, 2, name}) == 0 && t.commit() == 0;
    };
    ASSERT_EQ(first->lockTable("t"), 0) << first->sqlErrText();
    ASSERT_EQ(first->lockTable("t"), 0) << first->sqlErrText();  // held already: no wait
    ASSERT_GE(first->execute("delete from t"), 0);
    ASSERT_EQ(first->execute("insert into t (id, name) values (?, ?), (?, ?)", {1, "first", 2, "first"}), 0);

    EXPECT_EQ(countRows(db(), "t"), 3);  // readers see the last commit
    db().rollback();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(db().lockTable("t", 300), -1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_TRUE(db().lastFailureWasLock());
    EXPECT_EQ(db().sqlErrText(), "其他用户正在更新数据（t），等待1秒后仍未完成，请稍后再试。");
    db().rollback();

    bool second = false;
    std::thread clerk([&] { second = replace(db(), "second"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(first->commit(), 0) << first->sqlErrText();
    clerk.join();
    EXPECT_TRUE(second) << db().sqlErrText();
    ResultSet rs;
    ASSERT_EQ(first->query("select id, name from t order by id", {}, rs), 0);
    ASSERT_EQ(rs.rows.size(), 2u);
    for (const auto& row : rs.rows) EXPECT_EQ(row[1].str(), "second");
    first->rollback();

    EXPECT_EQ(db().lockTable("t; drop table t"), -1);
    EXPECT_FALSE(db().lastFailureWasLock());
    db().rollback();
}

// A write the database cannot take says why in Chinese, its own text after
// it; the next statement is not taken for the same failure.
TEST_P(TransactionDbTest, AWriteRefusedForAFullOrReadOnlyDatabaseSaysWhy)
{
    makeTable();
    ASSERT_EQ(db().execute("create table big (v text)"), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    struct Case {
        const char* what;
        std::vector<std::string> setUp, tearDown;
        SqlFailure kind;
        const char* reason;
        const char* library;  // part of the database's text
    };
    std::vector<Case> cases{{"read only",
                             {isPg() ? "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY" : "PRAGMA query_only = 1"},
                             {isPg() ? "SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE" : "PRAGMA query_only = 0"},
                             SqlFailure::ReadOnly, "数据库只读，不能写入：", "read"}};
    // A database file that may grow no further is full, as on a full disk.
    if (!isPg())
        cases.push_back({"full", {"PRAGMA max_page_count = 1"}, {"PRAGMA max_page_count = 100000"}, SqlFailure::DiskFull,
                         "磁盘空间不足或数据库已满，数据未能存入：", "full"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& sql : c.setUp) ASSERT_NE(db().execute(sql), -1) << db().sqlErrText();
        db().commit();
        const std::string big(20000, 'x');
        EXPECT_EQ(db().execute("insert into big (v) values (?)", {big}), -1);
        EXPECT_EQ(db().lastFailure(), c.kind);
        const std::string err = db().sqlErrText();
        EXPECT_EQ(err.rfind(c.reason, 0), 0u) << err;
        EXPECT_NE(err.find(c.library), std::string::npos) << err;
        db().rollback();
        EXPECT_EQ(db().lastFailure(), SqlFailure::None);
        for (const auto& sql : c.tearDown) ASSERT_NE(db().execute(sql), -1) << db().sqlErrText();
        db().commit();
    }
    EXPECT_EQ(db().execute("insert into big (v) values (?)", {"x"}), 0) << db().sqlErrText();
    EXPECT_EQ(db().commit(), 0);
}

// A server process that ends (a server restart, an administrator, a network
// break) is found lost by whatever statement meets it, a live cursor's fetch
// included: that one and every one after it fail at once with the Chinese
// text, the connection still counted as connected, also after a rollback
// (which the server has done), until reconnectWhenLost(); the next statement
// then connects again, with its statements prepared anew, and what the lost
// transaction held is gone. A COMMIT the server did not answer may have been
// carried out, and is said so; a rollback that meets the loss succeeds.
TEST_P(TransactionDbTest, ALostConnectionIsSaidAndMadeAgain)
{
    if (!isPg()) GTEST_SKIP() << "a server connection is PostgreSQL's";
    ASSERT_EQ(db().execute("create table held (a integer primary key)"), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    std::vector<Value> into;
    ResultSet rs;
    std::unique_ptr<Cursor> cursor;
    auto fetchAll = [&] {
        long code = kSqlOk;
        while (code == kSqlOk) code = cursor->fetch(into);
        return code;
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // run before the server process ends
        std::function<long()> meet;
        long code;
        const char* text = kConnectionLost;
    };
    const Case cases[] = {
        {"execute", {}, [&] { return db().execute("insert into held values (2)"); }, kSqlError},
        {"selectInto", {}, [&] { return db().selectInto("select count(*) from held", {}, into); }, kSqlError},
        {"query", {}, [&] { return db().query("select a from held", {}, rs); }, kSqlError},
        {"openCursor", {}, [&] { cursor = db().openCursor("select a from held", {}); return fetchAll(); }, kSqlError},
        {"cursor in mid-read",
         [&] {
             cursor = db().openCursor("select g, repeat('x', 100) from generate_series(1, 200000) g", {});
             ASSERT_EQ(cursor->fetch(into), kSqlOk) << db().sqlErrText();
         },
         fetchAll, kSqlError},
        {"executeAll", {},
         [&] { return db().executeAll({{"insert into held values (3)", {}}, {"insert into held values (4)", {}}}); },
         kSqlError},
        {"lockTable", {}, [&] { return db().lockTable("held"); }, kSqlError},
        {"commit", {}, [&] { return db().commit(); }, kSqlError, kConnectionLostAtCommit},
        {"rollback", {}, [&] { return db().rollback(); }, kSqlOk},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long pid = backendPid(db());
        // A statement run twice is prepared on the server process.
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(db().selectInto("select count(*) from held where a > ?", {Value(0)}, into), 0) << db().sqlErrText();
        ASSERT_EQ(db().execute("insert into held values (1)"), 0) << db().sqlErrText();
        if (c.before) c.before();
        endBackend(pid);
        EXPECT_EQ(c.meet(), c.code) << db().sqlErrText();
        EXPECT_TRUE(db().connectionLost());
        EXPECT_TRUE(db().connected());
        EXPECT_EQ(db().lostText(), c.text);
        // A rollback that finds the loss has done what it was asked: no
        // failure to tell.
        EXPECT_EQ(db().takeConnectionLoss(), c.code == kSqlError);
        if (c.code == kSqlError) {
            EXPECT_EQ(db().sqlErrText(), db().lostText());
            EXPECT_EQ(db().lastFailure(), SqlFailure::ConnectionLost);
            // Nothing reaches a server until the loss is acknowledged.
            EXPECT_EQ(db().execute("insert into held values (5)"), kSqlError);
            EXPECT_EQ(db().sqlErrText(), db().lostText());
            EXPECT_EQ(db().commit(), kSqlError);
            EXPECT_TRUE(db().takeConnectionLoss());
            if (n++ % 2 == 0) {
                EXPECT_EQ(db().rollback(), kSqlOk);
                // Not within the action that met the loss.
                EXPECT_EQ(db().selectInto("select 1", {}, into), kSqlError);
                EXPECT_TRUE(db().takeConnectionLoss());
            }
        }
        db().reconnectWhenLost();
        cursor.reset();
        ASSERT_EQ(db().selectInto("select count(*) from held where a > ?", {Value(0)}, into), 0) << db().sqlErrText();
        EXPECT_EQ(into.at(0).toLong(), 0);
        EXPECT_FALSE(db().connectionLost());
        EXPECT_NE(backendPid(db()), pid);
        // The connection made again is set up as the first was.
        ASSERT_EQ(db().selectInto("show plan_cache_mode", {}, into), 0) << db().sqlErrText();
        EXPECT_EQ(into.at(0), Value("force_custom_plan"));
    }
    EXPECT_EQ(db().lossCount(), static_cast<long>(std::size(cases)));
}

// A lost connection that cannot be made again (the server refuses the login
// meanwhile) says so, in Chinese only; it is tried again after the next
// reconnectWhenLost() only, and then works once the server takes it.
TEST_P(TransactionDbTest, ALostConnectionThatCannotBeMadeAgainIsTriedAgainLater)
{
    if (!isPg()) GTEST_SKIP() << "a server connection is PostgreSQL's";
    const std::string role = "tovu_lost_" + std::to_string(::getpid());
    auto admin = connectAgain();
    if (admin->execute("CREATE ROLE " + role + " LOGIN") != kSqlOk)
        GTEST_SKIP() << "no role can be made here: " << admin->sqlErrText();
    ASSERT_EQ(admin->commit(), kSqlOk);
    auto login = [&](const char* how) {
        ASSERT_EQ(admin->execute("ALTER ROLE " + role + " " + how), kSqlOk) << admin->sqlErrText();
        ASSERT_EQ(admin->commit(), kSqlOk);
    };
    {
        auto t = Transaction::connect(url() + "&user=" + role);
        ASSERT_TRUE(t->connected()) << t->sqlErrText();
        login("NOLOGIN");
        endBackend(*t);
        std::vector<Value> into;
        EXPECT_EQ(t->selectInto("select 1", {}, into), kSqlError);
        EXPECT_EQ(t->rollback(), kSqlOk);
        t->reconnectWhenLost();
        EXPECT_EQ(t->selectInto("select 1", {}, into), kSqlError);
        EXPECT_EQ(t->sqlErrText(), kReconnectFailed);
        EXPECT_TRUE(t->connected());
        EXPECT_EQ(t->lossCount(), 2);
        login("LOGIN");
        EXPECT_EQ(t->selectInto("select 1", {}, into), kSqlError);
        EXPECT_EQ(t->lossCount(), 2);
        EXPECT_EQ(t->rollback(), kSqlOk);
        EXPECT_EQ(t->selectInto("select 1", {}, into), kSqlError);
        t->reconnectWhenLost();
        EXPECT_EQ(t->selectInto("select 1", {}, into), kSqlOk) << t->sqlErrText();
        EXPECT_FALSE(t->connectionLost());
    }
    EXPECT_EQ(admin->execute("DROP ROLE " + role), kSqlOk) << admin->sqlErrText();
    admin->commit();
}

TEST_P(TransactionDbTest, RunScript)
{
    const char* script = R"(
-- the table; a ';' in a comment does not end a statement
create table s (k integer primary key, txt varchar(40));
/* block; comment */
insert into s values (1, 'semi;colon');
insert into s values (2, 'quote''s "and" -- dashes');
update s set txt = txt where k = 99;
)";
    ASSERT_EQ(runScript(db(), script), 0) << db().sqlErrText();
    ResultSet rs;
    ASSERT_EQ(db().query("select txt from s order by k", {}, rs), 0);
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_EQ(rs.rows[0][0].str(), "semi;colon");
    EXPECT_EQ(rs.rows[1][0].str(), "quote's \"and\" -- dashes");
    ASSERT_EQ(db().commit(), 0);

    EXPECT_EQ(runScript(db(), "insert into s values (3, 'x');\ninsert into s values (1, 'dup');\ninsert into s values (4, 'y');"),
              -1);
    EXPECT_NE(db().sqlErrText().find("statement 2"), std::string::npos) << db().sqlErrText();
    db().rollback();
    EXPECT_EQ(countRows(db(), "s"), 2);
}

TOVU_INSTANTIATE_DB_TEST(TransactionDbTest);

TEST(TransactionConnect, FailedConnections)
{
    namespace fs = std::filesystem;
    const fs::path junk = fs::temp_directory_path() / ("tovu-junk-" + std::to_string(::getpid()) + ".db");
    std::ofstream(junk) << "this is not a database file, it is only some text that is long enough";
    const std::string urls[] = {
        "sqlite:/nonexistent-folder/sub/x.db",
        "sqlite:" + junk.string(),
        "sqlite:",
        "mysql://somewhere/db",
        "postgresql://clerk:s3cret@/nosuchdb?host=/nonexistent-socket-folder&connect_timeout=2",
        "postgres:///nosuchdb?host=/nonexistent-socket-folder&password=s3cret",
        // Malformed URLs, which the database library quotes in its message.
        "postgresql://clerk:s3cret@[::1/db",
        "postgresql://clerk:s3cret@dbhost:99999999/db",
        "postgresql://clerk:s3cret@dbhost/db?sslmode=bogus",
        "postgresql://clerk:s%33cret@dbhost/db?nosuch=1",
        "postgresql://clerk@dbhost/db?password=s3cret&nosuch=1",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        auto t = Transaction::connect(url);
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->connected());
        EXPECT_EQ(t->sqlCode(), -1);
        EXPECT_FALSE(t->sqlErrText().empty());
        EXPECT_EQ(t->sqlErrText().find("s3cret"), std::string::npos) << t->sqlErrText();
        EXPECT_EQ(t->displayUrl().find("s3cret"), std::string::npos) << t->displayUrl();
        std::vector<Value> into;
        EXPECT_EQ(t->selectInto("select 1", {}, into), -1);
        EXPECT_EQ(t->execute("create table a (b integer)"), -1);
        EXPECT_EQ(t->commit(), -1);
        EXPECT_EQ(t->rollback(), -1);
    }
    fs::remove(junk);
    EXPECT_EQ(Transaction::connect("postgresql://clerk:s3cret@dbhost:5433/reg?sslmode=disable")->displayUrl(),
              "postgresql://clerk:***@dbhost:5433/reg?sslmode=disable");
    auto mem = Transaction::connect("sqlite::memory:");
    EXPECT_TRUE(mem->connected());
    EXPECT_EQ(mem->dialect(), SqlDialect::SQLite);
}

} // namespace
