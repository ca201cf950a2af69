/*
 * Turns the XML of a freeform screen into a tree of FormNode, checks that tree against its data
 * object and writes it back. Parser descends with two methods that call one another: block takes
 * what may stand in the form or a group, cell what may stand in a row, grid, stack or place.
 * Captions met on the way go to the caller's list of texts, and the tree keeps just their names.
 * Problems go to a callback and parsing carries on, so one run can report several. checkForm looks
 * captions up in the object, so they must be known there by then.
 */
#include "runtime/dw/form_layout.h"

#include <algorithm>
#include <charconv>
#include <map>

#include <pugixml.hpp>

#include "runtime/dw/dataobject.h"
#include "runtime/dw/datastore_internal.h"

namespace tovu::dw {

namespace {

constexpr const char* kBundledPictures[] = {"butxjt.bmp"};

// Accepts a whole number from 1 up to the largest int, with blanks around it. The end pointer must
// reach the end of the text, so "12px" and "2.5" are refused; "0", "-3", an empty text and an
// overflowing number give nullopt as well.
std::optional<int> positive(std::string_view s)
{
    s = detail::trim(s);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < 1) return std::nullopt;
    return v;
}

// Layout attributes a text written inside the form may carry (as on <text>).
constexpr std::string_view kTextProps[] = {"visible", "color", "background.color", "alignment", "font.face",
                                           "font.height", "font.weight", "border", "tag"};

// Both references belong to the caller and must outlive the parser. unnamed starts at 0 with each
// Parser, so the made-up names begin again at t_form_1 for the next form.
struct Parser {
    std::vector<TextDef>& texts;
    const FormProblem& report;
    int unnamed = 0;

    // Takes the numeric attributes a node may have; anything else is an error.
    void attributes(const pugi::xml_node& n, FormNode& out, const std::string& where,
                    std::initializer_list<std::string_view> allowed)
    {
        for (const auto& a : n.attributes()) {
            const std::string name = detail::lower(a.name());
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                report(where + "." + a.name(), "unknown attribute");
                continue;
            }
            // A bad number is reported and leaves the field at its default, so a parsed span or
            // column count is at least 1 whatever the XML says.
            auto number = [&](int& field) {
                if (auto v = positive(a.value())) field = *v;
                else report(where + "." + name, "not a whole number above 0");
            };
            if (name == "span") number(out.span);
            else if (name == "columns") number(out.columns);
            else if (name == "chars") number(out.chars);
            else if (name == "lines") number(out.lines);
            else if (name == "name") out.name = a.value();
            else if (name == "title") out.title = a.value();
            else if (name == "picture") {
                out.picture = a.value();
                if (!isBundledPicture(out.picture)) report(where + ".picture", "no bundled picture \"" + out.picture + "\"");
            }
        }
    }

    // Splits a caption in two: the definition goes to texts, and the returned node is a plain
    // Object referring to it by name. From there on the tree treats it like a field, so writeForm
    // writes it as a field element.
    FormNode text(const pugi::xml_node& n, const std::string& where)
    {
        TextDef t;
        t.name = n.attribute("name").value();
        if (t.name.empty()) t.name = "t_form_" + std::to_string(++unnamed);
        t.text = n.attribute("text").value();
        for (const auto& a : n.attributes()) {
            const std::string name = detail::lower(a.name());
            if (name == "name" || name == "text") continue;
            if (name == "span") continue;
            if (std::find(std::begin(kTextProps), std::end(kTextProps), name) == std::end(kTextProps)) {
                report(where + "." + a.name(), "unknown attribute");
                continue;
            }
            t.props[name] = a.value();
        }
        FormNode node;
        node.kind = FormNode::Kind::Object;
        node.name = t.name;
        if (auto a = n.attribute("span")) {
            if (auto v = positive(a.value())) node.span = *v;
            else report(where + ".span", "not a whole number above 0");
        }
        texts.push_back(std::move(t));
        return node;
    }

    FormNode cell(const pugi::xml_node& n, const std::string& where)
    {
        const std::string tag = n.name();
        FormNode node;
        if (tag == "text") return text(n, where);
        if (tag == "field") {
            node.kind = FormNode::Kind::Object;
            attributes(n, node, where, {"name", "span", "chars", "lines", "picture"});
            if (node.name.empty()) report(where, "field without a name");
            return node;
        }
        if (tag == "place") {
            node.kind = FormNode::Kind::Place;
            attributes(n, node, where, {"span"});
            children(n, node, where, &Parser::cell);
            // The children were parsed with cell, which also takes stacks, grids, groups and
            // places; those are refused here by their kind. An unknown element comes back with the
            // default kind Object, so it is not reported a second time.
            for (const auto& c : node.children)
                if (c.kind != FormNode::Kind::Object) report(where, "a place holds fields and texts only");
            if (node.children.size() < 2) report(where, "a place holds two objects or more");
            return node;
        }
        if (tag == "stack") {
            node.kind = FormNode::Kind::Stack;
            attributes(n, node, where, {"span"});
            children(n, node, where, &Parser::cell);
            return node;
        }
        if (tag == "grid" || tag == "group") return block(n, where);
        report(where, "unknown element");
        return node;
    }

    // The container decides how its children are parsed: a row or grid uses cell, a group uses
    // block. A field directly inside a group therefore ends at the message about belonging in a
    // row, while a row inside a row is an unknown element to cell.
    FormNode block(const pugi::xml_node& n, const std::string& where)
    {
        const std::string tag = n.name();
        FormNode node;
        if (tag == "row") {
            node.kind = FormNode::Kind::Row;
            attributes(n, node, where, {});
            children(n, node, where, &Parser::cell);
        } else if (tag == "grid") {
            node.kind = FormNode::Kind::Grid;
            attributes(n, node, where, {"columns", "span"});
            children(n, node, where, &Parser::cell);
        } else if (tag == "group") {
            node.kind = FormNode::Kind::Group;
            attributes(n, node, where, {"name", "title", "span"});
            children(n, node, where, &Parser::block);
        } else if (tag == "text" || tag == "field" || tag == "place" || tag == "stack") {
            report(where, "belongs in a row, a grid or a stack");
        } else {
            report(where, "unknown element");
        }
        return node;
    }

    // The numbers in a path count per tag within one parent: a row, a group and another row become
    // "form.row 1", "form.group 1" and "form.row 2". Comments and loose text between elements are
    // skipped without a report.
    void children(const pugi::xml_node& n, FormNode& into, const std::string& where,
                  FormNode (Parser::*each)(const pugi::xml_node&, const std::string&))
    {
        std::map<std::string, int> seen;
        for (const auto& c : n.children()) {
            if (c.type() != pugi::node_element) continue;
            const std::string tag = c.name();
            std::string here = where + "." + tag + " " + std::to_string(++seen[tag]);
            into.children.push_back((this->*each)(c, here));
        }
    }
};

void collect(const FormNode& n, std::vector<std::string>& out)
{
    if (n.kind == FormNode::Kind::Object) out.push_back(n.name);
    for (const auto& c : n.children) collect(c, out);
}

const char* tagOf(FormNode::Kind k)
{
    switch (k) {
    case FormNode::Kind::Form: return "form";
    case FormNode::Kind::Row: return "row";
    case FormNode::Kind::Group: return "group";
    case FormNode::Kind::Grid: return "grid";
    case FormNode::Kind::Stack: return "stack";
    case FormNode::Kind::Place: return "place";
    case FormNode::Kind::Object: return "field";
    }
    return "field";
}

// Leaves out what the parser would refuse or fill in by itself: chars and lines of 0, which
// positive does not accept, and a span of 1. A grid's columns are written even when they are 1.
void write(const FormNode& n, pugi::xml_node& into)
{
    auto e = into.append_child(tagOf(n.kind));
    if (!n.name.empty()) e.append_attribute("name") = n.name.c_str();
    if (!n.title.empty()) e.append_attribute("title") = n.title.c_str();
    if (n.kind == FormNode::Kind::Grid) e.append_attribute("columns") = n.columns;
    if (n.span > 1) e.append_attribute("span") = n.span;
    if (n.chars) e.append_attribute("chars") = n.chars;
    if (n.lines) e.append_attribute("lines") = n.lines;
    if (!n.picture.empty()) e.append_attribute("picture") = n.picture.c_str();
    for (const auto& c : n.children) write(c, e);
}

} // namespace

FormNode parseForm(const pugi::xml_node& node, std::vector<TextDef>& texts, const FormProblem& report)
{
    Parser p{texts, report};
    FormNode root;
    root.kind = FormNode::Kind::Form;
    for (const auto& a : node.attributes()) report(std::string("form.") + a.name(), "unknown attribute");
    p.children(node, root, "form", &Parser::block);
    return root;
}

void checkForm(const DataObject& object, const FormNode& form, const FormProblem& report)
{
    std::vector<std::string> names = formObjects(form);
    std::vector<std::string> seen;
    for (const auto& n : names) {
        // columnIndex counts from 1 and gives 0 for an unknown name. A missing name is not added
        // to seen, so placing it twice gives this problem twice and not "placed twice".
        if (object.columnIndex(n) == 0 && !object.compute(n) && !object.text(n)) {
            report("form." + n, "no column, computed field or text of that name");
            continue;
        }
        if (std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return detail::iequals(s, n); }))
            report("form." + n, "placed twice");
        seen.push_back(n);
    }
    // Goes over nodes and not names, because picture and lines are kept on the node. It is a
    // std::function so that it can call itself.
    std::function<void(const FormNode&)> walk = [&](const FormNode& n) {
        if (!n.picture.empty() && object.columnIndex(n.name) == 0) report("form." + n.name, "a picture button stands over a column");
        if (n.lines && object.columnIndex(n.name) == 0) report("form." + n.name, "only a column has lines");
        for (const auto& c : n.children) walk(c);
    };
    walk(form);
}

void writeForm(const FormNode& form, pugi::xml_node& parent)
{
    auto e = parent.append_child("form");
    for (const auto& c : form.children) write(c, e);
}

std::vector<std::string> formObjects(const FormNode& form)
{
    std::vector<std::string> out;
    collect(form, out);
    return out;
}

// The whole name has to match apart from case: "BUTXJT.BMP" is found, a name with a folder in
// front is not.
bool isBundledPicture(const std::string& name)
{
    return std::any_of(std::begin(kBundledPictures), std::end(kBundledPictures),
                       [&](const char* p) { return detail::iequals(p, name); });
}

} // namespace tovu::dw
