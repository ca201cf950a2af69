// The tick marks of the printed registration form. A page retrieves the
// record's code columns with one blank tick column per box; for every row
// retrieved, each code family of the page reads its code column and writes
// "√" into the tick column of every code present. The persons and committee
// pages rewrite the titles stored as "a", "b" and "c" to the title list's
// codes "1a", "1b" and "1c" instead. Only the page's rows change.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tovu::dw {
class DataStore;
}

namespace tovu::printing {

// The mark of a chosen box.
inline constexpr const char* kMark = "√";

struct MarkFamily {
    enum class Test {
        ContainsCode,       // the value holds the code followed by ";"
        ContainsBare,       // the value holds the code alone
        Equals,             // the value is exactly the code
    };
    std::vector<std::string> pages;  // the page objects that mark this family
    const char* column;              // the code column
    Test test;
    bool trimmed;                    // the value is trimmed before the test
    std::vector<std::pair<std::string, std::string>> codes;  // code, tick column
};

// The code families of the registration form, in the order they are marked.
const std::vector<MarkFamily>& markFamilies();

// Marks one retrieved row of `page` (a page object's name): the families
// of that page, or on the persons and committee pages the title column.
void markRow(dw::DataStore& ds, const std::string& page, long row);

// Rewrites a title "a", "b" or "c" of the row to "1a", "1b" or "1c"; every
// other value stays.
void rewriteTitle(dw::DataStore& ds, long row, const char* column);

} // namespace tovu::printing
