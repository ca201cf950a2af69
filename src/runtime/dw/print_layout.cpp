/*
 * Reads print layouts, checks them against a data object and lays the rows of a store out on
 * pages. parsePrintLayout builds the bands; checkPrintLayout then ties items to columns and texts,
 * and without it hidden or resized objects do not affect the print. Paginator cuts the bands into
 * slices, gives them a page and a height, and draws once the page count is known, since fields may
 * show it. Slices refer to stores, layouts and the paginator itself, so drawing has to end before
 * these go. The print functions at the end pass the finished document on.
 */
#include "runtime/dw/print_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include <pugixml.hpp>

#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/datastore_internal.h"
#include "runtime/dw/expr/expression.h"
#include "runtime/dw/print_layout_xml.h"
#include "runtime/print/measure.h"
#include "runtime/ui/ui.h"

namespace tovu::dw {

using detail::iequals;
using detail::lower;
using detail::trim;

namespace {

// --- reading the layout ------------------------------------------------------------

std::optional<double> number(std::string_view s)
{
    s = trim(s);
    if (s.empty()) return std::nullopt;
    // strtod needs a terminated string, which a view does not promise, hence the copy.
    std::string t(s);
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The whole text must be used up, so "12.5" passes and "12mm" does not. isfinite refuses
    // "inf", "nan" and values that overflow, such as "1e999".
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// num and flag follow one rule: a missing attribute gives the default silently, an unreadable one
// is reported and gives the default too. Parsing goes on after a problem, so the caller has to
// judge by the reports whether the layout can be used.
struct Reader {
    const LayoutProblem& report;

    double num(const pugi::xml_node& n, const char* attr, double dflt, const std::string& field)
    {
        auto a = n.attribute(attr);
        if (!a) return dflt;
        auto v = number(a.value());
        if (!v) {
            report(field + "." + attr, "not a number: \"" + std::string(a.value()) + "\"");
            return dflt;
        }
        return *v;
    }

    bool flag(const pugi::xml_node& n, const char* attr, bool dflt, const std::string& field)
    {
        auto a = n.attribute(attr);
        if (!a) return dflt;
        std::string v = lower(a.value());
        if (v == "yes" || v == "true" || v == "1") return true;
        if (v == "no" || v == "false" || v == "0") return false;
        report(field + "." + attr, "expected yes or no");
        return dflt;
    }

    // f comes in by value as the font to inherit, and attributes on n replace single parts of it.
    // An item with just font.bold keeps the family and size of the layout's font.
    print::Font font(const pugi::xml_node& n, print::Font f, const std::string& field)
    {
        if (auto a = n.attribute("font.face")) f.family = a.value();
        f.pointSize = num(n, "font.size", f.pointSize, field);
        f.bold = flag(n, "font.bold", f.bold, field);
        f.underline = flag(n, "font.underline", f.underline, field);
        if (f.pointSize <= 0) report(field + ".font.size", "must be positive");
        return f;
    }

    // Names are compared as written, case included, so "Width" is unknown where "width" is
    // allowed.
    void only(const pugi::xml_node& n, std::initializer_list<std::string_view> allowed, const std::string& field)
    {
        for (const auto& a : n.attributes()) {
            std::string_view name = a.name();
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
                report(field + "." + std::string(name), "unknown attribute");
        }
    }

    // Reads the shared attributes first, then lets the tag set the kind, the text and its own
    // defaults. The meaning of it.text depends on the kind: literal text, column name, expression
    // or the name of a data object.
    LayoutItem item(const pugi::xml_node& n, const print::Font& base, const std::string& bandName)
    {
        LayoutItem it;
        std::string tag = n.name();
        std::string field = bandName + "." + tag;
        it.name = n.attribute("name").value();
        it.box = {num(n, "x", 0, field), num(n, "y", 0, field), num(n, "width", 0, field), 0};
        // The font has to be read before the height, whose default is one line of that font: the
        // point size over 72 as inches, plus 30 per cent. At 10 points that makes 13/72 inch, in
        // layout units.
        it.font = font(n, base, field);
        double lineHeight = it.font.pointSize * print::kUnitsPerInch / 72.0 * 1.3;
        it.box.height = num(n, "height", lineHeight, field);
        it.pen = num(n, "pen", 10, field);
        it.wrap = flag(n, "wrap", false, field);
        it.grow = flag(n, "grow", false, field);
        it.frame = flag(n, "frame", false, field);
        it.format = n.attribute("format").value();
        if (auto a = n.attribute("align")) {
            std::string v = lower(a.value());
            if (v == "left") it.align = print::Align::Left;
            else if (v == "center") it.align = print::Align::Center;
            else if (v == "right") it.align = print::Align::Right;
            else report(field + ".align", "expected left, center or right");
        }
        static constexpr std::string_view kBox[] = {"name", "x", "y", "width", "height", "font.face",
                                                                          "font.size", "font.bold", "font.underline",
                                                                          "align", "wrap", "grow", "frame", "pen", "format"};
        // Checks items that have a box against kBox plus what their kind adds. A line is checked
        // with only instead, because x, width and the font attributes are not allowed on it.
        auto allow = [&](std::initializer_list<std::string_view> more) {
            std::vector<std::string_view> all(std::begin(kBox), std::end(kBox));
            all.insert(all.end(), more.begin(), more.end());
            for (const auto& a : n.attributes())
                if (std::find(all.begin(), all.end(), std::string_view(a.name())) == all.end())
                    report(field + "." + std::string(a.name()), "unknown attribute");
        };
        if (tag == "text") {
            it.kind = LayoutItemKind::Text;
            it.text = n.attribute("text").value();
            allow({"text"});
        } else if (tag == "column") {
            it.kind = LayoutItemKind::Column;
            it.text = it.name;
            if (it.text.empty()) report(field, "needs the name of a column");
            allow({});
        } else if (tag == "field") {
            it.kind = LayoutItemKind::Field;
            it.text = n.attribute("expression").value();
            if (trim(it.text).empty()) report(field + ".expression", "empty");
            allow({"expression"});
        } else if (tag == "line") {
            it.kind = LayoutItemKind::Line;
            // A line keeps its start in box.x and box.y and its end in x2 and y2. A missing end
            // coordinate falls back to the start, so leaving out y2 gives a horizontal line and
            // leaving out x2 a vertical one.
            it.box = {num(n, "x1", 0, field), num(n, "y1", 0, field), 0, 0};
            it.x2 = num(n, "x2", it.box.x, field);
            it.y2 = num(n, "y2", it.box.y, field);
            it.pen = num(n, "pen", 10, field);
            only(n, {"name", "x1", "y1", "x2", "y2", "pen"}, field);
        } else if (tag == "rect") {
            it.kind = LayoutItemKind::Rect;
            allow({});
        } else if (tag == "check") {
            it.kind = LayoutItemKind::Check;
            it.text = n.attribute("column").value();
            if (it.text.empty()) report(field + ".column", "missing");
            // Without sizes the box is a square of 150 units. With just a height given the width
            // follows it, so a height of 200 gives 200 by 200; for that the height has to be
            // settled first.
            if (!n.attribute("height")) it.box.height = 150;
            if (!n.attribute("width")) it.box.width = it.box.height;
            auto eq = n.attribute("equals"), has = n.attribute("contains");
            // If both are given, the problem is reported and equals wins. An empty equals is
            // accepted and ticks for a blank value, while an empty contains is refused because it
            // would be found in any text.
            if (eq && has) report(field, "equals and contains are exclusive");
            if (eq) {
                it.test = CheckTest::Equals;
                it.code = eq.value();
            } else if (has) {
                it.test = CheckTest::Contains;
                it.code = has.value();
                if (it.code.empty()) report(field + ".contains", "empty");
            }
            allow({"column", "equals", "contains"});
        } else if (tag == "report") {
            it.kind = LayoutItemKind::Report;
            it.text = n.attribute("object").value();
            if (it.text.empty()) report(field + ".object", "missing");
            // The names are separated by blanks and kept in order, which is the order in which
            // addReport passes their values to the nested retrieval.
            std::istringstream args(n.attribute("arguments").value());
            for (std::string a; args >> a;) it.arguments.push_back(a);
            // With height 0 the report takes just the room its content needs. A given height is a
            // minimum, which addBand fills up with blank space.
            if (!n.attribute("height")) it.box.height = 0;
            allow({"object", "arguments"});
        } else {
            report(field, "unknown element");
        }
        // Zero is a valid width: placedBox stretches such an item to the right margin.
        if (it.box.width < 0 || it.box.height < 0) report(field, "negative size");
        return it;
    }

    // needHeight is false for fixed pages, where a height of 0 stands for the full body and is
    // resolved in Paginator::run. Items keep their document order, which is also the order of
    // drawing within a slice.
    LayoutBand band(const pugi::xml_node& n, const print::Font& base, const std::string& name, bool needHeight)
    {
        LayoutBand b;
        if (needHeight && !n.attribute("height")) report(name + ".height", "missing");
        b.height = num(n, "height", 0, name);
        if (b.height < 0) report(name + ".height", "negative");
        only(n, {"height"}, name);
        for (const auto& c : n.children())
            if (c.type() == pugi::node_element) b.items.push_back(item(c, base, name));
        return b;
    }
};

} // namespace

std::shared_ptr<PrintLayout> parsePrintLayout(const pugi::xml_node& node, const LayoutProblem& report)
{
    auto L = std::make_shared<PrintLayout>();
    Reader r{report};
    const std::string f = "layout";
    if (auto a = node.attribute("paper")) {
        std::string v = lower(a.value());
        if (v == "a4") L->paper = print::Paper::a4();
        else if (v == "a3") L->paper = print::Paper::a3();
        else report(f + ".paper", "expected a4 or a3");
    }
    // The named paper is applied first, so that paper.width and paper.height can replace one side
    // of it.
    L->paper.width = r.num(node, "paper.width", L->paper.width, f);
    L->paper.height = r.num(node, "paper.height", L->paper.height, f);
    if (auto a = node.attribute("orientation")) {
        std::string v = lower(a.value());
        if (v == "portrait") L->orientation = print::Orientation::Portrait;
        else if (v == "landscape") L->orientation = print::Orientation::Landscape;
        else report(f + ".orientation", "expected portrait or landscape");
    }
    L->marginLeft = r.num(node, "margin.left", L->marginLeft, f);
    L->marginTop = r.num(node, "margin.top", L->marginTop, f);
    L->marginRight = r.num(node, "margin.right", L->marginRight, f);
    L->marginBottom = r.num(node, "margin.bottom", L->marginBottom, f);
    print::Font base = r.font(node, print::Font{}, f);
    r.only(node, {"paper", "paper.width", "paper.height", "orientation", "margin.left", "margin.top", "margin.right",
                  "margin.bottom", "font.face", "font.size", "font.bold", "font.underline"},
           f);
    bool haveDetail = false;
    std::vector<std::string> seen;
    for (const auto& c : node.children()) {
        if (c.type() != pugi::node_element) continue;
        std::string tag = c.name();
        if (tag == "header" || tag == "summary" || tag == "footer" || tag == "detail") {
            // A band given twice is reported, and the later one replaces the earlier one.
            if (std::find(seen.begin(), seen.end(), tag) != seen.end()) report(f + "." + tag, "given twice");
            seen.push_back(tag);
            LayoutBand& b = tag == "header" ? L->header : tag == "summary" ? L->summary : tag == "footer" ? L->footer : L->detail;
            if (tag == "detail") haveDetail = true;
            b = r.band(c, base, tag, true);
        } else if (tag == "page") {
            L->pages.push_back(r.band(c, base, "page " + std::to_string(L->pages.size() + 1), false));
        } else {
            report(f + "." + tag, "unknown element");
        }
    }
    // Paginator::run prints the fixed pages when there are some and would pass over the detail
    // band, so a layout may have one or the other.
    if (haveDetail && !L->pages.empty()) report(f, "detail band and fixed pages are exclusive");
    std::ostringstream out;
    // The element is kept as text too. format_indent has no effect beside format_raw, so no line
    // breaks or indentation are added.
    node.print(out, "  ", pugi::format_indent | pugi::format_raw, pugi::encoding_utf8);
    L->xml = out.str();
    return L;
}

namespace {
// Defined further down. The unnamed namespace blocks of one source are the same namespace, so this
// declares that very function.
ExprSchema schemaOf(const DataObject& o);
}

// Does more than check: it writes object and objectWidth into the items, and placedBox later uses
// them to hide or scale an item. It has to run before the layout is printed for that to work.
void checkPrintLayout(const DataObject& o, PrintLayout& L, const LayoutProblem& report)
{
    const ExprSchema schema = schemaOf(o);
    auto known = [&](const std::string& n) { return o.columnIndex(n) > 0 || o.compute(n) != nullptr; };
    auto widthOf = [](const PropertyMap& props) {
        // A missing or unreadable width becomes 0, which placedBox takes as a sign not to scale.
        auto w = props.find("width");
        return w == props.end() ? 0.0 : std::atof(w->second.c_str());
    };
    auto bandCheck = [&](LayoutBand& b, const std::string& where) {
        for (auto& it : b.items) {
            if (it.kind == LayoutItemKind::Column) {
                // columnIndex counts from 1, with 0 for none, hence the minus one below. A
                // computed field named here passes the check further down but is not bound to an
                // object.
                if (int c = o.columnIndex(it.text)) {
                    it.object = it.text;
                    it.objectWidth = widthOf(o.columns[static_cast<std::size_t>(c - 1)].props);
                }
            } else if (it.kind == LayoutItemKind::Text && !it.name.empty()) {
                // A named text that matches a text object is bound to it and then prints the
                // object's current text in place of its own. Without a match the text of the
                // layout stands.
                if (const TextDef* t = o.text(it.name)) {
                    it.object = t->name;
                    it.objectWidth = widthOf(t->props);
                }
            }
            if ((it.kind == LayoutItemKind::Column || it.kind == LayoutItemKind::Check) && !known(it.text))
                report(where, "no column " + it.text);
            for (const auto& a : it.arguments)
                if (!known(a)) report(where + ".report", "no column " + a);
            ExprError err;
            // Compiled here just to find mistakes early. The result is dropped, and
            // Paginator::compiled compiles the text again when printing.
            if (it.kind == LayoutItemKind::Field && !Expression::compile(it.text, schema, &err))
                report(where + ".field", err.what());
        }
    };
    bandCheck(L.header, "header");
    bandCheck(L.detail, "detail");
    bandCheck(L.summary, "summary");
    bandCheck(L.footer, "footer");
    for (std::size_t i = 0; i < L.pages.size(); ++i) bandCheck(L.pages[i], "page " + std::to_string(i + 1));
}

// --- field expressions ---------------------------------------------------------------

namespace {

// What a field is evaluated on: a row of a store (or none), on a page.
struct FieldScope {
    // Without a store, or with row 0, columns print blank. With a store a field is still evaluated
    // on row 0, so a header over an empty store can show the page number.
    const DataStore* store = nullptr;
    long row = 0;
    int page = 1;
    int pageCount = 1;
};

} // namespace

std::string formatValue(const Value& v, const std::string& format)
{
    if (v.isNull()) return {};
    // The format applies to dates, date-times and numbers; other values ignore it. A number that
    // gives no decimal falls through to str() at the end, and a date without a format uses its
    // default form.
    if (!format.empty()) {
        if (auto d = v.type() == ValueType::Date ? v.toDate() : std::nullopt) return d->format(format);
        if (v.type() == ValueType::DateTime) return v.asDateTime().format(format);
        if (v.isNumber())
            if (auto dec = v.toDecimal()) return dec->format(format);
    }
    if (v.type() == ValueType::Date) return v.asDate().format();
    return v.str();
}

namespace {

// The text a column shows: a value list's or drop-down's display value, else the value.
std::string displayText(const DataStore& ds, const std::string& name, const Value& v, const std::string& format)
{
    const DataObject* o = ds.object();
    int idx = o->columnIndex(name);
    // Codes are compared as text. A code missing from the list is no error: control reaches the
    // end and the value itself is printed with the format. With code "1" shown as "Open", 1 prints
    // Open and 7 prints 7.
    if (idx > 0 && !v.isNull()) {
        const EditStyle& e = o->columns[static_cast<std::size_t>(idx - 1)].edit;
        std::string code = v.str();
        if (e.kind == EditStyleKind::ValueList || e.kind == EditStyleKind::RadioButtons) {
            for (const auto& item : e.values)
                if (item.code == code) return item.display;
        } else if (e.kind == EditStyleKind::DropDown) {
            // The drop-down's list belongs to the store as its child.
            if (DataStore* child = const_cast<DataStore&>(ds).getChild(name)) {
                // Rows count from 1 and the first match wins. The list is searched from the top
                // again for each value printed.
                for (long r = 1; r <= child->rowCount(); ++r)
                    if (child->getItem(r, e.ddData).str() == code) return child->getItem(r, e.ddDisplay).str();
            }
        }
    }
    return formatValue(v, format);
}

// What the expression language reads while a field is drawn: the rows of
// the store and the page being drawn.
class PrintContext final : public ExprContext {
public:
    // Keeps a reference to the scope, so a context must not outlive it. The callers build one
    // inside the evaluate call.
    explicit PrintContext(const FieldScope& sc) : sc_(sc) {}
    const Value& value(long row, int col) const override
    {
        // The method returns a reference, so an absent row or column needs a null value that
        // outlives the call. col counts from 0 here, unlike columnIndex.
        static const Value null;
        const Row* r = sc_.store ? sc_.store->rowAt(Buffer::Primary, row) : nullptr;
        return r && col >= 0 && static_cast<std::size_t>(col) < r->values.size() ? r->values[static_cast<std::size_t>(col)]
                                                                                : null;
    }
    long rowCount() const override { return sc_.store ? sc_.store->rowCount() : 0; }
    bool isSelected(long row) const override { return sc_.store && sc_.store->isSelected(row); }
    long page(long) const override { return sc_.page; }
    long pageCount() const override { return sc_.pageCount; }

private:
    const FieldScope& sc_;
};

ExprSchema schemaOf(const DataObject& o)
{
    ExprSchema schema;
    for (const auto& c : o.columns) schema.columns.push_back({c.name, c.type.valueType()});
    for (const auto& c : o.computes) schema.computed.push_back({c.name, c.expression});
    return schema;
}

bool isTicked(const LayoutItem& it, const DataStore& ds, const Value& v)
{
    if (v.isNull()) return false;
    std::string s = v.str();
    switch (it.test) {
    // Equals trims the value but not the code, so "A " matches the code "A". Contains looks for
    // the code anywhere: "B" is found in "ABC", and "1" also in "12".
    case CheckTest::Equals: return std::string(trim(s)) == it.code;
    case CheckTest::Contains: return s.find(it.code) != std::string::npos;
    case CheckTest::Set: break;
    }
    // Without a test, a tick-box column is ticked when it holds exactly its own on value. Other
    // columns and computed fields are ticked when the value is not blank.
    int idx = ds.object()->columnIndex(it.text);
    if (idx > 0) {
        const EditStyle& e = ds.object()->columns[static_cast<std::size_t>(idx - 1)].edit;
        if (e.kind == EditStyleKind::CheckBox) return s == e.on;
    }
    return !trim(s).empty();
}

// --- pagination ----------------------------------------------------------------------

// A horizontal strip of content, placed whole on one page.
struct Slice {
    // How far the strip moves the next one down. It is 0 for items that stand beside a nested
    // report.
    double height = 0;
    bool breakBefore = false;
    long row = 0;  // the detail row of the printed store it belongs to, 0 for none
    // Draws at (x0, y0) of the page, knowing the page number and count.
    std::function<void(print::Page&, double y0, const FieldScope& pageInfo)> draw;
    // A strip taller than the room left on its page may be cut: the part that
    // fits into `room` goes to `head`, the rest to `tail`; false where no cut
    // fits (nothing can be cut between two lines of a text above `room`).
    std::function<bool(double room, Slice& head, Slice& tail)> split;
};

constexpr double kEpsilon = 0.5;  // layout units: positions closer than this are one

// A band of one row whose growing texts have made it taller: its items with
// their boxes moved and stretched, and the lines of each growing text.
struct GrownItem {
    LayoutItem item;      // box.y and height (lines: y2) in the grown band
    print::Rect placed;   // a growing text's box across the page (x, width)
    bool lines = false;   // a growing text, drawn line by line
    std::string text;
    print::Font font;
    // Ranges into text, so text must not change while they are in use.
    std::vector<print::LineSpan> spans;
    double pitch = 0;
    // The foot of the last line. It can lie above the foot of the box, when the box was higher
    // than its text or a neighbour grew more.
    double linesEnd() const { return item.box.y + static_cast<double>(spans.size()) * pitch; }
};

struct GrownBand {
    std::vector<GrownItem> items;
    double height = 0;
};

// Good for one run, because the document is moved out at the end. The first error stays in error_
// and is looked at twice in run, after slicing and after drawing, since expressions are also
// compiled while drawing.
class Paginator {
public:
    Paginator(const DataStore& ds, const PrintLayout& L, print::Document& doc) : ds_(ds), L_(L), doc_(doc) {}

    std::optional<PrintOutput> run(std::string* error)
    {
        std::vector<Slice> slices;
        const long rows = ds_.rowCount();
        if (!L_.pages.empty()) {
            // A row prints the whole set of pages before the next row starts. These bands ask for
            // a page break before them; the first one finds its page unused and so causes no blank
            // sheet.
            for (long r = 1; r <= rows; ++r)
                for (const auto& page : L_.pages)
                    addBand(slices, page, ds_, r, 0, true, r, page.height > 0 ? page.height : bodyHeight());
        } else {
            for (long r = 1; r <= rows; ++r) addBand(slices, L_.detail, ds_, r, 0, false, r);
        }
        // The summary is evaluated on the last row but is given printed row 0, so it stays out of
        // pageRows and does not decide which row the page header shows.
        addBand(slices, L_.summary, ds_, rows ? rows : 0, 0, false, 0);
        // Nested reports have been retrieved by now, so their errors end the run before anything
        // is placed.
        if (!error_.empty()) return fail(error);

        // Pass 1: place the slices.
        struct Placed {
            std::size_t slice;
            int page;
            double y;
        };
        std::vector<Placed> placed;
        int page = 0;
        double y = bodyTop();
        bool pageUsed = false;
        auto newPage = [&] {
            ++page;
            y = bodyTop();
            pageUsed = false;
        };
        const std::size_t count = slices.size();  // the parts of cut slices are added behind
        for (std::size_t i = 0; i < count; ++i) {
            // Slices are addressed by index and not by reference, since the push_back calls below
            // may move the vector's storage. After a cut, at moves on to the tail.
            std::size_t at = i;
            if (pageUsed && slices[at].breakBefore) newPage();
            for (;;) {
                // The half unit of tolerance keeps a slice that fills the page exactly from being
                // pushed off by rounding.
                const double room = bodyBottom() + 0.5 - y;
                if (slices[at].height <= room) break;
                // What does not fit goes to the next page whole; only what
                // is taller than a page is cut, and continued page by page.
                if (pageUsed) {
                    newPage();
                    continue;
                }
                // The page is empty here. With a body of 1000 and a grown band of 2300, the head
                // takes at most about 1000, the tail comes round on a new page and is cut again,
                // and the rest, once it fits, leaves the loop and is placed like an uncut slice.
                Slice head, tail;
                if (!slices[at].split || !slices[at].split(room, head, tail)) break;  // it runs past the foot
                slices.push_back(std::move(head));
                placed.push_back({slices.size() - 1, page, y});
                slices.push_back(std::move(tail));
                at = slices.size() - 1;
                newPage();
            }
            placed.push_back({at, page, y});
            y += slices[at].height;
            pageUsed = true;
        }
        // page counts from 0, so an empty store still gives one page, with header, summary and
        // footer.
        const int pages = page + 1;

        // Pass 2: draw, with the page count known.
        PrintOutput out;
        doc_.pages.assign(static_cast<std::size_t>(pages), print::Page{});
        out.pageRows.assign(static_cast<std::size_t>(pages), {});
        for (int p = 0; p < pages; ++p) {
            // Starts with row 0 and takes the row of the first slice on the page that has one. On
            // a page holding just the summary it stays 0, and header columns print blank.
            FieldScope info{&ds_, 0, p + 1, pages};
            // Header and footer show the first row of their page.
            for (const auto& pl : placed)
                if (pl.page == p && slices[pl.slice].row) {
                    info.row = slices[pl.slice].row;
                    break;
                }
            // The header's top works out at the top margin; the footer starts at the foot of the
            // body.
            drawItems(doc_.pages[static_cast<std::size_t>(p)], L_.header.items, 0, bodyTop() - L_.header.height, info);
            drawItems(doc_.pages[static_cast<std::size_t>(p)], L_.footer.items, 0, bodyBottom(), info);
        }
        for (const auto& pl : placed) {
            const Slice& s = slices[pl.slice];
            auto& span = out.pageRows[static_cast<std::size_t>(pl.page)];
            if (s.row) {
                // Slices are placed in row order, so the last one seen gives the last row. A row
                // cut across two pages counts on both.
                if (!span.first) span.first = s.row;
                span.last = s.row;
            }
            // draw has captured its own store and row, so just the page number and count are taken
            // from this scope.
            s.draw(doc_.pages[static_cast<std::size_t>(pl.page)], pl.y, FieldScope{nullptr, 0, pl.page + 1, pages});
        }
        if (!error_.empty()) return fail(error);
        out.document = std::move(doc_);
        return out;
    }

private:
    double bodyTop() const { return L_.marginTop + L_.header.height; }
    // The page size comes from doc_ and not from L_, because layoutPages may have put another
    // paper or orientation there.
    double bodyBottom() const { return doc_.pageHeight() - L_.marginBottom - L_.footer.height; }
    double bodyHeight() const { return bodyBottom() - bodyTop(); }
    double contentRight() const { return doc_.pageWidth() - L_.marginRight; }

    std::optional<PrintOutput> fail(std::string* error)
    {
        if (error) *error = error_;
        return std::nullopt;
    }

    // Draws band items whose band top is at `top`, shifted right by x0.
    void drawItems(print::Page& page, const std::vector<LayoutItem>& items, double x0, double top, const FieldScope& sc)
    {
        for (const auto& it : items) drawItem(page, it, x0, top, sc);
    }

    // The item's box on the page for a band whose top is at `top`; nullopt
    // for an item whose object is hidden or destroyed. `boundText` gets the
    // text of a bound text object as Modify left it.
    std::optional<print::Rect> placedBox(const LayoutItem& it, double x0, double top, const FieldScope& sc,
                                         std::string* boundText)
    {
        print::Rect box = it.box;
        if (!it.object.empty() && sc.store) {
            // A destroyed or hidden object prints nothing; a changed width scales the item.
            if (!sc.store->isVisible(it.object, sc.row)) return std::nullopt;
            const DataObject& o = *sc.store->object();
            const PropertyMap* props = nullptr;
            if (int c = o.columnIndex(it.object)) props = &o.columns[static_cast<std::size_t>(c - 1)].props;
            else if (const TextDef* t = o.text(it.object)) {
                props = &t->props;
                if (boundText) *boundText = t->text;
            }
            // Scales by the object's present width over the width noted by checkPrintLayout: an
            // item of 1500 whose object went from 400 to 600 becomes 2250. An item of width 0 is
            // left alone and keeps its stretch to the margin.
            if (props && it.objectWidth > 0 && box.width > 0)
                if (auto w = props->find("width"); w != props->end() && std::atof(w->second.c_str()) > 0)
                    box.width *= std::atof(w->second.c_str()) / it.objectWidth;
        }
        box.x += L_.marginLeft + x0;
        box.y += top;
        // A width of 0 means up to the right margin, less what the item's x and the offset of
        // enclosing reports have used.
        if (box.width <= 0) box.width = std::max(0.0, contentRight() - box.x);
        return box;
    }

    // What a text, column or field item shows for the scope's row.
    std::string itemText(const LayoutItem& it, const FieldScope& sc, const std::string& boundText)
    {
        switch (it.kind) {
        case LayoutItemKind::Text: return it.object.empty() ? it.text : boundText;
        case LayoutItemKind::Column:
            return sc.store && sc.row ? displayText(*sc.store, it.text, itemValue(sc, it.text), it.format) : "";
        case LayoutItemKind::Field: {
            // A field that does not compile prints nothing here, but compiled has kept the error
            // and run fails after drawing.
            const Expression* e = sc.store ? compiled(*sc.store->object(), it.text) : nullptr;
            return e ? formatValue(e->evaluate(PrintContext(sc), sc.row), it.format) : std::string();
        }
        default: return {};
        }
    }

    // A text in its fixed box: as it stands when it fits on one line, else
    // broken into lines and shrunk until they fit, never cut.
    static void fixedText(print::Page& page, const print::Rect& box, std::string s, const LayoutItem& it)
    {
        // A line break in the text rules out the one-line case, however short the text is.
        const bool oneLine = s.find('\n') == std::string::npos && print::textWidth(s, it.font) <= box.width + kEpsilon;
        if (oneLine) {
            page.items.emplace_back(print::TextItem{box, std::move(s), it.font, it.align, it.wrap, true, {}, 0});
        } else {
            print::FittedText fit = print::fitText(s, it.font, box.width, box.height);
            std::vector<std::string> lines;
            // fit.lines holds ranges into s, so the pieces are copied out before s is moved into
            // the item below.
            for (const auto& l : fit.lines) lines.push_back(s.substr(l.begin, l.end - l.begin));
            page.items.emplace_back(print::TextItem{box, std::move(s), fit.font, it.align, false, false, std::move(lines),
                                                    print::linePitch(fit.font)});
        }
        if (it.frame) page.rect(box, it.pen);
    }

    void drawItem(print::Page& page, const LayoutItem& it, double x0, double top, const FieldScope& sc)
    {
        std::string boundText;
        const std::optional<print::Rect> placed = placedBox(it, x0, top, sc, &boundText);
        if (!placed) return;
        const print::Rect box = *placed;
        switch (it.kind) {
        case LayoutItemKind::Text:
        case LayoutItemKind::Column:
        case LayoutItemKind::Field: fixedText(page, box, itemText(it, sc, boundText), it); break;
        case LayoutItemKind::Line:
            // Uses the item's own coordinates: a line has width 0, which placedBox has turned into
            // the width up to the right margin.
            page.line(it.box.x + L_.marginLeft + x0, it.box.y + top, it.x2 + L_.marginLeft + x0, it.y2 + top, it.pen);
            break;
        case LayoutItemKind::Rect: page.rect(box, it.pen); break;
        // Without a row the box is still drawn, but unticked.
        case LayoutItemKind::Check: page.check(box, sc.store && sc.row && isTicked(it, *sc.store, itemValue(sc, it.text))); break;
        case LayoutItemKind::Report: break;  // laid out as slices of its own
        }
    }

    // A field's expression, compiled once per object; null (and the error
    // kept) when it does not compile.
    const Expression* compiled(const DataObject& o, const std::string& text)
    {
        // The object is part of the key because the same text can compile differently against
        // other columns. A failure is stored as an empty optional, so it is not compiled again.
        // Map entries do not move on insertion, so a returned pointer stays valid while more are
        // added.
        auto key = std::make_pair(&o, text);
        auto it = compiled_.find(key);
        if (it == compiled_.end()) {
            ExprError err;
            it = compiled_.emplace(key, Expression::compile(text, schemaOf(o), &err)).first;
            if (!it->second && error_.empty()) error_ = "field \"" + text + "\": " + err.what();
        }
        return it->second ? &*it->second : nullptr;
    }

    // A column's value, or a computed field's evaluated by the language.
    Value itemValue(const FieldScope& sc, const std::string& name)
    {
        const DataObject& o = *sc.store->object();
        if (o.columnIndex(name) > 0) return sc.store->getItem(sc.row, name);
        // The name of a computed field is itself an expression, which the language resolves
        // through the schema. It is compiled once like a field's text.
        const Expression* e = compiled(o, name);
        return e ? e->evaluate(PrintContext(sc), sc.row) : Value();
    }

    // A slice drawing `items` of a band (tops relative to `from`) for a row.
    Slice segment(std::vector<const LayoutItem*> items, double height, double from, const DataStore& ds, long row,
                  double x0, long printedRow)
    {
        Slice s;
        s.height = height;
        s.row = printedRow;
        // y0 - from is where the band's top would stand on the page. An item at 700 in a slice
        // starting at 500 and placed at 200 lands at 200 + 200 = 400. The item pointers lead into
        // a layout and ds to a store, so both must live until drawing. No split is set, so a
        // segment taller than a page runs past its foot.
        s.draw = [this, items = std::move(items), from, &ds, row, x0](print::Page& page, double y0, const FieldScope& pageInfo) {
            FieldScope sc{&ds, row, pageInfo.page, pageInfo.pageCount};
            for (const LayoutItem* it : items) drawItem(page, *it, x0, y0 - from, sc);
        };
        return s;
    }

    // Cuts a band of one row into slices: the parts between nested reports,
    // and the reports' own header, rows and summary, so that pages may
    // break between the rows of a nested report and the band grows with it.
    void addBand(std::vector<Slice>& out, const LayoutBand& band, const DataStore& ds, long row, double x0,
                 bool breakBefore, long printedRow, double height = -1)
    {
        if (height < 0) height = band.height;
        std::vector<const LayoutItem*> reports;
        for (const auto& it : band.items)
            if (it.kind == LayoutItemKind::Report) reports.push_back(&it);
        // Texts grow just in bands without nested reports. Otherwise, and when no text needs more
        // room, the band is cut below with its fixed boxes, and fixedText shrinks what does not
        // fit.
        if (reports.empty()) {
            if (auto grown = grownBand(band, ds, row, x0, height)) {
                Slice s = grownSlice(grown, 0, grown->height, ds, row, x0, printedRow);
                s.breakBefore = breakBefore;
                out.push_back(std::move(s));
                return;
            }
        }
        // Slices follow one another downwards, so reports have to be taken from top to bottom. The
        // stable sort keeps document order for equal tops.
        std::stable_sort(reports.begin(), reports.end(), [](auto* a, auto* b) { return a->box.y < b->box.y; });
        const std::size_t first = out.size();
        // The range is half open, so an item standing on a border goes into the lower slice and
        // not into both. last drops the upper limit, so items at or below the band's height are
        // still drawn.
        auto itemsIn = [&](double from, double to, bool last) {
            std::vector<const LayoutItem*> v;
            for (const auto& it : band.items)
                if (it.kind != LayoutItemKind::Report && it.box.y >= from && (last || it.box.y < to)) v.push_back(&it);
            return v;
        };
        double cursor = 0;
        for (const LayoutItem* r : reports) {
            // Take a band of 1000 with a report at 300, 200 high: a slice from 0 to 300, the items
            // from 300 to 500 in a slice of height 0, then the report. If it comes to 120, a blank
            // slice of 80 follows; if to 900, the band grows by 700. The last slice covers 500 to
            // 1000. A report starting above the foot of the one before is moved down to it.
            double top = std::max(cursor, r->box.y);
            out.push_back(segment(itemsIn(cursor, top, false), top - cursor, cursor, ds, row, x0, printedRow));
            double bottom = top + r->box.height;
            // Items beside the report start with it.
            out.push_back(segment(itemsIn(top, bottom, false), 0, top, ds, row, x0, printedRow));
            double grown = addReport(out, *r, ds, row, x0 + r->box.x, printedRow);
            if (grown < r->box.height) out.push_back(segment({}, r->box.height - grown, 0, ds, row, x0, printedRow));
            cursor = bottom;
        }
        out.push_back(segment(itemsIn(cursor, height, true), std::max(0.0, height - cursor), cursor, ds, row, x0,
                              printedRow));
        // Set last and by index, because the first slice was added long before and out may have
        // moved its storage since.
        if (breakBefore && out.size() > first) out[first].breakBefore = true;
    }

    // The band of the row with its growing texts grown, or null when none of
    // them needs more than its box.
    std::shared_ptr<GrownBand> grownBand(const LayoutBand& band, const DataStore& ds, long row, double x0, double height)
    {
        const FieldScope sc{&ds, row, 0, 0};
        struct Growth {
            double anchor, by;
        };
        std::vector<Growth> growths;
        std::vector<GrownItem> items;
        items.reserve(band.items.size());
        for (const auto& it : band.items) {
            // Works on a copy of the item, since the same band of the layout serves the other rows
            // too.
            GrownItem g{it, {}, false, {}, it.font, {}, 0};
            const bool text = it.kind == LayoutItemKind::Text || it.kind == LayoutItemKind::Column ||
                              it.kind == LayoutItemKind::Field;
            if (it.grow && text) {
                std::string boundText;
                if (auto box = placedBox(it, x0, 0, sc, &boundText)) {
                    // Set even when this text fits its box: once another text makes the band grow,
                    // this one is drawn line by line as well.
                    g.lines = true;
                    g.placed = *box;
                    g.text = itemText(it, sc, boundText);
                    g.spans = print::breakLines(g.text, it.font, box->width);
                    g.pitch = print::linePitch(it.font);
                    // Three lines of 180 in a box of 200 need 340 more. The foot of the box is the
                    // anchor, the height from which things are shifted.
                    const double need = static_cast<double>(g.spans.size()) * g.pitch - it.box.height;
                    if (need > kEpsilon) growths.push_back({it.box.y + it.box.height, need});
                }
            }
            items.push_back(std::move(g));
        }
        if (growths.empty()) return nullptr;
        // Side by side texts grow their row once, by the most; a point at or
        // below a growing text's foot moves down by what the texts above grew.
        std::sort(growths.begin(), growths.end(), [](const Growth& a, const Growth& b) { return a.anchor < b.anchor; });
        std::vector<Growth> rows;
        for (const Growth& g : growths) {
            // The list is sorted by anchor, so comparing with the last row is enough. Two texts
            // with their feet at 300 that grow by 180 and 360 become one row at 300 growing by
            // 360, not 540.
            if (!rows.empty() && g.anchor - rows.back().anchor < kEpsilon) rows.back().by = std::max(rows.back().by, g.by);
            else rows.push_back(g);
        }
        // Adds up the growth of the rows at or above y. With one row at 300 growing by 360, 250
        // stays, 300 becomes 660 and 500 becomes 860. Top and foot of a box are moved separately,
        // so a frame from 0 to 400 stretches to 760 around its text.
        auto moved = [&](double y) {
            double to = y;
            for (const Growth& r : rows)
                if (r.anchor <= y + kEpsilon) to += r.by;
            return to;
        };
        auto grown = std::make_shared<GrownBand>();
        for (GrownItem& g : items) {
            LayoutItem& it = g.item;
            if (it.kind == LayoutItemKind::Line) {
                it.box.y = moved(it.box.y);
                it.y2 = moved(it.y2);
            } else {
                const double top = moved(it.box.y), bottom = moved(it.box.y + it.box.height);
                it.box.y = top;
                it.box.height = bottom - top;
            }
        }
        grown->items = std::move(items);
        grown->height = moved(height);
        return grown;
    }

    // The strip [from, to) of a grown band.
    Slice grownSlice(std::shared_ptr<GrownBand> band, double from, double to, const DataStore& ds, long row, double x0,
                     long printedRow)
    {
        Slice s;
        s.height = to - from;
        s.row = printedRow;
        // The last strip also takes items at its very foot. In other strips a top on the cut
        // belongs to the next strip, so that it is not drawn twice.
        const bool last = to >= band->height - kEpsilon;
        // band is captured as a shared pointer, so the head and tail of a cut keep the same grown
        // band alive.
        s.draw = [this, band, from, to, last, &ds, row, x0](print::Page& page, double y0, const FieldScope& pageInfo) {
            const FieldScope sc{&ds, row, pageInfo.page, pageInfo.pageCount};
            const double top = y0 - from;  // where the band's top would stand on this page
            auto inStrip = [&](double y) { return y >= from - kEpsilon && (y < to - kEpsilon || (last && y <= to + kEpsilon)); };
            for (const GrownItem& g : band->items) {
                const LayoutItem& it = g.item;
                if (g.lines) {
                    std::size_t first = g.spans.size(), end = 0;
                    for (std::size_t i = 0; i < g.spans.size(); ++i) {
                        const double y = it.box.y + static_cast<double>(i) * g.pitch;
                        if (y >= from - kEpsilon && y + g.pitch <= to + kEpsilon) {
                            first = std::min(first, i);
                            end = i + 1;
                        }
                    }
                    if (first >= end) continue;
                    const double y = it.box.y + static_cast<double>(first) * g.pitch;
                    print::Rect box{g.placed.x, top + y, g.placed.width, static_cast<double>(end - first) * g.pitch};
                    std::vector<std::string> lines;
                    for (std::size_t i = first; i < end; ++i)
                        lines.push_back(g.text.substr(g.spans[i].begin, g.spans[i].end - g.spans[i].begin));
                    const std::size_t b = g.spans[first].begin, e = g.spans[end - 1].end;
                    page.items.emplace_back(print::TextItem{box, g.text.substr(b, e - b), g.font, it.align, false, false,
                                                            std::move(lines), g.pitch});
                    if (it.frame) page.rect(box, it.pen);
                } else if (it.kind == LayoutItemKind::Rect) {
                    // A frame is cut where the strip ends and closed on each page.
                    const double a = std::max(from, it.box.y), b = std::min(to, it.box.y + it.box.height);
                    if (b - a < kEpsilon) continue;
                    LayoutItem part = it;
                    part.box.y = a;
                    part.box.height = b - a;
                    drawItem(page, part, x0, top, sc);
                } else if (it.kind == LayoutItemKind::Line) {
                    // A horizontal line is handled apart: it has no height to cut, and the slope
                    // below would divide by nearly zero.
                    if (std::abs(it.y2 - it.box.y) < kEpsilon) {
                        if (inStrip(it.box.y)) drawItem(page, it, x0, top, sc);
                        continue;
                    }
                    const double lo = std::min(it.box.y, it.y2), hi = std::max(it.box.y, it.y2);
                    const double a = std::max(from, lo), b = std::min(to, hi);
                    if (b - a < kEpsilon) continue;
                    LayoutItem part = it;
                    // How far x moves per unit of y. A line from (0, 0) to (100, 1000) cut at 400
                    // has 0.1, so one part ends at x 40 and the next begins there.
                    const double dx = (it.x2 - it.box.x) / (it.y2 - it.box.y);
                    part.box.x = it.box.x + (a - it.box.y) * dx;
                    part.x2 = it.box.x + (b - it.box.y) * dx;
                    part.box.y = a;
                    part.y2 = b;
                    drawItem(page, part, x0, top, sc);
                } else if (inStrip(it.box.y)) {
                    // Other items are drawn whole in the strip that holds their top, which relies
                    // on cutBelow not cutting through them.
                    drawItem(page, it, x0, top, sc);
                }
            }
        };
        s.split = [this, band, from, to, &ds, row, x0, printedRow](double room, Slice& head, Slice& tail) {
            // room counts from the top of the strip while cutBelow works in heights of the band,
            // hence from + room. Both parts are full slices with a split of their own, so the tail
            // can be cut again. On false, head and tail are untouched.
            const double cut = cutBelow(*band, from, from + room);
            if (cut <= from + kEpsilon) return false;
            head = grownSlice(band, from, cut, ds, row, x0, printedRow);
            tail = grownSlice(band, cut, to, ds, row, x0, printedRow);
            return true;
        };
        return s;
    }

    // The lowest place at or above `limit` (and below `from`: none) where the
    // band can be cut: between two lines of every growing text it crosses,
    // and through no other text or box.
    static double cutBelow(const GrownBand& band, double from, double limit)
    {
        // Takes the lowest candidate, tests it against the items and lowers limit when one is
        // crossed. With text lines of 180 from 0 to 1800, a box from 850 to 950 and a limit of
        // 1000, the first cut is 950; the text lowers it to 900, the box to 850, the text to 720,
        // which passes.
        for (int tries = 0; tries < 10000 && limit > from + kEpsilon; ++tries) {
            // The best candidate: a line's foot, or the top or foot of an item.
            double cut = from;
            for (const GrownItem& g : band.items) {
                const LayoutItem& it = g.item;
                // Frames and lines set no limit, because grownSlice can cut them anywhere.
                if (it.kind == LayoutItemKind::Rect || it.kind == LayoutItemKind::Line) continue;
                const double top = it.box.y, bottom = g.lines ? g.linesEnd() : top + it.box.height;
                for (double c : {top, bottom})
                    if (c <= limit + kEpsilon) cut = std::max(cut, c);
                if (g.lines && limit > top && limit < bottom)
                    cut = std::max(cut, top + std::floor((limit - top + kEpsilon) / g.pitch) * g.pitch);
            }
            if (cut <= from + kEpsilon) return from;
            bool ok = true;
            for (const GrownItem& g : band.items) {
                const LayoutItem& it = g.item;
                if (it.kind == LayoutItemKind::Rect || it.kind == LayoutItemKind::Line) continue;
                const double top = it.box.y, bottom = g.lines ? g.linesEnd() : top + it.box.height;
                if (top >= cut - kEpsilon || bottom <= cut + kEpsilon) continue;
                if (g.lines) {
                    // k is the number of lines above the cut. Close to a whole number the cut runs
                    // between two lines and is allowed; otherwise the limit drops to the foot of
                    // the last whole line.
                    const double k = (cut - top) / g.pitch;
                    if (std::abs(k - std::round(k)) * g.pitch < kEpsilon) continue;
                    limit = std::min(limit, top + std::floor(k) * g.pitch);
                } else {
                    limit = std::min(limit, top);
                }
                // limit now lies above the cut just tried, so the next round searches further up
                // the band.
                ok = false;
            }
            if (ok) return cut;
        }
        return from;
    }

    // Retrieves a nested report with its row's values and adds its header,
    // rows and summary. Returns the height added.
    double addReport(std::vector<Slice>& out, const LayoutItem& r, const DataStore& ds, long row, double x0, long printedRow)
    {
        // A report that contains itself, directly or not, would never end.
        if (depth_ >= kMaxDepth) {
            // Here and below an earlier error is not overwritten. The 0 returned is no real
            // height: run finds error_ set after slicing and gives up.
            if (error_.empty()) error_ = "nested report " + r.text + ": nested more than " + std::to_string(kMaxDepth) + " deep";
            return 0;
        }
        auto child = std::make_unique<DataStore>();
        if (!child->setDataObject(r.text)) {
            if (error_.empty()) error_ = "nested report " + r.text + ": no such data object";
            return 0;
        }
        const DataObject* co = child->object();
        if (!co->layout) {
            if (error_.empty()) error_ = "nested report " + r.text + ": no print layout";
            return 0;
        }
        if (!co->external()) {
            std::vector<Value> args;
            // Without a row the arguments are null values, still one per name, so their positions
            // hold.
            for (const auto& a : r.arguments) args.push_back(row ? ds.getItem(row, a) : Value());
            // The nested store reads through the transaction of the store it is printed in, which
            // has to be set before retrieve.
            child->setTransObject(ds.transObject());
            if (child->retrieve(args) < 0) {
                if (error_.empty()) error_ = "nested report " + r.text + ": " + child->sqlErrText();
                return 0;
            }
        }
        // Moving the unique_ptr does not move the store, so c and co stay valid. children_ keeps
        // the store until the paginator goes, because the draw functions refer to it.
        const DataStore& c = *child;
        children_.push_back(std::move(child));
        const PrintLayout& cl = *co->layout;
        std::size_t from = out.size();
        ++depth_;
        // The header is an ordinary slice, so it is printed once and not repeated where the report
        // runs on to another page. The nested layout's footer and fixed pages are not used.
        // printedRow stays the outer row, so pageRows and the page header speak of the outer
        // store.
        addBand(out, cl.header, c, c.rowCount() ? 1 : 0, x0, false, printedRow);
        for (long cr = 1; cr <= c.rowCount(); ++cr) addBand(out, cl.detail, c, cr, x0, false, printedRow);
        addBand(out, cl.summary, c, c.rowCount(), x0, false, printedRow);
        --depth_;
        double h = 0;
        // Deeper reports have added their slices in this range too, so the height includes them.
        for (std::size_t i = from; i < out.size(); ++i) h += out[i].height;
        return h;
    }

    const DataStore& ds_;
    const PrintLayout& L_;
    print::Document& doc_;
    static constexpr int kMaxDepth = 8;
    std::vector<std::unique_ptr<DataStore>> children_;
    std::map<std::pair<const DataObject*, std::string>, std::optional<Expression>> compiled_;
    // Rises by one while a nested report adds its bands. The printed store itself is at 0, so
    // eight levels of reports are possible and the ninth is an error.
    int depth_ = 0;
    std::string error_;
};

std::string prop(const DataObject& o, const std::string& name)
{
    auto it = o.props.find(name);
    return it == o.props.end() ? std::string() : it->second;
}

} // namespace

std::optional<PrintOutput> layoutPages(const DataStore& ds, std::string* error)
{
    const DataObject* o = ds.object();
    if (!o || !o->layout) {
        if (error) *error = o ? "data object " + o->name + " has no print layout" : "no data object";
        return std::nullopt;
    }
    const PrintLayout& L = *o->layout;
    print::Document doc;
    doc.title = prop(*o, "print.documentname");
    if (doc.title.empty()) doc.title = o->name;
    doc.paper = L.paper;
    doc.orientation = L.orientation;
    // DataWindow.Print.Orientation: 0 the layout's, 1 landscape, 2 portrait.
    std::string orient = prop(*o, "print.orientation");
    // The object's property comes after the layout and wins over it. Other values, or none, leave
    // the layout's orientation.
    if (orient == "1") doc.orientation = print::Orientation::Landscape;
    else if (orient == "2") doc.orientation = print::Orientation::Portrait;
    // DataWindow.Print.Paper.Size: 8 is A3, 9 is A4.
    std::string paper = lower(prop(*o, "print.paper.size"));
    // A paper chosen here replaces the layout's paper whole, including a paper.width or
    // paper.height given there.
    if (paper == "8" || paper == "a3") doc.paper = print::Paper::a3();
    else if (paper == "9" || paper == "a4") doc.paper = print::Paper::a4();
    // run moves doc into its result. The slices and nested stores end with this temporary
    // paginator, after the pages have been drawn.
    return Paginator(ds, L, doc).run(error);
}

std::optional<print::Document> printDocument(const DataStore& ds, std::string* error)
{
    auto out = layoutPages(ds, error);
    if (!out) return std::nullopt;
    return std::move(out->document);
}

std::optional<print::PrintSettings> printSettings(const DataStore& ds, std::string* error)
{
    const DataObject* o = ds.object();
    if (!o) {
        if (error) *error = "no data object";
        return std::nullopt;
    }
    // Just the exact word "yes" turns collating on; another value or a missing property gives "0".
    std::string collate = prop(*o, "print.collate") == "yes" ? "1" : "0";
    return print::PrintSettings::parse(prop(*o, "print.copies"), collate, prop(*o, "print.filename"),
                                       prop(*o, "print.page.range"), prop(*o, "print.page.rangeinclude"), error);
}

int printInto(const DataStore& ds, print::TextPrintJob& job, std::string* error)
{
    auto doc = printDocument(ds, error);
    if (!doc) return -1;
    // Reached with a finished document, so a failed layout adds nothing to the job.
    job.addPages(*doc);
    return 1;
}

int printStore(const DataStore& ds, Ui& ui, std::string* error, const std::string& jobTitle)
{
    // The settings are read before the layout, so an error in them ends the call before nested
    // reports are retrieved.
    auto settings = printSettings(ds, error);
    if (!settings) return -1;
    auto doc = printDocument(ds, error);
    if (!doc) return -1;
    // A document name set on the object wins over jobTitle. ds.object() cannot be null here, since
    // printSettings has already returned nothing in that case.
    if (!jobTitle.empty() && prop(*ds.object(), "print.documentname").empty()) doc->title = jobTitle;
    return ui.print(*doc, *settings, error) ? 1 : -1;
}

} // namespace tovu::dw
