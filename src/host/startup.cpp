#include "host/startup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

#include "runtime/db/backend.h"
#include "runtime/db/transaction.h"
#include "runtime/files/path.h"
#include "runtime/files/profile.h"
#include "runtime/app/application.h"
#include "shared/install.h"
#include "shared/w_prompt.h"

namespace fs = std::filesystem;

namespace tovu {

std::string startupUsage()
{
    return "usage: tovu [--db URL] [--app-dir DIR]\n"
           "       tovu [--db URL] --create-register (--unit-code CODE [--unit-name NAME] | --demo)\n"
           "  --db URL           the register: sqlite:FILE or postgresql://user@host/dbname\n"
           "                     (default: the [host] database setting of tovu.ini in the\n"
           "                     application folder, else the embedded SQLite register)\n"
           "  --app-dir DIR      the application folder (settings files, written reports)\n"
           "  --create-register  make a new register in the empty database (or new SQLite\n"
           "                     file) that --db names, then stop\n"
           "                     with the installation data: code tables, field rules,\n"
           "                     report templates and the cross-tab catalogue\n"
           "  --unit-code CODE   with --create-register: the installation's own three-character\n"
           "                     unit code (asked for on a terminal when not given)\n"
           "  --unit-name NAME   with --create-register: the own unit's name\n"
           "  --demo             with --create-register: add the demo installation (its own\n"
           "                     unit 370, units and sample records) instead of a unit code\n";
}

void hideCommandLinePasswords(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        char* value = nullptr;
        if (std::strcmp(argv[i], "--db") == 0 && i + 1 < argc) value = argv[++i];
        else if (std::strncmp(argv[i], "--db=", 5) == 0) value = argv[i] + 5;
        if (!value) continue;
        const std::size_t room = std::strlen(value);
        std::string shown = db_detail::maskPassword(value);
        if (shown == value) continue;
        if (shown.size() > room) shown = "***";
        // The bytes the masked form leaves over become ends of string, so
        // that nothing of the password stays in the process's memory.
        std::memset(value, 0, room);
        std::memcpy(value, shown.data(), std::min(shown.size(), room));
    }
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
        } else if (a == "--create-register") {
            o.create = true;
        } else if (a == "--unit-code") {
            if (!value(o.unitCode)) return std::nullopt;
        } else if (a.rfind("--unit-code=", 0) == 0) {
            o.unitCode = a.substr(12);
        } else if (a == "--unit-name") {
            if (!value(o.unitName)) return std::nullopt;
        } else if (a.rfind("--unit-name=", 0) == 0) {
            o.unitName = a.substr(12);
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            if (error) *error = "unknown option: " + a;
            return std::nullopt;
        }
    }
    const bool unit = !o.unitCode.empty() || !o.unitName.empty();
    if ((o.demo || unit) && !o.create) {
        if (error) *error = std::string(o.demo ? "--demo" : "--unit-code and --unit-name") + " go with --create-register";
        return std::nullopt;
    }
    if (o.demo && unit) {
        if (error) *error = "--demo brings its own unit (370): leave out --unit-code and --unit-name";
        return std::nullopt;
    }
    if (!o.unitCode.empty()) {
        if (std::string why = ownUnitCodeProblem(o.unitCode); !why.empty()) {
            if (error) *error = "--unit-code: " + why;
            return std::nullopt;
        }
    }
    return o;
}

bool askOwnUnit(StartupOptions& o, bool interactive, std::istream& in, std::ostream& out, std::string* error)
{
    if (o.demo || !o.unitCode.empty()) return true;
    if (!interactive) {
        if (error) {
            *error = "a new register needs the installation's own unit code: give --unit-code CODE "
                     "(three letters or digits, e.g. --unit-code 370), or --demo for the demo installation";
        }
        return false;
    }
    std::string line;
    for (;;) {
        out << "本单位代码（3 位字母或数字）: " << std::flush;
        if (!std::getline(in, line)) {
            if (error) *error = "no unit code given: give --unit-code CODE";
            return false;
        }
        const std::string why = ownUnitCodeProblem(line);
        if (why.empty()) break;
        out << why << "\n";
    }
    o.unitCode = line;
    if (o.unitName.empty()) {
        for (;;) {
            out << "本单位名称（可以空着）: " << std::flush;
            if (!std::getline(in, line)) line.clear();
            const std::string why = ownUnitNameProblem(line);
            if (why.empty()) break;
            out << why << "\n";
        }
        o.unitName = line;
    }
    return true;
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

bool namesDatabaseKind(const std::string& url)
{
    for (const std::string scheme : {"sqlite:", "postgresql://", "postgres://"})
        if (files::equalsNoCase(url.substr(0, scheme.size()), scheme)) return true;
    return false;
}

// A register address without its kind (a bare file name, most often): how
// the two kinds are written. An address that may hold a password is not repeated.
std::string databaseKindHint(const std::string& url)
{
    const bool echo = url.find('@') == std::string::npos;
    std::string hint = "登记库地址" + (echo ? "“" + url + "”" : std::string()) +
                       "没有写明数据库种类：SQLite 数据库文件写作 sqlite:FILE";
    if (echo) hint += "（此处即 sqlite:" + url + "）";
    return hint + "，PostgreSQL 服务器写作 postgresql://用户@主机/库名。";
}

// Why a register could not be reached, in Chinese, then as the database
// library put it.
std::string connectFailure(const Transaction& t)
{
    const std::string said = t.sqlErrText();
    // A text that names no server the library can read is said so as it stands.
    if (said.rfind(db_detail::kConnectionTextFault, 0) == 0) return said;
    auto says = [&said](const char* what) { return said.find(what) != std::string::npos; };
    std::string why;
    if (t.dialect() == SqlDialect::SQLite && t.lastFailure() == SqlFailure::DiskFull)
        why = "磁盘空间已满，登记库文件打不开（请先腾出磁盘空间）";
    else if (t.dialect() == SqlDialect::SQLite)
        why = says("not a database") ? "这个文件不是 SQLite 数据库" : "数据库文件打不开（请查看路径和读写权限）";
    else if (says("invalid ") && (says(" value") || says("connection option")))
        // A setting of the text that libpq reads but will not take (sslmode=bogus).
        why = "登记库地址中的连接选项有误（请查看地址中“?”之后的各项设置）";
    else if (says("authentication") || says("password"))
        why = "数据库服务器拒绝了登录（请查看用户名和密码）";
    else if (says("does not exist"))
        why = "数据库服务器上没有这个数据库或用户";
    else
        why = "连不上数据库服务器（请查看主机、端口，以及服务器是否在运行）";
    return why + "。\n" + said;
}

// Where a register is looked for: the URL given, else the host setting,
// else the embedded file (whose folder is made here).
struct RegisterPlace {
    std::string url;
    bool embedded = false;
    fs::path sqliteFile;  // the file of a sqlite: URL; empty for PostgreSQL and :memory:
    std::string dataDir;  // the scripts that make and upgrade it
};

std::optional<RegisterPlace> findRegister(const StartupOptions& options, std::string* error)
{
    fs::path appDir = options.appDir.empty() ? fs::path(defaultAppFolder()) : fs::path(options.appDir);
    if (!prepareAppFolder(appDir, error)) return std::nullopt;

    RegisterPlace place;
    place.dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    place.url = options.dbUrl;
    // A settings file that is there but cannot be read would silently give
    // the defaults: a new private register instead of the shared one.
    const fs::path settings = appDir / kHostSettingsFile;
    if (const std::string why = files::settingsFileProblem(settings); !why.empty()) {
        if (error) *error = "无法读取设置文件 " + settings.string() + "：" + why;
        return std::nullopt;
    }
    if (place.url.empty()) place.url = files::profileString((appDir / kHostSettingsFile).string(), "host", "database", "");
    place.embedded = place.url.empty();
    if (!place.embedded && !namesDatabaseKind(place.url)) {
        if (error) *error = databaseKindHint(place.url);
        return std::nullopt;
    }
    if (place.embedded) {
        fs::path file = fs::path(defaultDataFolder()) / "tovu.db";
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        place.url = "sqlite:" + file.string();
    }
    if (place.url.size() > 7 && files::equalsNoCase(place.url.substr(0, 7), "sqlite:") && place.url.substr(7) != ":memory:")
        place.sqliteFile = place.url.substr(7);
    return place;
}

constexpr const char* kCreateHint = "建立新的登记库：tovu --db URL --create-register --unit-code CODE";

// A name beside `file` for its copy before the upgrade from `version`, not yet taken.
fs::path backupName(const fs::path& file, int version)
{
    const std::string base = file.string() + ".v" + std::to_string(version);
    fs::path name = base + ".bak";
    for (int n = 2; fs::exists(name); ++n) name = base + "." + std::to_string(n) + ".bak";
    return name;
}

// Writes the copy of the register of `t` under `backup`: first under a name
// of its own, which takes the name shown only once it is whole, so that a
// program ended halfway leaves no file under that name.
bool writeBackup(Transaction& t, const fs::path& backup, std::string* error)
{
    const fs::path part = backup.string() + ".part";
    std::error_code ec;
    fs::remove(part, ec);  // left by a program ended while it copied
    if (!t.copyTo(part.string(), error)) return false;
    // Every copy is made under the upgrade's lock: no other program takes
    // the name between the look and the rename.
    if (!fs::exists(backup, ec)) fs::rename(part, backup, ec);
    else ec = std::make_error_code(std::errc::file_exists);
    if (!ec) return true;
    fs::remove(part, ec);
    if (error) *error = "无法把登记库文件的副本保存为 " + backup.string();
    return false;
}

// Brings the register of `t` from `version` to `target` after the clerk's
// consent. An upgrade that another clerk has under way is waited for first,
// and the register it leaves up to date is not offered again.
bool upgradeOpened(Transaction& t, const RegisterPlace& place, const std::vector<SchemaStep>& steps, int version,
                   const StartupPrompts& prompts, int& upgradedFrom, std::string* error)
{
    const int target = schemaVersionOf(steps);
    std::string why, detail;
    auto failed = [&](const std::string& what) {
        if (prompts.progress) prompts.progress("");
        if (error) *error = what;
        if (prompts.log && !detail.empty()) prompts.log(what + "：" + detail);
        return false;
    };
    // The copy's name is chosen while no upgrade can begin: one that begins
    // later and makes a copy under it has upgraded the register too, so the
    // name shown is then that of a copy made.
    fs::path backup;
    version = registerVersionAfterUpgrades(t, prompts.progress, &why, &detail, {}, [&](int seen) {
        if (!place.sqliteFile.empty()) backup = backupName(place.sqliteFile, seen);
    });
    if (version < 0) return failed("无法升级登记库 " + t.displayUrl() + "：" + why);
    if (prompts.progress) prompts.progress("");
    if (version == target) return true;
    if (version > target) {
        return failed(t.displayUrl() + " 的登记库版本是 " + std::to_string(version) + "，本程序需要版本 "
                      + std::to_string(target) + "（登记库比本程序新）");
    }
    std::string message = "登记库 " + t.displayUrl() + " 的版本是 " + std::to_string(version) + "，将升级到版本 "
                          + std::to_string(target) + "。";
    if (!backup.empty()) message += "\n升级前的登记库文件保存为 " + backup.string() + "。";
    if (prompts.consent && !prompts.consent(message)) return failed("登记库 " + t.displayUrl() + " 未升级，没有打开");
    // The copy is made by the database under the upgrade's lock, so no other
    // clerk writes meanwhile, under the name the clerk was shown: another
    // clerk's upgrade that has made it meanwhile has upgraded the register
    // too, and then nothing runs here.
    bool copied = false;
    BeforeUpgrade copy = [&](int from, std::string* err) {
        if (backup.empty()) return true;
        if (from != version) {
            *err = "登记库在本程序征得同意之后已被改变（版本 " + std::to_string(from) + "）";
            return false;
        }
        if (prompts.progress) prompts.progress("正在保存升级前的登记库文件，请稍候……");
        return copied = writeBackup(t, backup, err);
    };
    const int from = upgradeRegister(t, steps, copy, &why, prompts.progress, &detail);
    if (from < 0) {
        // The copy goes only when the register is known to be as it was (a
        // failed commit may still have reached the file).
        std::error_code ec;
        if (copied && registerVersion(t) == version) fs::remove(backup, ec);
        else if (copied) why += "\n升级前的登记库文件保存在 " + backup.string() + "。";
        t.rollback();
        return failed("无法升级登记库 " + t.displayUrl() + "：" + why);
    }
    if (prompts.progress) prompts.progress("");
    upgradedFrom = from < target ? from : 0;
    return true;
}

} // namespace

UpgradePopup::UpgradePopup(Ui& ui) : app_(std::make_unique<Application>(ui)) {}

UpgradePopup::~UpgradePopup() { show(""); }

void UpgradePopup::show(const std::string& text)
{
    if (text.empty()) {
        if (prompt_) {
            app_->close(*prompt_);
            app_->setPointer(Pointer::Arrow);
        }
        prompt_ = nullptr;
        return;
    }
    if (!prompt_) {
        app_->setPointer(Pointer::HourGlass);
        prompt_ = app_->open<w_prompt>();
        if (!prompt_) return;
        prompt_->st_content.setText("");
    }
    if (prompt_->st_prompt.text() != text) prompt_->st_prompt.setText(text);
    app_->ui().yield();
}

std::optional<OpenedRegister> openRegister(const StartupOptions& options, std::string* error,
                                           const UpgradeConsent& consent)
{
    return openRegister(options, error, StartupPrompts{consent, {}, {}});
}

std::optional<OpenedRegister> openRegister(const StartupOptions& options, std::string* error,
                                           const StartupPrompts& prompts)
{
    std::optional<RegisterPlace> place = findRegister(options, error);
    if (!place) return std::nullopt;
    // Opening never creates a file the URL or setting names: a mistyped name
    // is said so, not answered with a new empty database.
    std::error_code ec;
    if (!place->embedded && !place->sqliteFile.empty() && !fs::exists(place->sqliteFile, ec)) {
        if (error) *error = "登记库文件 " + place->sqliteFile.string() + " 不存在。" + kCreateHint;
        return std::nullopt;
    }

    OpenedRegister out;
    std::shared_ptr<Transaction> t = Transaction::connect(place->url);
    if (!t->connected()) {
        if (error) *error = "无法打开登记库 " + t->displayUrl() + "：" + connectFailure(*t);
        return std::nullopt;
    }
    out.description = t->displayUrl();
    out.readOnly = t->readOnlyReason();
    // Another clerk's upgrade may hold the file a little longer than one wait.
    int version = registerVersion(*t);
    for (int tries = 0; version < 0 && t->lastFailureWasLock() && tries < 20; ++tries) version = registerVersion(*t);
    if (version < 0) {
        if (error) *error = "无法读取登记库 " + t->displayUrl() + ": " + t->sqlErrText();
        return std::nullopt;
    }
    if (version == 0 && place->embedded) {
        std::string why;
        if (!createRegister(*t, true, place->dataDir, &why)) {
            if (error) *error = "无法建立登记库 " + t->displayUrl() + ": " + why;
            return std::nullopt;
        }
        out.created = true;
        version = registerVersion(*t);
    }
    if (version == 0) {
        if (error) *error = t->displayUrl() + " 不是成果登记库（没有版本信息）。" + kCreateHint;
        return std::nullopt;
    }
    std::vector<SchemaStep> steps;
    std::string why;
    if (!loadSchemaSteps(place->dataDir, t->dialect(), steps, &why)) {
        if (error) *error = "无法读取登记库的升级步骤：" + why;
        return std::nullopt;
    }
    const int current = schemaVersionOf(steps);
    if (version > current) {
        if (error) {
            *error = t->displayUrl() + " 的登记库版本是 " + std::to_string(version) + "，本程序需要版本 " +
                     std::to_string(current) + "（登记库比本程序新）";
        }
        return std::nullopt;
    }
    if (version < current && !upgradeOpened(*t, *place, steps, version, prompts, out.upgradedFrom, error))
        return std::nullopt;
    // A register that lost tables (dropped by hand, a damaged copy) is said
    // so by name here, not found out by the first window that reads them.
    std::vector<std::string> tables, missing;
    if (!registerTables(place->dataDir, steps, tables, &why) || !missingTables(*t, tables, missing, &why)) {
        if (error) *error = "无法检查登记库 " + t->displayUrl() + " 的数据表：" + why;
        return std::nullopt;
    }
    if (!missing.empty()) {
        std::string names;
        for (const auto& m : missing) names += (names.empty() ? "" : "、") + m;
        if (error) *error = "登记库 " + t->displayUrl() + " 缺少数据表：" + names + "，没有打开";
        return std::nullopt;
    }
    // End the reads' transaction: an idle clerk holds no snapshot or lock.
    t->commit();
    out.sqlca = std::move(t);
    return out;
}

std::optional<std::string> createNewRegister(const StartupOptions& options, std::string* error)
{
    std::optional<RegisterPlace> place = findRegister(options, error);
    if (!place) return std::nullopt;
    std::error_code ec;
    const bool newFile = !place->sqliteFile.empty() && !fs::exists(place->sqliteFile, ec);
    std::string why, description;
    bool ok = false;
    {
        std::unique_ptr<Transaction> t = Transaction::connect(place->url);
        description = t->displayUrl();
        if (!t->connected()) why = connectFailure(*t);
        else if (options.demo) ok = createRegister(*t, RegisterContent::Demo, OwnUnit{}, place->dataDir, &why);
        else {
            ok = createRegister(*t, RegisterContent::Installation, OwnUnit{options.unitCode, options.unitName},
                                place->dataDir, &why);
        }
    }
    if (!ok) {
        if (newFile) {
            fs::remove(place->sqliteFile, ec);
            for (const char* side : {"-journal", "-wal", "-shm"}) fs::remove(place->sqliteFile.string() + side, ec);
        }
        if (error) *error = "无法建立登记库 " + description + "：" + why;
        return std::nullopt;
    }
    return description;
}

} // namespace tovu
