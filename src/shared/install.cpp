#include "shared/install.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "runtime/db/script.h"
#include "runtime/dw/dataobject.h"

namespace tovu {

namespace fs = std::filesystem;

namespace {

// Appends the .sql files of `dir` to `out`, sorted by name; false when the
// folder cannot be listed or holds none.
bool listScripts(const fs::path& dir, std::vector<fs::path>& out, std::string& err)
{
    std::vector<fs::path> found;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        err = "cannot read the folder " + dir.string() + ": " + ec.message();
        return false;
    }
    for (const fs::directory_entry& e : it) {
        if (e.is_regular_file(ec) && e.path().extension() == ".sql") found.push_back(e.path());
    }
    if (found.empty()) {
        err = "no SQL scripts in " + dir.string();
        return false;
    }
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
    return true;
}

bool readFile(const fs::path& file, std::string& text, std::string& err)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    if (!in && !in.eof()) {
        err = "cannot read " + file.string();
        return false;
    }
    text = buf.str();
    return true;
}

bool fail(Transaction& t, std::string* error, const std::string& message)
{
    t.rollback();
    if (error) *error = message;
    return false;
}

// The step files of one version: one for both databases, or one for each.
struct StepFiles {
    fs::path both, sqlite, postgresql;
};

bool listSteps(const fs::path& dir, std::map<int, StepFiles>& out, std::string& err)
{
    std::error_code ec;
    if (!fs::exists(dir, ec)) return true;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        err = "cannot read the folder " + dir.string() + ": " + ec.message();
        return false;
    }
    static const std::regex stepName(R"((\d+)_[^.]+(\.(sqlite|postgresql))?\.sql)");
    for (const fs::directory_entry& e : it) {
        if (!e.is_regular_file(ec) || e.path().extension() != ".sql") continue;
        const std::string name = e.path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, stepName) || std::stoi(m[1]) < 2) {
            err = "step " + name + ": not named NNN_what.sql with NNN from 002";
            return false;
        }
        StepFiles& files = out[std::stoi(m[1])];
        fs::path& slot = m[3] == "sqlite" ? files.sqlite : m[3] == "postgresql" ? files.postgresql : files.both;
        if (!slot.empty()) {
            err = "steps " + slot.filename().string() + " and " + name + " make the same version";
            return false;
        }
        slot = e.path();
    }
    return true;
}

// Runs the steps above `from` and records each one's version. Neither
// commits nor rolls back.
// Runs the steps above `from`, telling `progress` (when given) of each.
// False with `err` naming the step in Chinese and `detail` giving the
// statement and the database's text.
bool runSteps(Transaction& t, const std::vector<SchemaStep>& steps, int from, std::string& err, std::string& detail,
              const UpgradeProgress& progress = {})
{
    const long total = std::count_if(steps.begin(), steps.end(), [from](const SchemaStep& s) { return s.version > from; });
    long done = 0;
    for (const SchemaStep& s : steps) {
        if (s.version <= from) continue;
        if (progress)
            progress("正在升级登记库（第 " + std::to_string(++done) + " 步，共 " + std::to_string(total) + " 步），请稍候……");
        if (runScript(t, s.sql) != kSqlOk
            || t.execute("UPDATE schema_version SET version = ?", {Value(static_cast<long long>(s.version))})
                   == kSqlError) {
            err = "升级到版本 " + std::to_string(s.version) + " 的步骤 " + s.name + " 没有完成";
            detail = s.name + ": " + t.sqlErrText();
            return false;
        }
    }
    return true;
}

// The tables and views of the database that `t` would create its tables in;
// false when the catalogue cannot be read.
bool existingTables(Transaction& t, std::vector<std::string>& names)
{
    const char* sql = t.dialect() == SqlDialect::SQLite
        ? "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND substr(name, 1, 7) <> 'sqlite_' "
          "ORDER BY name"
        : "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
          "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'm', 'p', 'f') ORDER BY c.relname";
    ResultSet rs;
    if (t.query(sql, {}, rs) != kSqlOk) return false;
    for (const auto& row : rs.rows) names.push_back(row.at(0).str());
    return true;
}

} // namespace

std::string defaultDataDir()
{
    return TOVU_DATA_DIR;
}

bool loadSchemaSteps(const std::string& dataDir, SqlDialect dialect, std::vector<SchemaStep>& steps,
                     std::string* error)
{
    steps.clear();
    std::map<int, StepFiles> found;
    std::string err;
    if (!listSteps(fs::path(dataDir) / "schema" / "steps", found, err)) {
        if (error) *error = err;
        return false;
    }
    int expected = 2;
    for (const auto& [version, files] : found) {
        if (version != expected) {
            if (error) *error = "schema steps: no step makes version " + std::to_string(expected);
            return false;
        }
        ++expected;
        const bool split = !files.sqlite.empty() || !files.postgresql.empty();
        if (split && (!files.both.empty() || files.sqlite.empty() || files.postgresql.empty())) {
            if (error) {
                *error = "schema steps: version " + std::to_string(version)
                         + " needs one file for both databases or one .sqlite.sql and one .postgresql.sql";
            }
            return false;
        }
        const fs::path& file = !split ? files.both : dialect == SqlDialect::SQLite ? files.sqlite : files.postgresql;
        SchemaStep s{version, file.filename().string(), {}};
        if (!readFile(file, s.sql, err)) {
            if (error) *error = err;
            return false;
        }
        steps.push_back(std::move(s));
    }
    return true;
}

int schemaVersionOf(const std::vector<SchemaStep>& steps)
{
    return steps.empty() ? 1 : steps.back().version;
}

int currentSchemaVersion()
{
    std::vector<SchemaStep> steps;
    // Both databases have the same versions; SQLite's files stand for both.
    if (!loadSchemaSteps(defaultDataDir(), SqlDialect::SQLite, steps, nullptr)) return -1;
    return schemaVersionOf(steps);
}

std::string ownUnitCodeProblem(const std::string& code)
{
    const bool fit = code.size() == 3 && std::all_of(code.begin(), code.end(), [](unsigned char c) {
        return std::isalnum(c) != 0;
    });
    return fit ? std::string() : "本单位代码须是 3 位字母或数字（例如 370），不是“" + code + "”";
}

std::string ownUnitNameProblem(const std::string& name)
{
    const std::string why = dw::storableTextProblem(name, 150);
    return why.empty() ? why : "本单位名称不能存入登记库：" + why;
}

bool createRegister(Transaction& t, RegisterContent content, const OwnUnit& unit, const std::string& dataDir,
                    std::string* error)
{
    if (content == RegisterContent::Installation) {
        std::string why = ownUnitCodeProblem(unit.code);
        if (why.empty()) why = ownUnitNameProblem(unit.name);
        if (!why.empty()) {
            if (error) *error = why;
            return false;
        }
    }
    // Read every script first, so that a missing file changes nothing.
    std::vector<fs::path> files;
    std::string err;
    if (!listScripts(fs::path(dataDir) / "schema", files, err)) {
        if (error) *error = err;
        return false;
    }
    const std::size_t schemaFiles = files.size();
    if (content != RegisterContent::TablesOnly && !listScripts(fs::path(dataDir) / "install", files, err)) {
        if (error) *error = err;
        return false;
    }
    if (content == RegisterContent::Demo && !listScripts(fs::path(dataDir) / "demo", files, err)) {
        if (error) *error = err;
        return false;
    }
    std::vector<std::string> texts(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!readFile(files[i], texts[i], err)) {
            if (error) *error = err;
            return false;
        }
    }
    std::vector<SchemaStep> steps;
    if (!loadSchemaSteps(dataDir, t.dialect(), steps, error)) return false;

    std::vector<std::string> tables;
    if (!existingTables(t, tables)) return fail(t, error, "cannot read the catalogue: " + t.sqlErrText());
    if (!tables.empty()) {
        const int version = registerVersion(t);
        t.rollback();
        if (error) {
            if (version > 0) {
                *error = "数据库中已有成果登记库（版本 " + std::to_string(version) + "），未建立新的登记库";
            } else {
                std::string list;
                for (std::size_t i = 0; i < tables.size() && i < 5; ++i) list += (i ? "、" : "") + tables[i];
                if (tables.size() > 5) list += " 等 " + std::to_string(tables.size()) + " 个表";
                *error = "数据库中已有其他表（" + list + "），未在其中建立登记库";
            }
        }
        return false;
    }

    for (std::size_t i = 0; i < schemaFiles; ++i) {
        if (runScript(t, texts[i]) != kSqlOk)
            return fail(t, error, files[i].filename().string() + ": " + t.sqlErrText());
    }
    if (std::string detail; !runSteps(t, steps, registerVersion(t), err, detail)) return fail(t, error, detail);
    for (std::size_t i = schemaFiles; i < files.size(); ++i) {
        if (runScript(t, texts[i]) != kSqlOk)
            return fail(t, error, files[i].filename().string() + ": " + t.sqlErrText());
    }
    if (content == RegisterContent::Installation
        && t.execute("INSERT INTO userid (unit_code, unit_name) VALUES (?, ?)",
                     {Value(unit.code), unit.name.empty() ? Value() : Value(unit.name)})
               == kSqlError)
        return fail(t, error, "本单位: " + t.sqlErrText());
    if (t.commit() != kSqlOk) return fail(t, error, "commit: " + t.sqlErrText());
    return true;
}

bool createRegister(Transaction& t, RegisterContent content, const OwnUnit& unit, std::string* error)
{
    return createRegister(t, content, unit, defaultDataDir(), error);
}

bool createRegister(Transaction& t, bool withDemo, const std::string& dataDir, std::string* error)
{
    return createRegister(t, withDemo ? RegisterContent::Demo : RegisterContent::TablesOnly, OwnUnit{}, dataDir,
                          error);
}

bool createRegister(Transaction& t, bool withDemo, std::string* error)
{
    return createRegister(t, withDemo, defaultDataDir(), error);
}

bool registerTables(const std::string& dataDir, const std::vector<SchemaStep>& steps, std::vector<std::string>& tables,
                    std::string* error)
{
    std::vector<fs::path> files;
    std::string err;
    if (!listScripts(fs::path(dataDir) / "schema", files, err)) {
        if (error) *error = err;
        return false;
    }
    std::vector<std::string> texts;
    for (const auto& f : files) {
        if (!readFile(f, texts.emplace_back(), err)) {
            if (error) *error = err;
            return false;
        }
    }
    for (const auto& st : steps) texts.push_back(st.sql);
    static const std::regex comment("--[^\n]*");
    static const std::regex statement(
        "\\b(CREATE\\s+TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?|DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?|ALTER\\s+TABLE)\\s+"
        "([A-Za-z_][A-Za-z0-9_]*)(?:\\s+RENAME\\s+TO\\s+([A-Za-z_][A-Za-z0-9_]*))?",
        std::regex::icase);
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    tables.clear();
    for (const auto& text : texts) {
        const std::string code = std::regex_replace(text, comment, "");
        for (std::sregex_iterator it(code.begin(), code.end(), statement), end; it != end; ++it) {
            const std::string verb = lower((*it)[1].str().substr(0, 4));
            const std::string name = lower((*it)[2].str());
            auto at = std::find(tables.begin(), tables.end(), name);
            if (verb == "crea") {
                if (at == tables.end()) tables.push_back(name);
            } else if (verb == "drop") {
                if (at != tables.end()) tables.erase(at);
            } else if ((*it)[3].matched && at != tables.end()) {
                *at = lower((*it)[3].str());
            }
        }
    }
    return true;
}

bool missingTables(Transaction& t, const std::vector<std::string>& tables, std::vector<std::string>& missing,
                   std::string* error)
{
    std::vector<std::string> have;
    if (!existingTables(t, have)) {
        if (error) *error = t.sqlErrText();
        return false;
    }
    for (auto& h : have)
        for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    missing.clear();
    for (const auto& name : tables)
        if (std::find(have.begin(), have.end(), name) == have.end()) missing.push_back(name);
    return true;
}

int registerVersion(Transaction& t)
{
    // Ask the catalogue first: reading a missing table would abort an open
    // PostgreSQL transaction.
    const char* exists = t.dialect() == SqlDialect::SQLite
        ? "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'"
        : "SELECT count(*) FROM pg_catalog.pg_class WHERE oid = to_regclass('schema_version')";
    std::vector<Value> row;
    if (t.selectInto(exists, {}, row) != kSqlOk) return -1;
    if (row.empty() || row[0].toLong().value_or(0) == 0) return 0;
    if (t.selectInto("SELECT max(version) FROM schema_version", {}, row) != kSqlOk) return -1;
    if (row.empty()) return 0;
    return static_cast<int>(row[0].toLong().value_or(0));
}

namespace {

using Clock = std::chrono::steady_clock;

long elapsedMs(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

enum class Took { Yes, Busy, Failed };

// A try for the clerks' locks waits less than the server waits before it
// looks for a deadlock (deadlock_timeout, a second unless set otherwise): a
// clerk whose statement meets the locks taken so far waits for the upgrade
// to give them back, never long enough to be ended as a deadlock.
constexpr int kClerksTryMs = 500;

// Takes the lock that only upgrades take (see upgradeRegister), in short
// tries so that `progress` is told before the wait and keeps being told
// while it lasts; the first try barely waits, so that nothing holds the
// person before the popup shows.
Took takeUpgradeLock(Transaction& t, const UpgradeProgress& progress, int limitMs)
{
    const auto start = Clock::now();
    for (int wait = 1;; wait = 250) {
        if (t.lockTable("schema_version", wait) == kSqlOk) return Took::Yes;
        const bool locked = t.lastFailureWasLock();
        t.rollback();
        t.takeLockFailure();  // waited for here; nobody else is to be told
        if (!locked) return Took::Failed;
        if (elapsedMs(start) >= limitMs) return Took::Busy;
        if (progress) progress(kOtherUpgradeText);
    }
}

// PostgreSQL: every table and view of the register but schema_version, in
// ACCESS EXCLUSIVE mode, in one statement (tables by name, then views, whose
// lock reaches their tables), waiting up to `waitMs` for another's lock.
// The names come from the catalogue, quoted by the server.
bool lockWholeRegister(Transaction& t, int waitMs)
{
    std::vector<Value> row;
    if (t.selectInto("SELECT string_agg(quote_ident(c.relname), ', ' ORDER BY c.relkind = 'v', c.relname) "
                     "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                     "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm') "
                     "AND c.relname <> 'schema_version'",
                     {}, row) != kSqlOk)
        return false;
    if (row.empty() || row[0].isNull()) return true;
    // The wait holds for each table's lock, and for the statement as a whole
    // (with room for the locking itself).
    return t.execute("SET LOCAL lock_timeout = " + std::to_string(std::max(waitMs, 1))) != kSqlError
           && t.execute("SET LOCAL statement_timeout = " + std::to_string(std::max(waitMs, 100))) != kSqlError
           && t.execute("LOCK TABLE " + row[0].str() + " IN ACCESS EXCLUSIVE MODE") != kSqlError
           && t.execute("SET LOCAL lock_timeout TO DEFAULT") != kSqlError
           && t.execute("SET LOCAL statement_timeout TO DEFAULT") != kSqlError;
}

} // namespace

int registerVersionAfterUpgrades(Transaction& t, const UpgradeProgress& progress, std::string* error,
                                 std::string* detail, const UpgradeWaits& waits,
                                 const std::function<void(int version)>& underLock)
{
    t.rollback();
    const Took took = takeUpgradeLock(t, progress, waits.otherUpgradeMs);
    const int version = took == Took::Yes ? registerVersion(t) : -1;
    if (version >= 0 && underLock) underLock(version);
    if (version < 0) {
        if (detail) *detail = t.sqlErrText();
        if (error)
            *error = took == Took::Busy   ? std::string(kRegisterInUse)
                     : took == Took::Failed ? std::string("无法锁定登记库以升级")
                                            : std::string("无法读取登记库的版本");
    }
    t.rollback();
    return version;
}

int upgradeRegister(Transaction& t, const std::vector<SchemaStep>& steps, const BeforeUpgrade& beforeSteps,
                    std::string* error, const UpgradeProgress& progress, std::string* detail,
                    const UpgradeWaits& waits)
{
    auto failed = [&](const std::string& message, const std::string& why = {}) {
        if (detail) *detail = why;
        fail(t, error, message);
        return -1;
    };
    t.rollback();
    const int target = schemaVersionOf(steps);
    const int seen = registerVersion(t);
    if (seen < 0) return failed("无法读取登记库的版本", t.sqlErrText());
    if (seen == 0) return failed("不是成果登记库（没有版本信息）");

    const auto start = Clock::now();
    int version = 0;
    // The first try barely waits, so that the person is told before a wait.
    for (int clerksWait = 1;; clerksWait = kClerksTryMs) {
        // The version is read under the lock, as another upgrade left it.
        // SQLite's lock is the register's write lock, which every clerk's
        // write takes too: it is waited for as the clerks' locks are.
        const Took took = takeUpgradeLock(t, progress,
                                          t.dialect() == SqlDialect::SQLite ? waits.clerksMs : waits.otherUpgradeMs);
        if (took == Took::Busy) return failed(kRegisterInUse, t.sqlErrText());
        if (took == Took::Failed) return failed("无法锁定登记库以升级", t.sqlErrText());
        version = registerVersion(t);
        if (version < 0) return failed("无法读取登记库的版本", t.sqlErrText());
        if (version >= target || t.dialect() != SqlDialect::PostgreSQL) break;
        // The register to itself, or nothing: the clerks' locks are waited
        // for a short while a try, so that none of them waits behind this
        // request for long, and the locks taken are given back between tries.
        const long left = waits.clerksMs - elapsedMs(start);
        if (lockWholeRegister(t, static_cast<int>(std::clamp(left, 1L, static_cast<long>(clerksWait))))) break;
        const std::string why = t.sqlErrText();
        t.rollback();
        t.takeLockFailure();
        if (t.connectionLost()) return failed("与登记库的连接已中断，登记库没有升级", why);
        if (elapsedMs(start) >= waits.clerksMs) return failed(kRegisterInUse, why);
        if (progress) progress(kClerksWaitText);
    }
    if (version > target) {
        return failed("登记库版本是 " + std::to_string(version) + "，比本程序的版本 " + std::to_string(target)
                      + " 新");
    }
    if (version == target) {
        if (t.commit() != kSqlOk) return failed("无法读取登记库的版本", t.sqlErrText());
        return version;
    }
    std::string err, why;
    if (beforeSteps && !beforeSteps(version, &err)) return failed(err);
    if (!runSteps(t, steps, version, err, why, progress)) return failed(err, why);
    if (t.commit() != kSqlOk) return failed("升级到版本 " + std::to_string(target) + " 未能提交", t.sqlErrText());
    return version;
}

} // namespace tovu
