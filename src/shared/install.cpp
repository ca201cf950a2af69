#include "shared/install.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "runtime/db/script.h"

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

} // namespace

std::string defaultDataDir()
{
    return TOVU_DATA_DIR;
}

bool createRegister(Transaction& t, bool withDemo, const std::string& dataDir, std::string* error)
{
    // Read every script first, so that a missing file changes nothing.
    std::vector<fs::path> files;
    std::string err;
    if (!listScripts(fs::path(dataDir) / "schema", files, err)) {
        if (error) *error = err;
        return false;
    }
    if (withDemo && !listScripts(fs::path(dataDir) / "demo", files, err)) {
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

    for (std::size_t i = 0; i < files.size(); ++i) {
        if (runScript(t, texts[i]) != kSqlOk)
            return fail(t, error, files[i].filename().string() + ": " + t.sqlErrText());
    }
    if (t.commit() != kSqlOk) return fail(t, error, "commit: " + t.sqlErrText());
    return true;
}

bool createRegister(Transaction& t, bool withDemo, std::string* error)
{
    return createRegister(t, withDemo, defaultDataDir(), error);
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

} // namespace tovu
