// The field rules of an entry form: the rules that keep the dependent
// fields of a free-form section in step while the clerk changes one field,
// and the tick-box families through which code strings are entered.
//
// A form keeps one FieldRules, adds its rules per section data object at
// construction, and runs them from the item-changed event of its
// DataWindow:
//
//   rules_.add({"d_tovu_dywcdw", "d_tovu_dywcdw_jcll"}, [](const ItemChange& c) {
//       if (tickExclusive(c, {"kyzzqy1", "kyzzqy2"})) ...;
//       return FieldRules::next;
//   });
//   long itemchanged(long row, ...) { return rules_.run(section, {dw_1, row, column, text}); }
//
// Values the rules write with setItem raise no item-changed event, so the
// rules of one change never cascade.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/dw/datawindow.h"

namespace tovu::entry {

// One accepted change of a field: the DataWindow, the row, the changed
// column and the text being entered (for a tick box "1" when it is being
// ticked, for a list the code chosen).
struct ItemChange {
    dw::DataWindow& dw;
    long row;
    std::string column;
    std::string text;

    dw::DataStore& store() const { return dw.store(); }
    // Whether the changed column is `name` and, when given, the text `value`.
    bool is(std::string_view name) const { return column == name; }
    bool is(std::string_view name, std::string_view value) const { return column == name && text == value; }
    // Writes a column of the changed row.
    void set(std::string_view col, const Value& v) const { store().setItem(row, col, v); }
    void set(std::initializer_list<std::string_view> cols, const Value& v) const;
};

class FieldRules {
public:
    // A rule gives nullopt to let the later rules run, or the answer with
    // which the event ends at once: 0 accept the text, 1 refuse it and keep
    // the cursor in the field, 2 the rule wrote the value itself.
    using Answer = std::optional<long>;
    using Rule = std::function<Answer(const ItemChange&)>;
    static constexpr std::nullopt_t next = std::nullopt;

    // Adds a rule for the changes of these section data objects; rules run
    // in the order added.
    void add(std::vector<std::string> sections, Rule rule);
    // Runs the rules of the section (its name compared exactly) until one
    // answers; 0 (accept the text) when none does.
    long run(std::string_view section, const ItemChange& change) const;

private:
    struct Entry {
        std::vector<std::string> sections;
        Rule rule;
    };
    std::vector<Entry> rules_;
};

// An exclusive tick-box group: when the change ticks one of `members`, the
// others are cleared ("0"), in the members' order, and true is returned;
// clearing a box, or any other column, changes nothing.
bool tickExclusive(const ItemChange& change, const std::vector<std::string>& members);

// A family of check columns that stands for the codes of one code column.
// The check columns start unticked ("0"); only "1" counts as ticked.
struct TickFamily {
    // How a box finds its code in the stored value.
    enum class Match {
        Code,        // as a whole code followed by ";" ("02;" in "01;02;")
        StoredCode,  // as a whole code, the last one also without its ";" ("1" or "1;3;")
        Equals,      // the value is the code alone ("3")
    };
    // How the boxes are written back.
    enum class Store {
        Codes,      // every ticked code, in family order, each followed by ";"
        LastCode,   // the last ticked box in family order, followed by ";"
        LastBare,   // the last ticked box in family order, without ";"
    };
    std::string column;
    std::vector<std::pair<std::string, std::string>> boxes;  // check column, code; in family order
    Match match = Match::Code;
    Store store = Store::Codes;

    // Ticks the boxes whose codes the stored value holds; leaves the others.
    // A null or empty value ticks nothing.
    void decode(dw::DataStore& ds, long row) const;
    // The value the ticked boxes stand for; "" when none is ticked.
    std::string encode(const dw::DataStore& ds, long row) const;
    // Encodes and writes the code column.
    void save(dw::DataStore& ds, long row) const { ds.setItem(row, column, Value(encode(ds, row))); }
    std::vector<std::string> boxNames() const;
};

// Whether a check column of the row is ticked ("1").
bool ticked(const dw::DataStore& ds, long row, std::string_view col);
// A text of the row: nullopt for null.
std::optional<std::string> text(const dw::DataStore& ds, long row, std::string_view col);
// Whether a text of the row is null or holds only blanks.
bool blank(const dw::DataStore& ds, long row, std::string_view col);
// Whether a text of the row equals `value` exactly (null equals nothing).
bool equals(const dw::DataStore& ds, long row, std::string_view col, std::string_view value);

} // namespace tovu::entry
