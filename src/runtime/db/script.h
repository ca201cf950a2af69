// Running a file of SQL statements (schema, installation data).
#pragma once

#include <string_view>

#include "runtime/db/transaction.h"

namespace tovu {

// Runs the statements of `sqlText`, split at the ';' that end them (a ';'
// inside a literal, a quoted name or a comment does not), in order on `t`,
// and stops at the first that fails. Returns 0 when all ran, else -1 with
// the transaction's status from the failed statement (SQLErrText names its
// number and first line). A statement that touches no row (100) is not a
// failure. Neither commits nor rolls back: the caller decides.
long runScript(Transaction& t, std::string_view sqlText);

} // namespace tovu
