// The PostgreSQL backend of Transaction (libpq).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/db/backend.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace tovu::db_detail {

class PgTransaction final : public SqlBackend {
public:
    // Connects with `url` as a libpq connection URI.
    explicit PgTransaction(std::string url);
    ~PgTransaction() override;

    bool connected() const override { return conn_ != nullptr || connectionLost(); }
    SqlDialect dialect() const override { return SqlDialect::PostgreSQL; }
    std::string displayUrl() const override { return maskPassword(url_); }
    void disconnect() override;

    long execute(std::string_view sql, const std::vector<Value>& params = {}) override;
    long executeAll(const std::vector<SqlStatement>& statements) override;
    std::unique_ptr<Cursor> openCursor(std::string_view sql, const std::vector<Value>& params) override;
    std::unique_ptr<Cursor> startCursor(std::string_view sql, const std::vector<Value>& params) override;
    long commit() override;
    long rollback() override;
    long lockTable(std::string_view table, int waitMs = kLockWaitMs) override;
    void reconnectWhenLost() override { remake_ = connectionLost(); }

protected:
    bool readRows(std::string_view sql, const std::vector<Value>& params,
                  ResultSet& out, std::size_t maxRows) override;
    // A failure that finds the connection gone (the library says so, or the
    // server's SQLSTATE does) makes it a loss, whatever the statement.
    void failed() override;

private:
    friend class PgCursor;
    // A statement text seen on this connection: its text with numbered
    // placeholders, and the server-side name once it is prepared.
    struct Statement {
        std::string text;
        int params = 0;
        int uses = 0;
        std::string name;
    };

    // Sends one statement, prepared when it runs for the second time; its
    // results are then read with result(), and endPipeline() called after
    // them. A statement that writes (or locks: not sql::onlyReads) runs
    // inside the transaction, beginning it when none is open; a query
    // (`query` true) that only reads runs in the open transaction, or, when
    // none is open, on its own, the transaction ending with it. A BEGIN goes
    // with the statement in one round trip (libpq's pipeline mode), unless
    // the statement is to be prepared first; so does `inTransaction` (a
    // SAVEPOINT) when a transaction is open. A live cursor is drained first.
    // False with the status set when it could not be sent or the transaction
    // could not begin.
    bool send(std::string_view sql, const std::vector<Value>& params, bool query,
              const char* inTransaction = nullptr);
    // The next result of the statement sent (PQgetResult), waiting for the
    // server at most as long as waitForAnswer() lets it.
    PGresult* result() { return result(conn_); }
    PGresult* result(PGconn* c) const
    {
        waitForAnswer(c, true);
        return nextResult(c);
    }
    static PGresult* nextResult(PGconn* c);
    // Runs one statement text (PQexec) with the wait bounded; its last result.
    PGresult* run(const char* sql);
    // Waits until libpq has the next result of `c` at hand. A server that
    // sends nothing for answerMs_ is taken for gone, unless `probe` and a
    // second connection finds its process still working on the statement
    // (a long statement is no silent peer), or just done with it (once):
    // the socket is shut down, so that libpq finds the connection closed
    // and the statement fails as lost.
    void waitForAnswer(PGconn* c, bool probe) const;
    // Shuts the connection's socket down: libpq then finds it closed.
    void cut() const;
    // What server process `pid` is doing, asked over a connection of its
    // own: running a statement, done with it, gone; Unknown when the server
    // does not answer.
    enum class Work { Busy, Done, Gone, Unknown };
    Work atWork(int pid) const;
    // Sends a statement's text (prepared as `name` when not empty) with its
    // parameters as texts; false when it could not be sent.
    bool sendQuery(const std::string& text, const std::string& name, int count, const std::vector<Value>& params);
    // After the results of a statement sent with its BEGIN: reads the
    // pipeline's end and leaves pipeline mode. Nothing otherwise.
    void endPipeline();
    // The statement's entry; nullptr with the status set on a wrong parameter count.
    Statement* statement(std::string_view sql, std::size_t given);
    bool checkCount(const Statement& s, std::size_t given);
    // Prepares `s` on the server (past the limit it stays unprepared). False
    // with the status set when the server refuses the statement.
    bool prepare(Statement& s);
    // Forgets the prepared statements, here and on the server.
    void dropPrepared();
    // The last result of the statement sent, or nullptr with the status set
    // when it failed.
    PGresult* finish();
    // Runs a statement of transaction control; false with the status set on failure.
    bool control(const char* sql);
    long connectionError();
    // Connects with url_ and sets the session up; false with the reason
    // (conn_ then null). Every connection of the object is made here.
    bool open(std::string& why);
    // A new connection with the connection options (keys_, values_), as
    // libpq made it.
    PGconn* connectNew() const;
    // Whether a statement can be sent: a lost connection is made again
    // first when that is allowed. False with the status set otherwise.
    bool usable();
    // Makes a lost connection again; false, with a new loss, when it cannot.
    bool reconnect();
    // Has the server plan every run of a prepared statement for its own
    // arguments (PostgreSQL 12 and later).
    void planEachRun();
    // Bounds the session's waits for other connections' locks (lockWaitMs_).
    void boundLockWaits();

    PGconn* conn_ = nullptr;
    std::string url_;
    // The connection options: the defaults that bound every wait, then the
    // URL, whose own options win.
    std::vector<std::string> keys_, values_;
    int answerMs_ = 0;  // the longest wait for the server's answer; 0 none
    int lockWaitMs_ = 0;  // the session's lock_timeout set here; 0 the server's own
    std::unordered_map<std::string, Statement> statements_;
    Statement scratch_;  // a text past the limit of remembered ones
    std::size_t prepared_ = 0;
    long long nextName_ = 0;
    bool pipelined_ = false;  // a statement sent with its BEGIN awaits endPipeline()
    bool remake_ = false;     // the next statement may make a lost connection again
    bool committing_ = false; // a COMMIT is on its way to the server
};

} // namespace tovu::db_detail
