// Starting the program: which register to open, where the application
// folder is, opening (or on first start creating) the register and
// upgrading an older one, and creating a register on request.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovu {

class Application;
class Transaction;
class Ui;
class w_prompt;

struct StartupOptions {
    std::string dbUrl;    // --db URL; empty: the host setting, else the embedded default
    std::string appDir;   // --app-dir DIR; empty: the per-user application folder
    bool create = false;  // --create-register: make a new register, then stop
    bool demo = false;    // --demo: with --create-register, load the demo installation
    std::string unitCode = {};  // --unit-code CODE: with --create-register, the installation's own unit code
    std::string unitName = {};  // --unit-name NAME: with --create-register, its name
    bool help = false;
    std::string dataDir = {};  // schema, steps and demo scripts; empty: those the program was built with
};

// Parses the command line. Unknown options, --demo, --unit-code and
// --unit-name without --create-register, and --unit-code or --unit-name
// with --demo (which brings its own unit), are an error.
std::optional<StartupOptions> parseStartupOptions(const std::vector<std::string>& args, std::string* error);
std::string startupUsage();

// Removes the password of each --db URL from the program's own command line
// (argv, which the process list shows to every user), in place, as the
// program shows such a URL ("user:***@"): call it once the command line has
// been parsed. A URL whose masked form is longer than itself gives way to
// "***" alone.
void hideCommandLinePasswords(int argc, char** argv);

// Completes the own unit of a register that --create-register makes without
// --demo. When options.unitCode is empty: `interactive` asks for the code on
// `out` and reads it from `in` until it is fit (and then for the name, which
// may stay empty); otherwise refused with a message naming --unit-code.
// False, with `error`, when no fit code is given (or `in` ends).
bool askOwnUnit(StartupOptions& options, bool interactive, std::istream& in, std::ostream& out, std::string* error);

// The per-user folder of the embedded register ($XDG_DATA_HOME/tovu or ~/.local/share/tovu).
std::string defaultDataFolder();
// The per-user application folder (settings files, written reports): the
// data folder's "app" sub-folder.
std::string defaultAppFolder();

// The host's own settings file in the application folder, "tovu.ini":
// section [host], keys `database` (a register URL) and `usertype` ("1" full rights).
inline constexpr const char* kHostSettingsFile = "tovu.ini";

struct OpenedRegister {
    std::shared_ptr<Transaction> sqlca;
    std::string description;   // which register was opened, password hidden
    bool created = false;      // created on this start with the demo installation
    int upgradedFrom = 0;      // the version it had when this start upgraded it, else 0
    std::string readOnly = {}; // why it was opened for reading only (a full disk), else ""
};

// Asked before an older register is upgraded, with the message that says
// from which version to which (and, for SQLite, where the copy of the file
// is kept); answering false leaves the register untouched and not opened.
using UpgradeConsent = std::function<bool(const std::string& message)>;

// What opening a register asks and tells the person: the consent to an
// upgrade; the status popup over the waits and steps of an upgrade (see
// UpgradeProgress); and the program's log, which takes the details (the
// database's own text) that the messages leave out.
struct StartupPrompts {
    UpgradeConsent consent;
    std::function<void(const std::string& text)> progress;
    std::function<void(const std::string& line)> log;
};

// The status popup of an upgrade on `ui`: the popup w_prompt (titled "提示"),
// in an application of its own, since the host's is made only once the
// register is open. show() with a text opens it or changes its text and
// lets the front end draw it; with "" it closes.
class UpgradePopup {
public:
    explicit UpgradePopup(Ui& ui);
    ~UpgradePopup();
    UpgradePopup(const UpgradePopup&) = delete;
    UpgradePopup& operator=(const UpgradePopup&) = delete;
    void show(const std::string& text);
    // The popup while it is open, else nullptr.
    w_prompt* window() const { return prompt_; }

private:
    std::unique_ptr<Application> app_;
    w_prompt* prompt_ = nullptr;
};

// Prepares the application folder (creating it, and copying the demo
// settings files into it when they are missing), then connects to the
// register: the URL given, else the host setting, else the embedded SQLite
// file, which is created with the schema and the demo installation on first
// start. A register of an older version is upgraded in place, after
// `consent` (when given) agrees; for SQLite a copy of the file is kept beside
// it first ("FILE.vN.bak"). Fails with a clear message when the register
// cannot be opened, a SQLite file named by the URL or setting does not exist
// (nothing is created), the server refuses the login, the database holds no
// register, a newer one, or the upgrade fails (the register stays as it was).
// An upgrade another program has under way is waited for (told through
// prompts.progress) and the register it leaves is not offered again; an
// upgrade runs only when the other clerks leave it the register to itself
// (see upgradeRegister), and the copy of a SQLite file is written under a
// name of its own and takes the name the consent named once it is whole.
std::optional<OpenedRegister> openRegister(const StartupOptions& options, std::string* error,
                                           const StartupPrompts& prompts);
std::optional<OpenedRegister> openRegister(const StartupOptions& options, std::string* error,
                                           const UpgradeConsent& consent = {});

// Makes a new register where openRegister would look for one (the URL
// given, else the host setting, else the embedded file), in one
// transaction: with the installation data and the own unit of
// options.unitCode and unitName, and with the demo installation (its own
// unit, units and sample records) in their place when options.demo. Refused, leaving the
// database as it was (and no new SQLite file behind), when it already holds
// tables. Returns the register's description, password hidden.
std::optional<std::string> createNewRegister(const StartupOptions& options, std::string* error);

} // namespace tovu
