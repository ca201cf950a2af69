#include "runtime/db/sqlite_transaction.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "runtime/db/sql_text.h"
#include "runtime/text/gbk.h"

namespace tovu::db_detail {

namespace {

constexpr std::size_t kCacheLimit = 64;

// How a column's values are read, from the type the column was declared with.
enum class ColumnKind { Plain, Decimal, Date, DateTime, Boolean };

ColumnKind kindOf(const char* decltype_)
{
    if (!decltype_) return ColumnKind::Plain;
    std::string t;
    for (const char* p = decltype_; *p && *p != '('; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p))) t += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (t == "NUMERIC" || t == "DECIMAL" || t == "MONEY") return ColumnKind::Decimal;
    if (t == "DATE") return ColumnKind::Date;
    if (t == "DATETIME" || t.rfind("TIMESTAMP", 0) == 0) return ColumnKind::DateTime;
    if (t == "BOOLEAN" || t == "BOOL") return ColumnKind::Boolean;
    return ColumnKind::Plain;
}

Value readColumn(sqlite3_stmt* st, int i, ColumnKind kind)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return Value();
    case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_column_int64(st, i);
        if (kind == ColumnKind::Decimal)
            if (auto d = Decimal::fromLong(n)) return Value(*d);
        if (kind == ColumnKind::Boolean) return Value(n != 0);
        return Value(static_cast<long long>(n));
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, i);
        if (kind == ColumnKind::Decimal)
            if (auto dec = Decimal::fromDouble(d)) return Value(*dec);
        return Value(d);
    }
    default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        std::string_view text(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
        switch (kind) {
        case ColumnKind::Decimal:
            if (auto d = Decimal::parse(text)) return Value(*d);
            break;
        case ColumnKind::Date:
            if (auto d = Date::parse(text)) return Value(*d);
            break;
        case ColumnKind::DateTime:
            if (auto d = DateTime::parse(text)) return Value(*d);
            break;
        default:
            break;
        }
        return Value(text);
    }
    }
}

int bindValue(sqlite3_stmt* st, int i, const Value& v)
{
    switch (v.type()) {
    case ValueType::Null: return sqlite3_bind_null(st, i);
    case ValueType::String: {
        const std::string_view s = v.asString();
        return sqlite3_bind_text64(st, i, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case ValueType::Long: return sqlite3_bind_int64(st, i, v.asLong());
    // Whole amounts are bound as integers, which SQLite keeps exactly; others
    // as REAL, exact to the cent up to 15 digits (SQLite would turn their
    // text into REAL too); reading a NUMERIC column rounds back to the cent.
    case ValueType::Decimal: {
        const Decimal d = v.asDecimal();
        if (d.cents() % Decimal::kOne == 0) return sqlite3_bind_int64(st, i, d.truncated());
        return sqlite3_bind_double(st, i, d.toDouble());
    }
    case ValueType::Double: return sqlite3_bind_double(st, i, v.asDouble());
    case ValueType::Date: {
        std::string s = v.asDate().format("yyyy-mm-dd");
        return sqlite3_bind_text(st, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    case ValueType::DateTime: {
        std::string s = v.asDateTime().format("yyyy-mm-dd hh:mm:ss");
        return sqlite3_bind_text(st, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    case ValueType::Boolean: return sqlite3_bind_int(st, i, v.asBool() ? 1 : 0);
    }
    return SQLITE_MISUSE;
}

// convert_to(text, 'GBK') as PostgreSQL has it: the text's GBK bytes, so
// that ORDER BY convert_to(name, 'GBK') sorts alike on both databases.
void convertTo(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const char* enc = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!enc || sqlite3_stricmp(enc, "GBK") != 0) {
        sqlite3_result_error(ctx, "convert_to: only GBK is known", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string key = text::orderKey(std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))));
    sqlite3_result_blob64(ctx, key.data(), key.size(), SQLITE_TRANSIENT);
}

} // namespace

SqliteTransaction::SqliteTransaction(std::string url, std::string file) : url_(std::move(url))
{
    if (file.empty()) { fail("no database file in " + displayUrl()); return; }
    // A connection is used by one thread at a time, so SQLite takes no lock
    // of its own on every call (three per value read).
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, kSqliteBusyTimeoutMs);
        sqlite3_create_function_v2(db_, "convert_to", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, convertTo, nullptr,
                                   nullptr, nullptr);
        // Reading the schema proves the file is a database; LIKE is made
        // case-sensitive as on PostgreSQL.
        rc = sqlite3_exec(db_, "PRAGMA case_sensitive_like = ON; SELECT count(*) FROM sqlite_master",
                          nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        fail("cannot open " + displayUrl() + ": " + msg);
        return;
    }
    setStatus(kSqlOk);
}

SqliteTransaction::SqliteTransaction(Unsupported, std::string url) : url_(std::move(url))
{
    fail("unsupported database URL: " + displayUrl());
}

SqliteTransaction::~SqliteTransaction()
{
    disconnect();
}

void SqliteTransaction::disconnect()
{
    if (!db_) return;
    clearCache();
    // Closing with an open transaction rolls it back, as on a lost connection.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteTransaction::clearCache()
{
    for (auto& [sql, st] : cache_) sqlite3_finalize(st);
    cache_.clear();
}

long SqliteTransaction::sqliteError()
{
    const int extended = sqlite3_extended_errcode(db_);
    const int code = extended & 0xff;
    locked_ = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    SqlFailure kind = SqlFailure::Other;
    if (locked_) kind = SqlFailure::Locked;
    else if (code == SQLITE_FULL) kind = SqlFailure::DiskFull;
    else if (code == SQLITE_READONLY) kind = SqlFailure::ReadOnly;
    else if (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE) kind = SqlFailure::KeyTaken;
    return failAs(kind, sqlite3_errmsg(db_));
}

sqlite3_stmt* SqliteTransaction::prepare(std::string_view sql, const std::vector<Value>& params, bool& blank)
{
    blank = false;
    std::string key(sql);
    sqlite3_stmt* st = nullptr;
    if (auto it = cache_.find(key); it != cache_.end()) {
        st = it->second;
    } else {
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v3(db_, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
        if (rc != SQLITE_OK) { sqliteError(); return nullptr; }
        if (!st) { blank = true; return nullptr; }
        if (tail && !sql::isBlank(std::string_view(tail, static_cast<std::size_t>(key.data() + key.size() - tail)))) {
            sqlite3_finalize(st);
            fail("only one statement may be run at a time");
            return nullptr;
        }
        if (cache_.size() >= kCacheLimit) clearCache();
        cache_.emplace(std::move(key), st);
    }
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != static_cast<int>(params.size())) {
        fail("the statement has " + std::to_string(expected) + " parameters but " + std::to_string(params.size())
             + " values were given");
        return nullptr;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (bindValue(st, static_cast<int>(i + 1), params[i]) != SQLITE_OK) {
            sqliteError();
            release(st);
            return nullptr;
        }
    }
    return st;
}

void SqliteTransaction::release(sqlite3_stmt* st)
{
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

bool SqliteTransaction::beginIfWriting(sqlite3_stmt* st)
{
    // The transaction begins at the first statement that writes. Reads
    // before it see the last committed data and hold no lock that would keep
    // other connections from committing. IMMEDIATE takes the write lock now,
    // waiting for it up to the busy timeout.
    if (sqlite3_stmt_readonly(st) || !sqlite3_get_autocommit(db_)) return true;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqliteError();
    release(st);
    return false;
}

long SqliteTransaction::execute(std::string_view sql, const std::vector<Value>& params)
{
    if (!db_) return notConnected();
    locked_ = false;
    if (long code; runTransactionControl(sql, code)) return code;
    if (!paramsAcceptable(params)) return kSqlError;
    bool blank = false;
    sqlite3_stmt* st = prepare(sql, params, blank);
    if (!st) {
        if (!blank) return kSqlError;
        setStatus(kSqlOk);
        return kSqlOk;
    }
    if (!beginIfWriting(st)) return kSqlError;
    const sqlite3_int64 before = sqlite3_total_changes64(db_);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) {
        long code = sqliteError();
        release(st);
        return code;
    }
    release(st);
    const long n = static_cast<long>(sqlite3_total_changes64(db_) - before);
    const std::string kw = sql::leadingKeyword(sql);
    const long code = (n == 0 && (kw == "UPDATE" || kw == "DELETE")) ? kSqlNotFound : kSqlOk;
    setStatus(code, n);
    return code;
}

bool SqliteTransaction::readRows(std::string_view sql, const std::vector<Value>& params, ResultSet& out,
                                 std::size_t maxRows)
{
    if (!db_) { notConnected(); return false; }
    locked_ = false;
    if (!paramsAcceptable(params)) return false;
    bool blank = false;
    sqlite3_stmt* st = prepare(sql, params, blank);
    if (!st) {
        if (blank) fail("no statement to run");
        return false;
    }
    if (!beginIfWriting(st)) return false;
    // The columns are described after the first step, which prepares the
    // statement again when the schema changed since it was cached.
    int rc = sqlite3_step(st);
    const int ncol = sqlite3_column_count(st);
    out.columns.resize(static_cast<std::size_t>(ncol));
    out.types.resize(static_cast<std::size_t>(ncol));
    std::vector<ColumnKind> kinds(static_cast<std::size_t>(ncol));
    for (int i = 0; i < ncol; ++i) {
        const char* name = sqlite3_column_name(st, i);
        out.columns[static_cast<std::size_t>(i)] = lowerAscii(name ? name : "");
        const char* declared = sqlite3_column_decltype(st, i);
        out.types[static_cast<std::size_t>(i)] = declared ? lowerAscii(declared) : std::string();
        kinds[static_cast<std::size_t>(i)] = kindOf(declared);
    }
    while (rc == SQLITE_ROW) {
        std::vector<Value>& row = out.rows.emplace_back();
        row.reserve(static_cast<std::size_t>(ncol));
        for (int i = 0; i < ncol; ++i) row.push_back(readColumn(st, i, kinds[static_cast<std::size_t>(i)]));
        if (out.rows.size() >= maxRows) break;
        rc = sqlite3_step(st);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqliteError();
        release(st);
        out.rows.clear();
        return false;
    }
    release(st);
    return true;
}

long SqliteTransaction::commit()
{
    if (!db_) return notConnected();
    if (!sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError();
    setStatus(kSqlOk);
    return kSqlOk;
}

long SqliteTransaction::rollback()
{
    if (!db_) return notConnected();
    if (!sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError();
    setStatus(kSqlOk);
    return kSqlOk;
}

bool SqliteTransaction::copyTo(const std::string& file, std::string* error)
{
    auto failed = [&](const std::string& why) {
        if (error) *error = "无法保存登记库文件的副本 " + file + "：" + why;
        return false;
    };
    if (!db_) return failed("not connected to a database");
    const char* live = sqlite3_db_filename(db_, "main");
    if (!live || !*live) return failed("the database has no file");
    // The copy's name is taken first, so that no other file is overwritten.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return failed(std::strerror(errno));
    ::close(fd);
    // The pages are read by a second connection of SQLite's own, which
    // shares this process's locks on the file: the live file is never opened
    // (and closed, which would drop them) by a descriptor of ours, and a
    // connection in a write transaction cannot itself be a backup's source.
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    std::string why;
    if (sqlite3_open_v2(live, &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = from ? sqlite3_errmsg(from) : "out of memory";
    } else if (sqlite3_open_v2(file.c_str(), &to, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = to ? sqlite3_errmsg(to) : "out of memory";
    } else {
        sqlite3_busy_timeout(from, kSqliteBusyTimeoutMs);
        sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
        if (!b) {
            why = sqlite3_errmsg(to);
        } else {
            int rc;
            for (int waited = 0; (rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED; waited += 50) {
                if (waited >= kSqliteBusyTimeoutMs) break;
                sqlite3_sleep(50);
            }
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) why = sqlite3_errstr(rc);
            else if (sqlite3_errcode(to) != SQLITE_OK) why = sqlite3_errmsg(to);
        }
    }
    sqlite3_close_v2(from);
    if (to && sqlite3_close(to) != SQLITE_OK && why.empty()) why = sqlite3_errmsg(to);
    if (!why.empty()) {
        ::unlink(file.c_str());
        return failed(why);
    }
    return true;
}

long SqliteTransaction::lockTable(std::string_view table, int waitMs)
{
    if (!db_) return notConnected();
    locked_ = false;
    if (!tableName(table)) return fail("not a table name: " + std::string(table));
    // A write transaction holds the database already.
    if (!sqlite3_get_autocommit(db_)) {
        setStatus(kSqlOk);
        return kSqlOk;
    }
    sqlite3_busy_timeout(db_, waitMs);
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kSqliteBusyTimeoutMs);
    if (rc == SQLITE_OK) {
        setStatus(kSqlOk);
        return kSqlOk;
    }
    sqliteError();
    return locked_ ? fail(lockWaitText(table, waitMs, sqlErrText())) : kSqlError;
}

} // namespace tovu::db_detail
