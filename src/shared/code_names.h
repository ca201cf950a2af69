// The names of stored codes, for exports that decode every row of a list:
// one object per run over a transaction. Each code list is read whole the
// first time a code of it is asked for (one query per list, never one per
// row) and kept for the object's life; a later change to the tables is not
// seen by the same object.
//
// The answers are those of the single-row look-ups (host/lookups.h,
// shared/functions.h): exact comparison of the stored code, "" when the list
// lacks the code, its name is null or the list could not be read.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tovu {
class Transaction;

// The list id under which zdxx files the codes of a column: the column's own
// name, but for the record's patent kinds (patent_type), which share the
// patents' list "patent_ty".
std::string_view codeListOf(std::string_view column);

class CodeNames {
public:
    explicit CodeNames(Transaction& sqlca) : sqlca_(sqlca) {}
    CodeNames(const CodeNames&) = delete;
    CodeNames& operator=(const CodeNames&) = delete;

    // The name of `code` in the general code table zdxx under the list id
    // `listName` (as a rule a column name: "item_21", "item_21_l").
    const std::string& findxxmc(std::string_view listName, std::string_view code);
    // The names of the codes of a code string ("01;05;") from the list of
    // `column`, in the string's order, joined by ";"; codes the list lacks are
    // left out, and so is a last code without its ";".
    std::string findname(std::string_view column, std::string_view codeString);
    // As findname, for a column that holds a single code without ";"
    // (zhjlbc, yfryzt, item_161): the last code counts without its ";".
    std::string findStoredNames(std::string_view column, std::string_view codeString);
    // province_name of a province code (item_64).
    const std::string& province(std::string_view code);
    // bwmc of an affiliated-ministry code (item_63, table lsbw).
    const std::string& lsbw(std::string_view code);
    // unit_name of the installation's own unit (table userid) or, when it is
    // not that or its name is blank, of a subordinate unit (table userlist).
    const std::string& unitName(std::string_view code);

    // The database's message of the first list that could not be read ("" when
    // all could). On PostgreSQL the caller rolls the transaction back.
    const std::string& errorText() const { return error_; }

private:
    using Names = std::map<std::string, std::string, std::less<>>;
    // The list under `key`, read with `sql` (code, name) and its parameters
    // the first time.
    const Names& list(const std::string& key, const char* sql, std::string_view param);
    static const std::string& nameIn(const Names& names, std::string_view code);

    Transaction& sqlca_;
    std::map<std::string, Names, std::less<>> lists_;
    std::string error_;
};

} // namespace tovu
