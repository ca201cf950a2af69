// Writes one retrieved section of the registration form into the open
// word-processor document: every column in the section's column order, its
// codes turned into display names, under the bookmarks the templates hold.
//
// Single-row sections write a character column under its own name, or
// compose it with the columns read before it in the same section; numbers
// under their own name (amounts with their two places, counts whole); the
// registration date as year, month and day. List sections write every row of
// a column under the column name, "_" and the row number, each row on its
// own; rows beyond the bookmarks of the template are skipped and reported.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/datastore.h"
#include "runtime/office/word_automation.h"
#include "shared/code_names.h"

namespace tovu::printing {

// A section or code list the database could not give.
class FormReadError : public office::WordError {
public:
    using office::WordError::WordError;
};

class FormSectionWriter {
public:
    FormSectionWriter(office::WordProcessor& word, Transaction& sqlca) : word_(word), sqlca_(sqlca), names_(sqlca) {}

    // Writes the section in `ds` (named by its data object); nothing for a
    // section without rows. Throws WordError naming the bookmark that failed,
    // FormReadError when a code list could not be read.
    void write(const dw::DataStore& ds);

    // One line per list that had rows beyond the template's bookmarks.
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    struct Section;
    void writeListColumn(Section& s, const std::string& column, bool isNumber);
    void writeSingleNumber(const Section& s, const dw::ColumnDef& c);
    void writeDate(const Section& s, const std::string& column);
    void writeSingleText(Section& s, const std::string& column, std::string value);
    std::string decodeSingle(const std::string& section, const std::string& column, const std::string& value);
    std::string decodeListRow(const std::string& section, const std::string& column,
                              const std::optional<std::string>& value);
    void put(const std::string& bookmark, const std::string& text);

    office::WordProcessor& word_;
    Transaction& sqlca_;
    CodeNames names_;
    std::vector<std::string> warnings_;
};

} // namespace tovu::printing
