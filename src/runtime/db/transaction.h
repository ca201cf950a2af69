// The shared transaction object `sqlca`: one connection, one open transaction
// until COMMIT or ROLLBACK, and the status the window scripts test after
// every statement.
//
// SQL text uses '?' placeholders; every value is bound as a parameter, never
// pasted into the text. Write SQL in the subset both backends speak (substr,
// trim, ||, count, max, sum, coalesce, LIKE — case-sensitive on both).
//
// Parameters go to PostgreSQL untyped, so the server takes each one's type
// from where it stands (item_cglb = ?, amount > ?); a parameter with no such
// place (? IS NULL) needs a cast: cast(? as varchar) IS NULL.
//
// One statement per call. Results are typed: integers Long, NUMERIC/DECIMAL
// columns Decimal, text String, DATE columns Date, timestamps DateTime,
// booleans Boolean, NULL null. On SQLite the type comes from the column's
// declared type, so an expression over amounts (sum(amount)) gives Double
// there and Decimal on PostgreSQL; read it with toDecimal(), which rounds to
// the cent. SQLite stores whole amounts as integers and others as REAL,
// read back from NUMERIC columns rounded to the cent.
//
// Transactions: the transaction begins at the first statement that writes
// (on PostgreSQL also at a query that locks rows or takes an advisory lock,
// see sql::onlyReads); a query before it runs on its own and sees the last
// committed data, as PostgreSQL's READ COMMITTED does, so that a connection
// that has only read holds no lock or snapshot once its rows are in (or its
// cursor is closed): between the clerk's actions no connection is inside a
// transaction, and nothing that waits for other connections' locks (a
// register upgrade, an ALTER, the server's cleanup of dead rows) waits for
// an idle window. On SQLite reads take no lock that would keep other
// clerks from committing either (a register file on a local disk is kept in
// WAL mode, where readers and a writer do not wait for each other); the
// write lock is taken at the first write, waiting for another connection's write (or, on a
// network folder, where the file keeps its rollback journal, for readers)
// longer than the longest read the program makes before the statement fails
// with kRegisterBusy. After a failed statement PostgreSQL refuses all
// further statements until ROLLBACK; SQLite undoes only the failed statement.
// Either way the caller rolls back after a failure. COMMIT of a transaction
// that PostgreSQL has aborted rolls it back and reports -1.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/values/value.h"

namespace tovu {

enum class SqlDialect { SQLite, PostgreSQL };

// The message of a statement that waited for another connection's lock in
// vain (SQLite).
inline constexpr const char* kRegisterBusy = "登记库正忙：其他用户正在使用登记库，等候多时仍未能写入，请稍后再试。";

// What the clerk is told when a statement has found the connection to the
// register's server lost (a server restart, the server process ended, a
// network break, a server that did not answer in time): a loss whose
// transaction the server has rolled back, a loss in a COMMIT that the server
// may have carried out, and a connection that could not be made again. The
// database library's words go to the program's log, not to the clerk.
inline constexpr const char* kConnectionLost =
    "与登记库的连接已中断，本次操作没有完成：其中尚未提交的修改已由数据库全部撤销，登记库仍是操作前的数据。"
    "下次操作时将重新连接登记库；窗口中尚未存盘的内容仍在，可以再做一次本操作。";
inline constexpr const char* kConnectionLostAtCommit =
    "与登记库的连接在提交修改时中断，无法确知本次修改是否已存入登记库。"
    "下次操作时将重新连接登记库；窗口中的内容仍在，请重新检索核对后再决定是否重做本操作。";
inline constexpr const char* kReconnectFailed =
    "与登记库的连接已中断，重新连接没有成功，本次操作没有完成。"
    "窗口中尚未存盘的内容仍在；登记库服务器恢复后，下次操作时将再次连接。";

// Status codes of SQLCode.
inline constexpr long kSqlOk = 0;
inline constexpr long kSqlNotFound = 100;  // no row / end of cursor
inline constexpr long kSqlError = -1;

// What kind of failure the last failed statement was, where the databases
// tell it apart.
enum class SqlFailure {
    None,      // no failure
    Other,
    KeyTaken,  // a key (primary or unique) already stored
    DiskFull,  // the disk or the database file is full
    ReadOnly,  // the database takes no writes
    Locked,    // another connection held the lock past the wait
    ConnectionLost,  // the connection to the server is lost
};

struct ResultSet {
    std::vector<std::string> columns;           // lower-case column names
    // The type each column was declared with, as the database names it
    // ("varchar(140)", "numeric(18,2)", "date", "integer"); "" where it
    // declares none (an expression on SQLite, a type PostgreSQL has no name
    // for here).
    std::vector<std::string> types;
    std::vector<std::vector<Value>> rows;
};

class Cursor;

// A statement with its parameters, for Transaction::executeAll().
struct SqlStatement {
    std::string sql;
    std::vector<Value> params;
};

class Transaction {
public:
    virtual ~Transaction() = default;

    // Connects from a URL: "sqlite:FILE", "sqlite::memory:", "postgresql://…"
    // (also "postgres://…"; the PG* environment fills what the URL leaves out).
    // On PostgreSQL every wait on the server is bounded, by these libpq
    // options unless the URL sets them itself: connect_timeout=5,
    // keepalives=1, keepalives_idle=10, keepalives_interval=5,
    // keepalives_count=3 and tcp_user_timeout=30000 (ms), which is also the
    // longest a statement waits for the server's answer: past it, unless a
    // connection of its own finds the server process still at work on the
    // statement, the connection is taken for lost. A statement that waits
    // for another connection's lock waits that long too (the session's
    // lock_timeout, unless the server sets one) and then fails as locked.
    // Never throws: on failure the returned object is not connected and its
    // status is -1 with the database's message.
    static std::unique_ptr<Transaction> connect(const std::string& url);

    // Also true while a lost connection waits to be made again.
    virtual bool connected() const = 0;
    virtual SqlDialect dialect() const = 0;
    // The URL with any password replaced by "***", for messages and logs.
    virtual std::string displayUrl() const = 0;
    virtual void disconnect() = 0;
    // Why a connection that was to read and write only reads (a register
    // opened on a full disk), in Chinese; "" when it writes.
    virtual std::string readOnlyReason() const { return {}; }
    // The statements of this connection begun and not yet ended (a cursor
    // still open), where the database can tell; between actions, none.
    virtual int statementsRunning() const { return 0; }

    // Status of the last statement. SQLNRows: rows affected by execute(),
    // rows returned by query(), 1 or 0 after selectInto() and fetch().
    long sqlCode() const { return sqlCode_; }
    long sqlNRows() const { return sqlNRows_; }
    const std::string& sqlErrText() const { return sqlErrText_; }
    // The kind of the last failure: None after a statement that did not fail.
    // A failure of a known kind has its reason in Chinese at the start of
    // sqlErrText(), the database's own text after it.
    SqlFailure lastFailure() const { return failure_; }

    // INSERT (also INSERT … SELECT), UPDATE, DELETE or DDL. Sets SQLNRows to
    // the affected rows. Returns SQLCode: 0, or 100 when an UPDATE/DELETE
    // touched no row, or -1.
    virtual long execute(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    // INSERT, UPDATE and DELETE statements run in order as execute() runs
    // them, stopping at the first that fails (those after it do not run);
    // PostgreSQL is sent them all in one round trip. Returns 0 with SQLNRows
    // the rows they affected together, or -1 with the failing one's message.
    virtual long executeAll(const std::vector<SqlStatement>& statements);
    // EXECUTE IMMEDIATE of a statement text the system itself owns (no parameters).
    long executeImmediate(std::string_view sql) { return execute(sql, {}); }

    // Single-row SELECT INTO: `into` receives the row's values. No row: `into`
    // holds nulls (one per selected column) and the status is 100. Several
    // rows: status -1 ("more than one row"), `into` unchanged.
    virtual long selectInto(std::string_view sql, const std::vector<Value>& params,
                            std::vector<Value>& into) = 0;
    // The whole result of a SELECT. Status 0 (even for no rows) or -1.
    virtual long query(std::string_view sql, const std::vector<Value>& params, ResultSet& out) = 0;
    // A cursor over a SELECT, opened at once (status 0, or -1 and a cursor
    // whose fetch repeats the error; never nullptr). Its rows come from the
    // database as they are fetched: the first as soon as the database has
    // it. Statements run on this transaction between fetches, also writes to
    // the same tables, do not change what it returns: before one that could
    // (on SQLite a write, COMMIT or ROLLBACK; on PostgreSQL, whose connection
    // runs one statement at a time, any statement) the cursor reads the rest
    // of its rows into memory. A statement that fails after some rows fails
    // at the fetch that meets the failure. Fetch it until the status is not
    // 0; close() before the end stops the statement at once (PostgreSQL
    // cancels it on the server and undoes the cancelled statement only). It
    // must not outlive the transaction.
    virtual std::unique_ptr<Cursor> openCursor(std::string_view sql, const std::vector<Value>& params) = 0;
    // As openCursor(), but returns as soon as the statement is sent, without
    // waiting for its first row: the first row is waited for as every later
    // one (ready()), and a statement the database refuses fails at the first
    // fetch. Status -1 only when the statement could not be sent.
    // columns(), asked before the first row is at hand, waits for it.
    virtual std::unique_ptr<Cursor> startCursor(std::string_view sql, const std::vector<Value>& params)
    {
        return openCursor(sql, params);
    }

    // Takes the lock that an action replacing rows of `table` holds until its
    // COMMIT or ROLLBACK, so that another clerk's same action waits and then
    // replaces whole: another connection's lockTable of the table, and its
    // writes to it, wait for it; reads do not. PostgreSQL locks the table
    // (EXCLUSIVE mode), SQLite the database (the write transaction begins).
    // Waits up to `waitMs` for another connection's lock. Take it before the
    // action's first statement that touches the table: a connection that
    // already writes it may meet another one waiting and fail on a deadlock.
    // 0, or -1 with the status set; after a wait that ran out its text says
    // so in Chinese and lastFailureWasLock() is true.
    static constexpr int kLockWaitMs = 15000;
    virtual long lockTable(std::string_view table, int waitMs = kLockWaitMs) = 0;

    // Both return 0 also when no transaction is open. rollback() after a
    // failed statement always ends the transaction, also that of a lost
    // connection (the server has rolled it back; see connectionLost()).
    virtual long commit() = 0;
    virtual long rollback() = 0;

    // Writes a copy of the database as last committed into the new file
    // `file` (refused when it exists), through the database's own backup,
    // also while this transaction holds the write lock. SQLite only; false
    // with `error` elsewhere or on failure, leaving no file behind.
    virtual bool copyTo(const std::string& file, std::string* error);
    // True when the last statement failed because another connection held
    // the lock past the wait (kRegisterBusy: SQLite's busy wait, PostgreSQL's
    // lock timeout).
    bool lastFailureWasLock() const { return failure_ == SqlFailure::Locked; }
    // True once after a statement has failed for another connection's lock
    // since the last call, so that the clerk can be told why once.
    bool takeLockFailure() { return std::exchange(lockFailed_, false); }

    // A server connection found lost (PostgreSQL). From the statement that
    // finds it until it is made again, connectionLost() is true and every
    // statement fails at once, without the server, with lostText() (one of
    // the kConnectionLost texts) and lastFailure() ConnectionLost. What the
    // lost transaction held is gone: the server rolls it back. rollback()
    // then returns 0; the first statement after reconnectWhenLost()
    // connects again with the same connection text and runs in a new
    // transaction; should that fail, the statement fails with
    // kReconnectFailed and the next reconnectWhenLost() lets the connection
    // be tried again. (The application calls reconnectWhenLost() as each
    // action begins and ends, so that the action that met the loss fails
    // as a whole, told once, and the next one connects again.)
    bool connectionLost() const { return lost_; }
    // The text of the last loss found.
    const std::string& lostText() const { return lostText_; }
    // How many losses have been found (a connection that could not be made
    // again is one more), so that the clerk is told of each once.
    long lossCount() const { return losses_; }
    // True once after statements have failed for a lost connection since
    // the last call (a rollback that finds the loss failed nothing);
    // lossPending() says so without taking it.
    bool takeConnectionLoss() { return std::exchange(lossFailed_, false); }
    bool lossPending() const { return lossFailed_; }
    // Lets the next statement make a lost connection again (SQLite has none to lose).
    virtual void reconnectWhenLost() {}

protected:
    void setStatus(long code, long nrows = 0, std::string err = {}, SqlFailure kind = SqlFailure::Other)
    {
        sqlCode_ = code;
        sqlNRows_ = nrows;
        sqlErrText_ = std::move(err);
        failure_ = code == kSqlError ? kind : SqlFailure::None;
        if (code == kSqlError) failed();
    }
    // Called after each failed statement with its status set, so that a
    // backend can tell a lost connection from the statement's failure.
    virtual void failed() {}
    // The connection is lost: `text` is the status of every statement until
    // found() says it has been made again.
    void lose(std::string text)
    {
        lost_ = true;
        lostText_ = std::move(text);
        ++losses_;
    }
    void found() { lost_ = false; }
    // Sets the status to the loss: -1 with lostText(); returns -1.
    long failLost()
    {
        sqlCode_ = kSqlError;
        sqlNRows_ = 0;
        sqlErrText_ = lostText_;
        failure_ = SqlFailure::ConnectionLost;
        lossFailed_ = true;
        return kSqlError;
    }
    // Sets status -1 with the database's `message` after the Chinese reason
    // of a failure of kind `kind`; returns -1.
    long failAs(SqlFailure kind, const std::string& message);
    // Sets status -1 with `text` as it stands, a failure of kind `kind`;
    // returns -1.
    long failWith(SqlFailure kind, std::string text)
    {
        setStatus(kSqlError, 0, std::move(text), kind);
        return kSqlError;
    }

private:
    bool lockFailed_ = false;
    bool lost_ = false;
    bool lossFailed_ = false;
    long losses_ = 0;
    std::string lostText_;
    long sqlCode_ = 0;
    long sqlNRows_ = 0;
    std::string sqlErrText_;
    SqlFailure failure_ = SqlFailure::None;
    friend class Cursor;
    friend long runScript(Transaction&, std::string_view);
};

class Cursor {
public:
    virtual ~Cursor() = default;
    // The next row into `row`; returns and sets the transaction's SQLCode:
    // 0 a row, 100 the end, -1 an error.
    virtual long fetch(std::vector<Value>& row) = 0;
    // Waits at most `waitMs` for the next row (or the end) to be at hand, so
    // that fetch() then does not wait for the database; false when it is not
    // yet. A reader that is never kept waiting by a server says true at once.
    virtual bool ready(int waitMs) { (void)waitMs; return true; }
    virtual const std::vector<std::string>& columns() const = 0;
    virtual void close() = 0;

protected:
    static void setStatus(Transaction& t, long code, long nrows = 0, std::string err = {})
    {
        t.setStatus(code, nrows, std::move(err));
    }
};

} // namespace tovu
