#include "runtime/db/sqlite_transaction.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>

#include "runtime/db/sql_text.h"
#include "runtime/files/path.h"
#include "runtime/files/register_guard.h"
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

// The columns of a stepped statement: their names, declared types and how
// their values are read.
void describe(sqlite3_stmt* st, std::vector<std::string>& names, std::vector<std::string>& types,
              std::vector<ColumnKind>& kinds)
{
    const auto ncol = static_cast<std::size_t>(sqlite3_column_count(st));
    names.resize(ncol);
    types.resize(ncol);
    kinds.resize(ncol);
    for (std::size_t i = 0; i < ncol; ++i) {
        const char* name = sqlite3_column_name(st, static_cast<int>(i));
        names[i] = lowerAscii(name ? name : "");
        const char* declared = sqlite3_column_decltype(st, static_cast<int>(i));
        types[i] = declared ? lowerAscii(declared) : std::string();
        kinds[i] = kindOf(declared);
    }
}

void readRow(sqlite3_stmt* st, const std::vector<ColumnKind>& kinds, std::vector<Value>& row)
{
    row.clear();
    row.reserve(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) row.push_back(readColumn(st, static_cast<int>(i), kinds[i]));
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

// True when `file` lies on a file system that other machines may share (NFS,
// SMB/CIFS, AFS, Coda, 9P, Ceph, Lustre, cluster file systems, FUSE, which
// is how sshfs mounts).
bool onSharedFileSystem(const std::string& file)
{
    const std::string::size_type slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x0BD00BD0UL:  // Lustre
    case 0x01161970UL:  // GFS2
    case 0x7461636FUL:  // OCFS2
    case 0x65735546UL:  // FUSE
        return true;
    default:
        return false;
    }
}

// True when the folder of `file` has no room left for its user.
bool folderFull(const std::string& file)
{
    const std::string::size_type slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    struct statfs fs {};
    return ::statfs(folder.c_str(), &fs) == 0 && fs.f_bavail == 0;
}

// A file name as an SQLite URI's path.
std::string uriPath(const std::string& file)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : file) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

// A register in WAL mode cannot be opened where its index (-shm) cannot be
// made, which a full disk refuses. When its log holds nothing, the file
// itself is the whole register, and it is read as it stands: without the
// index or locks, and without writing.
bool SqliteTransaction::openForReading(const std::string& file)
{
    struct stat wal {};
    if (::stat((file + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) return false;
    const std::string uri = "file:" + uriPath(file) + "?mode=ro&immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, "PRAGMA case_sensitive_like = ON; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db_, kSqliteBusyTimeoutMs);
        sqlite3_create_function_v2(db_, "convert_to", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, convertTo, nullptr,
                                   nullptr, nullptr);
        return true;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
}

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
    // A file on a local disk is kept in WAL mode, so that one clerk's long
    // read never holds off another's write, nor a write the readers. WAL
    // keeps its index in memory shared by the programs on one machine, which
    // programs on several machines do not share: a file on a shared file
    // system keeps (or goes back to) the rollback journal. An empty file is
    // left empty until its first write. The change waits for the other
    // connections' transactions; one that does not come about leaves the
    // file as it was, to be tried at the next opening.
    if (rc == SQLITE_OK && file != ":memory:") {
        journalMode_ = onSharedFileSystem(file) ? "PRAGMA journal_mode = DELETE" : "PRAGMA journal_mode = WAL";
        setJournalMode();
    }
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const bool full = (rc & 0xff) == SQLITE_FULL || (db_ && files::diskFull(sqlite3_system_errno(db_))) ||
                          (db_ && sqlite3_extended_errcode(db_) == SQLITE_IOERR_SHMSIZE && folderFull(file));
        sqlite3_close(db_);
        db_ = nullptr;
        if (full && openForReading(file)) {
            readOnlyReason_ = "磁盘空间已满，登记库只能查阅，不能存盘（腾出磁盘空间后重新打开本程序即可存盘）";
        } else {
            if (full) failWith(SqlFailure::DiskFull, "cannot open " + displayUrl() + ": the disk is full: " + msg);
            else fail("cannot open " + displayUrl() + ": " + msg);
            return;
        }
    }
    if (const char* name = sqlite3_db_filename(db_, "main"); name && *name) {
        guarded_ = name;
        files::guardDatabaseFile(guarded_);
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
    detachCursors();
    clearCache();
    // Closing with an open transaction rolls it back, as on a lost connection.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (!guarded_.empty()) files::unguardDatabaseFile(guarded_);
    guarded_.clear();
}

int SqliteTransaction::statementsRunning() const
{
    int n = 0;
    if (db_)
        for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
            if (sqlite3_stmt_busy(st)) ++n;
    return n;
}

void SqliteTransaction::clearCache()
{
    for (auto& [sql, st] : cache_) sqlite3_finalize(st);
    cache_.clear();
    clearIdleCursors();
}

long SqliteTransaction::sqliteError()
{
    const int extended = sqlite3_extended_errcode(db_);
    const int code = extended & 0xff;
    SqlFailure kind = SqlFailure::Other;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) kind = SqlFailure::Locked;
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

void SqliteTransaction::setJournalMode()
{
    if (!journalMode_ || !sqlite3_get_autocommit(db_)) return;
    sqlite3_stmt* pages = nullptr;
    bool empty = true;
    if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &pages, nullptr) == SQLITE_OK && sqlite3_step(pages) == SQLITE_ROW)
        empty = sqlite3_column_int64(pages, 0) == 0;
    sqlite3_finalize(pages);
    if (empty) return;
    sqlite3_exec(db_, journalMode_, nullptr, nullptr, nullptr);
    journalMode_ = nullptr;
}

bool SqliteTransaction::beginIfWriting(sqlite3_stmt* st)
{
    // The transaction begins at the first statement that writes. Reads
    // before it see the last committed data and hold no lock that would keep
    // other connections from committing. IMMEDIATE takes the write lock now,
    // waiting for it up to the busy timeout. A cursor still reading is read
    // to its end first: it returns what its SELECT found, and its read does
    // not stand in the way of the write lock.
    if (sqlite3_stmt_readonly(st)) return true;
    drainCursors();
    if (!sqlite3_get_autocommit(db_)) return true;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqliteError();
    release(st);
    return false;
}

long SqliteTransaction::execute(std::string_view sql, const std::vector<Value>& params)
{
    if (!db_) return notConnected();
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
    std::vector<ColumnKind> kinds;
    describe(st, out.columns, out.types, kinds);
    while (rc == SQLITE_ROW) {
        readRow(st, kinds, out.rows.emplace_back());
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

namespace {

// A cursor stepping a statement of its own: a row is read when it is fetched.
class SqliteCursor final : public StreamCursor {
public:
    // `st` has been stepped once, giving `rc`, or not yet (`stepped` true:
    // the first fetch steps it); the cursor hands it to `done` when it ends
    // (`done` is called while the owner lives: the owner detaches its
    // cursors before it closes).
    SqliteCursor(SqlBackend& owner, sqlite3* db, sqlite3_stmt* st, int rc, bool stepped,
                 std::vector<std::string> columns, std::vector<ColumnKind> kinds,
                 std::function<void(sqlite3_stmt*, bool)> done)
        : StreamCursor(owner, std::move(columns)), db_(db), st_(st), rc_(rc), stepped_(stepped),
          kinds_(std::move(kinds)), done_(std::move(done))
    {
        goLive();
    }
    ~SqliteCursor() override { close(); }

protected:
    int readNext(std::vector<Value>& row, std::string& error) override
    {
        if (stepped_) rc_ = sqlite3_step(st_);
        stepped_ = true;
        if (rc_ == SQLITE_ROW) {
            readRow(st_, kinds_, row);
            return 1;
        }
        if (rc_ != SQLITE_DONE) error = (rc_ & 0xff) == SQLITE_BUSY ? kRegisterBusy : sqlite3_errmsg(db_);
        stop();
        return rc_ == SQLITE_DONE ? 0 : -1;
    }
    void stop() override
    {
        if (!st_) return;
        // A statement that failed is not run again.
        done_(st_, rc_ == SQLITE_ROW || rc_ == SQLITE_DONE || rc_ == SQLITE_OK);
        st_ = nullptr;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_;
    int rc_;
    bool stepped_;  // the row of rc_ has been read
    std::vector<ColumnKind> kinds_;
    std::function<void(sqlite3_stmt*, bool)> done_;
};

} // namespace

std::unique_ptr<Cursor> SqliteTransaction::openCursor(std::string_view sql, const std::vector<Value>& params)
{
    return cursor(sql, params, true);
}

std::unique_ptr<Cursor> SqliteTransaction::startCursor(std::string_view sql, const std::vector<Value>& params)
{
    return cursor(sql, params, false);
}

std::unique_ptr<Cursor> SqliteTransaction::cursor(std::string_view sql, const std::vector<Value>& params, bool stepNow)
{
    if (!db_) { notConnected(); return failedCursor(); }
    if (!paramsAcceptable(params)) return failedCursor();
    // A statement of its own, not one of the cache: it stays running while
    // other statements run. One that ended before is run again: a list
    // retrieved again and again is not prepared each time.
    std::string key(sql);
    sqlite3_stmt* st = nullptr;
    std::string problem;
    // The columns are described before the first step: a statement kept
    // from before a change of the tables would describe them as they were.
    if (!idleCursors_.empty() && schemaVersion() != idleSchema_) clearIdleCursors();
    if (auto idle = idleCursors_.find(key); idle != idleCursors_.end()) {
        st = idle->second;
        idleCursors_.erase(idle);
    } else {
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db_, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail) !=
            SQLITE_OK) {
            sqliteError();
            return failedCursor();
        }
        if (!st) problem = "no statement to run";
        else if (tail && !sql::isBlank(std::string_view(tail, static_cast<std::size_t>(key.data() + key.size() - tail))))
            problem = "only one statement may be run at a time";
    }
    if (problem.empty() && sqlite3_bind_parameter_count(st) != static_cast<int>(params.size()))
        problem = "the statement has " + std::to_string(sqlite3_bind_parameter_count(st)) + " parameters but "
                  + std::to_string(params.size()) + " values were given";
    if (!problem.empty()) {
        sqlite3_finalize(st);
        fail(problem);
        return failedCursor();
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (bindValue(st, static_cast<int>(i + 1), params[i]) != SQLITE_OK) {
            sqliteError();
            sqlite3_finalize(st);
            return failedCursor();
        }
    }
    if (!sqlite3_stmt_readonly(st)) {
        drainCursors();
        if (sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqliteError();
            sqlite3_finalize(st);
            return failedCursor();
        }
    }
    const int rc = stepNow ? sqlite3_step(st) : SQLITE_OK;
    if (stepNow && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqliteError();
        sqlite3_finalize(st);
        return failedCursor();
    }
    std::vector<std::string> columns, types;
    std::vector<ColumnKind> kinds;
    describe(st, columns, types, kinds);
    setStatus(kSqlOk, 0);
    return std::make_unique<SqliteCursor>(*this, db_, st, rc, !stepNow, std::move(columns), std::move(kinds),
                                          [this, key = std::move(key)](sqlite3_stmt* ended, bool reusable) {
                                              keepCursorStatement(key, ended, reusable);
                                          });
}

void SqliteTransaction::keepCursorStatement(const std::string& sql, sqlite3_stmt* st, bool reusable)
{
    if (!reusable || idleCursors_.size() >= kCacheLimit) {
        sqlite3_finalize(st);
        return;
    }
    release(st);
    const int schema = schemaVersion();
    if (schema != idleSchema_) clearIdleCursors();
    idleSchema_ = schema;
    idleCursors_.emplace(sql, st);
}

void SqliteTransaction::clearIdleCursors()
{
    for (auto& [sql, st] : idleCursors_) sqlite3_finalize(st);
    idleCursors_.clear();
}

int SqliteTransaction::schemaVersion()
{
    bool blank = false;
    sqlite3_stmt* st = prepare("PRAGMA schema_version", {}, blank);
    if (!st) return -1;
    const int version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    release(st);
    return version;
}

long SqliteTransaction::commit()
{
    if (!db_) return notConnected();
    drainCursors();
    if (!sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError();
    setJournalMode();  // a file that was empty holds its first pages now
    setStatus(kSqlOk);
    return kSqlOk;
}

long SqliteTransaction::rollback()
{
    if (!db_) return notConnected();
    drainCursors();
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
    if (!tableName(table)) return fail("not a table name: " + std::string(table));
    drainCursors();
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
    return lastFailureWasLock() ? failWith(SqlFailure::Locked, lockWaitText(table, waitMs, sqlErrText())) : kSqlError;
}

} // namespace tovu::db_detail
