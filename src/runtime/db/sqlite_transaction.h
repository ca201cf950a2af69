// The SQLite backend of Transaction.
#pragma once

#include <string>
#include <unordered_map>

#include "runtime/db/backend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tovu::db_detail {

// How long a statement waits for a lock held by another connection before it
// fails with kRegisterBusy: longer than the longest read the program makes
// (every column of a 200k register, a few seconds), which holds writers off
// where the register keeps the rollback journal.
inline constexpr int kSqliteBusyTimeoutMs = 30000;

class SqliteTransaction final : public SqlBackend {
public:
    struct Unsupported {};
    // Opens `file` (":memory:" for a private in-memory database); `url` is
    // what displayUrl() shows.
    SqliteTransaction(std::string url, std::string file);
    // A transaction that is not connected because the URL names no known database.
    SqliteTransaction(Unsupported, std::string url);
    ~SqliteTransaction() override;

    bool connected() const override { return db_ != nullptr; }
    SqlDialect dialect() const override { return SqlDialect::SQLite; }
    std::string displayUrl() const override { return maskPassword(url_); }
    void disconnect() override;
    std::string readOnlyReason() const override { return readOnlyReason_; }
    int statementsRunning() const override;

    long execute(std::string_view sql, const std::vector<Value>& params = {}) override;
    std::unique_ptr<Cursor> openCursor(std::string_view sql, const std::vector<Value>& params) override;
    std::unique_ptr<Cursor> startCursor(std::string_view sql, const std::vector<Value>& params) override;
    long commit() override;
    long rollback() override;
    bool copyTo(const std::string& file, std::string* error) override;
    long lockTable(std::string_view table, int waitMs = kLockWaitMs) override;

protected:
    bool readRows(std::string_view sql, const std::vector<Value>& params,
                  ResultSet& out, std::size_t maxRows) override;

private:
    // A prepared statement for `sql` with `params` bound, from the cache when
    // it was used before; nullptr with the status set on failure, and also
    // nullptr with `blank` set when the text holds no statement.
    sqlite3_stmt* prepare(std::string_view sql, const std::vector<Value>& params, bool& blank);
    void release(sqlite3_stmt* st);
    // openCursor() (`stepNow`: the first row read) and startCursor().
    std::unique_ptr<Cursor> cursor(std::string_view sql, const std::vector<Value>& params, bool stepNow);
    // Begins the transaction before the first statement that writes; false
    // (status set, `st` released) when the write lock could not be had.
    bool beginIfWriting(sqlite3_stmt* st);
    // Puts the file in the journal mode chosen at opening once it holds a
    // page, outside a transaction.
    void setJournalMode();
    // Opens `file` for reading only, as it stands on a full disk; false
    // when it cannot be read so.
    bool openForReading(const std::string& file);
    long sqliteError();
    void clearCache();
    // Takes back the statement of a cursor that ended, to be run again by
    // the next cursor of the same text, or finalizes it.
    void keepCursorStatement(const std::string& sql, sqlite3_stmt* st, bool reusable);
    void clearIdleCursors();
    // The file's schema cookie, -1 when it cannot be read.
    int schemaVersion();

    sqlite3* db_ = nullptr;
    std::string url_;
    const char* journalMode_ = nullptr;  // the PRAGMA still to run, nullptr once run
    std::string readOnlyReason_;
    std::string guarded_;  // the file guarded against the program's own access while open
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
    std::unordered_multimap<std::string, sqlite3_stmt*> idleCursors_;  // statements of ended cursors
    int idleSchema_ = -1;  // the schema they were kept under
};

} // namespace tovu::db_detail
