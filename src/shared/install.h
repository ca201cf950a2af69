// Creating a register: the tables of the system in an empty database, and
// optionally the demo installation data, from the SQL scripts of the data
// folder (schema/*.sql, then demo/*.sql, each folder in file-name order).
#pragma once

#include <string>

#include "runtime/db/transaction.h"

namespace tovu {

// Layout version that the scripts of this release create.
constexpr int kSchemaVersion = 1;

// The data folder this program was built with (TOVU_DATA_DIR).
std::string defaultDataDir();

// Runs the schema scripts of `dataDir`, and the demo scripts when
// `withDemo`, as one transaction on `t` and commits it. Returns false and
// leaves nothing behind on any failure, with `error` (when given) saying
// what failed: a folder or script that cannot be read stops before any
// statement runs; a statement the database refuses, or a failed commit,
// rolls the transaction back (the message names the script, the statement
// and the database's text). Statements pending on `t` before the call are
// committed or rolled back with it.
bool createRegister(Transaction& t, bool withDemo, const std::string& dataDir, std::string* error);
// The same with defaultDataDir().
bool createRegister(Transaction& t, bool withDemo, std::string* error);

// The layout version of the register that `t` is connected to: 0 when the
// database holds no register (no schema_version table, or no row in it),
// -1 when the database cannot be read. Reads only.
int registerVersion(Transaction& t);

} // namespace tovu
