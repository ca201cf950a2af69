// Lexical helpers over SQL text: what is inside quotes or comments, the
// statement's first keyword, '?' placeholders and statement ends. Both
// backends and the script runner use the same rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovu::sql {

// When `sql[i]` opens a string literal ('…', E'…'), a quoted identifier
// ("…"), a dollar-quoted string ($tag$…$tag$), a line comment (--) or a
// block comment (/* … */), the index just past its end (or sql.size() when
// it is unterminated); otherwise `i` itself.
size_t skipQuotedOrComment(std::string_view sql, size_t i);

// The first keyword of the statement, upper-case, after blanks, comments
// and opening parentheses ("" when there is none).
std::string leadingKeyword(std::string_view sql);

// True when `sql` is a query that neither writes nor takes a lock that
// lasts to the transaction's end: it begins with SELECT, WITH, VALUES,
// TABLE or SHOW and names, outside literals and comments, none of INSERT, UPDATE,
// DELETE, MERGE, FOR SHARE and no function of an advisory lock, a sequence
// or a setting (pg_advisory_*, nextval, setval, set_config).
bool onlyReads(std::string_view sql);

// True when `sql` holds nothing but blanks and comments.
bool isBlank(std::string_view sql);

// '?' placeholders outside literals and comments replaced by $1 … $n.
// `count` receives n.
std::string numberPlaceholders(std::string_view sql, int* count = nullptr);

// The statements of a script, split at the ';' that end them (not those
// inside literals or comments), each without its ';' and trimmed; blank
// statements are left out.
std::vector<std::string> splitStatements(std::string_view script);

} // namespace tovu::sql
