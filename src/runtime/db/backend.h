// What the two backends share: SELECT INTO, whole results and cursors are
// built on one primitive that reads the rows of a SELECT.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "runtime/db/transaction.h"

namespace tovu::db_detail {

class SqlBackend;

// A cursor that reads its rows from the database as they are fetched. While
// it is live its statement is still running on the connection; drain() reads
// the rest into memory, which the backend does before a statement that
// would disturb it (or, on PostgreSQL, any statement), so that what the
// cursor returns is what its SELECT gave when it ran. A cursor that failed
// to open is never live and repeats its error.
class StreamCursor : public Cursor {
public:
    // A cursor that is not live: `error` ("" for none) follows its columns' rows.
    StreamCursor(SqlBackend& owner, std::vector<std::string> columns, std::string error = {});
    ~StreamCursor() override;

    long fetch(std::vector<Value>& row) override;
    bool ready(int waitMs) override { return !live_ || !read_.empty() || nextReady(waitMs); }
    const std::vector<std::string>& columns() const override { return columns_; }
    void close() override;

    // Reads the rest of the rows into memory and ends the statement.
    void drain();
    // Ends the statement at once, the rest unread; the cursor then fails.
    void detach();

protected:
    // Registers the cursor with its backend as live.
    void goLive();
    // The next row of the running statement: 1 a row, 0 the end (the
    // statement is done with), -1 an error in `error` (likewise). Only a
    // live cursor is asked.
    virtual int readNext(std::vector<Value>&, std::string&) { return 0; }
    // Whether readNext() would return without waiting for the server, after
    // waiting for it at most `waitMs`.
    virtual bool nextReady(int waitMs) { (void)waitMs; return true; }
    // Ends the running statement before its end, its rows unread.
    virtual void stop() {}
    SqlBackend& owner() { return *owner_; }

private:
    void leave();  // no longer live

    SqlBackend* owner_;
    std::vector<std::string> columns_;
    std::deque<std::vector<Value>> read_;  // rows drained, not yet fetched
    std::string error_;
    bool live_ = false;
    bool closed_ = false;
};

class SqlBackend : public Transaction {
public:
    long selectInto(std::string_view sql, const std::vector<Value>& params,
                    std::vector<Value>& into) override;
    long query(std::string_view sql, const std::vector<Value>& params, ResultSet& out) override;

protected:
    friend class StreamCursor;
    // Drains every live cursor (see StreamCursor).
    void drainCursors();
    // Detaches every live cursor, before the connection closes.
    void detachCursors();
    bool cursorsLive() const { return !live_.empty(); }

    // Runs a SELECT and fills `out` with its column names and at most
    // `maxRows` of its rows. On failure sets the status (-1 and the message)
    // and returns false; on success leaves the status to the caller.
    virtual bool readRows(std::string_view sql, const std::vector<Value>& params,
                          ResultSet& out, std::size_t maxRows) = 0;

    // Sets status -1 "not connected" and returns -1.
    long notConnected();
    // A cursor that failed to open: it repeats the status's message.
    std::unique_ptr<Cursor> failedCursor();
    // False, with status -1, when a text parameter holds a NUL or is not
    // UTF-8, or a number parameter is NaN or infinite: SQLite would store it
    // as given (or as NULL), PostgreSQL refuse it or cut it at the NUL, so
    // neither is given it.
    bool paramsAcceptable(const std::vector<Value>& params);
    // Sets status -1 with `message` and returns -1.
    long fail(std::string message);

    // "COMMIT" / "ROLLBACK" (with optional WORK) passed to execute() are
    // carried out by commit() / rollback() so the transaction state stays
    // known. Returns true and the status in `code` when it was one of them.
    bool runTransactionControl(std::string_view sql, long& code);

private:
    std::vector<StreamCursor*> live_;
};

// A connection text (a postgresql:// URL or key=value pairs) with its
// password replaced by "***": that of "user:password@" (also holding '?',
// '/' or '@'), of every "password=" parameter (also with its key
// percent-encoded) and of a key=value "password"; and, should libpq's own
// parser find a password the text still shows, the whole text but its
// scheme. Other texts (sqlite: URLs) are returned as they are.
std::string maskPassword(std::string_view url);

// True when the URL's user info holds a password written with an unencoded
// '/' or '@', which libpq would read as host, port and database instead.
bool passwordMisread(std::string_view url);

// The advice shown when a URL's password holds an unencoded '/' or '@'.
inline constexpr const char* kSlashAtHint = "密码中的 / 和 @ 须写作 %2F 和 %40";

// Why libpq cannot take a connection text as written, its password masked:
// libpq's own reason when it cannot parse the text, followed by
// kSlashAtHint when the URL's password holds '/' or '@'; kSlashAtHint alone
// when libpq parses it but reads another password. Empty when it reads well.
std::string connectionTextProblem(std::string_view url);
// How a connection that failed for connectionTextProblem() begins its text.
inline constexpr const char* kConnectionTextFault = "登记库地址写法有误，无法解读：";

// A database library's message about `url` with the URL's password masked:
// the URL shown masked wherever the message quotes it, and the password
// itself (as written and percent-decoded) replaced by "***".
std::string maskPasswordIn(std::string message, std::string_view url);

// Whether `name` can be a table name in the SQL text: letters, digits and
// '_', not beginning with a digit.
bool tableName(std::string_view name);

// The status text of a lockTable whose wait ran out: in Chinese, the table
// and the wait; the database's own text goes to the log.
std::string lockWaitText(std::string_view table, int waitMs, const std::string& reason);

// ASCII lower case, for column names.
std::string lowerAscii(std::string_view s);

// "more than one row" message of a SELECT INTO.
inline constexpr const char* kMoreThanOneRow = "SELECT INTO returned more than one row";

} // namespace tovu::db_detail
