// Code strings: a column that holds several codes of one list stores them as
// one text in which every code is followed by ";" ("01;05;13;", "1;3;9;").
// A code is present only as a whole code between separators, never as a
// substring: "1" is not in "01;", and work-unit strings mix code widths.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovu {

// The codes of a code string in their stored order; empty pieces are skipped
// and blanks around a code are not part of it.
std::vector<std::string> codesOf(std::string_view codeString);

// As codesOf, for columns that hold a single code without ";" or older
// values stored without the last separator: the last code counts without it.
std::vector<std::string> storedCodesOf(std::string_view codeString);

// True when `code` is one of the codes of `codeString`. An empty code is never present.
bool hasCode(std::string_view codeString, std::string_view code);

// As hasCode, for columns whose older values were stored without the
// separator ("1", "9", "1;3"): the last code counts without its ";".
bool hasStoredCode(std::string_view codeString, std::string_view code);

// Builds a code string from codes in the given (fixed) order, each followed
// by ";". Empty codes are left out.
std::string joinCodes(const std::vector<std::string>& codes);

// Builds a code string from tick boxes in their fixed order: each pair is
// (code, ticked).
std::string codesFromTicks(const std::vector<std::pair<std::string, bool>>& ticks);

} // namespace tovu
