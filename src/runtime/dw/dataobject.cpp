/*
 * Reads data object definitions from XML, checks them, writes them back as XML, and converts or
 * checks values by column type. parseDataObjects() loads the document and passes each <dataobject>
 * node to parseOne(), which reads the children first and applies the rules between them
 * afterwards. Problems go through one shared Reporter, and a single problem is enough to drop the
 * object concerned. The SELECT check relies on prepared(), which turns the named arguments into
 * placeholders, and toXml() takes the way back using the same element and attribute names.
 */
#include "runtime/dw/dataobject.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>

#include <pugixml.hpp>

#include "runtime/dw/expression_seam.h"
#include "runtime/dw/form_layout.h"
#include "runtime/dw/print_layout_xml.h"
#include "runtime/text/gbk.h"

namespace tovu::dw {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which the bytes of UTF-8
    // text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The result points into the caller's text, so it must not outlive that text.
std::string_view trimView(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be a number: " 12 " gives 12, while "12a", "+5", empty text and a
// value too large for int give nothing.
std::optional<int> parseInt(std::string_view s)
{
    s = trimView(s);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Layout and display attributes a column, computed field or text may carry.
constexpr std::string_view kLayoutProps[] = {
    "x", "y", "width", "height", "visible", "protect", "color", "background.color", "band",
    "alignment", "font.face", "font.height", "font.weight", "format", "border", "tag", "tooltip.tip", "span"};

// The comparison is exact, so the name must already be in lower case, as takeLayout() passes it.
bool isLayoutProp(std::string_view name)
{
    return std::find(std::begin(kLayoutProps), std::end(kLayoutProps), name) != std::end(kLayoutProps);
}

// Formats a problem as "source: object: field: problem" and appends it to the caller's list.
// `failed` tells parseOne() whether the current object had a problem; the list itself cannot,
// since it also holds those of earlier objects.
struct Reporter {
    std::string_view source;
    std::vector<std::string>& errors;
    std::string object;
    bool failed = false;
    void operator()(std::string_view field, std::string_view problem)
    {
        std::string msg(source);
        msg += ": ";
        msg += object.empty() ? std::string("(unnamed)") : object;
        msg += ": ";
        msg += field;
        msg += ": ";
        msg += problem;
        errors.push_back(std::move(msg));
        failed = true;
    }
};

// A missing attribute gives the default silently. Any other word than the six accepted ones is
// reported and gives the default too, so parsing can go on.
bool parseBool(const pugi::xml_attribute& a, bool dflt, Reporter& err, std::string_view field)
{
    if (!a) return dflt;
    std::string v = lower(a.value());
    if (v == "yes" || v == "true" || v == "1") return true;
    if (v == "no" || v == "false" || v == "0") return false;
    err(field, "expected yes or no, found \"" + std::string(a.value()) + "\"");
    return dflt;
}

// Copies the layout attributes of a node into `props` under lower-case names. `own` lists the
// attributes the caller reads itself; whatever is neither there nor a layout attribute is
// reported, which catches misspelt names.
void takeLayout(const pugi::xml_node& node, PropertyMap& props, Reporter& err, std::string_view what,
                std::initializer_list<std::string_view> own)
{
    for (const auto& a : node.attributes()) {
        std::string n = lower(a.name());
        if (std::find(own.begin(), own.end(), n) != own.end()) continue;
        if (!isLayoutProp(n)) {
            err(std::string(what) + "." + a.name(), "unknown attribute");
            continue;
        }
        props[n] = a.value();
    }
}

// A letter or underscore, then letters, digits or underscores. A dot is refused, so "orders.id" is
// not a name although "id" is.
bool validName(std::string_view n)
{
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Reads the edit style from the child elements of a column. Without any child the default
// EditStyle stands. After a bad value it keeps reading, so that further problems in the same
// column are reported as well.
EditStyle parseEdit(const pugi::xml_node& col, Reporter& err, const std::string& field)
{
    EditStyle e;
    // Counts the style elements met. A later one overwrites `kind`, and having more than one is
    // reported once after the loop.
    int styles = 0;
    for (const auto& child : col.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string tag = child.name();
        if (tag == "edit") {
            ++styles;
            e.kind = EditStyleKind::Edit;
            for (const auto& a : child.attributes()) {
                std::string n = a.name();
                if (n == "limit") {
                    auto v = parseInt(a.value());
                    if (!v || *v < 0) err(field + ".edit.limit", "not a whole number");
                    else e.limit = *v;
                } else if (n == "multiline") {
                    e.multiline = parseBool(a, false, err, field + ".edit.multiline");
                } else {
                    err(field + ".edit." + n, "unknown attribute");
                }
            }
        } else if (tag == "valuelist" || tag == "radiobuttons") {
            ++styles;
            e.kind = tag == "valuelist" ? EditStyleKind::ValueList : EditStyleKind::RadioButtons;
            for (const auto& item : child.children("item")) {
                // The item is stored even without a code; the reported problem already keeps the
                // whole object from being returned.
                if (!item.attribute("code")) err(field + "." + tag, "item without code");
                e.values.push_back({item.attribute("display").value(), item.attribute("code").value()});
            }
            if (e.values.empty()) err(field + "." + tag, "no items");
            if (auto a = child.attribute("columns"); a && tag == "radiobuttons") {
                auto v = parseInt(a.value());
                if (!v || *v < 1) err(field + ".radiobuttons.columns", "not a whole number above 0");
                else e.radioColumns = *v;
            }
        } else if (tag == "checkbox") {
            ++styles;
            e.kind = EditStyleKind::CheckBox;
            if (!child.attribute("on") || !child.attribute("off")) err(field + ".checkbox", "needs on and off");
            e.on = child.attribute("on").value();
            e.off = child.attribute("off").value();
            e.checkText = child.attribute("text").value();
        } else if (tag == "dropdown") {
            ++styles;
            e.kind = EditStyleKind::DropDown;
            e.ddObject = child.attribute("object").value();
            e.ddData = child.attribute("data").value();
            e.ddDisplay = child.attribute("display").value();
            // Must come before the check below and before the object is used: a drop-down that
            // names no display column shows its data column.
            if (e.ddDisplay.empty()) e.ddDisplay = e.ddData;
            if (e.ddObject.empty() || e.ddData.empty()) err(field + ".dropdown", "needs object and data");
            if (auto a = child.attribute("width")) {
                auto v = parseInt(a.value());
                if (!v || *v <= 0) err(field + ".dropdown.width", "not a positive percentage");
                else e.ddWidthPercent = *v;
            }
        } else if (tag == "editmask") {
            ++styles;
            e.kind = EditStyleKind::EditMask;
            e.mask = child.attribute("mask").value();
            if (e.mask.empty()) err(field + ".editmask", "empty mask");
        } else {
            err(field + "." + tag, "unknown element");
        }
    }
    if (styles > 1) err(field, "more than one edit style");
    return e;
}

// Builds one object from its node, or returns null when anything was reported. It does not stop at
// the first problem, so a single load lists as many as can be found.
std::shared_ptr<DataObject> parseOne(const pugi::xml_node& node, Reporter& err)
{
    auto obj = std::make_shared<DataObject>();
    obj->name = node.attribute("name").value();
    // The Reporter is shared by all objects of a document. Its name and flag are set here before
    // the first check, or a problem of the previous object would reject this one.
    err.object = obj->name;
    err.failed = false;
    if (!validName(obj->name)) err("name", "missing or not a name");
    if (auto a = node.attribute("style")) {
        auto p = parsePresentation(a.value());
        if (!p) err("style", "expected grid, tabular, freeform or print");
        else obj->style = *p;
    }
    for (const auto& a : node.attributes()) {
        std::string n = a.name();
        if (n != "name" && n != "style") err(n, "unknown attribute");
    }

    std::vector<std::string> names;  // every object name, to find duplicates
    // Columns, computes and texts go through this one list, so a column "total" and a text "Total"
    // clash. An invalid name is reported but not recorded, so two missing names are not also
    // called duplicates.
    auto addName = [&](const std::string& n, std::string_view what) {
        if (!validName(n)) {
            err(what, "missing or invalid name \"" + n + "\"");
            return;
        }
        for (const auto& m : names)
            if (iequals(m, n)) {
                err(n, "name used twice");
                return;
            }
        names.push_back(n);
    };

    std::shared_ptr<PrintLayout> layout;  // bound to the object once it is read whole
    const pugi::xml_node* rowsNode = nullptr;
    // Rows can only be read once every column is known, so the node is kept until after the loop.
    // The copy is needed because `child` ends with each pass; a pugixml node is a light handle, so
    // the rows themselves are not duplicated.
    pugi::xml_node rowsCopy;
    for (const auto& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string tag = child.name();
        if (tag == "argument") {
            ArgumentDef a;
            a.name = child.attribute("name").value();
            if (!validName(a.name)) err("argument", "missing or invalid name");
            // The default applies to a missing attribute only. A type="" reaches
            // ColumnType::parse() as empty text and is reported.
            std::string t = child.attribute("type").as_string("string");
            auto ct = ColumnType::parse(t);
            if (!ct) err("argument " + a.name, "unknown type \"" + t + "\"");
            else a.type = *ct;
            obj->arguments.push_back(a);
        } else if (tag == "select") {
            obj->select = std::string(trimView(child.text().get()));
            if (obj->select.empty()) err("select", "empty");
        } else if (tag == "update") {
            obj->updateTable = child.attribute("table").value();
            if (!validName(obj->updateTable)) err("update.table", "missing or not a table name");
            obj->keyInPlace = parseBool(child.attribute("keyinplace"), false, err, "update.keyinplace");
            // A missing attribute counts as "modified", which leaves updateWhere at the value the
            // object was created with.
            const std::string where = child.attribute("where").as_string("modified");
            if (where == "key") obj->updateWhere = UpdateWhere::Key;
            else if (where == "updatable") obj->updateWhere = UpdateWhere::KeyAndUpdatable;
            else if (where != "modified") err("update.where", "\"" + where + "\" is none of key, modified, updatable");
        } else if (tag == "column") {
            ColumnDef c;
            c.name = child.attribute("name").value();
            addName(c.name, "column");
            std::string field = "column " + c.name;
            c.db = child.attribute("db").value();
            std::string t = child.attribute("type").value();
            auto ct = ColumnType::parse(t);
            // Unlike arguments and computes, a column has no default type: a missing attribute
            // gives empty text, which parse() refuses.
            if (!ct) err(field + ".type", "missing or unknown type \"" + t + "\"");
            else c.type = *ct;
            c.key = parseBool(child.attribute("key"), false, err, field + ".key");
            c.updatable = parseBool(child.attribute("update"), false, err, field + ".update");
            // Keeps a missing initial value apart from an empty one: initial="" is stored as empty
            // text, no attribute as no value.
            if (auto a = child.attribute("initial")) c.initial = a.value();
            c.validation = child.attribute("validation").value();
            c.validationMessage = child.attribute("message").value();
            // The message is either fixed text or an expression, held in the same field and told
            // apart by messageIsExpression, so giving both is an error.
            if (auto a = child.attribute("message.expression")) {
                if (child.attribute("message")) err(field + ".message", "given both as text and as expression");
                c.validationMessage = a.value();
                c.messageIsExpression = true;
            }
            if (auto a = child.attribute("tab")) {
                auto v = parseInt(a.value());
                if (!v || *v < 0) err(field + ".tab", "not a whole number");
                else c.tabOrder = *v;
            }
            // Every attribute read above must be in this list; one left out would be reported as
            // unknown wherever it is used.
            takeLayout(child, c.props, err, field,
                       {"name", "db", "type", "key", "update", "initial", "validation", "message", "message.expression", "tab"});
            c.edit = parseEdit(child, err, field);
            obj->columns.push_back(std::move(c));
        } else if (tag == "compute") {
            ComputeDef c;
            c.name = child.attribute("name").value();
            addName(c.name, "compute");
            c.expression = child.attribute("expression").value();
            if (c.expression.empty()) err("compute " + c.name + ".expression", "empty");
            std::string t = child.attribute("type").as_string("char(255)");
            auto ct = ColumnType::parse(t);
            if (!ct) err("compute " + c.name + ".type", "unknown type \"" + t + "\"");
            else c.type = *ct;
            takeLayout(child, c.props, err, "compute " + c.name, {"name", "expression", "type"});
            obj->computes.push_back(std::move(c));
        } else if (tag == "text") {
            TextDef t;
            t.name = child.attribute("name").value();
            addName(t.name, "text");
            t.text = child.attribute("text").value();
            takeLayout(child, t.props, err, "text " + t.name, {"name", "text"});
            obj->texts.push_back(std::move(t));
        } else if (tag == "print") {
            // Print settings are taken without checking their names. The "print." prefix keeps
            // them apart in props, and toXml() uses it to find them again.
            for (const auto& a : child.attributes()) obj->props["print." + lower(a.name())] = a.value();
        } else if (tag == "layout") {
            if (obj->layout) err("layout", "given twice");
            layout = parsePrintLayout(child, [&](const std::string& f, const std::string& p) { err(f, p); });
            obj->layout = layout;
        } else if (tag == "form") {
            if (obj->form) err("form", "given twice");
            obj->form = std::make_shared<FormNode>(
                parseForm(child, obj->texts, [&](const std::string& f, const std::string& p) { err(f, p); }));
        } else if (tag == "rows") {
            rowsCopy = child;
            rowsNode = &rowsCopy;
        } else {
            err(tag, "unknown element");
        }
    }

    // Cross-field rules.
    if (obj->columns.empty()) err("columns", "no column");
    // These rules run after all children are read, so the elements may come in any order in the
    // file; an <update> may follow the columns that depend on it.
    for (const auto& c : obj->columns) {
        std::string field = "column " + c.name;
        if (!obj->external() && c.db.empty()) err(field + ".db", "missing (the database column or expression)");
        if (c.updatable || c.key) {
            if (obj->updateTable.empty() && c.updatable) err(field + ".update", "no update table");
            // Checks the part after the last dot. "orders.id" gives "id" and passes; an expression
            // such as "sum(qty)" has no dot, is taken whole and fails on the bracket.
            if (!validName(c.updateColumn())) err(field + ".db", "an updated or key column must name a column");
        }
        if (c.initial) {
            bool ok = true;
            // An empty initial value is accepted for every type. Otherwise the text must parse as
            // the type of the column, so a bad default shows up at load time.
            if (!c.initial->empty()) switch (c.type.kind) {
                case ColumnKind::String: break;
                case ColumnKind::Long:
                case ColumnKind::Decimal: ok = Decimal::parse(*c.initial).has_value(); break;
                case ColumnKind::Date: ok = Date::parse(*c.initial).has_value(); break;
                case ColumnKind::DateTime: ok = DateTime::parse(*c.initial).has_value(); break;
                }
            if (!ok) err(field + ".initial", "not a " + c.type.describe());
        }
        // The comparison is of exact text, so an empty initial value is refused too unless the box
        // uses empty text for on or off.
        if (c.edit.kind == EditStyleKind::CheckBox && c.initial && *c.initial != c.edit.on && *c.initial != c.edit.off)
            err(field + ".initial", "neither the on nor the off value");
    }
    if (!obj->updateTable.empty()) {
        bool anyKey = std::any_of(obj->columns.begin(), obj->columns.end(), [](const ColumnDef& c) { return c.key; });
        if (!anyKey) err("update", "update table without key column");
    }
    if (obj->external() && !obj->updateTable.empty()) err("update", "an external object has no update table");
    // Every :name of the SELECT must be an argument, and the other way round.
    if (!obj->external()) {
        // argumentOrder holds, for each placeholder in turn, the index of its argument, or -1 for
        // a name that is not declared. Marking the indexes met finds the opposite case, an
        // argument the SELECT never uses.
        auto prepared = obj->prepared();
        std::vector<bool> used(obj->arguments.size(), false);
        for (int i : prepared.argumentOrder) {
            if (i < 0) err("select", "refers to an undeclared argument");
            else used[static_cast<std::size_t>(i)] = true;
        }
        for (std::size_t i = 0; i < used.size(); ++i)
            if (!used[i]) err("argument " + obj->arguments[i].name, "not used in the select");
    } else if (!obj->arguments.empty()) {
        err("argument", "an external object has no arguments");
    }
    if (obj->form) {
        if (obj->style != Presentation::Freeform) err("form", "only a freeform object has a form");
        checkForm(*obj, *obj->form, [&](const std::string& f, const std::string& p) { err(f, p); });
    }
    if (layout) checkPrintLayout(*obj, *layout, [&](const std::string& f, const std::string& p) { err(f, p); });
    checkExpressions(*obj, [&](const std::string& f, const std::string& p) { err(f, p); });
    if (rowsNode) {
        if (!obj->external()) err("rows", "only an external object holds rows");
        for (const auto& r : rowsNode->children("row")) {
            // Cells start as null, so a column without an attribute in this row stays null.
            // toXml() leaves null cells out to match.
            std::vector<Value> row(obj->columns.size());
            for (const auto& a : r.attributes()) {
                int idx = obj->columnIndex(a.name());
                // columnIndex() counts from 1 and uses 0 for "not found", hence the idx - 1 for
                // the vectors below.
                if (idx == 0) {
                    err(std::string("rows.") + a.name(), "no such column");
                    continue;
                }
                // The attribute is text and is converted to the column's type. In a number column,
                // blank text becomes null; in a string column it stays empty text.
                row[static_cast<std::size_t>(idx - 1)] = obj->columns[static_cast<std::size_t>(idx - 1)].type.convert(Value(a.value()));
            }
            obj->rows.push_back(std::move(row));
        }
    }
    return err.failed ? nullptr : obj;
}

} // namespace

// Reads a type name, ignoring case and outer spaces. "char(20)" gives String with size 20,
// "varchar" gives String with size 0, and "number" gives Decimal with 2 places. For Decimal, size
// is the number of places, not of digits.
std::optional<ColumnType> ColumnType::parse(std::string_view text)
{
    std::string t = lower(trimView(text));
    auto sized = [&](std::string_view prefix) -> std::optional<int> {
        // rfind() with position 0 is a starts-with test. "varchar(8)" therefore does not match
        // "char", whatever the order of the calls below.
        if (t.rfind(prefix, 0) != 0) return std::nullopt;
        std::string_view rest = std::string_view(t).substr(prefix.size());
        if (rest.empty()) return 0;
        // The rest must be one bracketed number. "character" leaves "acter" and fails here, while
        // "char()" passes this line and fails in parseInt().
        if (rest.front() != '(' || rest.back() != ')') return std::nullopt;
        auto n = parseInt(rest.substr(1, rest.size() - 2));
        if (!n || *n < 0) return std::nullopt;
        return *n;
    };
    if (t == "long" || t == "int" || t == "integer" || t == "ulong") return ColumnType{ColumnKind::Long, 0};
    if (t == "date") return ColumnType{ColumnKind::Date, 0};
    if (t == "datetime" || t == "timestamp") return ColumnType{ColumnKind::DateTime, 0};
    if (t == "number" || t == "real") return ColumnType{ColumnKind::Decimal, 2};
    if (auto n = sized("char")) return ColumnType{ColumnKind::String, *n};
    if (auto n = sized("string")) return ColumnType{ColumnKind::String, *n};
    if (auto n = sized("varchar")) return ColumnType{ColumnKind::String, *n};
    // sized() returns 0 both for a bare "decimal" and for "decimal(0)". The text tells them apart:
    // the first means 2 places, the second none.
    if (auto n = sized("decimal")) return ColumnType{ColumnKind::Decimal, *n == 0 && t == "decimal" ? 2 : *n};
    return std::nullopt;
}

// The result can be read back by parse() with the same kind and size, which toXml() depends on.
// "number" comes back as "decimal(2)" and a bare "char" as "char(0)".
std::string ColumnType::describe() const
{
    switch (kind) {
    case ColumnKind::String: return "char(" + std::to_string(size) + ")";
    case ColumnKind::Long: return "long";
    case ColumnKind::Decimal: return "decimal(" + std::to_string(size) + ")";
    case ColumnKind::Date: return "date";
    case ColumnKind::DateTime: return "datetime";
    }
    return "?";
}

ValueType ColumnType::valueType() const
{
    switch (kind) {
    case ColumnKind::String: return ValueType::String;
    case ColumnKind::Long: return ValueType::Long;
    case ColumnKind::Decimal: return ValueType::Decimal;
    case ColumnKind::Date: return ValueType::Date;
    case ColumnKind::DateTime: return ValueType::DateTime;
    }
    return ValueType::String;
}

// Null and values already of the right type pass unchanged. Blank text becomes null for the number
// kinds; the rest is left to convertTo(). Neither the range nor the number of places is checked
// here, which is the part of accept().
Value ColumnType::convert(const Value& v) const
{
    if (v.isNull()) return v;
    ValueType want = valueType();
    if (v.type() == want) return v;
    if (kind == ColumnKind::Decimal && v.isString()) {
        // Empty text in a number column is null, not 0.
        if (trimView(v.asString()).empty()) return Value();
    }
    if ((kind == ColumnKind::Long) && v.isString() && trimView(v.asString()).empty()) return Value();
    return v.convertTo(want);
}

// Judges a Long in a long column and a Decimal in a decimal column. Any other pairing is reported
// as fitting, so the value must be converted first, as accept() does.
bool ColumnType::withinColumn(const Value& v) const
{
    if (kind == ColumnKind::Long && v.type() == ValueType::Long) return v.asLong() >= kMinLong && v.asLong() <= kMaxLong;
    if (kind == ColumnKind::Decimal && v.type() == ValueType::Decimal) {
        // A figure with places is kept by SQLite as a binary fraction, exact
        // to the cent up to 15 digits; whole figures are kept as integers.
        const Decimal d = size < Decimal::kScale ? v.asDecimal().rounded(size) : v.asDecimal();
        // Tests the figure as rounded to the column's places, since that is what gets stored. A
        // whole figure passes at any magnitude; one with places must lie strictly between the two
        // limits.
        return d.cents() % Decimal::kOne == 0 || (d.cents() < kMaxFractionCents && d.cents() > -kMaxFractionCents);
    }
    return true;
}

// The strict counterpart of convert(), for input that has to be right. Returns the value to store,
// or nothing with the reason in `why` if the caller gave one. Text for a string column is only
// converted; its length and characters are the subject of storableTextProblem().
std::optional<Value> ColumnType::accept(const Value& v, std::string* why) const
{
    if (v.isNull() || kind == ColumnKind::String) return convert(v);
    // Clearing a field means null for dates as well as numbers. convert() covers only the number
    // kinds, so this has to come before it.
    if (v.isString() && trimView(v.asString()).empty()) return Value();
    Value out = convert(v);
    if (kind == ColumnKind::Long || kind == ColumnKind::Decimal) {
        // Text must be a number: the conversion's "not a number is 0" is for
        // scripts, not for what a clerk types or a file holds.
        bool number = v.isNumber() || v.type() == ValueType::Boolean;
        if (v.isString()) {
            std::string_view t = trimView(v.asString());
            number = Decimal::parse(t).has_value();
            if (!number) {
                // Exponent forms ("1e5") are numbers too.
                char* end = nullptr;
                // std::strtod needs a terminated string, which a view does not promise, so the
                // text is copied.
                std::string copy(t);
                std::strtod(copy.c_str(), &end);
                // The whole text must be consumed and hold a digit. The letters refused next are
                // those of the other forms strtod accepts: "1e5" passes, while "0x1F", "inf" and
                // "nan" do not.
                number = end && *end == '\0' && !copy.empty() && copy.find_first_of("0123456789") != std::string::npos
                         && copy.find_first_of("xXnNiI") == std::string::npos;
            }
        }
        if (!number) {
            if (why) *why = "“" + v.str() + "”不是数字";
            return std::nullopt;
        }
        // The text is a number by now, so a null or a value outside the column's range is reported
        // as out of range rather than as not a number.
        if (out.isNull() || !withinColumn(out)) {
            if (why) *why = "数值“" + v.str() + "”超出范围";
            return std::nullopt;
        }
        // A decimal column holds the places it declares, as both databases store it.
        if (kind == ColumnKind::Decimal && size < Decimal::kScale) out = Value(out.asDecimal().rounded(size));
    } else if (out.isNull()) {
        // Only the date kinds get here. Null and blank input returned earlier, so a null result
        // means the value could not be read as a date.
        if (why) *why = "“" + v.str() + "”不是日期";
        return std::nullopt;
    }
    return out;
}

// Returns the first problem that keeps a text from being stored, or empty text if there is none.
// The encoding is checked first because the later tests take valid UTF-8 for granted. A size of 0
// means no length limit.
std::string storableTextProblem(std::string_view text, int size)
{
    if (!text::isUtf8(text)) return "内容不是有效的文字编码";
    // Would also be caught as a control character below; testing it first gives it a message of
    // its own.
    if (text.find('\0') != std::string_view::npos) return "内容含有空字符";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Tab, line feed and carriage return are allowed. Going byte by byte is enough, because
        // the bytes of a multi-byte UTF-8 character are all 0x80 or above.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return "内容含有控制字符";
    }
    if (!text::fitsGbk(text)) return "内容含有GBK不能表示的字符";
    if (size > 0 && text::len(text) > size) return "内容超过" + std::to_string(size) + "个字节";
    return {};
}

// The part after the last dot: "orders.id" and "dbo.orders.id" both give "id", and a plain "id"
// stays as it is.
std::string ColumnDef::updateColumn() const
{
    auto dot = db.rfind('.');
    return dot == std::string::npos ? db : db.substr(dot + 1);
}

// Returns the position of a column counted from 1, or 0 if there is none, ignoring case. The name
// index is built on first use and again when the number of columns has changed or a hit no longer
// matches its column.
int DataObject::columnIndex(std::string_view n) const
{
    // Hides the lower() of this file on purpose of reuse: it writes into a buffer the caller
    // keeps, and folds only A to Z, independent of the locale.
    auto lower = [](std::string_view s, std::string& out) {
        out.assign(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    };
    // Names are short: one buffer per thread saves an allocation per look-up.
    thread_local std::string key;
    lower(n, key);
    if (indexedColumns_ == columns.size()) {
        auto it = columnNames_.find(std::string_view(key));
        // A hit is checked against the column itself, so a renamed column is never answered.
        if (it == columnNames_.end()) return 0;
        const auto i = static_cast<std::size_t>(it->second - 1);
        // If the column at that position now has another name, control falls through to the
        // rebuild below.
        if (i < columns.size() && iequals(columns[i].name, n)) return it->second;
    }
    columnNames_.clear();
    std::string name;
    // Going from the last column to the first lets earlier ones overwrite later ones. With "id"
    // and "ID" at positions 1 and 2, the entry is first 2 and ends as 1.
    for (std::size_t i = columns.size(); i-- > 0;) {  // the first of equal names wins
        lower(columns[i].name, name);
        columnNames_[name] = static_cast<int>(i) + 1;
    }
    indexedColumns_ = columns.size();
    auto it = columnNames_.find(std::string_view(key));
    return it == columnNames_.end() ? 0 : it->second;
}

// The pointer goes into the `computes` vector, so adding or removing computes can leave it
// dangling. Null if there is no such name.
const ComputeDef* DataObject::compute(std::string_view n) const
{
    for (const auto& c : computes)
        if (iequals(c.name, n)) return &c;
    return nullptr;
}

// Like compute(), returns null for an unknown name and otherwise a pointer that lasts only while
// `texts` is not changed.
const TextDef* DataObject::text(std::string_view n) const
{
    for (const auto& t : texts)
        if (iequals(t.name, n)) return &t;
    return nullptr;
}

// Replaces each :name in the SELECT by "?" and records which argument belongs there. With
// arguments a and b, "x = :b and y = :a and z = :b" becomes "x = ? and y = ? and z = ?" with the
// order 1, 0, 1. Values must be bound in that order, a repeated name once for each use.
DataObject::Prepared DataObject::prepared() const
{
    Prepared p;
    p.sql.reserve(select.size());
    const std::string& s = select;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\'' || c == '"') {  // copy a quoted literal or identifier whole
            std::size_t j = i + 1;
            while (j < s.size()) {
                if (s[j] == c) {
                    // A doubled quote is part of the literal, not its end: 'it''s :x' is copied in
                    // one piece, and the :x inside is no argument.
                    if (j + 1 < s.size() && s[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // Without a closing quote j stops at the end of the text; append() then takes what is
            // left and the outer loop ends.
            p.sql.append(s, i, j - i + 1);
            i = j;
            continue;
        }
        // A colon starts an argument only before a letter or underscore and not after another
        // colon. Both colons of "a::date" are thus copied, and so is the one in "10:30".
        if (c == ':' && i + 1 < s.size() && (std::isalpha(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '_') &&
            !(i > 0 && s[i - 1] == ':')) {
            std::size_t j = i + 1;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
            std::string_view n(s.data() + i + 1, j - i - 1);
            int idx = -1;
            // There is no break, so of two arguments with the same name the last one is used;
            // parseOne() then reports the other as not used in the select.
            for (std::size_t a = 0; a < arguments.size(); ++a)
                if (iequals(arguments[a].name, n)) idx = static_cast<int>(a);
            p.sql += '?';
            p.argumentOrder.push_back(idx);
            // One short of the next character to read, because the loop adds 1.
            i = j - 1;
            continue;
        }
        p.sql += c;
    }
    return p;
}

// Returns the valid objects and appends the problems of the others to `errors`. One bad object
// does not hold back its neighbours, so a caller may get objects and problems from the same
// document.
std::vector<std::shared_ptr<DataObject>> parseDataObjects(std::string_view xml, std::string_view source,
                                                         std::vector<std::string>& errors)
{
    std::vector<std::shared_ptr<DataObject>> out;
    pugi::xml_document doc;
    // The encoding is fixed as UTF-8 rather than detected. load_buffer() works on its own copy, so
    // the caller's text is left unchanged.
    auto res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!res) {
        // With broken XML there is no object to name, so the message gives the offset where
        // parsing stopped instead.
        errors.push_back(std::string(source) + ": offset " + std::to_string(res.offset) + ": " + res.description());
        return out;
    }
    // The object name starts empty, so a wrong root element is reported under "(unnamed)".
    Reporter err{source, errors, {}, false};
    auto root = doc.document_element();
    std::vector<pugi::xml_node> nodes;
    if (std::string_view(root.name()) == "dataobject") nodes.push_back(root);
    else if (std::string_view(root.name()) == "dataobjects")
        for (const auto& n : root.children("dataobject")) nodes.push_back(n);
    else
        err("root", "expected <dataobject> or <dataobjects>, found <" + std::string(root.name()) + ">");
    for (const auto& n : nodes)
        if (auto obj = parseOne(n, err)) out.push_back(std::move(obj));
    return out;
}

namespace {
void writeProps(pugi::xml_node& n, const PropertyMap& props)
{
    for (const auto& [k, v] : props) n.append_attribute(k.c_str()) = v.c_str();
}
} // namespace

// Writes an object in the form parseOne() reads. Most settings at their default are left out, so
// the parser's defaults and the conditions here have to change together. The object is not checked
// again.
std::string toXml(const DataObject& o)
{
    pugi::xml_document doc;
    auto root = doc.append_child("dataobject");
    root.append_attribute("name") = o.name.c_str();
    root.append_attribute("style") = presentationName(o.style);
    for (const auto& a : o.arguments) {
        auto n = root.append_child("argument");
        n.append_attribute("name") = a.name.c_str();
        // The text from describe() is a temporary, which lives until the end of this statement;
        // pugixml copies it into the document before that. A text argument is written without its
        // size.
        n.append_attribute("type") = a.type.kind == ColumnKind::String ? "string" : a.type.describe().c_str();
    }
    if (!o.select.empty()) root.append_child("select").text() = o.select.c_str();
    if (!o.updateTable.empty()) {
        auto n = root.append_child("update");
        n.append_attribute("table") = o.updateTable.c_str();
        n.append_attribute("keyinplace") = o.keyInPlace ? "yes" : "no";
        // "modified" is not written, because it is what parseOne() assumes when the attribute is
        // missing.
        if (o.updateWhere == UpdateWhere::Key) n.append_attribute("where") = "key";
        if (o.updateWhere == UpdateWhere::KeyAndUpdatable) n.append_attribute("where") = "updatable";
    }
    for (const auto& c : o.columns) {
        auto n = root.append_child("column");
        n.append_attribute("name") = c.name.c_str();
        if (!c.db.empty()) n.append_attribute("db") = c.db.c_str();
        n.append_attribute("type") = c.type.describe().c_str();
        if (c.key) n.append_attribute("key") = "yes";
        if (c.updatable) n.append_attribute("update") = "yes";
        // Tests whether there is an initial value, not whether it has text, so an empty one is
        // written and survives reading back.
        if (c.initial) n.append_attribute("initial") = c.initial->c_str();
        if (!c.validation.empty()) n.append_attribute("validation") = c.validation.c_str();
        // The attribute name carries messageIsExpression, so the flag needs no attribute of its
        // own.
        if (!c.validationMessage.empty())
            n.append_attribute(c.messageIsExpression ? "message.expression" : "message") = c.validationMessage.c_str();
        if (c.tabOrder) n.append_attribute("tab") = c.tabOrder;
        writeProps(n, c.props);
        const EditStyle& e = c.edit;
        switch (e.kind) {
        case EditStyleKind::Edit:
            // A plain edit without limit or multiline gets no element; parseEdit() returns the
            // default style for a column without children.
            if (e.limit || e.multiline) {
                auto ed = n.append_child("edit");
                if (e.limit) ed.append_attribute("limit") = e.limit;
                if (e.multiline) ed.append_attribute("multiline") = "yes";
            }
            break;
        case EditStyleKind::ValueList:
        case EditStyleKind::RadioButtons: {
            // Both styles hold the same list of items and differ in the element name and in
            // `columns`, which parseEdit() reads for radio buttons only.
            const bool radio = e.kind == EditStyleKind::RadioButtons;
            auto vl = n.append_child(radio ? "radiobuttons" : "valuelist");
            if (radio) vl.append_attribute("columns") = e.radioColumns;
            for (const auto& it : e.values) {
                auto i = vl.append_child("item");
                i.append_attribute("code") = it.code.c_str();
                i.append_attribute("display") = it.display.c_str();
            }
            break;
        }
        case EditStyleKind::CheckBox: {
            auto cb = n.append_child("checkbox");
            cb.append_attribute("on") = e.on.c_str();
            cb.append_attribute("off") = e.off.c_str();
            if (!e.checkText.empty()) cb.append_attribute("text") = e.checkText.c_str();
            break;
        }
        case EditStyleKind::DropDown: {
            auto dd = n.append_child("dropdown");
            dd.append_attribute("object") = e.ddObject.c_str();
            dd.append_attribute("data") = e.ddData.c_str();
            dd.append_attribute("display") = e.ddDisplay.c_str();
            dd.append_attribute("width") = e.ddWidthPercent;
            break;
        }
        case EditStyleKind::EditMask: n.append_child("editmask").append_attribute("mask") = e.mask.c_str(); break;
        }
    }
    for (const auto& c : o.computes) {
        auto n = root.append_child("compute");
        n.append_attribute("name") = c.name.c_str();
        n.append_attribute("expression") = c.expression.c_str();
        n.append_attribute("type") = c.type.describe().c_str();
        writeProps(n, c.props);
    }
    for (const auto& t : o.texts) {
        auto n = root.append_child("text");
        n.append_attribute("name") = t.name.c_str();
        n.append_attribute("text") = t.text.c_str();
        writeProps(n, t.props);
    }
    pugi::xml_node print;
    for (const auto& [k, v] : o.props)
        if (k.rfind("print.", 0) == 0) {
            // The <print> element is created at the first "print." entry, so an object without
            // print settings gets none. substr(6) cuts off that prefix: "print.x" is written as
            // "x".
            if (!print) print = root.append_child("print");
            print.append_attribute(k.substr(6).c_str()) = v.c_str();
        }
    if (o.form) writeForm(*o.form, root);
    // The layout is written from the XML text kept with it, parsed again as a child of the root,
    // rather than rebuilt from its parts.
    if (o.layout) root.append_buffer(o.layout->xml.data(), o.layout->xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!o.rows.empty()) {
        auto rows = root.append_child("rows");
        for (const auto& r : o.rows) {
            auto rn = rows.append_child("row");
            // Both bounds are needed, as a row may have more or fewer cells than there are
            // columns. A null cell is left out, which reads back as null, while empty text is
            // written as an empty attribute.
            for (std::size_t i = 0; i < r.size() && i < o.columns.size(); ++i)
                if (!r[i].isNull()) rn.append_attribute(o.columns[i].name.c_str()) = r[i].str().c_str();
        }
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// Gives the word toXml() writes for a style, and parsePresentation() reads each of them back. The
// strings are literals, so the pointer stays valid.
const char* presentationName(Presentation p)
{
    switch (p) {
    case Presentation::Grid: return "grid";
    case Presentation::Tabular: return "tabular";
    case Presentation::Freeform: return "freeform";
    case Presentation::Print: return "print";
    }
    return "grid";
}

// Ignores case and outer spaces. "form" is a second word for freeform and is written back as
// "freeform". Empty text gives nothing, so a style="" is reported by parseOne(), whereas a missing
// attribute keeps the default.
std::optional<Presentation> parsePresentation(std::string_view text)
{
    std::string t = lower(trimView(text));
    if (t == "grid") return Presentation::Grid;
    if (t == "tabular") return Presentation::Tabular;
    if (t == "freeform" || t == "form") return Presentation::Freeform;
    if (t == "print") return Presentation::Print;
    return std::nullopt;
}

} // namespace tovu::dw
