// A tree view: items under handles, in levels from 1 (the items at the root).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/values/value.h"
#include "runtime/window/control.h"

namespace tovu {

struct TreeItem {
    std::string label;
    Value data;
    int pictureIndex = 0;
    int selectedPictureIndex = 0;
    // The item has (or will have, once populated) children: a person can
    // expand it, and the first expansion raises itempopulate.
    bool children = false;
    // Read-only for scripts: kept by the tree view.
    long handle = 0;
    int level = 0;
    bool expanded = false;
    bool populated = false;
    bool selected = false;
};

enum class TreeNavigation { Root, Next, Previous, Parent, Child, Current, FirstVisible };

class TreeView : public Control {
public:
    // Raised by a person's actions (and itempopulate also by a script's
    // expand of an item never populated: the items must exist to be shown).
    Event<long> itempopulate;               // handle
    Event<long> itemexpanding;              // handle; 1 refuses
    Event<long> itemexpanded;
    Event<long> itemcollapsed;
    Event<long, long> selectionchanging;    // old, new; 1 refuses
    Event<long, long> selectionchanged;     // old, new
    Event<long> itemdoubleclicked;          // handle

    TreeView(Window& w, std::string name);
    TreeView(Control& parent, std::string name);

    // Inserts an item as the last (first) child of parent (0 = at the root);
    // returns its handle, or -1 when parent is not an item.
    long insertItemLast(long parent, const TreeItem& item);
    long insertItemFirst(long parent, const TreeItem& item);
    long insertItemLast(long parent, const std::string& label, const Value& data = Value(), int picture = 0);
    // Deletes an item with its children; returns 1, or -1.
    int deleteItem(long handle);
    void deleteAll();

    // The item, or nullptr for an unknown handle.
    const TreeItem* item(long handle) const;
    // Script changes of an item's label, data, pictures and children flag.
    int setItem(long handle, const TreeItem& values);
    int level(long handle) const;          // 0 for an unknown handle
    // The handle of the item at nav from handle; -1 when there is none.
    // Root gives the first root item (handle ignored), Current the selected.
    long findItem(TreeNavigation nav, long handle = 0) const;
    std::vector<long> childrenOf(long handle) const;  // 0 = the root items

    // Script: expand (populating first if needed) or collapse; select an
    // item. None raises itemexpanding/ed or selectionchanging/ed.
    int expandItem(long handle);
    int collapseItem(long handle);
    int expandAll(long handle);
    int selectItem(long handle);
    long selectedItem() const { return selected_; }

    // User actions.
    bool clickItem(long handle);        // select (selectionchanging/changed)
    bool doubleClickItem(long handle);  // select, then itemdoubleclicked
    bool userExpand(long handle);       // itemexpanding, itempopulate, itemexpanded
    bool userCollapse(long handle);     // itemcollapsed

private:
    struct Node {
        TreeItem item;
        long parent = 0;
        std::vector<long> kids;
    };
    long insert(long parent, const TreeItem& item, bool first);
    std::vector<long>& kidsOf(long parent);
    const std::vector<long>& kidsOf(long parent) const;
    void populate(Node& n);
    bool select(long handle, bool byPerson);
    void eraseTree(long handle);
    void defineTreeEvents();

    std::map<long, Node> nodes_;
    std::vector<long> roots_;
    long nextHandle_ = 1;
    long selected_ = 0;
};

} // namespace tovu
