// Print settings as the print-options dialog hands them over: copies,
// collation, print to a file, a page range such as "2,5,8-10" and whether
// all, the even or the odd pages of that range print. Parsed and validated
// here once; the printing code only sees the parsed values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovu::print {

enum class RangeInclude { All = 0, Even = 1, Odd = 2 };

struct PageSpan {
    int first = 1;
    int last = 1;
};

struct PrintSettings {
    int copies = 1;
    bool collate = false;
    std::string fileName;            // empty: the printer
    std::vector<PageSpan> range;     // empty: every page
    RangeInclude include = RangeInclude::All;

    // Parses the dialog's texts. Blank copies mean 1; blank file name and
    // range mean the printer and all pages. Returns nullopt and sets `error`
    // on a malformed value (copies not a whole number >= 1, a range that is
    // not "n" or "n-m" items with n <= m, an include code other than 0/1/2).
    static std::optional<PrintSettings> parse(std::string_view copies, std::string_view collate,
                                              std::string_view fileName, std::string_view pageRange,
                                              std::string_view rangeInclude, std::string* error);

    // The 1-based page numbers to print, in order, of a document of
    // `pageCount` pages. Range pages past the end are left out.
    std::vector<int> pagesToPrint(int pageCount) const;
};

// The preview zoom in per cent from typed text (" 150 ", "75%"): a whole
// number from 1 to 1000; nullopt with `error` for anything else.
std::optional<int> parseZoom(std::string_view text, std::string* error);

// Parses "2,5,8-10" (blanks allowed around items). Blank text gives an empty list.
std::optional<std::vector<PageSpan>> parsePageRange(std::string_view text, std::string* error);

} // namespace tovu::print
