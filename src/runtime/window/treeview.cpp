/*
 * Keeps a tree of items by handle: the node table holds each item with its parent and ordered
 * child handles, while a separate list orders the top level, whose parent is 0. Script calls and a
 * person's actions share the same inner steps for selecting and expanding, but only the person's
 * actions raise the events around them. Children can be supplied late, through itempopulate on the
 * first expansion. Scripts run in the middle of these operations and may change the tree, so a
 * node is looked up by handle again after populating.
 */
#include "runtime/window/treeview.h"

#include <algorithm>

#include "runtime/app/application.h"
#include "runtime/window/window.h"

namespace tovu {

TreeView::TreeView(Window& w, std::string name) : Control(w, std::move(name), ControlKind::TreeView)
{
    defineTreeEvents();
}

TreeView::TreeView(Control& parent, std::string name) : Control(parent, std::move(name), ControlKind::TreeView)
{
    defineTreeEvents();
}

void TreeView::defineTreeEvents()
{
    // An event raised by name carries no arguments, so the script gets the current selection as
    // both old and new handle.
    defineEvent("selectionchanged", [this] { return selectionchanged(selected_, selected_); });
}

std::vector<long>& TreeView::kidsOf(long parent)
{
    return parent == 0 ? roots_ : nodes_.at(parent).kids;
}

const std::vector<long>& TreeView::kidsOf(long parent) const
{
    return parent == 0 ? roots_ : nodes_.at(parent).kids;
}

// Returns the new handle, or -1 for an unknown parent, before a handle is used up. Handles only
// count up, even across deleteAll, so a stale one does not come to mean a newer item.
long TreeView::insert(long parent, const TreeItem& item, bool first)
{
    if (parent != 0 && !nodes_.count(parent)) return -1;
    const long h = nextHandle_++;
    Node n;
    n.item = item;
    n.item.handle = h;
    // Top-level items are level 1; a child of a level 2 item gets 3.
    n.item.level = parent == 0 ? 1 : nodes_.at(parent).item.level + 1;
    // The caller may pass a copy of an item already in a tree, so its state is cleared. The
    // children flag is kept: set on an item without children, it makes the first expansion raise
    // itempopulate.
    n.item.expanded = n.item.populated = n.item.selected = false;
    n.parent = parent;
    nodes_.emplace(h, std::move(n));
    auto& kids = kidsOf(parent);
    if (first)
        kids.insert(kids.begin(), h);
    else
        kids.push_back(h);
    if (parent != 0) nodes_.at(parent).item.children = true;
    notify(Property::TreeItems);
    return h;
}

long TreeView::insertItemLast(long parent, const TreeItem& item)
{
    return insert(parent, item, false);
}

long TreeView::insertItemFirst(long parent, const TreeItem& item)
{
    return insert(parent, item, true);
}

long TreeView::insertItemLast(long parent, const std::string& label, const Value& data, int picture)
{
    TreeItem item;
    item.label = label;
    item.data = data;
    item.pictureIndex = item.selectedPictureIndex = picture;
    return insert(parent, item, false);
}

void TreeView::eraseTree(long handle)
{
    for (long kid : nodes_.at(handle).kids) eraseTree(kid);
    // Deleting a subtree that holds the selection leaves nothing selected, and no selection event
    // is raised.
    if (selected_ == handle) selected_ = 0;
    nodes_.erase(handle);
}

int TreeView::deleteItem(long handle)
{
    auto it = nodes_.find(handle);
    if (it == nodes_.end()) return -1;
    // Unlinked first, while the node that names its parent still exists.
    std::erase(kidsOf(it->second.parent), handle);
    eraseTree(handle);
    notify(Property::TreeItems);
    return 1;
}

void TreeView::deleteAll()
{
    nodes_.clear();
    roots_.clear();
    selected_ = 0;
    notify(Property::TreeItems);
}

const TreeItem* TreeView::item(long handle) const
{
    auto it = nodes_.find(handle);
    return it == nodes_.end() ? nullptr : &it->second.item;
}

// Copies only what a script may change; handle, level, expanded, populated and selected keep their
// values. The children flag cannot be turned off while the item has children.
int TreeView::setItem(long handle, const TreeItem& values)
{
    auto it = nodes_.find(handle);
    if (it == nodes_.end()) return -1;
    TreeItem& t = it->second.item;
    t.label = values.label;
    t.data = values.data;
    t.pictureIndex = values.pictureIndex;
    t.selectedPictureIndex = values.selectedPictureIndex;
    t.children = values.children || !it->second.kids.empty();
    notify(Property::TreeItems);
    return 1;
}

int TreeView::level(long handle) const
{
    const TreeItem* t = item(handle);
    return t ? t->level : 0;
}

std::vector<long> TreeView::childrenOf(long handle) const
{
    if (handle != 0 && !nodes_.count(handle)) return {};
    return kidsOf(handle);
}

long TreeView::findItem(TreeNavigation nav, long handle) const
{
    auto sibling = [&](int by) -> long {
        auto it = nodes_.find(handle);
        if (it == nodes_.end()) return -1;
        const auto& kids = kidsOf(it->second.parent);
        // With siblings 4, 7, 9 and handle 7, a step of 1 gives position 2, item 9; from 9 it
        // gives 3, past the end, so -1.
        auto pos = std::find(kids.begin(), kids.end(), handle) - kids.begin() + by;
        if (pos < 0 || pos >= static_cast<long>(kids.size())) return -1;
        return kids[static_cast<std::size_t>(pos)];
    };
    switch (nav) {
    case TreeNavigation::Root:
    case TreeNavigation::FirstVisible:
        return roots_.empty() ? -1 : roots_.front();
    case TreeNavigation::Current:
        return selected_ == 0 ? -1 : selected_;
    case TreeNavigation::Next:
        return sibling(1);
    case TreeNavigation::Previous:
        return sibling(-1);
    case TreeNavigation::Parent: {
        auto it = nodes_.find(handle);
        return it == nodes_.end() || it->second.parent == 0 ? -1 : it->second.parent;
    }
    case TreeNavigation::Child: {
        auto it = nodes_.find(handle);
        return it == nodes_.end() || it->second.kids.empty() ? -1 : it->second.kids.front();
    }
    }
    return -1;
}

void TreeView::populate(Node& n)
{
    if (n.item.populated || !n.item.children) return;
    // Set before the event, so a script that expands the same item from within itempopulate does
    // not raise it again.
    n.item.populated = true;
    // Copied because the script may delete the item, and n with it.
    const long handle = n.item.handle;
    itempopulate(handle);
    // An item that turned out to have no children loses its expand button.
    auto it = nodes_.find(handle);
    if (it != nodes_.end() && it->second.kids.empty() && it->second.item.children) {
        it->second.item.children = false;
        notify(Property::TreeItems);
    }
}

// Returns 1 for any item that still exists after populating, even one that has no children and so
// stays collapsed.
int TreeView::expandItem(long handle)
{
    auto it = nodes_.find(handle);
    if (it == nodes_.end()) return -1;
    populate(it->second);
    // itempopulate may have changed the tree; look the item up again.
    it = nodes_.find(handle);
    if (it == nodes_.end()) return -1;
    if (!it->second.item.expanded && !it->second.kids.empty()) {
        it->second.item.expanded = true;
        notify(Property::TreeItems);
    }
    return 1;
}

int TreeView::collapseItem(long handle)
{
    auto it = nodes_.find(handle);
    if (it == nodes_.end()) return -1;
    if (it->second.item.expanded) {
        it->second.item.expanded = false;
        notify(Property::TreeItems);
    }
    return 1;
}

int TreeView::expandAll(long handle)
{
    if (expandItem(handle) != 1) return -1;
    // childrenOf returns a copy, so itempopulate scripts may alter the child list during the loop;
    // a child deleted meanwhile is skipped.
    for (long kid : childrenOf(handle)) expandAll(kid);
    return 1;
}

// Selecting the current item again succeeds without events. For a person's choice,
// selectionchanging may refuse with 1 before anything is changed, and selectionchanged runs once
// the new selection is in place.
bool TreeView::select(long handle, bool byPerson)
{
    auto it = nodes_.find(handle);
    if (it == nodes_.end()) return false;
    const long old = selected_;
    if (old == handle) return true;
    if (byPerson && selectionchanging(old, handle) == 1) return false;
    if (auto o = nodes_.find(old); o != nodes_.end()) o->second.item.selected = false;
    it->second.item.selected = true;
    selected_ = handle;
    notify(Property::Selection);
    if (byPerson) selectionchanged(old, handle);
    return true;
}

int TreeView::selectItem(long handle)
{
    return select(handle, false) ? 1 : -1;
}

bool TreeView::clickItem(long handle)
{
    bool done = false;
    app().dispatch([&] {
        app().noteInput(NoModifier);
        if (!setFocus()) return;
        done = select(handle, true);
    });
    return done;
}

// Opens the item only if the selection was accepted; on an item already selected,
// itemdoubleclicked is raised with no selection events before it.
bool TreeView::doubleClickItem(long handle)
{
    bool done = false;
    app().dispatch([&] {
        app().noteInput(NoModifier);
        if (!setFocus() || !select(handle, true)) return;
        done = true;
        itemdoubleclicked(handle);
    });
    return done;
}

bool TreeView::userExpand(long handle)
{
    bool done = false;
    app().dispatch([&] {
        app().noteInput(NoModifier);
        auto it = nodes_.find(handle);
        if (!setFocus() || it == nodes_.end() || it->second.item.expanded || !it->second.item.children) return;
        // Asked before populating, so a refusal with 1 leaves itempopulate for a later attempt.
        if (itemexpanding(handle) == 1) return;
        if (expandItem(handle) != 1) return;
        done = true;
        itemexpanded(handle);
    });
    return done;
}

bool TreeView::userCollapse(long handle)
{
    bool done = false;
    app().dispatch([&] {
        app().noteInput(NoModifier);
        auto it = nodes_.find(handle);
        if (!setFocus() || it == nodes_.end() || !it->second.item.expanded) return;
        // The populated flag stays set, so expanding again shows the same children without another
        // itempopulate.
        collapseItem(handle);
        done = true;
        itemcollapsed(handle);
    });
    return done;
}

} // namespace tovu
