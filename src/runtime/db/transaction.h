// The shared transaction object `sqlca`: one connection, one open transaction
// until COMMIT or ROLLBACK, and the status the window scripts test after
// every statement.
//
// SQL text uses '?' placeholders; every value is bound as a parameter, never
// pasted into the text. Write SQL in the subset both backends speak (substr,
// trim, ||, count, max, sum, coalesce, LIKE — case-sensitive on both).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/value.h"

namespace tovu {

enum class SqlDialect { SQLite, PostgreSQL };

// Status codes of SQLCode.
inline constexpr long kSqlOk = 0;
inline constexpr long kSqlNotFound = 100;  // no row / end of cursor
inline constexpr long kSqlError = -1;

struct ResultSet {
    std::vector<std::string> columns;           // lower-case column names
    std::vector<std::vector<Value>> rows;
};

class Cursor;

class Transaction {
public:
    virtual ~Transaction() = default;

    // Connects from a URL: "sqlite:FILE", "sqlite::memory:", "postgresql://…"
    // (also "postgres://…"; the PG* environment fills what the URL leaves out).
    // Never throws: on failure the returned object is not connected and its
    // status is -1 with the database's message.
    static std::unique_ptr<Transaction> connect(const std::string& url);

    virtual bool connected() const = 0;
    virtual SqlDialect dialect() const = 0;
    // The URL with any password replaced by "***", for messages and logs.
    virtual std::string displayUrl() const = 0;
    virtual void disconnect() = 0;

    // Status of the last statement.
    long sqlCode() const { return sqlCode_; }
    long sqlNRows() const { return sqlNRows_; }
    const std::string& sqlErrText() const { return sqlErrText_; }

    // INSERT (also INSERT … SELECT), UPDATE, DELETE or DDL. Sets SQLNRows to
    // the affected rows. Returns SQLCode: 0, or 100 when an UPDATE/DELETE
    // touched no row, or -1.
    virtual long execute(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    // EXECUTE IMMEDIATE of a statement text the system itself owns (no parameters).
    long executeImmediate(std::string_view sql) { return execute(sql, {}); }

    // Single-row SELECT INTO: `into` receives the row's values. No row: `into`
    // holds nulls (one per selected column) and the status is 100. Several
    // rows: status -1 ("more than one row"), `into` unchanged.
    virtual long selectInto(std::string_view sql, const std::vector<Value>& params,
                            std::vector<Value>& into) = 0;
    // The whole result of a SELECT. Status 0 (even for no rows) or -1.
    virtual long query(std::string_view sql, const std::vector<Value>& params, ResultSet& out) = 0;
    // A cursor over a SELECT, opened at once. Fetch it until the status is not 0;
    // other statements may run on this transaction between fetches.
    virtual std::unique_ptr<Cursor> openCursor(std::string_view sql, const std::vector<Value>& params) = 0;

    virtual long commit() = 0;
    virtual long rollback() = 0;

protected:
    void setStatus(long code, long nrows = 0, std::string err = {})
    {
        sqlCode_ = code;
        sqlNRows_ = nrows;
        sqlErrText_ = std::move(err);
    }

private:
    long sqlCode_ = 0;
    long sqlNRows_ = 0;
    std::string sqlErrText_;
    friend class Cursor;
};

class Cursor {
public:
    virtual ~Cursor() = default;
    // The next row into `row`; returns and sets the transaction's SQLCode:
    // 0 a row, 100 the end, -1 an error.
    virtual long fetch(std::vector<Value>& row) = 0;
    virtual const std::vector<std::string>& columns() const = 0;
    virtual void close() = 0;

protected:
    static void setStatus(Transaction& t, long code, long nrows = 0, std::string err = {})
    {
        t.setStatus(code, nrows, std::move(err));
    }
};

} // namespace tovu
