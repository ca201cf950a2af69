/*
 * Runs a script's statements one after another and, at the first failure, builds a status message
 * that says where the script stopped.
 */
#include "runtime/db/script.h"

#include "runtime/db/sql_text.h"

namespace tovu {

long runScript(Transaction& t, std::string_view sqlText)
{
    const std::vector<std::string> statements = sql::splitStatements(sqlText);
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (t.executeImmediate(statements[i]) == kSqlError) {
            const std::string& st = statements[i];
            std::string first = st.substr(0, std::min(st.find('\n'), std::size_t{80}));
            // The number counts from 1 and passes over blank statements.
            t.setStatus(kSqlError, 0, "statement " + std::to_string(i + 1) + " (" + first + "): " + t.sqlErrText());
            return kSqlError;
        }
    }
    return kSqlOk;
}

} // namespace tovu
