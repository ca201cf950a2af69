// The host's code-name look-ups over the general code table zdxx, whose
// list ids are column names ("item_21", "item_21_l", "hzzhfs").
#pragma once

#include <string>
#include <string_view>

namespace tovu {
class Transaction;

// The display name of one code of a code list; "" when the list lacks it.
std::string findxxmc(Transaction& sqlca, std::string_view listName, std::string_view code);

// The names of the codes of a code string ("01;05;"), from the list of the
// column, in the string's order and joined by ";"; codes the list lacks are
// left out; "" for an empty string.
std::string findname(Transaction& sqlca, std::string_view column, std::string_view codeString);

} // namespace tovu
