// Describe and Modify: the properties of a DataStore's objects as texts, and
// changes to them from a Modify string. A Modify string is parsed into
// (object, property, value) assignments; values are only ever stored as
// properties, never executed or pasted into SQL.
#include <charconv>

#include "runtime/dw/datastore.h"
#include "runtime/dw/datastore_internal.h"
#include "runtime/print/settings.h"

namespace tovu::dw {

using detail::iequals;
using detail::lower;

namespace {

// Accepts a text that is one whole number once the blanks around it are trimmed. "12a" and "1.5"
// stop the parse before the end, "+5" is not taken by from_chars, and a number too large for long
// sets ec; each of these gives nullopt, as does an empty text.
std::optional<long> wholeNumber(std::string_view s)
{
    s = detail::trim(s);
    long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// The result has three states: nullopt means the text is none of the six accepted words, so a
// caller has to test for it before using the bool.
std::optional<bool> yesNo(std::string_view s)
{
    std::string v = lower(detail::trim(s));
    if (v == "yes" || v == "true" || v == "1") return true;
    if (v == "no" || v == "false" || v == "0") return false;
    return std::nullopt;
}

const char* editStyleName(EditStyleKind k)
{
    switch (k) {
    case EditStyleKind::Edit: return "edit";
    case EditStyleKind::ValueList: return "ddlb";
    case EditStyleKind::CheckBox: return "checkbox";
    case EditStyleKind::DropDown: return "dddw";
    case EditStyleKind::EditMask: return "editmask";
    case EditStyleKind::RadioButtons: return "radiobuttons";
    }
    // Reached only by a kind outside the cases above; the switch has no default label, so a
    // compiler can warn when a new style is left out.
    return "edit";
}

// Writes the list in the form parseValues reads: display, tab, code, with a slash between items.
// Two items Open/1 and Closed/2 become "Open<TAB>1/Closed<TAB>2".
std::string valuesText(const EditStyle& e)
{
    std::string out;
    for (const auto& v : e.values) {
        if (!out.empty()) out += '/';
        out += v.display + '\t' + v.code;
    }
    return out;
}

// Reads the slash-separated list of a "values" assignment. An item without a tab serves as both
// display and code, so "Open<TAB>1/Other" gives {Open, 1} and {Other, Other}. Empty items are
// dropped, and an empty text gives an empty list, which clears the column's values.
std::vector<ValueListItem> parseValues(std::string_view text)
{
    std::vector<ValueListItem> out;
    std::size_t pos = 0;
    // pos may equal the size: after the slash of "a/" it is 2, substr(2) is still valid and yields
    // an empty item, which is skipped before the loop breaks.
    while (pos <= text.size() && !text.empty()) {
        auto slash = text.find('/', pos);
        std::string_view item = text.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        auto tab = item.find('\t');
        if (!item.empty())
            out.push_back({std::string(item.substr(0, tab)), tab == std::string_view::npos ? std::string(item) : std::string(item.substr(tab + 1))});
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return out;
}

// Defaults of layout properties that were never set.
std::string layoutDefault(std::string_view prop)
{
    // Geometry and protect read as 0 and visible as 1, which agrees with isProtected and
    // isVisible: a column without these properties is visible, and not protected by the property.
    // Other known properties show "?" for "not set".
    if (prop == "x" || prop == "y" || prop == "width" || prop == "height" || prop == "protect") return "0";
    if (prop == "visible") return "1";
    return "?";
}

// The layout properties shared by columns, computes and texts. describeLayout answers "!" for a
// name that is not listed and modify refuses it, so a new property must be added here before
// either accepts it. Names are in lower case because both callers lower theirs first.
constexpr std::string_view kLayout[] = {"x", "y", "width", "height", "visible", "protect", "color", "background.color",
                                        "band", "alignment", "font.face", "font.height", "font.weight", "format",
                                        "border", "tag"};
bool isLayout(std::string_view p)
{
    for (auto l : kLayout)
        if (l == p) return true;
    return false;
}

// "!" means there is no such property, while "?" from layoutDefault means a known one that was
// never set.
std::string describeLayout(const PropertyMap& props, const std::string& prop)
{
    if (!isLayout(prop)) return "!";
    auto it = props.find(prop);
    return it == props.end() ? layoutDefault(prop) : it->second;
}

// Checks a layout value; returns an error text or "".
std::string checkLayout(const std::string& prop, const std::string& value)
{
    // Negative positions and sizes pass, since only the form of the number is checked. visible,
    // protect and the colours are not tested here because they may hold expressions; modify
    // compiles those separately.
    if ((prop == "x" || prop == "y" || prop == "width" || prop == "height") && !wholeNumber(value))
        return prop + " must be a whole number";
    return {};
}

// The modifiable print and presentation properties of the DataWindow object.
std::string setDataWindowProp(PropertyMap& props, const std::string& prop, const std::string& value)
{
    // The lambda builds the refusal for every branch below. Each branch returns it before touching
    // props, so a refused value leaves the earlier setting in place.
    auto bad = [&] { return "invalid value for datawindow." + prop + ": \"" + value + "\""; };
    if (prop == "print.preview" || prop == "print.preview.rulers" || prop == "print.collate") {
        auto b = yesNo(value);
        if (!b) return bad();
        // Stored in one spelling, so that describe gives back "yes" whether the caller wrote "1",
        // "true" or "YES".
        props[prop] = *b ? "yes" : "no";
    } else if (prop == "print.preview.zoom") {
        auto n = print::parseZoom(value, nullptr);
        if (!n) return bad();
        props[prop] = std::to_string(*n);
    } else if (prop == "print.copies") {
        auto n = wholeNumber(value);
        // At least one copy is required; "0" and negative counts are refused.
        if (!n || *n < 1) return bad();
        props[prop] = std::to_string(*n);
    } else if (prop == "print.page.range") {
        std::string err;
        // The parse serves as a check here. The text is stored as it was given, and the parser's
        // own message is replaced by the general one from bad().
        if (!print::parsePageRange(value, &err)) return bad();
        props[prop] = value;
    } else if (prop == "print.page.rangeinclude" || prop == "print.orientation") {
        auto n = wholeNumber(value);
        // Both properties are codes from 0 to 2, so they share one check. " 1 " is accepted and
        // stored as "1".
        if (!n || *n < 0 || *n > 2) return bad();
        props[prop] = std::to_string(*n);
    } else if (prop == "print.filename" || prop == "print.documentname" || prop == "printer" || prop == "color" ||
               prop == "print.paper.size" || prop == "print.margin.top" || prop == "print.margin.bottom" ||
               prop == "print.margin.left" || prop == "print.margin.right") {
        // These are kept as given, without a check of their form, so code that reads them has to
        // cope with any text.
        props[prop] = value;
    } else {
        return "unknown property datawindow." + prop;
    }
    return {};
}

// describe asks for a default only when the property map has no entry. The empty results are real
// answers meaning "nothing set", whereas "!" marks a name without a default.
std::string dataWindowDefault(const std::string& prop)
{
    if (prop == "print.preview" || prop == "print.preview.rulers" || prop == "print.collate") return "no";
    if (prop == "print.preview.zoom") return "100";
    if (prop == "print.copies") return "1";
    if (prop == "print.page.rangeinclude" || prop == "print.orientation") return "0";
    if (prop == "print.filename" || prop == "print.page.range" || prop == "print.documentname" || prop == "printer") return "";
    return "!";
}

// One Modify item: object path, property path, value; or a destroy.
struct ModifyItem {
    // When set, only object is filled in; property and value stay empty.
    bool destroy = false;
    std::string object;   // lower case: "datawindow", a column, text or compute name, or "#n"
    std::string property; // lower case, dotted
    std::string value;
};

// Reads a value: quoted with ' or " (~ escapes: ~t tab, ~n, ~r, ~~, ~" ~'), or a bare word.
bool readValue(std::string_view s, std::size_t& i, std::string& out)
{
    // i moves past the value, including its closing quote, so the caller can go on with the next
    // item. The result is false only for a quote that is never closed.
    out.clear();
    if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
        char q = s[i++];
        while (i < s.size() && s[i] != q) {
            // An escaped character is copied without being compared to the quote, so ~" can stand
            // inside a "..." value. A letter other than t, n or r loses its tilde and stands for
            // itself. A tilde at the very end of the input is taken literally, and the value then
            // counts as unterminated.
            if (s[i] == '~' && i + 1 < s.size()) {
                char e = s[i + 1];
                out += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
                i += 2;
                continue;
            }
            out += s[i++];
        }
        if (i >= s.size()) return false;  // unterminated
        ++i;
        return true;
    }
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) out += s[i++];
    // A bare word ends at the first blank and may contain '=' or quotes further in. It may also be
    // empty: "a.tag=" at the end of the string sets an empty value.
    return true;
}

// std::isspace is undefined for negative values, so the characters are cast to unsigned char here
// and in the other scanners; text with bytes above 127 needs this.
void skipBlanks(std::string_view s, std::size_t& i)
{
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
}

// Stops at '=' as well as at a blank, so "a.width=20" yields "a.width" and leaves i on the '='. At
// a leading '=' it returns an empty word without moving i; parseModify then reports an error, so
// its loop cannot get stuck.
std::string readWord(std::string_view s, std::size_t& i)
{
    std::string w;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '=') w += s[i++];
    return w;
}

// Splits the whole string before modify applies anything, so a syntax error near the end leaves
// the object unchanged. For example, "destroy t_1 a.width = 200" gives a destroy of t_1 and the
// assignment (a, width, 200).
std::optional<std::vector<ModifyItem>> parseModify(std::string_view s, std::string& error)
{
    std::vector<ModifyItem> items;
    std::size_t i = 0;
    for (;;) {
        skipBlanks(s, i);
        if (i >= s.size()) break;
        std::string word = readWord(s, i);
        ModifyItem item;
        if (iequals(word, "destroy")) {
            skipBlanks(s, i);
            std::string name = readWord(s, i);
            // The word "column" is optional, so "destroy column a" and "destroy a" give the same
            // item. With nothing after "column" the name is empty and the item is refused.
            if (iequals(name, "column")) {
                skipBlanks(s, i);
                name = readWord(s, i);
            }
            if (name.empty()) {
                error = "destroy without an object name";
                return std::nullopt;
            }
            item.destroy = true;
            item.object = lower(name);
            items.push_back(std::move(item));
            continue;
        }
        // The split is at the first dot, so the property may have dots of its own:
        // "a.background.color" is object "a" and property "background.color". A dot at either end
        // would leave one half empty and is refused.
        auto dot = word.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == word.size()) {
            error = "expected object.property=value at \"" + word + "\"";
            return std::nullopt;
        }
        item.object = lower(word.substr(0, dot));
        item.property = lower(word.substr(dot + 1));
        // Blanks are allowed on both sides of the '='.
        skipBlanks(s, i);
        if (i >= s.size() || s[i] != '=') {
            error = "missing = after " + word;
            return std::nullopt;
        }
        ++i;
        skipBlanks(s, i);
        if (!readValue(s, i, item.value)) {
            error = "unterminated quoted value for " + word;
            return std::nullopt;
        }
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

// Answers one line per blank-separated property, in the order asked. A property that cannot be
// answered still gets its line, so the caller can match answers to questions by position, as long
// as no answer contains a newline itself.
std::string DataStore::describe(std::string_view properties) const
{
    std::string out;
    std::size_t i = 0;
    bool first = true;
    for (;;) {
        skipBlanks(properties, i);
        if (i >= properties.size()) break;
        // Reads up to the next blank rather than with readWord, so an '=' stays part of the word.
        std::string word;
        while (i < properties.size() && !std::isspace(static_cast<unsigned char>(properties[i]))) word += properties[i++];
        if (!first) out += '\n';
        first = false;
        if (!object_) {
            out += "!";
            continue;
        }
        std::string w = lower(word);
        auto dot = w.find('.');
        if (dot == std::string::npos) {
            out += "!";
            continue;
        }
        std::string obj = w.substr(0, dot), prop = w.substr(dot + 1);
        const DataObject& o = *object_;
        // "datawindow" is matched before the columns, so a column of that name cannot be reached
        // here. Facts taken from the object come first, then stored properties, then defaults. The
        // rows count as a single page: with 12 rows, firstrowonpage is 1 and lastrowonpage is 12,
        // and both are 0 without rows.
        if (obj == "datawindow") {
            if (prop == "column.count") out += std::to_string(o.columns.size());
            else if (prop == "table.select") out += o.select.empty() ? "?" : o.select;
            else if (prop == "table.updatetable") out += o.updateTable.empty() ? "?" : o.updateTable;
            else if (prop == "processing") out += "0";
            else if (prop == "type" || prop == "style") out += presentationName(o.style);
            else if (prop == "firstrowonpage" || prop == "lastrowonpage") out += rowCount() ? (prop[0] == 'f' ? "1" : std::to_string(rowCount())) : "0";
            else if (auto it = o.props.find(prop); it != o.props.end()) out += it->second;
            else out += dataWindowDefault(prop);
            continue;
        }
        // Names are looked up among columns, then computes, then texts, and the first match wins.
        // modify uses the same order for assignments, so both reach the same object.
        int idx = resolve(obj);
        if (idx >= 0) {
            const ColumnDef& c = o.columns[static_cast<std::size_t>(idx)];
            const EditStyle& e = c.edit;
            // Properties of another edit style answer "?", except values, which answers an empty
            // text. A destroyed column still answers its data properties such as name or coltype;
            // only the layout ones, tested last, become "!".
            if (prop == "name") out += c.name;
            else if (prop == "coltype") out += c.type.describe();
            else if (prop == "type") out += "column";
            else if (prop == "id") out += std::to_string(idx + 1);
            else if (prop == "dbname") out += c.db.empty() ? "?" : c.db;
            else if (prop == "key") out += c.key ? "yes" : "no";
            else if (prop == "update") out += c.updatable ? "yes" : "no";
            else if (prop == "initial") out += c.initial ? *c.initial : "?";
            else if (prop == "validation") out += c.validation.empty() ? "?" : c.validation;
            else if (prop == "validationmsg") out += c.validationMessage.empty() ? "?" : c.validationMessage;
            else if (prop == "tabsequence") out += std::to_string(c.tabOrder);
            else if (prop == "edit.style") out += editStyleName(e.kind);
            else if (prop == "edit.limit") out += std::to_string(e.limit);
            else if (prop == "values") out += e.kind == EditStyleKind::ValueList || e.kind == EditStyleKind::RadioButtons ? valuesText(e) : "";
            else if (prop == "checkbox.on") out += e.kind == EditStyleKind::CheckBox ? e.on : "?";
            else if (prop == "checkbox.off") out += e.kind == EditStyleKind::CheckBox ? e.off : "?";
            else if (prop == "dddw.name") out += e.kind == EditStyleKind::DropDown ? e.ddObject : "?";
            else if (prop == "dddw.datacolumn") out += e.kind == EditStyleKind::DropDown ? e.ddData : "?";
            else if (prop == "dddw.displaycolumn") out += e.kind == EditStyleKind::DropDown ? e.ddDisplay : "?";
            else if (prop == "dddw.percentwidth") out += e.kind == EditStyleKind::DropDown ? std::to_string(e.ddWidthPercent) : "?";
            else if (prop == "editmask.mask") out += e.kind == EditStyleKind::EditMask ? e.mask : "?";
            else if (!c.displayed) out += "!";
            else out += describeLayout(c.props, prop);
            continue;
        }
        if (const ComputeDef* c = o.compute(obj)) {
            if (prop == "name") out += c->name;
            else if (prop == "type") out += "compute";
            else if (prop == "expression") out += c->expression;
            else if (prop == "coltype") out += c->type.describe();
            else out += describeLayout(c->props, prop);
            continue;
        }
        if (const TextDef* t = o.text(obj)) {
            if (prop == "name") out += t->name;
            else if (prop == "type") out += "text";
            else if (prop == "text") out += t->text;
            else out += describeLayout(t->props, prop);
            continue;
        }
        out += "!";
    }
    return out;
}

// Applies the items in order and stops at the first one refused, returning its error text. Items
// before it stay applied: in "a.width=200 a.width=abc" the width ends up 200. An empty result
// means that every item was applied.
std::string DataStore::modify(std::string_view text)
{
    if (!object_) return "no data object";
    std::string error;
    auto items = parseModify(text, error);
    if (!items) return error;
    for (const auto& it : *items) {
        DataObject& o = ownObject();
        // A malformed expression is refused here, not found out row by row.
        auto compiles = [&](std::string_view expression) -> std::string {
            // An empty expression passes without being compiled, so an empty value can clear a
            // rule or a property.
            std::string err;
            if (!expression.empty() && !compileExpression(expression, expressionColumns(), err))
                return it.object + "." + it.property + ": " + err;
            return {};
        };
        auto compilesProperty = [&]() -> std::string {
            // Of the layout properties only these four are compiled, as they may carry an
            // expression, possibly behind a default and a tab; a value such as font.face is plain
            // text.
            const std::string& p = it.property;
            if (p == "visible" || p == "protect" || p == "color" || p == "background.color")
                return compiles(propertyExpression(it.value));
            return {};
        };
        if (it.destroy) {
            int idx = resolve(it.object);
            if (idx >= 0) {
                // A destroyed column is only marked as not displayed. Its entry stays in the
                // vector because column indexes also address the values of each row; erasing it
                // would shift all later columns against their data.
                o.columns[static_cast<std::size_t>(idx)].displayed = false;
                continue;
            }
            // Works on both texts and computes, as both have a name. erase invalidates the
            // iterator, so the lambda returns at once and removes at most one object.
            auto eraseNamed = [&](auto& vec) {
                for (auto p = vec.begin(); p != vec.end(); ++p)
                    if (iequals(p->name, it.object)) {
                        vec.erase(p);
                        return true;
                    }
                return false;
            };
            // Computes are searched only when no text had the name, so one destroy removes one
            // object.
            if (eraseNamed(o.texts) || eraseNamed(o.computes)) continue;
            return "no object " + it.object;
        }
        if (it.object == "datawindow") {
            if (auto e = setDataWindowProp(o.props, it.property, it.value); !e.empty()) return e;
            continue;
        }
        int idx = resolve(it.object);
        if (idx >= 0) {
            ColumnDef& c = o.columns[static_cast<std::size_t>(idx)];
            EditStyle& e = c.edit;
            const std::string& p = it.property;
            const std::string& v = it.value;
            if (p == "edit.limit") {
                auto n = wholeNumber(v);
                if (!n || *n < 0) return "edit.limit must be a whole number";
                e.limit = static_cast<int>(*n);
            } else if (p == "values") {
                // Assigning values turns the column into a value list whatever its style was,
                // except for radio buttons, which take the new values and keep their style.
                if (e.kind != EditStyleKind::RadioButtons) e.kind = EditStyleKind::ValueList;
                e.values = parseValues(v);
            } else if (p == "tabsequence") {
                auto n = wholeNumber(v);
                // Zero is valid and has a meaning of its own: isProtected treats a column with tab
                // order 0 as protected.
                if (!n || *n < 0) return "tabsequence must be a whole number";
                c.tabOrder = static_cast<int>(*n);
            } else if (p == "validation") {
                // Compiled before it is stored, so a malformed rule leaves the old one in force.
                // An empty text removes the rule, after which validate checks only the type.
                if (auto err = compiles(v); !err.empty()) return err;
                c.validation = v;
            } else if (p == "validationmsg") {
                c.validationMessage = v;
            } else if (p == "initial") {
                c.initial = v;
            } else if (p == "checkbox.on" && e.kind == EditStyleKind::CheckBox) {
                // The style is part of the condition: on a column of another style the chain goes
                // on to the last branch and answers "cannot modify".
                e.on = v;
            } else if (p == "checkbox.off" && e.kind == EditStyleKind::CheckBox) {
                e.off = v;
            } else if (p == "editmask.mask" && e.kind == EditStyleKind::EditMask) {
                e.mask = v;
            } else if (p == "dddw.percentwidth" && e.kind == EditStyleKind::DropDown) {
                auto n = wholeNumber(v);
                if (!n || *n <= 0) return "dddw.percentwidth must be a positive number";
                e.ddWidthPercent = static_cast<int>(*n);
            } else if (isLayout(p) && c.displayed) {
                // Both checks come before the assignment, so a refused value does not replace the
                // current one. A destroyed column does not get here, as the branch requires it to
                // be displayed.
                if (auto err = checkLayout(p, v); !err.empty()) return err;
                if (auto err = compilesProperty(); !err.empty()) return err;
                c.props[p] = v;
            } else {
                return "cannot modify " + it.object + "." + p;
            }
            continue;
        }
        // Shared by computes and texts, with the same checks as for columns. It returns an error
        // text, or an empty one once the value is stored.
        auto setLayout = [&](PropertyMap& props) -> std::string {
            if (!isLayout(it.property)) return "cannot modify " + it.object + "." + it.property;
            if (auto err = checkLayout(it.property, it.value); !err.empty()) return err;
            if (auto err = compilesProperty(); !err.empty()) return err;
            props[it.property] = it.value;
            return {};
        };
        // The lookup hands back a pointer to const, although o itself is a modifiable reference;
        // the cast lets the found entry be changed in place.
        if (auto* c = const_cast<ComputeDef*>(o.compute(it.object))) {
            if (it.property == "expression") {
                // compiles() lets an empty text through, which suits a cleared rule. A compute
                // needs an expression, so a single blank is passed instead and the compiler gets
                // to judge it.
                if (auto err = compiles(it.value.empty() ? std::string_view(" ") : std::string_view(it.value)); !err.empty()) return err;
                c->expression = it.value;
            } else if (auto err = setLayout(c->props); !err.empty()) return err;
            continue;
        }
        if (auto* t = const_cast<TextDef*>(o.text(it.object))) {
            if (it.property == "text") t->text = it.value;
            else if (auto err = setLayout(t->props); !err.empty()) return err;
            continue;
        }
        return "no object " + it.object;
    }
    return {};
}

// A protect, visible or colour property: a number, or "default<TAB>expression",
// or an expression alone. Evaluated on `row` (null = no row: the default).
Value DataStore::evalProperty(const std::string& prop, const Row* row, long number) const
{
    std::string_view p = detail::trim(prop);
    // A plain number needs no row and no compilation, so "0" or "1" gives the same answer for
    // every row.
    if (auto n = wholeNumber(p)) return Value(*n);
    std::string_view dflt, expr = p;
    // With "0<TAB>a > 5", "0" is the default and "a > 5" the expression. Without a tab the whole
    // text is the expression and the default stays empty.
    if (auto tab = p.find('\t'); tab != std::string_view::npos) {
        dflt = p.substr(0, tab);
        expr = p.substr(tab + 1);
    }
    if (row) {
        std::string err;
        // When the expression does not compile, control falls through to the default, and the
        // error text is dropped.
        if (auto e = compiled(std::string(expr), err)) return e->evaluate(detail::RowContext(*row, number, rowCount(), std::nullopt, &buffers_->primary));
    }
    // An empty default, or one that is not a whole number, gives an empty Value.
    auto n = wholeNumber(dflt);
    return n ? Value(*n) : Value();
}

// The tests run from general to specific: an unknown column and one with tab order 0 are protected
// on every row, whatever the protect property says. Without that property the column is open;
// otherwise it is evaluated for this row, or falls back to its default when the row does not
// exist.
bool DataStore::isProtected(long row, ColRef col) const
{
    int idx = resolve(col);
    if (idx < 0) return true;
    const auto& c = object_->columns[static_cast<std::size_t>(idx)];
    if (c.tabOrder == 0) return true;
    auto it = c.props.find("protect");
    if (it == c.props.end()) return false;
    return evalProperty(it->second, rowAt(Buffer::Primary, row), row).isTrue();
}

bool DataStore::isVisible(ColRef col, long row) const
{
    int idx = resolve(col);
    if (idx < 0) {
        // Computes and texts can only be found by name; a column reference by number that does not
        // resolve is simply not visible.
        if (!object_ || !col.byName()) return false;
        const PropertyMap* props = nullptr;
        if (const auto* c = object_->compute(col.name())) props = &c->props;
        else if (const auto* t = object_->text(col.name())) props = &t->props;
        if (!props) return false;
        auto it = props->find("visible");
        return it == props->end() || evalProperty(it->second, rowAt(Buffer::Primary, row), row).isTrue();
    }
    const auto& c = object_->columns[static_cast<std::size_t>(idx)];
    // A destroyed column stays hidden even when its visible property is 1.
    if (!c.displayed) return false;
    auto it = c.props.find("visible");
    return it == c.props.end() || evalProperty(it->second, rowAt(Buffer::Primary, row), row).isTrue();
}

// Unlike describe, this gives the evaluated value for a row and not the stored text. An unknown
// object and a property that was never set both give an empty Value; the defaults of layoutDefault
// are not applied, so the caller has to choose its own.
Value DataStore::evaluateProperty(std::string_view object, std::string_view property, long row) const
{
    if (!object_) return Value();
    const PropertyMap* props = nullptr;
    if (int idx = resolve(object); idx >= 0) props = &object_->columns[static_cast<std::size_t>(idx)].props;
    else if (const auto* c = object_->compute(object)) props = &c->props;
    else if (const auto* t = object_->text(object)) props = &t->props;
    if (!props) return Value();
    auto it = props->find(lower(property));
    if (it == props->end()) return Value();
    return evalProperty(it->second, rowAt(Buffer::Primary, row), row);
}

// Tests an entered text before it becomes the column's value. Both the type and the rule must
// accept it. message may be null and is written only on failure, though not when the row or column
// does not exist.
bool DataStore::validate(long row, ColRef col, const std::string& text, std::string* message) const
{
    int idx = resolve(col);
    const Row* r = rowAt(Buffer::Primary, row);
    if (idx < 0 || !r) return false;
    const auto& c = object_->columns[static_cast<std::size_t>(idx)];
    // A text the column's type cannot take fails too; the column's own rule,
    // when it also fails, gives its message.
    std::string why;
    // The outcome is kept rather than returned at once, because the rule has to run first: if it
    // fails too, its message takes precedence over why.
    const bool typeOk = c.type.accept(Value(text), &why).has_value();
    if (c.validation.empty()) {
        if (!typeOk && message) *message = why;
        return typeOk;
    }
    // The rule sees the entered value in its own column and as GetText().
    Row probe = r->clone();
    // The text is converted and put into a copy, so the rule can compare the new value with the
    // row's other columns while the stored row stays unchanged.
    probe.values[static_cast<std::size_t>(idx)] = c.type.convert(Value(text));
    std::string err;
    auto e = compiled(c.validation, err);
    // A rule that does not compile counts as failed, so the entry is refused.
    bool ok = e && e->evaluate(detail::RowContext(probe, row, rowCount(), text)).isTrue();
    if (ok && !typeOk) {
        if (message) *message = why;
        return false;
    }
    if (!ok && message) {
        // Without a message of its own, the rule reports the refused text, as in "Item 'abc' does
        // not pass validation test."; if the rule did not compile, the compiler's error is given
        // instead.
        if (c.validationMessage.empty()) {
            *message = e ? "Item '" + text + "' does not pass validation test." : err;
        } else if (c.messageIsExpression) {
            // The message is evaluated like the rule: on the entered value, gettext() the typed text.
            std::string merr;
            // If the message expression does not compile, its error text becomes the message, so
            // the user still gets a reason.
            auto m = compiled(c.validationMessage, merr);
            *message = m ? m->evaluate(detail::RowContext(probe, row, rowCount(), text)).str() : merr;
        } else {
            *message = c.validationMessage;
        }
    }
    return ok;
}

} // namespace tovu::dw
