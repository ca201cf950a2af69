// The definition of one named data object (`d_tovumain`): its SELECT with
// typed retrieval arguments, its columns, computed fields and texts, its
// update table and the screen and print layout hints. Definitions are
// written in XML (docs/dataobjects.md) and are immutable once loaded; a
// DataStore that is modified at run time works on its own copy.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/values/value.h"

namespace tovu::dw {

enum class ColumnKind { String, Long, Decimal, Date, DateTime };

struct ColumnType {
    ColumnKind kind = ColumnKind::String;
    int size = 0;  // declared width of a string, places of a decimal

    // "char(10)", "string(10)", "long", "number", "decimal(2)", "date", "datetime".
    static std::optional<ColumnType> parse(std::string_view text);
    // The type as Describe reports it: "char(10)", "long", "decimal(2)", "date", "datetime".
    std::string describe() const;
    ValueType valueType() const;
    // Converts a value to this type; null stays null.
    Value convert(const Value& v) const;
    // Converts a value entered or imported into a column of this type: blank
    // text in a column that is no text column is null; nullopt, with the
    // reason in `why`, when the value has no form of this type (text that is
    // no number or date, a number out of range, NaN, infinity).
    // Also refused: a long outside 32 bits (the databases' integer), and a
    // decimal with places and 14 or more whole digits; a decimal is rounded
    // to the column's places, as a numeric(18,places) column keeps it.
    std::optional<Value> accept(const Value& v, std::string* why = nullptr) const;
    // Whether a value of this column's value type fits the column (see accept).
    bool withinColumn(const Value& v) const;

    static constexpr long long kMinLong = -2147483648LL, kMaxLong = 2147483647LL;
    static constexpr std::int64_t kMaxFractionCents = 1000000000000000;  // 10^13 in hundredths
};

// Why a text cannot be written to a column `size` GBK bytes wide (0 = any
// width): not UTF-8, a NUL, another control character (tab, line feed and
// carriage return, which long texts hold, excepted), a character GBK cannot
// hold, or too wide. Empty when it can. Both databases are given only what
// passes this check.
std::string storableTextProblem(std::string_view text, int size);

enum class EditStyleKind { Edit, ValueList, CheckBox, DropDown, EditMask, RadioButtons };

struct ValueListItem {
    std::string display;
    std::string code;
};

struct EditStyle {
    EditStyleKind kind = EditStyleKind::Edit;
    int limit = 0;                        // edit: most bytes (GBK), 0 = any
    bool multiline = false;               // edit: a multi-line long text
    std::vector<ValueListItem> values;    // value list, radio buttons
    int radioColumns = 1;                 // radio buttons: buttons per line
    std::string on = "1", off = "0";      // check box
    std::string checkText;                // check box: its caption
    std::string ddObject;                 // drop-down: the data object of the list
    std::string ddData, ddDisplay;        // its data and display columns
    int ddWidthPercent = 100;             // width of the list against the column
    std::string mask;                     // edit mask
};

// Properties of a displayed object (column, computed field, text) that the
// layout and Describe/Modify use: x, y, width, height, visible, protect,
// color, band, alignment, ... Keys are lower case. Visible, protect and
// color may hold "default<TAB>expression".
using PropertyMap = std::map<std::string, std::string, std::less<>>;

struct ColumnDef {
    std::string name;
    std::string db;                  // "table.column", or an SQL expression for a derived column
    ColumnType type;
    bool key = false;
    bool updatable = false;
    std::optional<std::string> initial;  // initial value of an inserted row, as text
    EditStyle edit;
    std::string validation;          // expression; empty = none
    std::string validationMessage;
    bool messageIsExpression = false;  // the message is an expression (gettext() is the typed text)
    int tabOrder = 0;                // 0 = not reached by Tab
    bool displayed = true;           // false once its display control was destroyed
    PropertyMap props;

    // The column of the update table this column writes (db without table prefix).
    std::string updateColumn() const;
};

struct ComputeDef {
    std::string name;
    std::string expression;
    ColumnType type;
    PropertyMap props;
};

struct TextDef {
    std::string name;
    std::string text;
    PropertyMap props;
};

struct ArgumentDef {
    std::string name;
    ColumnType type;  // string arguments have size 0
};

struct PrintLayout;  // print_layout.h
struct FormNode;     // form_layout.h

enum class Presentation { Grid, Tabular, Freeform, Print };

// What the WHERE clause of an UPDATE or DELETE holds besides the keys' original
// values: nothing else; the original values of the columns the UPDATE changes
// (a DELETE: of every updatable column); or those of every updatable column,
// for rows whose columns belong together (a changed one does not save over a
// line another clerk has rewritten).
enum class UpdateWhere { Key, KeyAndModified, KeyAndUpdatable };

struct DataObject {
    std::string name;
    Presentation style = Presentation::Grid;
    std::string select;                  // as written, with :name arguments; empty = external
    std::vector<ArgumentDef> arguments;
    std::vector<ColumnDef> columns;
    std::vector<ComputeDef> computes;
    std::vector<TextDef> texts;
    std::string updateTable;             // empty = not updatable
    bool keyInPlace = false;             // a changed key is updated in place (else delete + insert)
    UpdateWhere updateWhere = UpdateWhere::KeyAndModified;
    std::vector<std::vector<Value>> rows;  // rows of an external object given in the definition
    PropertyMap props;                   // datawindow-level properties (print.orientation, ...)
    std::shared_ptr<const PrintLayout> layout;  // the <layout> element; null when none
    std::shared_ptr<const FormNode> form;       // the <form> element (freeform screen); null when none

    bool external() const { return select.empty(); }
    // 1-based index of a column by name (case-insensitive), 0 when none.
    // Found through a hashed map of the lower-case names, made on first use
    // and made again when the columns have changed since.
    int columnIndex(std::string_view name) const;
    const ComputeDef* compute(std::string_view name) const;
    const TextDef* text(std::string_view name) const;

    // The SELECT with every :name replaced by '?', and for each '?' the
    // 0-based argument it binds. Quoted literals are left alone.
    struct Prepared {
        std::string sql;
        std::vector<int> argumentOrder;
    };
    Prepared prepared() const;

private:
    // The columns' lower-case names and 1-based indexes, for `columnIndex`;
    // `indexedColumns` is the count of columns it was made from.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, int, NameHash, std::equal_to<>> columnNames_;
    mutable std::size_t indexedColumns_ = static_cast<std::size_t>(-1);
};

// Parses the XML of one file (one <dataobject> or several under <dataobjects>).
// `source` names the file in error messages. On errors returns what parsed
// cleanly and appends one message per problem: "file: object: field: problem".
std::vector<std::shared_ptr<DataObject>> parseDataObjects(std::string_view xml, std::string_view source,
                                                         std::vector<std::string>& errors);

// Writes a definition back as XML (the form parseDataObjects reads).
std::string toXml(const DataObject& object);

const char* presentationName(Presentation p);
std::optional<Presentation> parsePresentation(std::string_view text);

} // namespace tovu::dw
