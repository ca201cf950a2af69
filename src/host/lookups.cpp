/*
 * Turns stored codes into display names with one query on zdxx for each code.
 */
#include "host/lookups.h"

#include <vector>

#include "runtime/db/transaction.h"
#include "shared/code_names.h"
#include "shared/codestring.h"

namespace tovu {

std::string findxxmc(Transaction& sqlca, std::string_view listName, std::string_view code)
{
    std::vector<Value> into;
    // A failed query gives "" just as an unknown code does, so callers cannot tell them apart.
    if (sqlca.selectInto("SELECT xxmc FROM zdxx WHERE zddm = ? AND xxdm = ?",
                         {Value(std::string(codeListOf(listName))), Value(std::string(code))}, into) != 0 ||
        into.empty())
        return "";
    return into[0].toString().value_or("");
}

std::string findname(Transaction& sqlca, std::string_view column, std::string_view codeString)
{
    std::string names;
    for (const std::string& code : codesOf(codeString)) {
        const std::string name = findxxmc(sqlca, column, code);
        // Skipped before the separator is added: if 99 is unknown, "01;99;05;" gives two names
        // with a single ";" between them.
        if (name.empty()) continue;
        if (!names.empty()) names += ";";
        names += name;
    }
    return names;
}

} // namespace tovu
