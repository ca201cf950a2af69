// The declared layout of a window: a tree of rows, columns, framed groups
// and tab pages whose leaves name controls. Two leaf groups say that
// controls lie in one place: `shared` controls (or parts of several
// controls) of which one at a time is shown (the place keeps the size of
// the largest), and an edit laid `over`
// the edit part of a one-column drop-down picker, which a front end draws
// as one editable drop-down. A front end places the window
// from it; the controls' geometry hints may refine it.
//
//   setLayout(column({
//       row({group("gb_1", {column({"rb_1", "rb_2"})}), "dw_1"}),
//       row({"cb_ok", "cb_cancel"}),
//   }));
#pragma once

#include <string>
#include <vector>

namespace tovu {

struct LayoutNode {
    enum class Kind { Row, Column, Group, Tabs, Page, Item, Shared, Over };
    Kind kind = Kind::Item;
    std::string control;               // Item: the control; Group: its group box; Tabs: the tab; Page: the page;
                                       // Over: the edit (its one child is the picker)
    std::vector<LayoutNode> children;

    LayoutNode() = default;
    LayoutNode(const char* controlName) : kind(Kind::Item), control(controlName) {}
    LayoutNode(std::string controlName) : kind(Kind::Item), control(std::move(controlName)) {}
    LayoutNode(Kind k, std::string c, std::vector<LayoutNode> kids)
        : kind(k), control(std::move(c)), children(std::move(kids)) {}
};

inline LayoutNode row(std::vector<LayoutNode> kids) { return {LayoutNode::Kind::Row, "", std::move(kids)}; }
inline LayoutNode column(std::vector<LayoutNode> kids) { return {LayoutNode::Kind::Column, "", std::move(kids)}; }
inline LayoutNode group(std::string groupBox, std::vector<LayoutNode> kids) { return {LayoutNode::Kind::Group, std::move(groupBox), std::move(kids)}; }
inline LayoutNode tabs(std::string tab, std::vector<LayoutNode> pages) { return {LayoutNode::Kind::Tabs, std::move(tab), std::move(pages)}; }
inline LayoutNode shared(std::vector<LayoutNode> kids) { return {LayoutNode::Kind::Shared, "", std::move(kids)}; }
inline LayoutNode over(std::string edit, std::string picker) { return {LayoutNode::Kind::Over, std::move(edit), {LayoutNode(std::move(picker))}}; }
inline LayoutNode page(std::string tabPage, std::vector<LayoutNode> kids) { return {LayoutNode::Kind::Page, std::move(tabPage), std::move(kids)}; }

} // namespace tovu
