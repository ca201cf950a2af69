// Creating and upgrading a register.
//
// A register is made at layout version 1 by the scripts of the data folder's
// schema/ (in file-name order) and brought to the current version by the
// steps of schema/steps/, one file per version: "NNN_what.sql" takes a
// register from version NNN-1 to NNN (NNN counts on from 002 without gaps).
// A step that needs different SQL on the two databases is written as
// "NNN_what.sqlite.sql" and "NNN_what.postgresql.sql". A new register runs
// the same steps after the schema, so a new and an upgraded register have
// the same layout; the installation data (install/*.sql) and the demo (demo/*.sql) load
// after them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"

namespace tovu {

// One layout step.
struct SchemaStep {
    int version = 0;   // the register's version after the step
    std::string name;  // the file name, for messages
    std::string sql;   // its statements, for one database
};

// The data folder this program was built with (TOVU_DATA_DIR).
std::string defaultDataDir();

// The steps of `dataDir`/schema/steps for `dialect`, in version order (none
// when the folder is missing). False, with `error` naming the file, when a
// step cannot be read, a version is missing, taken twice, or its file is
// written for one database only.
bool loadSchemaSteps(const std::string& dataDir, SqlDialect dialect, std::vector<SchemaStep>& steps,
                     std::string* error);

// The version of a register made by `steps`: that of the last step, 1 without steps.
int schemaVersionOf(const std::vector<SchemaStep>& steps);
// The version this program makes and opens: schemaVersionOf the steps of
// defaultDataDir(); -1 when they cannot be loaded.
int currentSchemaVersion();

// What a new register holds beside its tables.
enum class RegisterContent {
    TablesOnly,    // nothing: for fixtures and generators that bring their own rows
    Installation,  // the installation data of install/*.sql (code tables, field
                   // rules, report templates and audit rules, the cross-tab
                   // catalogue) and the installation's own unit
    Demo,          // the installation data and the demo of demo/*.sql: its own
                   // unit, subordinate and work units, sample records
};

// The installation's own unit, the one row of `userid`.
struct OwnUnit {
    std::string code;  // three letters or digits: the head of registration and work-unit codes
    std::string name;
};

// Why `code` cannot be an installation's unit code; empty when it can.
std::string ownUnitCodeProblem(const std::string& code);
// Why `name` cannot be the own unit's name; empty when it can.
std::string ownUnitNameProblem(const std::string& name);

// Makes a register in the empty database of `t`, as one transaction that it
// commits: the schema scripts of `dataDir`, the steps, then the rows that
// `content` names (for Installation also `unit` as the own unit; Demo brings
// its own). Refused, before any statement runs, when the database already
// holds tables (a register, or other tables), a script cannot be read or the
// unit is not fit (Installation). A statement the database refuses, or a
// failed commit, rolls the transaction back and leaves nothing behind;
// `error` then names the script, the statement and the database's text.
// Statements pending on `t` before the call are committed or rolled back
// with it.
bool createRegister(Transaction& t, RegisterContent content, const OwnUnit& unit, const std::string& dataDir,
                    std::string* error);
// The same with defaultDataDir().
bool createRegister(Transaction& t, RegisterContent content, const OwnUnit& unit, std::string* error);
// A register with the demo (`withDemo`) or with its tables only.
bool createRegister(Transaction& t, bool withDemo, const std::string& dataDir, std::string* error);
bool createRegister(Transaction& t, bool withDemo, std::string* error);

// The tables a register made from `dataDir` and `steps` holds, as the
// schema scripts and the steps create (and drop or rename) them, in lower
// case. False, with `error`, when a script cannot be read.
bool registerTables(const std::string& dataDir, const std::vector<SchemaStep>& steps, std::vector<std::string>& tables,
                    std::string* error);
// Those of `tables` that the database of `t` lacks, in the given order.
// False, with `error`, when the database's catalogue cannot be read. Reads only.
bool missingTables(Transaction& t, const std::vector<std::string>& tables, std::vector<std::string>& missing,
                   std::string* error);

// The layout version of the register that `t` is connected to: 0 when the
// database holds no register (no schema_version table, or no row in it),
// -1 when the database cannot be read. Reads only.
int registerVersion(Transaction& t);

// What an upgrade shows the person while it waits or works: called with the
// text of its status popup (which the first call shows and a later one
// changes) before each wait and each step begins, and again and again while
// a wait lasts, so that the front end stays drawn; with "" when it may go.
using UpgradeProgress = std::function<void(const std::string& text)>;

// The longest waits of an upgrade.
struct UpgradeWaits {
    // For another connection's upgrade to end (its steps may take minutes).
    int otherUpgradeMs = 10 * 60 * 1000;
    // For the locks the other clerks hold on the register's tables
    // (PostgreSQL, in tries of half a second, so that no clerk waits behind
    // the upgrade's request for longer; SQLite: its write lock).
    int clerksMs = 10000;
};

// Shown while another clerk's upgrade is waited for.
inline constexpr const char* kOtherUpgradeText = "另一位用户正在升级登记库，请稍候……";
// Shown while the other clerks' actions are waited for.
inline constexpr const char* kClerksWaitText = "正在等候其他用户结束手头的操作，以便升级登记库……";
// Why an upgrade did not run: the register was in use past the wait.
inline constexpr const char* kRegisterInUse =
    "其他用户正在使用登记库，现在无法升级，登记库没有改动。请在其他用户都退出本程序后再打开本程序升级。";

// The layout version of the register once no other connection is upgrading
// it: waits for such an upgrade (up to waits.otherUpgradeMs, the person
// told through `progress`), then reads the version as the upgrade left it.
// -1 with `error` (Chinese) and `detail` (the database's text) when it
// cannot be read or the wait ran out. `underLock` (when given) is called
// with the version while no upgrade can begin. Ends its transaction.
int registerVersionAfterUpgrades(Transaction& t, const UpgradeProgress& progress, std::string* error,
                                 std::string* detail = nullptr, const UpgradeWaits& waits = {},
                                 const std::function<void(int version)>& underLock = {});

// Called by upgradeRegister with the locks held, before the first step runs,
// with the version the register has; returning false (with a message) stops
// the upgrade before anything changed.
using BeforeUpgrade = std::function<bool(int fromVersion, std::string* error)>;

// Brings the register of `t` to schemaVersionOf(steps) in one transaction,
// which it commits:
//  1. takes the lock that only upgrades take (PostgreSQL: table
//     schema_version in EXCLUSIVE mode, which the clerks' reads of the
//     version pass; SQLite: the register's write lock), so that another
//     connection upgrading the same register waits for this one (up to
//     waits.otherUpgradeMs on PostgreSQL, told through `progress`; SQLite
//     waits up to waits.clerksMs, since its clerks' writes take the same lock);
//  2. reads the version under the lock; when it is already the last one
//     (another connection upgraded meanwhile) nothing runs;
//  3. PostgreSQL: takes every other table and view of the register in
//     ACCESS EXCLUSIVE mode, in one statement and one order, before any step
//     runs, so that no step waits for a clerk's lock halfway and none
//     deadlocks with a clerk; a clerk's lock is waited for half a second a
//     try and waits.clerksMs in all, the locks taken meanwhile given back
//     between tries;
//  4. calls `beforeSteps` (when given), runs each step above the version in
//     order (`progress` told of each), records each step's version, and
//     commits.
// Returns the version the register had under the lock. Returns -1, with the
// transaction rolled back and the register as it was, when the database
// holds no register, a newer one, the locks cannot be had (kRegisterInUse),
// `beforeSteps` refuses, a step fails or the commit fails: `error` says so
// in Chinese, naming the step, without the database's text, which goes to
// `detail`. Statements pending on `t` before the call are rolled back.
int upgradeRegister(Transaction& t, const std::vector<SchemaStep>& steps, const BeforeUpgrade& beforeSteps,
                    std::string* error, const UpgradeProgress& progress = {}, std::string* detail = nullptr,
                    const UpgradeWaits& waits = {});

} // namespace tovu
