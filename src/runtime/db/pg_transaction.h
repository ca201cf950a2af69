// The PostgreSQL backend of Transaction (libpq).
#pragma once

#include <string>

#include "runtime/db/backend.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace tovu::db_detail {

class PgTransaction final : public SqlBackend {
public:
    // Connects with `url` as a libpq connection URI.
    explicit PgTransaction(std::string url);
    ~PgTransaction() override;

    bool connected() const override { return conn_ != nullptr; }
    SqlDialect dialect() const override { return SqlDialect::PostgreSQL; }
    std::string displayUrl() const override { return maskPassword(url_); }
    void disconnect() override;

    long execute(std::string_view sql, const std::vector<Value>& params = {}) override;
    long commit() override;
    long rollback() override;

protected:
    bool readRows(std::string_view sql, const std::vector<Value>& params,
                  ResultSet& out, std::size_t maxRows) override;

private:
    // Runs one statement inside the transaction (beginning it when none is
    // open). The result when it succeeded; nullptr with the status set when
    // it failed.
    PGresult* run(std::string_view sql, const std::vector<Value>& params);
    // Runs a statement of transaction control; false with the status set on failure.
    bool control(const char* sql);
    long connectionError();

    PGconn* conn_ = nullptr;
    std::string url_;
};

} // namespace tovu::db_detail
