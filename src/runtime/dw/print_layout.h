// Print layouts of data objects and their pagination into the page model.
//
// A layout (the <layout> element of a definition, docs/dataobjects.md) holds
// bands — header, detail, summary, footer — or fixed pages printed once per
// row. Every position is in layout units of 1/1000 inch (print/page.h),
// relative to the top left margin corner; x of a band item is across the
// page, y down from the top of its band.
//
// Pagination runs in two passes: the first cuts the content into slices and
// places them on pages; the second draws them once the page count is known,
// so page() and pageCount() are exact on every page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/print/page.h"
#include "runtime/values/value.h"
#include "runtime/print/settings.h"
#include "runtime/print/textjob.h"

namespace tovu {
class Ui;
}

namespace tovu::dw {

class DataStore;

enum class LayoutItemKind { Text, Column, Field, Line, Rect, Check, Report };

// How a check mark decides that it is ticked from its column's value.
enum class CheckTest {
    Set,       // the value is the check-box "on" value, or any non-blank text
    Equals,    // the trimmed value is `code`
    Contains,  // the value contains `code` (e.g. "01;" in a code string)
};

struct LayoutItem {
    LayoutItemKind kind = LayoutItemKind::Text;
    std::string name;          // optional, for Describe
    print::Rect box;           // a line runs from (x, y) to (x2, y2)
    double x2 = 0, y2 = 0;
    std::string text;          // text: the text; column/check: the column; field: the expression; report: the object
    print::Font font;
    print::Align align = print::Align::Left;
    bool wrap = false;
    // A text, column or field whose box grows down to show all of its text
    // (the band grows with it, and runs on over the next pages when it is
    // taller than a page); a box that does not grow shrinks its text to fit.
    bool grow = false;
    bool frame = false;        // a rectangle around a text, column or field
    double pen = 10;           // pen width of lines, rectangles and frames
    std::string format;        // date picture ("yyyy-mm-dd") or number picture of a column or field
    CheckTest test = CheckTest::Set;
    std::string code;
    std::vector<std::string> arguments;  // report: the parent's columns, in retrieval order
    // The object of the data object the item prints (a column item's column,
    // a text item named like one of the object's texts): a Modify of its text
    // or width and a destroy show on paper. objectWidth is its width in the
    // definition (0: none), which a modified width is measured against.
    std::string object;
    double objectWidth = 0;
};

struct LayoutBand {
    double height = 0;
    std::vector<LayoutItem> items;
};

struct PrintLayout {
    print::Paper paper;
    print::Orientation orientation = print::Orientation::Portrait;
    double marginLeft = 500, marginTop = 500, marginRight = 500, marginBottom = 500;
    LayoutBand header, detail, summary, footer;
    // Fixed pages: each row prints every one of them, each on a page of its
    // own (a nested report that outgrows its page continues on the next).
    std::vector<LayoutBand> pages;
    std::string xml;  // the element as written, for writing the definition back
};

// A value as a display format ("yyyy.mm.dd", "#,##0.00") shows it; without
// one, its plain text. Null shows as "".
std::string formatValue(const tovu::Value& v, const std::string& format);

// The pages and which detail rows each shows (0, 0: none).
struct PrintOutput {
    print::Document document;
    struct RowSpan {
        long first = 0, last = 0;
    };
    std::vector<RowSpan> pageRows;
};

// Lays out the primary buffer of `ds` with its data object's layout and its
// DataWindow.Print.* properties (orientation, paper size). Nested reports
// are retrieved through the store's transaction. nullopt with `error` when
// the object has no layout, a nested report cannot be retrieved or a field
// expression does not evaluate.
std::optional<PrintOutput> layoutPages(const DataStore& ds, std::string* error);
std::optional<print::Document> printDocument(const DataStore& ds, std::string* error);

// The settings of DataWindow.Print.Copies, .Collate, .Filename, .Page.Range
// and .Page.RangeInclude; nullopt with `error` when one does not parse.
std::optional<print::PrintSettings> printSettings(const DataStore& ds, std::string* error);

// Adds the store's printed pages to a print job of text lines (the
// original's PrintDataWindow). 1, or -1 with `error` set.
int printInto(const DataStore& ds, print::TextPrintJob& job, std::string* error);

// Builds the document and hands it with the settings to the Ui. The job is
// named by DataWindow.Print.DocumentName, else by `jobTitle` when that is
// given (a window's title: what the clerk sees in the printer's queue), else
// by the data object. 1, or -1 with `error` set.
int printStore(const DataStore& ds, Ui& ui, std::string* error, const std::string& jobTitle = {});

} // namespace tovu::dw
