#include "runtime/db/pg_transaction.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "runtime/app/log.h"
#include "runtime/db/sql_text.h"

namespace tovu::db_detail {

namespace {

// Type OIDs of the built-in types the results map to Values.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184;

// What bounds every wait on the server, unless the connection text sets it
// itself: a connect gives up after 5 s; a connection the server has not
// been heard on for 10 s is probed every 5 s and taken for lost after 3
// probes unanswered; data the server does not take within 30 s ends the
// connection, and so does a statement it does not answer in that time
// (tcp_user_timeout is also the wait for an answer).
constexpr const char* kWaitDefaults[][2] = {
    {"connect_timeout", "5"}, {"keepalives", "1"},         {"keepalives_idle", "10"},
    {"keepalives_interval", "5"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "30000"},
};

// Texts remembered per connection, and how many of them are kept prepared.
constexpr std::size_t kStatementLimit = 256, kPreparedLimit = 64;

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string trimmed(const char* msg)
{
    std::string s = msg ? msg : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// The kind of a failed result, from its SQLSTATE.
SqlFailure failureOf(const PGresult* r)
{
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view s = state ? state : "";
    if (s == "23505") return SqlFailure::KeyTaken;         // unique_violation
    if (s == "53100") return SqlFailure::DiskFull;         // disk_full
    if (s == "25006") return SqlFailure::ReadOnly;         // read_only_sql_transaction
    if (s == "55P03") return SqlFailure::Locked;           // lock_not_available
    // The server process ends (admin_shutdown, crash_shutdown), is not yet
    // taking connections (cannot_connect_now), or the connection failed.
    if (s == "57P01" || s == "57P02" || s == "57P03" || s.substr(0, 2) == "08") return SqlFailure::ConnectionLost;
    return SqlFailure::Other;
}

std::string paramText(const Value& v)
{
    switch (v.type()) {
    case ValueType::String: return std::string(v.asString());
    case ValueType::Long: return std::to_string(v.asLong());
    case ValueType::Decimal: return v.asDecimal().toString();
    case ValueType::Double: {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v.asDouble());
        return std::string(buf, r.ptr);
    }
    case ValueType::Date: return v.asDate().format("yyyy-mm-dd");
    case ValueType::DateTime: return v.asDateTime().format("yyyy-mm-dd hh:mm:ss");
    case ValueType::Boolean: return v.asBool() ? "true" : "false";
    case ValueType::Null: break;
    }
    return {};
}

// The declared type of a result column, from its type and modifier (the
// width of a text, the precision and scale of a numeric).
std::string declaredType(Oid type, int mod)
{
    constexpr Oid kText = 25, kBpchar = 1042, kVarchar = 1043;
    switch (type) {
    case kVarchar: return mod >= 4 ? "varchar(" + std::to_string(mod - 4) + ")" : "varchar";
    case kBpchar: return mod >= 4 ? "char(" + std::to_string(mod - 4) + ")" : "char";
    case kText: return "text";
    case kNumeric:
        if (mod < 4) return "numeric";
        return "numeric(" + std::to_string(((mod - 4) >> 16) & 0xffff) + "," + std::to_string((mod - 4) & 0xffff) + ")";
    case kInt2: case kInt4: case kInt8: return "integer";
    case kFloat4: case kFloat8: return "double precision";
    case kDate: return "date";
    case kTimestamp: case kTimestampTz: return "timestamp";
    case kBool: return "boolean";
    default: return "";
    }
}

Value readField(const PGresult* r, int row, int col, Oid type)
{
    if (PQgetisnull(r, row, col)) return Value();
    std::string_view text(PQgetvalue(r, row, col), static_cast<std::size_t>(PQgetlength(r, row, col)));
    switch (type) {
    case kInt2: case kInt4: case kInt8: case kOid: {
        long long n = 0;
        std::from_chars(text.data(), text.data() + text.size(), n);
        return Value(n);
    }
    case kFloat4: case kFloat8: {
        double d = 0;
        std::from_chars(text.data(), text.data() + text.size(), d);
        return Value(d);
    }
    case kNumeric:
        if (auto d = Decimal::parse(text)) return Value(*d);
        break;
    case kBool:
        return Value(text == "t");
    case kDate:
        if (auto d = Date::parse(text)) return Value(*d);
        break;
    case kTimestamp: case kTimestampTz:
        // Fractions of a second and the zone are not kept.
        if (auto d = DateTime::parse(text.substr(0, 19))) return Value(*d);
        break;
    default:
        break;
    }
    return Value(text);
}

void ignoreNotice(void*, const char*) {}

// The columns of a result: names, declared types and type OIDs.
void describe(const PGresult* p, std::vector<std::string>& names, std::vector<std::string>& declared,
              std::vector<Oid>& types)
{
    const auto ncol = static_cast<std::size_t>(PQnfields(p));
    names.resize(ncol);
    declared.resize(ncol);
    types.resize(ncol);
    for (std::size_t c = 0; c < ncol; ++c) {
        const int i = static_cast<int>(c);
        names[c] = lowerAscii(PQfname(p, i));
        types[c] = PQftype(p, i);
        declared[c] = declaredType(PQftype(p, i), PQfmod(p, i));
    }
}

void readRow(const PGresult* p, int i, const std::vector<Oid>& types, std::vector<Value>& row)
{
    row.clear();
    row.reserve(types.size());
    for (std::size_t c = 0; c < types.size(); ++c) row.push_back(readField(p, i, static_cast<int>(c), types[c]));
}

bool isRows(ExecStatusType s) { return s == PGRES_SINGLE_TUPLE || s == PGRES_TUPLES_OK; }

// The savepoint a cursor opened inside a transaction sets, so that stopping
// it early can undo the cancelled statement and nothing else.
constexpr const char* kCursorSavepoint = "SAVEPOINT tovu_cursor";

} // namespace

// A cursor over a statement read in libpq's single-row mode. A thread of its
// own takes the server's rows off the connection as they come (libpq's
// parsing of each row), while the cursor's owner makes values of the rows
// taken before; the connection is the thread's until the statement ends or
// the cursor stops. The cursor begins as soon as its statement is sent.
// Closed before its end, it cancels the statement on the server (a result of
// thousands of rows is not read to its end) and undoes the cancel's failure:
// a transaction that began with the cursor is rolled back, one that was open
// goes back to the cursor's savepoint. A cursor that only reads, opened
// outside a transaction, runs in one of its own, which ends with its
// statement: when its rows are in, or when it stops.
class PgCursor final : public StreamCursor {
public:
    // Where the cursor's statement runs.
    enum class Runs {
        Alone,     // in a transaction of its own
        Began,     // in the transaction it began
        Savepoint, // in the open transaction, after its savepoint
    };
    PgCursor(PgTransaction& t, Runs runs)
        : StreamCursor(t, {}), t_(t), runs_(runs), cancel_(PQgetCancel(t.conn_)), reader_([this] { readResults(); })
    {
        goLive();
    }
    ~PgCursor() override
    {
        close();
        endReading();
        if (cancel_) PQfreeCancel(cancel_);
    }

    const std::vector<std::string>& columns() const override
    {
        const_cast<PgCursor*>(this)->begin();
        return columns_;
    }

    // Waits for the statement's first result (a row, the end or the
    // failure), unless it came already; false when the statement failed.
    bool begin()
    {
        if (begun_) return !failed_;
        begun_ = true;
        const PGresult* first = take(-1) ? taken_.front() : nullptr;
        failed_ = !first || !isRows(PQresultStatus(first));
        if (!failed_) {
            std::vector<std::string> declared;
            describe(first, columns_, declared, types_);
        }
        return !failed_;
    }

    // The end of a statement whose rows came in full: its savepoint goes.
    static bool release(PgTransaction& t, Runs runs, std::string& error)
    {
        if (runs != Runs::Savepoint || t.control("RELEASE SAVEPOINT tovu_cursor")) return true;
        error = t.sqlErrText();
        return false;
    }

protected:
    int readNext(std::vector<Value>& row, std::string& error) override
    {
        begin();
        Result r;
        if (take(-1)) {
            r.reset(taken_.front());
            taken_.pop_front();
        }
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_SINGLE_TUPLE) {
            readRow(r.get(), 0, types_, row);
            // Freed by the reader, whose memory it is: a free in another
            // thread than the malloc contends for the allocator's lock.
            read_.push_back(r.release());
            return 1;
        }
        // The statement's end: the connection is the owner's again.
        endReading();
        if (status != PGRES_TUPLES_OK) {
            error = trimmed(r ? PQresultErrorMessage(r.get()) : PQerrorMessage(t_.conn_));
            if (error.empty()) error = trimmed(PQerrorMessage(t_.conn_));
        }
        r.reset();
        t_.endPipeline();
        // A failed statement leaves the transaction to the caller's rollback.
        if (status != PGRES_TUPLES_OK) return -1;
        return release(t_, runs_, error) ? 0 : -1;
    }

    bool nextReady(int waitMs) override { return take(waitMs); }

    void stop() override
    {
        // Nothing goes to a server that is gone, a cancel included.
        const bool lost = t_.connectionLost();
        // A cancel the server does not take in time could still reach it
        // later and end another statement: the connection is given up.
        if (!lost && cancel_ && !readerDone() && !cancelInTime()) t_.cut();
        // The rows already on their way, then the cancel's error (or the
        // end, when the statement finished first).
        const bool failed = endReading(!lost);
        if (lost) return;
        t_.endPipeline();
        std::string error;
        if (!failed) {
            release(t_, runs_, error);
            return;
        }
        // A statement on its own took its transaction with it.
        if (runs_ == Runs::Alone) return;
        const char* undo = runs_ == Runs::Began ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT tovu_cursor; RELEASE SAVEPOINT tovu_cursor";
        // A cancel that reached the server late fails the first try.
        for (int tries = 0; tries < 2 && !t_.control(undo); ++tries) {}
    }

private:
    // Sends the cancel; false when it was not done within the wait for an
    // answer (PQcancel waits for the server without bound, so it goes on a
    // thread of its own, which is left to end by itself).
    bool cancelInTime()
    {
        struct Done {
            std::mutex mutex;
            std::condition_variable said;
            bool done = false;
        };
        auto done = std::make_shared<Done>();
        std::thread([done, cancel = std::exchange(cancel_, nullptr)] {
            char why[256];
            PQcancel(cancel, why, sizeof why);
            PQfreeCancel(cancel);
            std::lock_guard<std::mutex> lock(done->mutex);
            done->done = true;
            done->said.notify_one();
        }).detach();
        std::unique_lock<std::mutex> lock(done->mutex);
        const auto isDone = [&] { return done->done; };
        if (t_.answerMs_ <= 0) {
            done->said.wait(lock, isDone);
            return true;
        }
        return done->said.wait_for(lock, std::chrono::milliseconds(t_.answerMs_), isDone);
    }

    // The reader thread: the statement's results, up to the end (nullptr)
    // or the stop. They are handed over a batch at a time, and whenever the
    // next has not come yet, so the owner never waits for a result already
    // read and the two threads meet once a batch rather than once a row.
    // It waits while the owner has many not yet taken, and frees those the
    // owner has read.
    void readResults()
    {
        constexpr std::size_t kHeld = 512, kBatch = 64;
        std::vector<PGresult*> batch, freeing;
        batch.reserve(kBatch);
        for (;;) {
            PGresult* r = t_.result();
            batch.push_back(r);
            if (r && batch.size() < kBatch && !PQisBusy(t_.conn_)) continue;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                came_.insert(came_.end(), batch.begin(), batch.end());
                cameSome_.notify_one();
                freeing.swap(spent_);
                if (!r) done_ = true;
            }
            batch.clear();
            for (PGresult* f : freeing) PQclear(f);
            freeing.clear();
            if (!r) return;
            std::unique_lock<std::mutex> lock(mutex_);
            room_.wait(lock, [&] { return came_.size() < kHeld || stopping_; });
            if (stopping_) return;
        }
    }

    // Moves what the reader handed over to taken_, waiting at most `waitMs`
    // (for ever when negative) when nothing is there; false when nothing came.
    bool take(int waitMs)
    {
        if (!taken_.empty()) return true;
        if (!reader_.joinable()) return false;
        std::unique_lock<std::mutex> lock(mutex_);
        const auto any = [&] { return !came_.empty(); };
        if (waitMs < 0) cameSome_.wait(lock, any);
        else if (!cameSome_.wait_for(lock, std::chrono::milliseconds(waitMs), any)) return false;
        taken_.swap(came_);
        handBackRead();
        room_.notify_one();
        return true;
    }

    bool readerDone()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }

    // Stops the reader and frees the results of the statement not yet
    // taken, those the reader did not get to read too (unless the server is
    // gone: `readRest` false); true when they held a failure.
    bool endReading(bool readRest = true)
    {
        bool failed = false;
        auto free = [&](PGresult* r) {
            if (!r) return;
            failed = failed || !isRows(PQresultStatus(r));
            PQclear(r);
        };
        if (reader_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                stopping_ = true;
            }
            room_.notify_one();
            reader_.join();
            taken_.insert(taken_.end(), came_.begin(), came_.end());
            came_.clear();
            if (!done_ && readRest) {
                while (PGresult* r = t_.result()) free(r);
            }
        }
        for (PGresult* r : taken_) free(r);
        taken_.clear();
        handBackRead();
        for (PGresult* r : spent_) PQclear(r);
        spent_.clear();
        return failed;
    }

    // The rows the owner has read go to the reader to free (under the lock
    // while the reader runs).
    void handBackRead()
    {
        spent_.insert(spent_.end(), read_.begin(), read_.end());
        read_.clear();
    }

    PgTransaction& t_;
    std::vector<std::string> columns_;
    std::vector<Oid> types_;
    Runs runs_;
    bool begun_ = false;  // the first result has been read
    bool failed_ = false;  // ... and it was the statement's failure
    PGcancel* cancel_;
    std::deque<PGresult*> taken_;  // results handed over, not yet read; the owner's
    std::vector<PGresult*> read_;  // rows read, to go back to the reader; the owner's
    // Shared with the reader.
    std::mutex mutex_;
    std::condition_variable cameSome_, room_;
    std::deque<PGresult*> came_;  // results handed over, not yet taken
    std::vector<PGresult*> spent_;  // rows read, for the reader to free
    bool done_ = false;  // the reader has read the statement's last result
    bool stopping_ = false;  // the reader is to stop
    std::thread reader_;  // last: it starts when the rest is ready
};

PgTransaction::PgTransaction(std::string url) : url_(std::move(url))
{
    // The defaults come first: libpq takes the options of the text in
    // dbname over them. The environment's connect timeout is left to it.
    for (const auto& [key, value] : kWaitDefaults) {
        if (std::string_view(key) == "connect_timeout" && std::getenv("PGCONNECT_TIMEOUT")) continue;
        keys_.emplace_back(key);
        values_.emplace_back(value);
    }
    keys_.emplace_back("dbname");
    values_.push_back(url_);
    // A text libpq misreads or cannot parse never reaches a server.
    if (const std::string why = connectionTextProblem(url_); !why.empty()) {
        fail(kConnectionTextFault + why);
        return;
    }
    if (std::string why; !open(why)) {
        fail(why);
        return;
    }
    setStatus(kSqlOk);
}

PGconn* PgTransaction::connectNew() const
{
    std::vector<const char*> keys, values;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        keys.push_back(keys_[i].c_str());
        values.push_back(values_[i].c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectdbParams(keys.data(), values.data(), 1);
}

bool PgTransaction::open(std::string& why)
{
    conn_ = connectNew();
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        why = "cannot connect to " + displayUrl() + ": " +
              (conn_ ? maskPasswordIn(trimmed(PQerrorMessage(conn_)), url_) : "out of memory");
        disconnect();
        return false;
    }
    PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);
    answerMs_ = 0;
    if (PQconninfoOption* options = PQconninfo(conn_)) {
        for (const PQconninfoOption* o = options; o->keyword; ++o)
            if (std::string_view(o->keyword) == "tcp_user_timeout" && o->val) answerMs_ = std::atoi(o->val);
        PQconninfoFree(options);
    }
    if (PQsetClientEncoding(conn_, "UTF8") != 0) {
        why = "cannot set the client encoding UTF8: " + trimmed(PQerrorMessage(conn_));
        disconnect();
        return false;
    }
    planEachRun();
    boundLockWaits();
    return true;
}

bool PgTransaction::usable()
{
    if (connectionLost()) {
        if (std::exchange(remake_, false) && reconnect()) return true;
        failLost();
        return false;
    }
    if (!conn_) {
        notConnected();
        return false;
    }
    return true;
}

bool PgTransaction::reconnect()
{
    // The lost connection's cursors fail from now on, and the statements
    // prepared on its server process are forgotten with it.
    disconnect();
    if (std::string why; !open(why)) {
        logLine(why);
        lose(kReconnectFailed);
        return false;
    }
    logLine("the connection to " + displayUrl() + " has been made again");
    return true;
}

void PgTransaction::failed()
{
    if (!connectionLost()) {
        const bool serverSaid = lastFailure() == SqlFailure::ConnectionLost;
        // While a cursor's reader holds the connection, what failed did not
        // reach the server (every statement ends the cursors first).
        if (!serverSaid && (!conn_ || cursorsLive() || PQstatus(conn_) != CONNECTION_BAD)) return;
        // A COMMIT the server did not answer may have been carried out.
        const bool inDoubt = committing_ && !serverSaid;
        logLine("the connection to " + displayUrl() + " is lost: " + maskPasswordIn(sqlErrText(), url_));
        lose(inDoubt ? kConnectionLostAtCommit : kConnectionLost);
    }
    failLost();
}

PgTransaction::~PgTransaction()
{
    disconnect();
}

void PgTransaction::disconnect()
{
    detachCursors();
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    statements_.clear();
    prepared_ = 0;
    pipelined_ = false;
    remake_ = false;
    found();
}

PGresult* PgTransaction::nextResult(PGconn* c)
{
    return PQgetResult(c);
}

PGresult* PgTransaction::run(const char* sql)
{
    if (PQsendQuery(conn_, sql) != 1) return nullptr;
    Result last;
    while (PGresult* r = result()) last.reset(r);
    return last.release();
}

void PgTransaction::cut() const
{
    if (const int fd = conn_ ? PQsocket(conn_) : -1; fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void PgTransaction::waitForAnswer(PGconn* c, bool probe) const
{
    if (answerMs_ <= 0 || !c || PQflush(c) != 0) return;
    using Clock = std::chrono::steady_clock;
    const auto wait = std::chrono::milliseconds(answerMs_);
    auto deadline = Clock::now() + wait;
    bool graced = false;
    while (PQisBusy(c)) {
        const int fd = PQsocket(c);
        if (fd < 0) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            // A server process that has just ended its statement (a lock
            // wait that ran out as the wait for it did) has its answer on
            // the way: it is given one more wait.
            const Work work = probe ? atWork(PQbackendPID(c)) : Work::Unknown;
            if (work == Work::Busy || (work == Work::Done && !std::exchange(graced, true))) {
                deadline = Clock::now() + wait;
                continue;
            }
            logLine("the database server " + displayUrl() + " has not answered for " + std::to_string(answerMs_) +
                    " ms: the connection is taken for lost");
            ::shutdown(fd, SHUT_RDWR);
            PQconsumeInput(c);
            return;
        }
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return;
        if (n > 0) {
            if (PQconsumeInput(c) != 1) return;
            deadline = Clock::now() + wait;
        }
    }
}

PgTransaction::Work PgTransaction::atWork(int pid) const
{
    PGconn* probe = connectNew();
    Work work = Work::Unknown;
    const std::string id = std::to_string(pid);
    const char* param = id.c_str();
    if (probe && PQstatus(probe) == CONNECTION_OK &&
        PQsendQueryParams(probe, "SELECT state = 'active' FROM pg_stat_activity WHERE pid = $1::integer", 1,
                          nullptr, &param, nullptr, nullptr, 0) == 1) {
        waitForAnswer(probe, false);
        while (PGresult* r = nextResult(probe)) {
            if (PQresultStatus(r) == PGRES_TUPLES_OK)
                work = PQntuples(r) != 1 ? Work::Gone : *PQgetvalue(r, 0, 0) == 't' ? Work::Busy : Work::Done;
            PQclear(r);
        }
    }
    if (probe) PQfinish(probe);
    return work;
}

void PgTransaction::planEachRun()
{
    // A prepared statement is otherwise planned for any arguments after its
    // fifth run: a range over the key then reads and sorts the whole table.
    if (PQserverVersion(conn_) >= 120000) Result(run("SET plan_cache_mode = force_custom_plan"));
}

void PgTransaction::boundLockWaits()
{
    // A statement that waits for another connection's lock (a row another
    // clerk's action is writing) waits as long as for an answer and then
    // fails as locked, unless the server or the connection text sets a
    // lock_timeout of its own.
    lockWaitMs_ = 0;
    if (answerMs_ <= 0) return;
    Result shown(run("SHOW lock_timeout"));
    if (!shown || PQresultStatus(shown.get()) != PGRES_TUPLES_OK || PQntuples(shown.get()) != 1 ||
        std::string_view(PQgetvalue(shown.get(), 0, 0)) != "0")
        return;
    Result set(run(("SET lock_timeout = " + std::to_string(answerMs_)).c_str()));
    if (set && PQresultStatus(set.get()) == PGRES_COMMAND_OK) lockWaitMs_ = answerMs_;
}

long PgTransaction::connectionError()
{
    return fail(trimmed(PQerrorMessage(conn_)));
}

bool PgTransaction::control(const char* sql)
{
    Result r(run(sql));
    if (!r) { connectionError(); return false; }
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        failAs(failureOf(r.get()), trimmed(PQresultErrorMessage(r.get())));
        return false;
    }
    return true;
}

PgTransaction::Statement* PgTransaction::statement(std::string_view sql, std::size_t given)
{
    auto it = statements_.find(std::string(sql));
    if (it == statements_.end()) {
        // Texts seen are remembered up to a limit; past it the prepared ones
        // are dropped with them, when the transaction still takes statements.
        if (statements_.size() >= kStatementLimit && PQtransactionStatus(conn_) != PQTRANS_INERROR) dropPrepared();
        Statement s;
        s.text = sql::numberPlaceholders(sql, &s.params);
        if (statements_.size() < kStatementLimit) {
            it = statements_.emplace(std::string(sql), std::move(s)).first;
        } else {
            scratch_ = std::move(s);
            return checkCount(scratch_, given) ? &scratch_ : nullptr;
        }
    }
    return checkCount(it->second, given) ? &it->second : nullptr;
}

bool PgTransaction::checkCount(const Statement& s, std::size_t given)
{
    if (s.params == static_cast<int>(given)) return true;
    fail("the statement has " + std::to_string(s.params) + " parameters but " + std::to_string(given)
         + " values were given");
    return false;
}

bool PgTransaction::prepare(Statement& s)
{
    if (prepared_ >= kPreparedLimit) return true;  // runs unprepared
    std::string name = "tovu_" + std::to_string(++nextName_);
    Result r;
    if (PQsendPrepare(conn_, name.c_str(), s.text.c_str(), s.params, nullptr) == 1)
        while (PGresult* p = result()) r.reset(p);
    if (!r) { connectionError(); return false; }
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        // The same text would fail unprepared: the statement's own error.
        failAs(failureOf(r.get()), trimmed(PQresultErrorMessage(r.get())));
        return false;
    }
    s.name = std::move(name);
    ++prepared_;
    return true;
}

void PgTransaction::dropPrepared()
{
    if (prepared_ > 0) {
        Result r(run("DEALLOCATE ALL"));
        if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) return;
    }
    statements_.clear();
    prepared_ = 0;
}

bool PgTransaction::send(std::string_view sql, const std::vector<Value>& params, bool query,
                         const char* inTransaction)
{
    drainCursors();
    if (PQstatus(conn_) != CONNECTION_OK) { connectionError(); return false; }
    Statement* s = statement(sql, params.size());
    if (!s) return false;
    // Statements run in one transaction until COMMIT or ROLLBACK; it begins
    // with the first that writes. A query before it runs on its own, so that
    // a connection that has only read is idle, holding no lock or snapshot,
    // when the clerk's action is over. After a failed statement PostgreSQL
    // refuses every further one ("current transaction is aborted") until the
    // transaction is rolled back. The BEGIN travels with the first
    // statement, so a save's round trips are its statements and its COMMIT.
    const PGTransactionStatusType state = PQtransactionStatus(conn_);
    const bool alone = query && sql::onlyReads(sql);
    const char* lead = state == PQTRANS_IDLE ? (alone ? nullptr : "BEGIN")
                       : state == PQTRANS_INTRANS ? inTransaction
                                                  : nullptr;
    const bool toPrepare = s->name.empty() && s->uses == 1;
    const bool pipelined = lead && !toPrepare && PQenterPipelineMode(conn_) == 1;
    if (lead && !pipelined && !control(lead)) return false;
    // The server answers the lead at once (a flush after it), not with the
    // statement's first rows, so that reading its answer never waits for them.
    if (pipelined && (!PQsendQueryParams(conn_, lead, 0, nullptr, nullptr, nullptr, nullptr, 0)
                      || !PQsendFlushRequest(conn_))) {
        PQexitPipelineMode(conn_);
        connectionError();
        return false;
    }
    // A statement that runs again (a look-up per row, the next number) is
    // parsed and planned once per connection.
    if (s->name.empty() && ++s->uses == 2 && !prepare(*s)) return false;
    const bool sent = sendQuery(s->text, s->name, s->params, params);
    if (!sent || (pipelined && !PQpipelineSync(conn_))) {
        if (pipelined) {
            pipelined_ = true;
            endPipeline();
        }
        connectionError();
        return false;
    }
    if (pipelined) {
        pipelined_ = true;
        // The lead's result and its end; the caller reads the statement's.
        Result begun(result());
        if (PGresult* end = result()) PQclear(end);
        if (!begun || PQresultStatus(begun.get()) != PGRES_COMMAND_OK) {
            std::string msg = begun ? trimmed(PQresultErrorMessage(begun.get())) : std::string();
            while (PGresult* r = result()) PQclear(r);  // the statement, not run
            endPipeline();
            fail(msg.empty() ? trimmed(PQerrorMessage(conn_)) : msg);
            return false;
        }
    }
    return true;
}

bool PgTransaction::sendQuery(const std::string& text, const std::string& name, int count,
                              const std::vector<Value>& params)
{
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].isNull()) continue;
        texts[i] = paramText(params[i]);
        values[i] = texts[i].c_str();
    }
    return (name.empty() ? PQsendQueryParams(conn_, text.c_str(), count, nullptr, values.data(), nullptr, nullptr, 0)
                         : PQsendQueryPrepared(conn_, name.c_str(), count, values.data(), nullptr, nullptr, 0)) == 1;
}

void PgTransaction::endPipeline()
{
    if (!pipelined_) return;
    pipelined_ = false;
    // Up to the pipeline's end; a lost connection answers nothing more.
    for (int empty = 0; empty < 3;) {
        PGresult* r = result();
        if (!r) {
            ++empty;
            continue;
        }
        const ExecStatusType st = PQresultStatus(r);
        PQclear(r);
        if (st == PGRES_PIPELINE_SYNC) break;
    }
    PQexitPipelineMode(conn_);
}

PGresult* PgTransaction::finish()
{
    Result last;
    while (PGresult* r = result()) last.reset(r);
    endPipeline();
    if (!last) { connectionError(); return nullptr; }
    const ExecStatusType s = PQresultStatus(last.get());
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
        std::string msg = trimmed(PQresultErrorMessage(last.get()));
        if (msg.empty()) fail(trimmed(PQerrorMessage(conn_)));
        else failAs(failureOf(last.get()), msg);
        return nullptr;
    }
    return last.release();
}

long PgTransaction::execute(std::string_view sql, const std::vector<Value>& params)
{
    if (long code; runTransactionControl(sql, code)) return code;
    if (!usable()) return kSqlError;
    if (sql::isBlank(sql)) { setStatus(kSqlOk); return kSqlOk; }
    if (!paramsAcceptable(params)) return kSqlError;
    if (!send(sql, params, false)) return kSqlError;
    Result r(finish());
    if (!r) return kSqlError;
    const char* tuples = PQcmdTuples(r.get());
    const long n = (tuples && *tuples) ? std::atol(tuples) : 0;
    const std::string_view status = PQcmdStatus(r.get());
    const bool updateOrDelete = status.rfind("UPDATE", 0) == 0 || status.rfind("DELETE", 0) == 0;
    const long code = (n == 0 && updateOrDelete) ? kSqlNotFound : kSqlOk;
    // A changed table may change what a prepared SELECT * returns.
    const std::string kw = sql::leadingKeyword(sql);
    if (kw == "CREATE" || kw == "ALTER" || kw == "DROP") dropPrepared();
    setStatus(code, n);
    return code;
}

long PgTransaction::executeAll(const std::vector<SqlStatement>& statements)
{
    if (!usable()) return kSqlError;
    // Statements that change what the connection knows (transaction control,
    // DDL) run one by one, as do a single statement and no statement.
    bool plain = statements.size() >= 2;
    for (const auto& st : statements) {
        const std::string kw = sql::leadingKeyword(st.sql);
        if (kw != "INSERT" && kw != "UPDATE" && kw != "DELETE") plain = false;
    }
    if (!plain) return Transaction::executeAll(statements);
    drainCursors();
    // Every statement is checked before any is sent.
    struct Ready {
        std::string text, name;
        int params;
    };
    std::vector<Ready> ready;
    for (const auto& st : statements) {
        if (!paramsAcceptable(st.params)) return kSqlError;
        const Statement* s = statement(st.sql, st.params.size());
        if (!s) return kSqlError;
        ready.push_back({s->text, s->name, s->params});
    }
    if (PQstatus(conn_) != CONNECTION_OK) return connectionError();
    if (PQenterPipelineMode(conn_) != 1) return Transaction::executeAll(statements);
    pipelined_ = true;
    const bool idle = PQtransactionStatus(conn_) == PQTRANS_IDLE;
    std::size_t sent = 0;
    bool ok = !idle || PQsendQueryParams(conn_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0);
    for (std::size_t i = 0; ok && i < ready.size(); ++i) {
        ok = sendQuery(ready[i].text, ready[i].name, ready[i].params, statements[i].params);
        if (ok) ++sent;
    }
    ok = PQpipelineSync(conn_) == 1 && ok;
    // Each command's results, in order: after a failure the server skips the
    // rest of the pipeline (PIPELINE_ABORTED), as the transaction is aborted.
    std::string error;
    SqlFailure kind = SqlFailure::Other;
    long rows = 0;
    for (std::size_t i = 0; i < sent + (idle ? 1 : 0); ++i) {
        const bool begin = idle && i == 0;
        while (PGresult* p = result()) {
            Result r(p);
            const ExecStatusType st = PQresultStatus(p);
            if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
                const char* tuples = PQcmdTuples(p);
                if (!begin && tuples && *tuples) rows += std::atol(tuples);
            } else if (st != PGRES_PIPELINE_ABORTED && error.empty()) {
                error = trimmed(PQresultErrorMessage(p));
                if (error.empty()) error = "the statement failed";
                kind = failureOf(p);
            }
        }
    }
    endPipeline();
    if (!error.empty()) return failAs(kind, error);
    if (!ok || PQstatus(conn_) != CONNECTION_OK) return connectionError();
    setStatus(kSqlOk, rows);
    return kSqlOk;
}

std::unique_ptr<Cursor> PgTransaction::startCursor(std::string_view sql, const std::vector<Value>& params)
{
    if (!usable()) return failedCursor();
    if (!paramsAcceptable(params)) return failedCursor();
    drainCursors();
    const bool idle = PQtransactionStatus(conn_) == PQTRANS_IDLE;
    if (!send(sql, params, true, kCursorSavepoint)) return failedCursor();
    PQsetSingleRowMode(conn_);
    setStatus(kSqlOk, 0);
    using Runs = PgCursor::Runs;
    return std::make_unique<PgCursor>(*this, !idle ? Runs::Savepoint : sql::onlyReads(sql) ? Runs::Alone : Runs::Began);
}

std::unique_ptr<Cursor> PgTransaction::openCursor(std::string_view sql, const std::vector<Value>& params)
{
    auto cursor = startCursor(sql, params);
    if (sqlCode() != kSqlOk) return cursor;
    // The statement's failure is the opening's: the fetch that meets it
    // sets the status, and the cursor repeats it.
    auto& started = static_cast<PgCursor&>(*cursor);
    if (!started.begin()) {
        std::vector<Value> none;
        started.fetch(none);
    }
    return cursor;
}

bool PgTransaction::readRows(std::string_view sql, const std::vector<Value>& params, ResultSet& out,
                             std::size_t maxRows)
{
    if (!usable()) return false;
    if (!paramsAcceptable(params)) return false;
    if (!send(sql, params, true)) return false;
    // Row by row: only one row of the server's text is held beside the
    // values made of it.
    PQsetSingleRowMode(conn_);
    std::vector<Oid> types;
    bool described = false;
    std::string error;
    while (PGresult* p = result()) {
        Result r(p);
        const ExecStatusType s = PQresultStatus(p);
        if (s != PGRES_SINGLE_TUPLE && s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
            error = trimmed(PQresultErrorMessage(p));
            if (error.empty()) error = trimmed(PQerrorMessage(conn_));
            continue;
        }
        if (!described) {
            described = true;
            describe(p, out.columns, out.types, types);
        }
        if (!error.empty()) continue;
        for (int i = 0, n = PQntuples(p); i < n && out.rows.size() < maxRows; ++i)
            readRow(p, i, types, out.rows.emplace_back());
    }
    endPipeline();
    if (!described && error.empty()) error = trimmed(PQerrorMessage(conn_));
    if (!error.empty()) {
        out.rows.clear();
        fail(error);
        return false;
    }
    return true;
}

long PgTransaction::commit()
{
    if (!usable()) return kSqlError;
    drainCursors();
    switch (PQtransactionStatus(conn_)) {
    case PQTRANS_IDLE:
        break;
    case PQTRANS_INERROR:
        // COMMIT of an aborted transaction would quietly roll it back; say so.
        if (!control("ROLLBACK")) return kSqlError;
        return fail("COMMIT failed: the transaction was aborted by an earlier error and has been rolled back");
    case PQTRANS_INTRANS: {
        committing_ = true;
        const bool done = control("COMMIT");
        committing_ = false;
        if (!done) return kSqlError;
        break;
    }
    default:
        return connectionError();
    }
    setStatus(kSqlOk);
    return kSqlOk;
}

long PgTransaction::rollback()
{
    const bool wasLost = connectionLost(), told = !lossPending();
    if (!wasLost) {
        if (!conn_) return notConnected();
        drainCursors();
        switch (PQtransactionStatus(conn_)) {
        case PQTRANS_IDLE:
            break;
        case PQTRANS_INTRANS:
        case PQTRANS_INERROR:
            if (!control("ROLLBACK") && !connectionLost()) return kSqlError;
            break;
        default:
            fail("ROLLBACK failed, the connection to the server is lost: " + trimmed(PQerrorMessage(conn_)));
            if (!connectionLost()) return kSqlError;
        }
    }
    // The server rolls a lost connection's transaction back: the rollback
    // is done. The connection is made again when the next action begins,
    // not within the one that met the loss. A loss the rollback itself
    // finds failed no action: nothing to tell.
    if (connectionLost() && !wasLost && told) takeConnectionLoss();
    setStatus(kSqlOk);
    return kSqlOk;
}

long PgTransaction::lockTable(std::string_view table, int waitMs)
{
    if (!tableName(table)) return fail("not a table name: " + std::string(table));
    if (!usable()) return kSqlError;
    drainCursors();
    if (PQstatus(conn_) != CONNECTION_OK) return connectionError();
    // One round trip, inside the transaction (begun here when none is open);
    // the wait holds for the LOCK only.
    std::string sql = PQtransactionStatus(conn_) == PQTRANS_IDLE ? "BEGIN; " : "";
    sql += "SET LOCAL lock_timeout = " + std::to_string(waitMs) + "; LOCK TABLE " + std::string(table) +
           " IN EXCLUSIVE MODE; SET LOCAL lock_timeout TO " +
           (lockWaitMs_ > 0 ? std::to_string(lockWaitMs_) : std::string("DEFAULT"));
    Result r(run(sql.c_str()));
    if (!r) return connectionError();
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        const std::string reason = trimmed(PQresultErrorMessage(r.get()));
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        if (state && std::string_view(state) == "55P03")  // lock_not_available
            return failWith(SqlFailure::Locked, lockWaitText(table, waitMs, reason));
        return fail(reason);
    }
    setStatus(kSqlOk);
    return kSqlOk;
}

} // namespace tovu::db_detail
