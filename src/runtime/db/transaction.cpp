#include "runtime/db/transaction.h"

#include <cctype>
#include <cmath>

#include "runtime/db/backend.h"
#include "runtime/db/pg_transaction.h"
#include "runtime/db/sql_text.h"
#include "runtime/db/sqlite_transaction.h"
#include "runtime/text/gbk.h"

namespace tovu {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The rows of a SELECT, read whole when the cursor opens: later statements
// on the same transaction (also writes to the same tables) cannot disturb
// what the cursor returns.
class ResultCursor : public Cursor {
public:
    ResultCursor(Transaction& t, ResultSet rows, std::string openError)
        : t_(&t), rs_(std::move(rows)), error_(std::move(openError)) {}

    long fetch(std::vector<Value>& row) override
    {
        if (!error_.empty()) { setStatus(*t_, kSqlError, 0, error_); return kSqlError; }
        if (closed_) { setStatus(*t_, kSqlError, 0, "cursor is not open"); return kSqlError; }
        if (next_ >= rs_.rows.size()) { setStatus(*t_, kSqlNotFound, 0); return kSqlNotFound; }
        row = std::move(rs_.rows[next_++]);
        setStatus(*t_, kSqlOk, 1);
        return kSqlOk;
    }
    const std::vector<std::string>& columns() const override { return rs_.columns; }
    void close() override
    {
        closed_ = true;
        rs_.rows.clear();
        rs_.rows.shrink_to_fit();
    }

private:
    Transaction* t_;
    ResultSet rs_;
    std::string error_;
    std::size_t next_ = 0;
    bool closed_ = false;
};

} // namespace

std::unique_ptr<Transaction> Transaction::connect(const std::string& url)
{
    if (startsWithNoCase(url, "sqlite:"))
        return std::make_unique<db_detail::SqliteTransaction>(url, url.substr(7));
    if (startsWithNoCase(url, "postgresql://") || startsWithNoCase(url, "postgres://"))
        return std::make_unique<db_detail::PgTransaction>(url);
    return std::make_unique<db_detail::SqliteTransaction>(db_detail::SqliteTransaction::Unsupported{}, url);
}

namespace db_detail {

long SqlBackend::notConnected()
{
    return fail("not connected to a database");
}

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

bool SqlBackend::runTransactionControl(std::string_view sql, long& code)
{
    std::string words;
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
    if (!readRows(sql, params, rs, 2)) return kSqlError;
    if (rs.rows.size() > 1) return fail(kMoreThanOneRow);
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
    if (!readRows(sql, params, out, static_cast<std::size_t>(-1))) return kSqlError;
    setStatus(kSqlOk, static_cast<long>(out.rows.size()));
    return kSqlOk;
}

std::unique_ptr<Cursor> SqlBackend::openCursor(std::string_view sql, const std::vector<Value>& params)
{
    ResultSet rs;
    if (!readRows(sql, params, rs, static_cast<std::size_t>(-1))) {
        std::string err = sqlErrText().empty() ? std::string("cursor could not be opened") : sqlErrText();
        return std::make_unique<ResultCursor>(*this, ResultSet{}, std::move(err));
    }
    setStatus(kSqlOk, 0);
    return std::make_unique<ResultCursor>(*this, std::move(rs), std::string());
}

std::string maskPassword(std::string_view url)
{
    std::string out(url);
    // scheme://user:password@host
    size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        size_t authStart = scheme + 3;
        size_t authEnd = out.find_first_of("/?", authStart);
        if (authEnd == std::string::npos) authEnd = out.size();
        size_t at = out.rfind('@', authEnd);
        if (at != std::string::npos && at >= authStart) {
            size_t colon = out.find(':', authStart);
            if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // password=… in the parameters (URL query or key=value conninfo)
    size_t pos = 0;
    while ((pos = out.find("password=", pos)) != std::string::npos) {
        size_t v = pos + 9;
        size_t e = out.find_first_of("& ", v);
        if (e == std::string::npos) e = out.size();
        out.replace(v, e - v, "***");
        pos = v + 3;
    }
    return out;
}

namespace {

void replaceAll(std::string& s, std::string_view what, std::string_view with)
{
    if (what.empty()) return;
    for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + with.size()))
        s.replace(pos, what.size(), with);
}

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

// The passwords a URL holds: the one of "user:password@" and of "password=".
std::vector<std::string> passwordsOf(std::string_view url)
{
    std::vector<std::string> out;
    if (size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        const size_t authStart = scheme + 3;
        size_t authEnd = url.find_first_of("/?", authStart);
        if (authEnd == std::string_view::npos) authEnd = url.size();
        const size_t at = url.rfind('@', authEnd);
        const size_t colon = url.find(':', authStart);
        if (at != std::string_view::npos && at >= authStart && colon < at) out.emplace_back(url.substr(colon + 1, at - colon - 1));
    }
    for (size_t pos = url.find("password="); pos != std::string_view::npos; pos = url.find("password=", pos + 9)) {
        const size_t v = pos + 9;
        size_t e = url.find_first_of("& ", v);
        if (e == std::string_view::npos) e = url.size();
        out.emplace_back(url.substr(v, e - v));
    }
    return out;
}

} // namespace

std::string maskPasswordIn(std::string message, std::string_view url)
{
    replaceAll(message, url, maskPassword(url));
    for (const auto& p : passwordsOf(url)) {
        if (p.empty() || p == "***") continue;
        // A password short enough to occur in ordinary words is masked with
        // its URL only.
        if (p.size() >= 4) replaceAll(message, p, "***");
        const std::string decoded = percentDecoded(p);
        if (decoded.size() >= 4 && decoded != p) replaceAll(message, decoded, "***");
    }
    return maskPassword(message);
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace db_detail
} // namespace tovu
