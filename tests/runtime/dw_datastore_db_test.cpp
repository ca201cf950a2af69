#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>

#include "runtime/db/script.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"
#include "shared/install.h"
#include "support/db_backends.h"
#include "support/dw_support.h"

using namespace tovu;
using namespace tovu::dw;
using tovu::test::parseDataObject;

namespace {

// A record list over a two-part key, joined with a unit list, as the main list is.
const char* kRecords = R"xml(<dataobject name="d_rec_test" style="grid">
  <argument name="yy" type="string"/>
  <argument name="kind" type="string"/>
  <select>SELECT r.unit, r.num, r.name, r.amount, r.kind, u.uname, '  ' AS pad
          FROM rec r LEFT OUTER JOIN unit u ON r.unit = u.ucode
          WHERE r.num LIKE :yy AND r.kind = :kind ORDER BY r.unit, r.num</select>
  <update table="rec" keyinplace="KEYINPLACE"/>
  <column name="unit" db="rec.unit" type="char(3)" key="yes" update="yes" tab="10">
    <dropdown object="d_unit_test" data="ucode" display="uname"/>
  </column>
  <column name="num" db="rec.num" type="char(10)" key="yes" update="yes" tab="20"/>
  <column name="name" db="rec.name" type="char(20)" update="yes" tab="30"/>
  <column name="amount" db="rec.amount" type="decimal(2)" update="yes" initial="0"/>
  <column name="kind" db="rec.kind" type="char(1)" update="yes" initial="1"/>
  <column name="uname" db="unit.uname" type="char(20)"/>
  <column name="pad" db="'  '" type="char(2)"/>
</dataobject>)xml";

const char* kUnits = R"xml(<dataobject name="d_unit_test">
  <select>SELECT ucode, uname FROM unit ORDER BY ucode</select>
  <update table="unit"/>
  <column name="ucode" db="unit.ucode" type="char(3)" key="yes" update="yes"/>
  <column name="uname" db="unit.uname" type="char(20)" update="yes"/>
</dataobject>)xml";

// `where`: the update's where="…" setting, none when null.
std::shared_ptr<const DataObject> records(bool keyInPlace, const char* where = nullptr)
{
    std::string xml = kRecords;
    xml.replace(xml.find("KEYINPLACE"), 10, keyInPlace ? "yes" : "no");
    if (where) xml.replace(xml.find("<update "), 8, std::string("<update where=\"") + where + "\" ");
    return parseDataObject(xml);
}

class DwDataStoreDbTest : public tovu::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(db().execute("CREATE TABLE unit (ucode varchar(3) PRIMARY KEY, uname varchar(20))"), 0);
        ASSERT_EQ(db().execute("CREATE TABLE rec (unit varchar(3) NOT NULL, num varchar(10) NOT NULL, name varchar(20) NOT NULL,"
                               " amount numeric(12,2), kind varchar(1), PRIMARY KEY (unit, num))"), 0);
        db().execute("INSERT INTO unit VALUES ('A01', '甲单位'), ('B02', '乙单位')");
        db().execute("INSERT INTO rec VALUES ('A01', '2019000001', 'one', 1.50, '1'), ('A01', '2019000002', 'two', 2, '1'),"
                     " ('B02', '2019000001', 'three', null, '1'), ('C03', '2019000003', 'four', 4, '1'),"
                     " ('A01', '2020000001', 'other year', 0, '1'), ('A01', '2019000009', 'other kind', 0, '2')");
        ASSERT_EQ(db().commit(), 0);
        Catalogue::global().add(parseDataObject(kUnits));
    }

    // The table's rows as "unit/num/name/amount" lines, in key order.
    std::vector<std::string> table()
    {
        ResultSet rs;
        EXPECT_EQ(db().query("SELECT unit, num, name, amount FROM rec ORDER BY unit, num", {}, rs), 0);
        std::vector<std::string> out;
        for (const auto& r : rs.rows)
            out.push_back(r[0].str() + "/" + r[1].str() + "/" + r[2].str() + "/" + r[3].toDecimal().value_or(Decimal()).toString());
        return out;
    }
};

} // namespace

TEST_P(DwDataStoreDbTest, RetrieveEditUpdateRoundTrip)
{
    DataStore ds;
    ds.setDataObject(records(true));
    ds.setTransObject(&db());
    long starts = 0, rowsSeen = 0, ended = -1;
    ds.hooks.start = [&] { ++starts; return 0; };
    ds.hooks.row = [&](long row) {
        ++rowsSeen;
        ds.setItem(row, "pad", Value("*"));  // a row hook may write into its row
        return 0;
    };
    ds.hooks.end = [&](long n) { ended = n; };
    ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4) << ds.sqlErrText();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(rowsSeen, 4);
    EXPECT_EQ(ended, 4);
    EXPECT_EQ(ds.getItemString(1, "uname"), "甲单位");
    EXPECT_EQ(ds.getItemString(4, "uname"), std::nullopt);  // unit not in the list: null
    EXPECT_EQ(ds.getItemDecimal(1, "amount"), Decimal::fromCents(150));
    EXPECT_EQ(ds.getItemString(1, "pad"), "*");
    ds.resetUpdate();

    ds.setItem(2, "name", Value("TWO"));                 // modified
    ds.setItem(3, "num", Value("2019000007"));           // key changed in place
    ds.deleteRow(4);                                     // deleted
    long r = ds.insertRow(0);                            // new
    ds.setItem(r, "unit", Value("B02"));
    ds.setItem(r, "num", Value("2019000005"));
    ds.setItem(r, "name", Value("five"));
    ds.insertRow(0);                                     // new and untouched: not written
    ASSERT_EQ(ds.update(), 1) << ds.sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"A01/2019000001/one/1.50", "A01/2019000002/TWO/2.00",
                                                 "A01/2019000009/other kind/0.00", "A01/2020000001/other year/0.00",
                                                 "B02/2019000005/five/0.00", "B02/2019000007/three/0.00"}));
    EXPECT_EQ(ds.modifiedCount(), 0);
    EXPECT_EQ(ds.deletedCount(), 0);
    // A second update has nothing to write.
    EXPECT_EQ(ds.update(), 1);

    // The retrieval can be stopped from the row hook.
    ds.hooks.row = [](long row) { return row == 2 ? 1 : 0; };
    EXPECT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 2);
}

// With a row event each row is handed over as it comes, and the event may
// run statements on the same transaction, also another window's save that
// commits: the list holds what the SELECT found. A stop keeps the rows so
// far and what the transaction held; a failure midway takes back the rows.
TEST_P(DwDataStoreDbTest, ARowEventRunsStatementsDuringTheRetrieval)
{
    ASSERT_EQ(db().execute("INSERT INTO unit VALUES ('D04', '丁单位')"), 0);  // pending
    DataStore ds;
    ds.setDataObject(records(true));
    ds.setTransObject(&db());
    std::vector<std::string> names;
    long units = 0;
    ds.hooks.row = [&](long row) {
        names.push_back(ds.getItemString(row, "name").value_or(""));
        std::vector<Value> into;
        if (row == 1 && db().selectInto("SELECT count(*) FROM unit", {}, into) == kSqlOk)
            units = static_cast<long>(*into.at(0).toLong());
        if (row == 2) {
            EXPECT_EQ(db().execute("UPDATE rec SET name = 'renamed'"), 0) << db().sqlErrText();
            EXPECT_EQ(db().commit(), 0) << db().sqlErrText();
        }
        return 0;
    };
    ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4) << ds.sqlErrText();
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(units, 3);
    EXPECT_EQ(table().front(), "A01/2019000001/renamed/1.50");

    ASSERT_EQ(db().execute("INSERT INTO unit VALUES ('E05', '戊单位')"), 0);  // pending
    ds.hooks.row = [](long row) { return row == 2 ? 1 : 0; };
    EXPECT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 2);
    EXPECT_EQ(ds.getItemString(2, "num"), "2019000002");
    std::vector<Value> count;
    ASSERT_EQ(db().selectInto("SELECT count(*) FROM unit", {}, count), 0) << db().sqlErrText();
    EXPECT_EQ(count.at(0).toLong(), 4);
    ASSERT_EQ(db().rollback(), 0);

    // The third row's value overflows on both databases.
    ASSERT_EQ(db().execute("CREATE TABLE f (n integer)"), 0);
    ASSERT_EQ(db().execute("INSERT INTO f VALUES (1), (2), (3), (4)"), 0);
    ASSERT_EQ(db().commit(), 0);
    DataStore failing;
    failing.setDataObject(parseDataObject(R"xml(<dataobject name="d_fail_test">
  <select>SELECT n, abs(CASE WHEN n = 3 THEN -9223372036854775807 - 1 ELSE n END) AS v FROM f</select>
  <column name="n" db="f.n" type="long"/>
  <column name="v" db="v" type="long"/>
</dataobject>)xml"));
    failing.setTransObject(&db());
    long seen = 0;
    failing.hooks.row = [&](long) { return ++seen, 0; };
    EXPECT_EQ(failing.retrieve(), -1);
    EXPECT_FALSE(failing.sqlErrText().empty());
    EXPECT_EQ(failing.rowCount(), 0);
    EXPECT_EQ(seen, 2);
    ASSERT_EQ(db().rollback(), 0);

    // A statement the database refuses, or one whose columns are not the
    // definition's, fails before any row with the reason.
    struct Refused {
        const char* select;
        const char* reason;
    };
    for (const Refused& c : {Refused{"SELECT n, nosuch FROM f", "nosuch"},
                             Refused{"SELECT n FROM f", "the select gives 1 columns"}}) {
        DataStore refused;
        refused.setDataObject(parseDataObject(std::string(R"xml(<dataobject name="d_refused_test"><select>)xml") + c.select
                                              + R"xml(</select>
  <column name="n" db="f.n" type="long"/>
  <column name="v" db="v" type="long"/>
</dataobject>)xml"));
        refused.setTransObject(&db());
        seen = 0;
        refused.hooks.row = [&](long) { return ++seen, 0; };
        EXPECT_EQ(refused.retrieve(), -1) << c.select;
        EXPECT_NE(refused.sqlErrText().find(c.reason), std::string::npos) << refused.sqlErrText();
        EXPECT_EQ(seen, 0);
        ASSERT_EQ(db().rollback(), 0);
    }
}

// While the server is slow to send the next row, the retrieval waits in
// short steps and calls the wait hook between them, the rows that came
// already held.
TEST_P(DwDataStoreDbTest, ARetrievalLetsThePersonActWhileTheServerIsSlow)
{
    if (db().dialect() != SqlDialect::PostgreSQL) GTEST_SKIP() << "SQLite reads in process";
    // The server holds one row for 0.3 s: the first (the wait falls before
    // any row) or the third (after the first two, the tail of the second
    // still in its send buffer). The waits fall there, in steps.
    struct Slow {
        int row;
        long heldFrom, heldTo;  // the rows held at the waits expected
    };
    for (const Slow c : {Slow{1, 0, 0}, Slow{3, 1, 2}}) {
        DataStore ds;
        // Rows wider than the server's send buffer, so each goes out as made.
        ds.setDataObject(parseDataObject(R"xml(<dataobject name="d_slow_test">
  <select>SELECT n, repeat('x', 20000) AS t FROM generate_series(1, 4) AS g(n),
          LATERAL (SELECT pg_sleep(CASE WHEN g.n = :slow THEN 0.3 ELSE 0 END)) AS s</select>
  <argument name="slow" type="long"/>
  <column name="n" db="n" type="long"/>
  <column name="t" db="t" type="char(20000)"/>
</dataobject>)xml"));
        ds.setTransObject(&db());
        std::vector<long> waitsBefore;  // the rows held at each wait
        ds.hooks.row = [](long) { return 0; };
        ds.hooks.wait = [&] { waitsBefore.push_back(ds.rowCount()); };
        ASSERT_EQ(ds.retrieve({Value(c.row)}), 4) << ds.sqlErrText();
        for (long r = 1; r <= 4; ++r) EXPECT_EQ(ds.getItemNumber(r, "n"), r);
        EXPECT_GE(std::count_if(waitsBefore.begin(), waitsBefore.end(),
                                [&](long n) { return n >= c.heldFrom && n <= c.heldTo; }),
                  5)
            << c.row << ": " << ::testing::PrintToString(waitsBefore);
        ASSERT_EQ(db().rollback(), 0);
    }
}

// A list read in its SELECT's order is not read through again by a sort in
// that order; whatever moved a row or changed a key since still sorts.
TEST_P(DwDataStoreDbTest, ASortAfterARetrievalStillSortsWhatChanged)
{
    struct Case {
        const char* what;
        std::function<void(DataStore&)> change;
        const char* order;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"nothing", [](DataStore&) {}, "unit A, num A", {"one", "two", "three", "four"}},
        {"a prefix of the order", [](DataStore&) {}, "unit A", {"one", "two", "three", "four"}},
        {"the other way", [](DataStore&) {}, "unit D", {"four", "three", "one", "two"}},
        {"a key changed", [](DataStore& ds) { ds.setItem(1, "unit", Value("Z09")); }, "unit A, num A",
         {"two", "three", "four", "one"}},
        {"another column changed", [](DataStore& ds) { ds.setItem(1, "name", Value("first")); }, "unit A, num A",
         {"first", "two", "three", "four"}},
        {"a row inserted",
         [](DataStore& ds) {
             ds.insertRow(1);
             ds.setItem(1, "unit", Value("B02"));
             ds.setItem(1, "num", Value("2019000000"));
             ds.setItem(1, "name", Value("new"));
         },
         "unit A, num A", {"one", "two", "new", "three", "four"}},
        {"rows hidden and shown again",
         [](DataStore& ds) {
             ds.setFilter("unit <> 'A01'");
             ds.filter();
             ds.setFilter("");
             ds.filter();
         },
         "unit A, num A", {"one", "two", "three", "four"}},
        {"rows moved", [](DataStore& ds) { ds.rowsMove(1, 1, Buffer::Primary, ds, 0, Buffer::Primary); }, "unit A, num A",
         {"one", "two", "three", "four"}},
    };
    for (const bool rowByRow : {false, true})
        for (const Case& c : cases) {
            DataStore ds;
            ds.setDataObject(records(false));
            ds.setTransObject(&db());
            if (rowByRow) ds.hooks.row = [](long) { return 0; };
            ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4) << ds.sqlErrText();
            c.change(ds);
            ASSERT_EQ(ds.setSort(c.order), 1);
            ds.sort();
            std::vector<std::string> names;
            for (long r = 1; r <= ds.rowCount(); ++r) names.push_back(ds.getItem(r, "name").str());
            EXPECT_EQ(names, c.names) << c.what << (rowByRow ? ", row by row" : "");
            ASSERT_EQ(db().rollback(), 0);
        }

    // The server's order of texts is not the list's (GBK, pinyin): the
    // rows are checked, not taken on the SELECT's word.
    DataStore units;
    units.setDataObject(parseDataObject(R"xml(<dataobject name="d_unit_by_name_test">
  <select>SELECT ucode, uname FROM unit ORDER BY uname DESC</select>
  <column name="ucode" db="unit.ucode" type="char(3)"/>
  <column name="uname" db="unit.uname" type="char(20)"/>
</dataobject>)xml"));
    units.setTransObject(&db());
    ASSERT_EQ(db().execute("INSERT INTO unit VALUES ('C03', '中单位'), ('D04', '测单位')"), 0);
    ASSERT_EQ(units.retrieve(), 4) << units.sqlErrText();
    ASSERT_EQ(units.setSort("uname D"), 1);
    units.sort();
    std::vector<std::string> names;
    for (long r = 1; r <= units.rowCount(); ++r) names.push_back(units.getItem(r, "uname").str());
    EXPECT_EQ(names, (std::vector<std::string>{"中单位", "乙单位", "甲单位", "测单位"}));
    ASSERT_EQ(db().rollback(), 0);
}

TEST_P(DwDataStoreDbTest, KeyChangeWithoutInPlaceDeletesAndInserts)
{
    DataStore ds;
    ds.setDataObject(records(false));
    ds.setTransObject(&db());
    ASSERT_EQ(ds.retrieve({Value("2019000001"), Value("1")}), 2);
    ds.setItem(1, "unit", Value("B02"));
    ds.setItem(1, "num", Value("2019000008"));
    ASSERT_EQ(ds.update(), 1) << ds.sqlErrText();
    db().commit();
    auto t = table();
    EXPECT_EQ(std::count(t.begin(), t.end(), "B02/2019000008/one/1.50"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "A01/2019000001/one/1.50"), 0);
}

TEST_P(DwDataStoreDbTest, PermutedKeysSaveWithoutAConflict)
{
    // The two A01 rows of 2019 swap their numbers, and a new row takes the
    // number of a deleted one: each key is still held when its row is seen.
    DataStore ds;
    ds.setDataObject(records(false));
    ds.setTransObject(&db());
    ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4);
    ds.setItem(1, "num", Value("2019000002"));
    ds.setItem(2, "num", Value("2019000001"));
    ds.deleteRow(4);  // C03/2019000003
    const long r = ds.insertRow(0);
    ds.setItem(r, "unit", Value("C03"));
    ds.setItem(r, "num", Value("2019000003"));
    ds.setItem(r, "name", Value("new four"));
    ASSERT_EQ(ds.update(), 1) << ds.sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"A01/2019000001/two/2.00", "A01/2019000002/one/1.50",
                                                 "A01/2019000009/other kind/0.00", "A01/2020000001/other year/0.00",
                                                 "B02/2019000001/three/0.00", "C03/2019000003/new four/0.00"}));
}

TEST_P(DwDataStoreDbTest, RejectedUpdateLeavesBuffersForRollbackAndRetry)
{
    DataStore ds;
    ds.setDataObject(records(true));
    ds.setTransObject(&db());
    ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4);
    ds.setItem(1, "name", Value("changed"));
    ds.deleteRow(4);
    long r = ds.insertRow(0);
    ds.setItem(r, "unit", Value("A01"));
    ds.setItem(r, "num", Value("2019000002"));  // duplicate key: the database refuses
    ds.setItem(r, "name", Value("dup"));
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(ds.sqlErrText(), DataStore::kChangedMeanwhileText) << "no database text";
    EXPECT_EQ(ds.sqlDbCode(), DataStore::kKeyTaken);
    EXPECT_EQ(ds.getItemStatus(1, 0), RowStatus::DataModified);
    EXPECT_EQ(ds.deletedCount(), 1);
    EXPECT_EQ(ds.modifiedCount(), 2);
    ASSERT_EQ(db().rollback(), 0);
    auto before = table();
    EXPECT_EQ(std::count(before.begin(), before.end(), "A01/2019000001/one/1.50"), 1);

    ds.setItem(ds.rowCount(), "num", Value("2019000006"));
    ASSERT_EQ(ds.update(), 1) << ds.sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    auto t = table();
    EXPECT_EQ(std::count(t.begin(), t.end(), "A01/2019000001/changed/1.50"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "A01/2019000006/dup/0.00"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "C03/2019000003/four/4.00"), 0);
}

TEST_P(DwDataStoreDbTest, RowChangedUnderneathFailsTheUpdate)
{
    DataStore ds;
    ds.setDataObject(records(true));
    ds.setTransObject(&db());
    ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4);
    db().execute("DELETE FROM rec WHERE unit = 'A01' AND num = '2019000001'");
    ds.setItem(1, "name", Value("x"));
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(ds.getItemStatus(1, 0), RowStatus::DataModified);
    db().rollback();
}

// Two clerks, two connections, the same row: the second save of a column the
// first has changed since it was read fails and keeps its edits; a change
// of another column goes through.
TEST_P(DwDataStoreDbTest, ASaveOverAnotherClerksCommittedChangeFails)
{
    auto other = connectAgain();
    DataStore mine, theirs;
    for (auto [ds, t] : {std::pair{&mine, &db()}, std::pair{&theirs, other.get()}}) {
        ds->setDataObject(records(true));
        ds->setTransObject(t);
        ASSERT_EQ(ds->retrieve({Value("2019%"), Value("1")}), 4);
        t->rollback();
    }
    theirs.setItem(1, "name", Value("theirs"));
    theirs.setItem(1, "amount", Value("7.10"));
    ASSERT_EQ(theirs.update(), 1) << theirs.sqlErrText();
    ASSERT_EQ(other->commit(), 0);

    mine.setItem(1, "name", Value("mine"));
    EXPECT_EQ(mine.update(), -1);
    EXPECT_EQ(mine.sqlDbCode(), DataStore::kRowChanged);
    EXPECT_EQ(mine.sqlErrText(), DataStore::kChangedMeanwhileText);
    EXPECT_EQ(mine.getItemString(1, "name"), "mine");
    EXPECT_EQ(mine.getItemStatus(1, 0), RowStatus::DataModified);
    db().rollback();
    EXPECT_EQ(table()[0], "A01/2019000001/theirs/7.10");

    // A column they did not touch saves; the reloaded list shows both changes.
    DataStore again;
    again.setDataObject(records(true));
    again.setTransObject(&db());
    ASSERT_EQ(again.retrieve({Value("2019%"), Value("1")}), 4);
    again.setItem(2, "name", Value("mine too"));
    ASSERT_EQ(again.update(), 1) << again.sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    theirs.setItem(2, "amount", Value("9"));
    EXPECT_EQ(theirs.update(), 1) << theirs.sqlErrText();
    ASSERT_EQ(other->commit(), 0);
    EXPECT_EQ(table()[1], "A01/2019000002/mine too/9.00");

    // A new key written as DELETE and INSERT rewrites every column: it fails
    // too when any of them was changed meanwhile.
    DataStore renumber;
    renumber.setDataObject(records(false));
    renumber.setTransObject(&db());
    ASSERT_EQ(renumber.retrieve({Value("2019%"), Value("1")}), 4);
    db().rollback();
    ASSERT_EQ(other->execute("UPDATE rec SET name = 'theirs' WHERE unit = 'B02'"), 0);
    ASSERT_EQ(other->commit(), 0);
    ASSERT_EQ(renumber.getItemString(3, "unit"), "B02");
    renumber.setItem(3, "num", Value("2019000008"));
    EXPECT_EQ(renumber.update(), -1);
    EXPECT_EQ(renumber.sqlDbCode(), DataStore::kRowChanged);
    db().rollback();
    EXPECT_EQ(table()[4], "B02/2019000001/theirs/0.00");
}

// What another clerk committed since a list was read decides what a save of
// it may still write: a delete is refused over any change of the row; an
// update over a change of the columns it writes (or, where the object asks,
// of any updatable column); a value another clerk already wrote, or one set
// back to what was read, is no conflict.
TEST_P(DwDataStoreDbTest, AnotherClerksCommitDecidesWhatASaveMayWrite)
{
    struct Case {
        const char* name;
        const char* where;
        const char* theirs;  // committed by the other clerk after the read
        std::function<void(DataStore&)> mine;
        bool saves;
        const char* stored;  // row A01/2019000001 afterwards; "" when gone
    };
    auto del = [](DataStore& ds) { ds.deleteRow(1); };
    auto name = [](const char* v) { return [v](DataStore& ds) { ds.setItem(1, "name", Value(v)); }; };
    const Case cases[] = {
        {"delete over a changed amount", nullptr, "UPDATE rec SET amount = 7 WHERE name = 'one'", del, false,
         "A01/2019000001/one/7.00"},
        {"delete over a delete", nullptr, "DELETE FROM rec WHERE name = 'one'", del, false, ""},
        {"delete by the key only", "key", "UPDATE rec SET amount = 7 WHERE name = 'one'", del, true, ""},
        {"update of another column", nullptr, "UPDATE rec SET amount = 7 WHERE name = 'one'", name("mine"), true,
         "A01/2019000001/mine/7.00"},
        {"update over a changed line", "updatable", "UPDATE rec SET amount = 7 WHERE name = 'one'", name("mine"),
         false, "A01/2019000001/one/7.00"},
        {"the same value written twice", "updatable", "UPDATE rec SET name = 'same' WHERE name = 'one'",
         name("same"), true, "A01/2019000001/same/1.50"},
        {"a value set back to what was read", "updatable", "UPDATE rec SET name = 'theirs' WHERE name = 'one'",
         name("one"), true, "A01/2019000001/theirs/1.50"},
    };
    auto other = connectAgain();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(db().execute("DELETE FROM rec WHERE unit = 'A01' AND num = '2019000001'"), 0);
        ASSERT_EQ(db().execute("INSERT INTO rec VALUES ('A01', '2019000001', 'one', 1.50, '1')"), 0);
        ASSERT_EQ(db().commit(), 0);
        DataStore mine;
        mine.setDataObject(records(true, c.where));
        mine.setTransObject(&db());
        ASSERT_EQ(mine.retrieve({Value("2019%"), Value("1")}), 4);
        db().rollback();
        ASSERT_GE(other->execute(c.theirs), 0) << other->sqlErrText();
        ASSERT_EQ(other->commit(), 0);
        c.mine(mine);
        EXPECT_EQ(mine.update(), c.saves ? 1 : -1) << mine.sqlErrText();
        EXPECT_EQ(mine.sqlDbCode(), c.saves ? 0 : DataStore::kRowChanged);
        EXPECT_EQ(c.saves ? db().commit() : db().rollback(), 0);
        const auto t = table();
        EXPECT_EQ(t[0] == "A01/2019000002/two/2.00" ? std::string() : t[0], c.stored);
    }
}

// Both databases are given the same values: what one of them would refuse,
// cut or store wrongly is refused before anything is written, naming the
// row and column.
TEST_P(DwDataStoreDbTest, BothBackendsRefuseTheSameValuesBeforeWriting)
{
    struct Case { std::string text; const char* why; };
    const Case cases[] = {
        {"一二三四五六七八九十一", "超过20个字节"},  // 11 characters, 22 GBK bytes
        {std::string("ab\0cd", 5), "空字符"},
        {"ab\xff", "编码"},
        {"表情😀", "GBK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DataStore ds;
        ds.setDataObject(records(true));
        ds.setTransObject(&db());
        ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4);
        ds.setItem(2, "amount", Value("5"));
        ds.setItem(3, "name", Value(c.text));
        EXPECT_EQ(ds.update(), -1);
        EXPECT_NE(ds.sqlErrText().find("第3行"), std::string::npos) << ds.sqlErrText();
        EXPECT_NE(ds.sqlErrText().find(c.why), std::string::npos) << ds.sqlErrText();
        const long r = ds.insertRow(0);
        ds.setItem(r, "unit", Value("A01"));
        ds.setItem(r, "num", Value("2019000005"));
        ds.setItem(r, "name", Value(c.text));
        ds.setItem(3, "name", Value("three"));
        EXPECT_EQ(ds.update(), -1);
        db().rollback();
    }
    EXPECT_EQ(table()[1], "A01/2019000002/two/2.00");
    EXPECT_EQ(table().size(), 6u);
    // Statements of the windows' own SQL are held to the same text rules.
    EXPECT_EQ(db().execute("UPDATE rec SET name = ? WHERE num = ?", {Value(std::string("ab\0cd", 5)), Value("2019000002")}), -1);
    EXPECT_EQ(db().execute("UPDATE rec SET name = ? WHERE num = ?", {Value("ab\xff"), Value("2019000002")}), -1);
    EXPECT_EQ(db().execute("UPDATE rec SET amount = ? WHERE num = ?", {Value(double(NAN)), Value("2019000002")}), -1);
    db().rollback();
    // Twenty bytes fit.
    DataStore ds;
    ds.setDataObject(records(true));
    ds.setTransObject(&db());
    ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4);
    ds.setItem(3, "name", Value("一二三四五六七八九十"));
    EXPECT_EQ(ds.update(), 1) << ds.sqlErrText();
    db().rollback();
}

TEST_P(DwDataStoreDbTest, FilteredAndMovedRowsAreWritten)
{
    DataStore ds;
    ds.setDataObject(records(true));
    ds.setTransObject(&db());
    ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4);
    ds.setItem(1, "name", Value("hidden edit"));
    ds.setFilter([](const RowView& r) { return r["unit"] != Value("A01"); });
    ds.filter();
    ASSERT_EQ(ds.rowCount(), 2);
    ds.setSort("num D");
    ds.sort();
    EXPECT_EQ(ds.getItemString(1, "num"), "2019000003");
    // Moving a shown row into the delete buffer deletes it.
    ds.rowsMove(1, 1, Buffer::Primary, ds, 0, Buffer::Delete);
    ASSERT_EQ(ds.update(), 1) << ds.sqlErrText();
    db().commit();
    auto t = table();
    EXPECT_EQ(std::count(t.begin(), t.end(), "A01/2019000001/hidden edit/1.50"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "C03/2019000003/four/4.00"), 0);

    // Rows copied into another store are inserted by its update.
    DataStore other;
    other.setDataObject(records(true));
    other.setTransObject(&db());
    ds.setItem(1, "num", Value("2019000004"));
    ds.rowsCopy(1, 1, Buffer::Primary, other, 0, Buffer::Primary);
    ASSERT_EQ(other.update(), 1) << other.sqlErrText();
    db().commit();
    t = table();
    EXPECT_EQ(std::count(t.begin(), t.end(), "B02/2019000004/three/0.00"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "B02/2019000001/three/0.00"), 1);
}

TEST_P(DwDataStoreDbTest, ChildOfADropDownIsItsOwnStore)
{
    DataStore ds;
    ds.setDataObject(records(true));
    ds.setTransObject(&db());
    DataStore* child = ds.getChild("unit");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(ds.getChild("name"), nullptr);
    EXPECT_EQ(ds.getChild("unit"), child);
    EXPECT_EQ(child->rowCount(), 2);  // filled on first use
    long r = child->insertRow(0);
    child->setItem(r, "ucode", Value("C03"));
    child->setItem(r, "uname", Value("丙单位"));
    ASSERT_EQ(child->update(), 1) << child->sqlErrText();
    db().commit();
    ASSERT_EQ(child->retrieve(), 3);
    ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4);
    EXPECT_EQ(ds.getItemString(4, "uname"), "丙单位");
}

TEST_P(DwDataStoreDbTest, CreateFromSelect)
{
    std::string err;
    std::string src = syntaxFromSql(db(), "Select name, amount, num, name || '' AS joined from rec",
                                    "style(type=form) datawindow(units=2 color=12632256)", err);
    ASSERT_TRUE(err.empty()) << err;
    DataStore ds;
    ASSERT_EQ(ds.create(src, &err), 1) << err << src;
    EXPECT_EQ(ds.describe("DataWindow.Column.Count"), "4");
    EXPECT_EQ(ds.describe("#1.Name"), "name");
    EXPECT_EQ(ds.describe("name.ColType"), "char(20)");  // as declared
    EXPECT_EQ(ds.describe("joined.ColType"), "char(10)");  // no width declared: the widest value, "other kind"
    EXPECT_EQ(ds.describe("amount.ColType").substr(0, 7), "decimal");
    EXPECT_EQ(ds.describe("item_8.ColType"), "!");
    EXPECT_EQ(ds.describe("DataWindow.Type"), "freeform");
    long r = ds.insertRow(0);
    ds.setItem(r, "amount", Value(3));
    EXPECT_EQ(ds.getItemDecimal(r, "amount"), Decimal::fromInt(3));

    syntaxFromSql(db(), "Select nothing from nowhere", "style(type=grid)", err);
    EXPECT_FALSE(err.empty());
}

TEST_P(DwDataStoreDbTest, SaveAsAndImport)
{
    DataStore ds;
    ds.setDataObject(records(true));
    ds.setTransObject(&db());
    ASSERT_EQ(ds.retrieve({Value("2019%"), Value("1")}), 4);
    auto dir = std::filesystem::temp_directory_path() / ("dw_saveas_" + std::to_string(::getpid()) + (isPg() ? "pg" : "sq"));
    std::filesystem::create_directories(dir);
    for (auto [type, name] : {std::pair{SaveAsType::CSV, "a.csv"}, {SaveAsType::DBase3, "a.dbf"}, {SaveAsType::DIF, "a.dif"},
                              {SaveAsType::Excel, "a.xls"}, {SaveAsType::Text, "a.txt"}, {SaveAsType::WKS, "a.wks"}}) {
        EXPECT_EQ(ds.saveAs((dir / name).string(), type, true), 1) << name << ds.sqlErrText();
        EXPECT_GT(std::filesystem::file_size(dir / name), 0u) << name;
    }
    EXPECT_EQ(ds.saveAs((dir / "missing" / "a.txt").string(), SaveAsType::Text, false), -1);

    // Text without heading reads back into the same values.
    ASSERT_EQ(ds.saveAs((dir / "b.txt").string(), SaveAsType::Text, false), 1);
    DataStore back;
    back.setDataObject(records(true));
    EXPECT_EQ(back.importFile((dir / "b.txt").string()), 4);
    EXPECT_EQ(back.getItemString(1, "uname"), "甲单位");
    EXPECT_EQ(back.getItemDecimal(1, "amount"), Decimal::fromCents(150));
    EXPECT_EQ(back.getItemStatus(1, 0), RowStatus::NewModified);
    EXPECT_EQ(back.importFile((dir / "none.txt").string()), -1);
    std::filesystem::remove_all(dir);
}

TEST_P(DwDataStoreDbTest, EveryDefinitionPreparesAgainstTheSchema)
{
    std::ifstream in(std::filesystem::path(TOVU_DATA_DIR) / "schema" / "schema.sql", std::ios::binary);
    if (!in) GTEST_SKIP() << "no schema";
    std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    db().execute("DROP TABLE rec");  // the fixture's own tables make way for the schema
    db().execute("DROP TABLE unit");
    ASSERT_EQ(runScript(db(), sql), 0) << db().sqlErrText();
    // The tables the layout steps add are the schema's too.
    std::vector<SchemaStep> steps;
    std::string error;
    ASSERT_TRUE(loadSchemaSteps(TOVU_DATA_DIR, db().dialect(), steps, &error)) << error;
    for (const SchemaStep& step : steps) ASSERT_EQ(runScript(db(), step.sql), 0) << step.name << db().sqlErrText();
    Catalogue cat;
    ASSERT_TRUE(cat.loadEmbedded().empty());
    for (const auto& name : cat.names()) {
        auto o = cat.find(name);
        if (o->external()) continue;
        // Run with null arguments: no rows, but every name and type must resolve.
        DataStore ds;
        ds.setDataObject(o);
        ds.setTransObject(&db());
        std::vector<Value> args(o->arguments.size());
        EXPECT_GE(ds.retrieve(args), 0) << name << ": " << ds.sqlErrText();
    }
    db().rollback();
}

TOVU_INSTANTIATE_DB_TEST(DwDataStoreDbTest);
