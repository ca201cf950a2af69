// Starting the program: which register to open, where the application
// folder is, and opening (or on first start creating) the register.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovu {

class Transaction;

struct StartupOptions {
    std::string dbUrl;    // --db URL; empty: the host setting, else the embedded default
    std::string appDir;   // --app-dir DIR; empty: the per-user application folder
    bool help = false;
};

// Parses the command line. Unknown options are an error.
std::optional<StartupOptions> parseStartupOptions(const std::vector<std::string>& args, std::string* error);
std::string startupUsage();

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
};

// Prepares the application folder (creating it, and copying the demo
// settings files into it when they are missing), then connects to the
// register: the URL given, else the host setting, else the embedded SQLite
// file, which is created with the schema and the demo installation on first
// start. Fails with a clear message when the register cannot be opened, the
// server refuses the login, or the register has another schema version.
std::optional<OpenedRegister> openRegister(const StartupOptions& options, std::string* error);

} // namespace tovu
