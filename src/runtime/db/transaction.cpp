/*
 * Picks the backend for a connection URL and supplies the parts of a transaction that do not
 * depend on one database: failure statuses, result reading on top of readRows(), cursors and the
 * hiding of passwords. Outcomes are left in the transaction through setStatus(), so callers test
 * the return code and read the text from there. A running StreamCursor stands in its owner's live_
 * list from goLive() to leave(), which lets the owner read it to the end or cut it off. The
 * password functions compare a wide scan of the connection text with libpq's own parse, and mask
 * what either finds.
 */
#include "runtime/db/transaction.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <algorithm>
#include <utility>

#include <libpq-fe.h>

#include "runtime/app/log.h"
#include "runtime/db/backend.h"
#include "runtime/db/pg_transaction.h"
#include "runtime/db/sql_text.h"
#include "runtime/db/sqlite_transaction.h"
#include "runtime/text/gbk.h"

namespace tovu {

namespace {

// Only `s` is lowered, so `prefix` must be given in lower case: "SQLite:a.db" matches "sqlite:",
// but no text matches "SQLite:".
bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

} // namespace

std::unique_ptr<Transaction> Transaction::connect(const std::string& url)
{
    // The 7 is the length of "sqlite:", so "sqlite:reg.db" opens "reg.db" and "sqlite::memory:"
    // opens ":memory:".
    if (startsWithNoCase(url, "sqlite:"))
        return std::make_unique<db_detail::SqliteTransaction>(url, url.substr(7));
    if (startsWithNoCase(url, "postgresql://") || startsWithNoCase(url, "postgres://"))
        return std::make_unique<db_detail::PgTransaction>(url);
    // An unknown scheme still gives an object, never nullptr; the caller learns of it from
    // connected().
    return std::make_unique<db_detail::SqliteTransaction>(db_detail::SqliteTransaction::Unsupported{}, url);
}

bool Transaction::copyTo(const std::string&, std::string* error)
{
    if (error) *error = "this database cannot be copied to a file";
    return false;
}

// Puts the reason for `kind` before the database's message; Other and ConnectionLost have none, so
// their message stands alone. Locked is the exception: it drops the message from the status and
// leaves lockFailed_ set until takeLockFailure() is called, even if later statements succeed.
long Transaction::failAs(SqlFailure kind, const std::string& message)
{
    const char* reason = "";
    switch (kind) {
    case SqlFailure::KeyTaken: reason = "库中已有关键字相同的记录："; break;
    case SqlFailure::DiskFull: reason = "磁盘空间不足或数据库已满，数据未能存入："; break;
    case SqlFailure::ReadOnly: reason = "数据库只读，不能写入："; break;
    case SqlFailure::Locked:
        // The clerk is told once, also where the window shows only its own message.
        // The database's own words go to the log, not to the clerk.
        lockFailed_ = true;
        if (message != kRegisterBusy) logLine("a wait for a lock failed: " + message);
        setStatus(kSqlError, 0, kRegisterBusy, kind);
        return kSqlError;
    case SqlFailure::None:
    case SqlFailure::Other:
    case SqlFailure::ConnectionLost: break;
    }
    // A call with None still reports a failure, so it is stored as Other; lastFailure() would
    // otherwise say that nothing failed.
    setStatus(kSqlError, 0, reason + message, kind == SqlFailure::None ? SqlFailure::Other : kind);
    return kSqlError;
}

// An execute() that returns 100 counts as success and adds no rows: results of 3 rows, none and 2
// rows end as status 0 with 5. On -1 the failing statement's status is left as it is, and the
// statements before it stay in the open transaction for the caller to roll back. An empty list
// gives 0 with 0 rows.
long Transaction::executeAll(const std::vector<SqlStatement>& statements)
{
    long rows = 0;
    for (const auto& st : statements) {
        if (execute(st.sql, st.params) == kSqlError) return kSqlError;
        rows += sqlNRows();
    }
    setStatus(kSqlOk, rows);
    return kSqlOk;
}

namespace db_detail {

long SqlBackend::notConnected()
{
    return fail("not connected to a database");
}

// Takes its text from the current status, so call it before another statement replaces that. The
// fallback text is needed because fetch() reads an empty error_ as the ordinary end of the rows,
// which would turn the failure into an empty result.
std::unique_ptr<Cursor> SqlBackend::failedCursor()
{
    return std::make_unique<StreamCursor>(*this, std::vector<std::string>{},
                                          sqlErrText().empty() ? std::string("cursor could not be opened") : sqlErrText());
}

// On false the status is already set and names the first offending parameter, counted from 1, so
// the caller only has to return.
bool SqlBackend::paramsAcceptable(const std::vector<Value>& params)
{
    for (std::size_t i = 0; i < params.size(); ++i) {
        // NaN and infinity: SQLite stores NULL or Inf, PostgreSQL 'NaN' or an error.
        if (params[i].type() == ValueType::Double && !std::isfinite(params[i].asDouble())) {
            fail("第" + std::to_string(i + 1) + "个参数不是有限的数");
            return false;
        }
        if (!params[i].isString()) continue;
        const std::string_view s = params[i].asString();
        // The null character is looked for separately because it is valid UTF-8 and the encoding
        // test alone does not speak of it.
        const char* why = s.find('\0') != std::string::npos ? "含有空字符"
                          : !text::isUtf8(s)                  ? "不是有效的文字编码"
                                                               : nullptr;
        if (why) {
            fail("第" + std::to_string(i + 1) + "个参数" + why);
            return false;
        }
    }
    return true;
}

long SqlBackend::fail(std::string message)
{
    setStatus(kSqlError, 0, std::move(message));
    return kSqlError;
}

// Returns true when the text was a COMMIT or ROLLBACK and has been carried out, with its result in
// `code`; otherwise false with `code` untouched, and the caller runs the text as a statement. The
// whole text must match: "ROLLBACK TO a" is not taken.
bool SqlBackend::runTransactionControl(std::string_view sql, long& code)
{
    std::string words;
    // Brings the text to one form: upper case, each run of blanks and semicolons as one space,
    // none at the ends. " commit  work;" becomes "COMMIT WORK".
    for (size_t i = 0; i < sql.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c) || c == ';') {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += static_cast<char>(std::toupper(c));
        }
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    if (words == "COMMIT" || words == "COMMIT WORK" || words == "COMMIT TRANSACTION" || words == "END") {
        code = commit();
        return true;
    }
    if (words == "ROLLBACK" || words == "ROLLBACK WORK" || words == "ROLLBACK TRANSACTION") {
        code = rollback();
        return true;
    }
    return false;
}

long SqlBackend::selectInto(std::string_view sql, const std::vector<Value>& params, std::vector<Value>& into)
{
    ResultSet rs;
    // Two rows are enough to tell a single row from several, so a larger result is not read
    // further.
    if (!readRows(sql, params, rs, 2)) return kSqlError;
    if (rs.rows.size() > 1) return fail(kMoreThanOneRow);
    // readRows() gives the columns even without rows; their number sets how many nulls `into`
    // receives.
    if (rs.rows.empty()) {
        into.assign(rs.columns.size(), Value());
        setStatus(kSqlNotFound, 0);
        return kSqlNotFound;
    }
    into = std::move(rs.rows.front());
    setStatus(kSqlOk, 1);
    return kSqlOk;
}

long SqlBackend::query(std::string_view sql, const std::vector<Value>& params, ResultSet& out)
{
    out.columns.clear();
    out.rows.clear();
    // The cast gives the largest size_t, which means no limit on the rows.
    if (!readRows(sql, params, out, static_cast<std::size_t>(-1))) return kSqlError;
    setStatus(kSqlOk, static_cast<long>(out.rows.size()));
    return kSqlOk;
}

StreamCursor::StreamCursor(SqlBackend& owner, std::vector<std::string> columns, std::string error)
    : owner_(&owner), columns_(std::move(columns)), error_(std::move(error))
{
}

// The derived part of the object is already destroyed at this point. Leaving the list is still
// necessary, or drainCursors() and detachCursors() would follow a dangling pointer.
StreamCursor::~StreamCursor()
{
    // A backend's cursor is stopped by its own close(); here it is only let go.
    leave();
}

void StreamCursor::goLive()
{
    live_ = true;
    owner_->live_.push_back(this);
}

// May be called repeatedly; a cursor that is not live returns before touching owner_.
void StreamCursor::leave()
{
    if (!live_) return;
    live_ = false;
    auto& live = owner_->live_;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Serves rows that drain() stored, then rows from the running statement, then a stored error, then
// the end. If drain() met a failure after two rows, the fetches return 0, 0, -1, and -1 again from
// then on.
long StreamCursor::fetch(std::vector<Value>& row)
{
    Transaction& t = *owner_;
    if (closed_) { setStatus(t, kSqlError, 0, "cursor is not open"); return kSqlError; }
    if (!read_.empty()) {
        row = std::move(read_.front());
        read_.pop_front();
        setStatus(t, kSqlOk, 1);
        return kSqlOk;
    }
    if (live_) {
        std::string error;
        const int got = readNext(row, error);
        if (got == 1) { setStatus(t, kSqlOk, 1); return kSqlOk; }
        leave();
        // Kept in error_ so that later fetches repeat the failure instead of reporting an end.
        if (got < 0) error_ = error.empty() ? std::string("the cursor's statement failed") : std::move(error);
    }
    if (!error_.empty()) { setStatus(t, kSqlError, 0, error_); return kSqlError; }
    setStatus(t, kSqlNotFound, 0);
    return kSqlNotFound;
}

// Reads the remaining rows into read_ and ends the live state. It sets no status itself: a failure
// waits in error_ until fetch() has handed out the rows before it, so the statement that caused
// the draining is not blamed for it.
void StreamCursor::drain()
{
    std::string error;
    while (live_) {
        std::vector<Value> row;
        const int got = readNext(row, error);
        if (got == 1) {
            read_.push_back(std::move(row));
            continue;
        }
        leave();
        if (got < 0) error_ = error.empty() ? std::string("the cursor's statement failed") : std::move(error);
    }
}

// A cursor that was already drained is not live, so it keeps its rows and can still be fetched to
// its end after the connection closes.
void StreamCursor::detach()
{
    if (!live_) return;
    stop();
    leave();
    error_ = "the connection of the cursor was closed";
}

// Stored rows are dropped too, and later fetches fail with "cursor is not open". A second close()
// does nothing more.
void StreamCursor::close()
{
    if (live_) {
        stop();
        leave();
    }
    closed_ = true;
    read_.clear();
}

// Each drain() ends in leave(), which erases the cursor from live_. Taking the front anew each
// time avoids iterators that this would invalidate, and the loop ends only because every call
// removes its cursor.
void SqlBackend::drainCursors()
{
    while (!live_.empty()) live_.front()->drain();
}

void SqlBackend::detachCursors()
{
    while (!live_.empty()) live_.front()->detach();
}

namespace {

// The search goes on behind the inserted text, so a `with` that contains `what` cannot loop
// forever. An empty `what` would match at every position and is refused.
void replaceAll(std::string& s, std::string_view what, std::string_view with)
{
    if (what.empty()) return;
    for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + with.size()))
        s.replace(pos, what.size(), with);
}

// "%77" becomes 7 * 16 + 7 = 119, 'w'. A '%' without two hex digits after it is kept as written.
std::string percentDecoded(std::string_view s)
{
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

using Span = std::pair<size_t, size_t>;  // [begin, end) of a password in a connection text

// The offset just behind "//", 13 or 11 for the two schemes, or npos when the text is not a URL.
size_t uriAuthorityStart(std::string_view text)
{
    for (std::string_view scheme : {"postgresql://", "postgres://"})
        if (startsWithNoCase(text, scheme)) return scheme.size();
    return std::string_view::npos;
}

// Where a connection text may hold a password, as written. Wider than libpq
// reads it on purpose: the user info runs to the last '@' (a password with
// '/' or '@' written unencoded), and every "password=" parameter counts,
// its key percent-decoded ("pass%77ord=").
std::vector<Span> passwordSpans(std::string_view text)
{
    std::vector<Span> spans;
    const size_t start = uriAuthorityStart(text);
    if (start != std::string_view::npos) {
        const size_t at = text.rfind('@');
        const size_t colon = text.find(':', start);
        if (at != std::string_view::npos && at > start && colon < at) spans.emplace_back(colon + 1, at);
        for (size_t p = start; p < text.size(); ++p) {
            if (text[p] != '?' && text[p] != '&') continue;
            const size_t eq = text.find_first_of("=&?", p + 1);
            // A parameter without '=' has no value to hide; the scan goes on to the next '?' or
            // '&'.
            if (eq == std::string_view::npos || text[eq] != '=') continue;
            if (percentDecoded(text.substr(p + 1, eq - p - 1)) != "password") continue;
            size_t e = text.find('&', eq + 1);
            if (e == std::string_view::npos) e = text.size();
            spans.emplace_back(eq + 1, e);
        }
        return spans;
    }
    // key = value pairs; a value may be quoted with '…' and \-escapes.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && space(text[p])) ++p;
        const size_t k = p;
        while (p < text.size() && text[p] != '=' && !space(text[p])) ++p;
        const std::string_view key = text.substr(k, p - k);
        while (p < text.size() && space(text[p])) ++p;
        if (p >= text.size() || text[p] != '=') { ++p; continue; }
        ++p;
        while (p < text.size() && space(text[p])) ++p;
        const size_t v = p;
        if (p < text.size() && text[p] == '\'') {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // value. The span takes in the quotes themselves.
            for (++p; p < text.size() && text[p] != '\''; ++p)
                if (text[p] == '\\') ++p;
            if (p < text.size()) ++p;
        } else {
            while (p < text.size() && !space(text[p])) ++p;
        }
        // A backslash as the last character moves p one past the end of the text, hence the limit.
        if (key == "password") spans.emplace_back(v, std::min(p, text.size()));
    }
    return spans;
}

// What libpq's own parser makes of `text`: the password it finds ("" for
// none), and its reason when it cannot parse the text at all.
struct LibpqReading {
    std::string password;
    std::optional<std::string> error;
};

// Only parses, without connecting. Both the error text and the option array are allocated by libpq
// and have to be released with its own functions.
LibpqReading libpqReading(std::string_view text)
{
    // libpq needs a null-terminated string, which a string_view does not promise.
    const std::string s(text);
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(s.c_str(), &err);
    LibpqReading r;
    if (err) {
        std::string e = err;
        while (!e.empty() && std::isspace(static_cast<unsigned char>(e.back()))) e.pop_back();
        r.error = e;
        PQfreemem(err);
    } else if (!opts) {
        // Neither options nor an error text is how libpq reports that memory ran out.
        r.error = "out of memory";
    }
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (std::string_view(o->keyword) == "password" && o->val) r.password = o->val;
    if (opts) PQconninfoFree(opts);
    return r;
}

std::string libpqPassword(std::string_view text) { return libpqReading(text).password; }

// The password of a URL's user info as written: from the user's ':' to the
// last '@'; nullopt when there is none, or when a '?' in it shows that the
// '@' stands in a parameter's value.
std::optional<std::string_view> writtenUserPassword(std::string_view url)
{
    const size_t start = uriAuthorityStart(url);
    if (start == std::string_view::npos) return std::nullopt;
    const size_t at = url.rfind('@');
    const size_t colon = url.find(':', start);
    if (at == std::string_view::npos || at <= start || colon >= at) return std::nullopt;
    const std::string_view written = url.substr(colon + 1, at - colon - 1);
    if (written.find('?') != std::string_view::npos) return std::nullopt;
    return written;
}

// Any '=' counts, also one in a file name. Text that fails this test is returned by maskPassword()
// as it stands.
bool isPgText(std::string_view text)
{
    return uriAuthorityStart(text) != std::string_view::npos || text.find('=') != std::string_view::npos;
}

} // namespace

std::string maskPassword(std::string_view url)
{
    if (!isPgText(url)) return std::string(url);
    std::vector<Span> spans = passwordSpans(url);
    std::sort(spans.begin(), spans.end());
    std::string out;
    size_t done = 0;
    for (const auto& [b, e] : spans) {
        if (e <= done && done > 0) continue;
        const size_t from = std::max(b, done);
        out.append(url.substr(done, from - done));
        out += "***";
        done = e;
    }
    out.append(url.substr(std::min(done, url.size())));
    // A password libpq reads where the spans above did not look: hide all
    // but the kind of text rather than show it.
    const std::string password = libpqPassword(url);
    if (!password.empty() && out.find(password) != std::string::npos) {
        const size_t start = uriAuthorityStart(url);
        return start != std::string_view::npos ? std::string(url.substr(0, start)) + "***" : "***";
    }
    return out;
}

bool passwordMisread(std::string_view url)
{
    const auto written = writtenUserPassword(url);
    if (!written || written->find_first_of("/@") == std::string_view::npos) return false;
    const LibpqReading r = libpqReading(url);
    return !r.error && percentDecoded(*written) != r.password;
}

// Returns "" when the text parses and its password is read as written. libpq's reason may quote
// parts of the text, so it is masked before it is returned.
std::string connectionTextProblem(std::string_view url)
{
    const LibpqReading r = libpqReading(url);
    if (!r.error) return passwordMisread(url) ? kSlashAtHint : "";
    std::string why = maskPasswordIn(*r.error, url);
    const auto written = writtenUserPassword(url);
    if (written && written->find_first_of("/@") != std::string_view::npos) why += std::string("；") + kSlashAtHint;
    return why;
}

std::string maskPasswordIn(std::string message, std::string_view url)
{
    // The whole URL goes first; once pieces of it had been masked, it would no longer be found in
    // the message.
    replaceAll(message, url, maskPassword(url));
    std::vector<std::string> secrets{libpqPassword(url)};
    for (const auto& [b, e] : passwordSpans(url)) {
        const std::string_view raw = url.substr(b, e - b);
        secrets.emplace_back(raw);
        secrets.push_back(percentDecoded(raw));
        // A misread URL is quoted by the library in pieces (port, database).
        for (size_t p = 0; p < raw.size();) {
            // "p/ss:1234" yields "p", "ss" and "1234". Without a further separator q is the end of
            // the text, and p = q + 1 ends the loop.
            const size_t q = std::min(raw.find_first_of("/@:?", p), raw.size());
            secrets.emplace_back(raw.substr(p, q - p));
            p = q + 1;
        }
    }
    std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    // A parse error quotes the token it stopped at: the password in quotes
    // is masked whatever its length.
    for (const auto& p : secrets)
        if (!p.empty() && p != "***") replaceAll(message, "\"" + p + "\"", "\"***\"");
    for (const auto& p : secrets) {
        // A password short enough to occur in ordinary words is masked with
        // its URL only.
        if (p.size() >= 4 && p != "***") replaceAll(message, p, "***");
    }
    return message;
}

// Changes only A to Z, whatever the locale, so the bytes of Chinese text in UTF-8 pass through
// intact.
std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Accepts only ASCII letters, digits and '_', not starting with a digit. Empty, quoted and
// schema-qualified names ("a.b") are refused.
bool tableName(std::string_view name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// `reason` goes to the log only and is not part of the returned text. The wait is rounded up to
// whole seconds: 15000 gives 15, and 1500 gives 2499 / 1000 = 2, so a short wait is not shown as
// 0.
std::string lockWaitText(std::string_view table, int waitMs, const std::string& reason)
{
    if (!reason.empty()) logLine("a wait for the lock on " + std::string(table) + " failed: " + reason);
    return "其他用户正在更新数据（" + std::string(table) + "），等待" + std::to_string((waitMs + 999) / 1000) +
           "秒后仍未完成，请稍后再试。";
}

} // namespace db_detail
} // namespace tovu
