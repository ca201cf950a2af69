/*
 * Turns stored codes into names from lists kept in one map, so later look-ups need no query. Each
 * public look-up ends in nameIn, which searches one list; list fills that list on first use.
 * findname and findStoredNames split a code string, then look up its codes one by one through
 * findxxmc. The names handed out by reference live in the map or in a static empty string.
 */
#include "shared/code_names.h"

#include "runtime/db/transaction.h"
#include "shared/codestring.h"

namespace tovu {

namespace {

// Keys of the lists that are not zdxx lists; a zdxx list id never begins with
// a blank.
constexpr const char* kProvince = " province";
constexpr const char* kLsbw = " lsbw";
constexpr const char* kOwnUnit = " userid";
constexpr const char* kListedUnit = " userlist";

// A code without a name adds no separator either: if only 05 of "01;05;" has a name, the result is
// that name alone.
std::string joinedNames(CodeNames& names, std::string_view column, const std::vector<std::string>& codes)
{
    std::string out;
    for (const std::string& code : codes) {
        const std::string& name = names.findxxmc(column, code);
        if (name.empty()) continue;
        if (!out.empty()) out += ";";
        out += name;
    }
    return out;
}

} // namespace

std::string_view codeListOf(std::string_view column)
{
    return column == "patent_type" ? std::string_view("patent_ty") : column;
}

const CodeNames::Names& CodeNames::list(const std::string& key, const char* sql, std::string_view param)
{
    if (auto it = lists_.find(key); it != lists_.end()) return it->second;
    // The entry is made before the query runs, so a failed read leaves an empty list that the find
    // above returns next time. Adding further lists to a std::map does not move this one, so the
    // reference stays valid.
    Names& names = lists_[key];
    ResultSet rs;
    std::vector<Value> params;
    if (!param.empty()) params.emplace_back(std::string(param));
    if (sqlca_.query(sql, params, rs) != kSqlOk) {
        // An unreadable list names nothing, and is not asked for again.
        if (error_.empty()) error_ = sqlca_.sqlErrText().empty() ? "code list unreadable" : sqlca_.sqlErrText();
        return names;
    }
    for (const auto& row : rs.rows) {
        if (row[0].isNull()) continue;
        // emplace keeps the first row when a code comes twice. A null name is stored as "", the
        // same answer as for a missing code.
        names.emplace(row[0].str(), row[1].toString().value_or(""));
    }
    return names;
}

const std::string& CodeNames::nameIn(const Names& names, std::string_view code)
{
    static const std::string none;
    auto it = names.find(code);
    return it == names.end() ? none : it->second;
}

const std::string& CodeNames::findxxmc(std::string_view listName, std::string_view code)
{
    static const std::string none;
    listName = codeListOf(listName);
    // Searching by string_view first spares building a key string for each row once the list is
    // loaded.
    if (auto it = lists_.find(listName); it != lists_.end()) return nameIn(it->second, code);
    if (listName.empty() || listName.front() == ' ') return none;
    return nameIn(list(std::string(listName), "SELECT xxdm, xxmc FROM zdxx WHERE zddm = ?", listName), code);
}

std::string CodeNames::findname(std::string_view column, std::string_view codeString)
{
    return joinedNames(*this, column, codesOf(codeString));
}

std::string CodeNames::findStoredNames(std::string_view column, std::string_view codeString)
{
    return joinedNames(*this, column, storedCodesOf(codeString));
}

const std::string& CodeNames::province(std::string_view code)
{
    return nameIn(list(kProvince, "SELECT province_id, province_name FROM province", {}), code);
}

const std::string& CodeNames::lsbw(std::string_view code)
{
    return nameIn(list(kLsbw, "SELECT bwdm, bwmc FROM lsbw", {}), code);
}

const std::string& CodeNames::unitName(std::string_view code)
{
    const std::string& own = nameIn(list(kOwnUnit, "SELECT unit_code, unit_name FROM userid", {}), code);
    // A name of blanks only counts as missing, and userlist is not read until a code gets this
    // far.
    if (own.find_first_not_of(' ') != std::string::npos) return own;
    return nameIn(list(kListedUnit, "SELECT unit_code, unit_name FROM userlist", {}), code);
}

} // namespace tovu
