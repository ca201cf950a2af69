#include "host/startup.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "runtime/db/transaction.h"
#include "runtime/files/profile.h"
#include "shared/install.h"

namespace fs = std::filesystem;

namespace tovu {

std::string startupUsage()
{
    return "usage: tovu [--db URL] [--app-dir DIR]\n"
           "  --db URL       the register: sqlite:FILE or postgresql://user@host/dbname\n"
           "                 (default: the [host] database setting of tovu.ini in the\n"
           "                 application folder, else the embedded SQLite register)\n"
           "  --app-dir DIR  the application folder (settings files, written reports)\n";
}

std::optional<StartupOptions> parseStartupOptions(const std::vector<std::string>& args, std::string* error)
{
    StartupOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                if (error) *error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--db") {
            if (!value(o.dbUrl)) return std::nullopt;
        } else if (a.rfind("--db=", 0) == 0) {
            o.dbUrl = a.substr(5);
        } else if (a == "--app-dir") {
            if (!value(o.appDir)) return std::nullopt;
        } else if (a.rfind("--app-dir=", 0) == 0) {
            o.appDir = a.substr(10);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            if (error) *error = "unknown option: " + a;
            return std::nullopt;
        }
    }
    return o;
}

std::string defaultDataFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "tovu").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "tovu").string();
}

std::string defaultAppFolder() { return (fs::path(defaultDataFolder()) / "app").string(); }

namespace {

bool prepareAppFolder(const fs::path& dir, std::string* error)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        if (error) *error = "无法建立应用程序目录 " + dir.string() + ": " + ec.message();
        return false;
    }
    for (const char* name : {"tovu9.ini", "tovu10.INI", kHostSettingsFile}) {
        fs::path target = dir / name;
        if (fs::exists(target)) continue;
        fs::copy_file(fs::path(TOVU_DATA_DIR) / "demo" / name, target, ec);
        if (ec) {
            if (error) *error = "无法建立设置文件 " + target.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<OpenedRegister> openRegister(const StartupOptions& options, std::string* error)
{
    fs::path appDir = options.appDir.empty() ? fs::path(defaultAppFolder()) : fs::path(options.appDir);
    if (!prepareAppFolder(appDir, error)) return std::nullopt;

    std::string url = options.dbUrl;
    if (url.empty()) url = files::profileString((appDir / kHostSettingsFile).string(), "host", "database", "");
    bool embedded = url.empty();
    if (embedded) {
        fs::path file = fs::path(defaultDataFolder()) / "tovu.db";
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        url = "sqlite:" + file.string();
    }

    OpenedRegister out;
    std::shared_ptr<Transaction> t = Transaction::connect(url);
    if (!t->connected()) {
        if (error) *error = "无法打开登记库 " + t->displayUrl() + ": " + t->sqlErrText();
        return std::nullopt;
    }
    out.description = t->displayUrl();
    int version = registerVersion(*t);
    if (version < 0) {
        if (error) *error = "无法读取登记库 " + t->displayUrl() + ": " + t->sqlErrText();
        return std::nullopt;
    }
    if (version == 0 && embedded) {
        std::string why;
        if (!createRegister(*t, true, &why)) {
            if (error) *error = "无法建立登记库 " + t->displayUrl() + ": " + why;
            return std::nullopt;
        }
        out.created = true;
        version = registerVersion(*t);
    }
    if (version == 0) {
        if (error) *error = t->displayUrl() + " 不是成果登记库（没有版本信息）";
        return std::nullopt;
    }
    if (version != kSchemaVersion) {
        if (error) {
            *error = t->displayUrl() + " 的登记库版本是 " + std::to_string(version) + "，本程序需要版本 " +
                     std::to_string(kSchemaVersion);
        }
        return std::nullopt;
    }
    out.sqlca = std::move(t);
    return out;
}

} // namespace tovu
