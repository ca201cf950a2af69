// Tree view items, navigation, population and selection events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/ui/scripted_ui.h"
#include "runtime/window/treeview.h"
#include "runtime/window/window.h"

using namespace tovu;

namespace {

// A code tree filled level by level as the person expands it.
class w_tree : public Window {
public:
    TreeView tv_1{*this, "tv_1"};
    std::vector<std::string> log;

    explicit w_tree(Application& app) : Window(app, "w_tree", WindowKind::Main)
    {
        // Runs when an item marked as having children is first expanded, and adds two items whose
        // labels extend the parent's.
        tv_1.itempopulate = [this](long h) {
            log.push_back("populate " + tv_1.item(h)->label);
            for (const char* code : {"01", "02"}) {
                TreeItem t;
                t.label = tv_1.item(h)->label + code;
                t.data = t.label;
                // Children of a level 1 item may be expanded again, those of a level 2 item may
                // not. "A" yields "A01", which yields "A0101", and there it ends, so expandAll
                // terminates.
                t.children = tv_1.level(h) < 2;
                tv_1.insertItemLast(h, t);
            }
        };
        tv_1.selectionchanged = [this](long from, long to) {
            log.push_back("selected " + std::to_string(from) + "->" + std::to_string(to));
        };
        // Returning 1 refuses the selection, here for the item labelled "B" only.
        tv_1.selectionchanging = [this](long, long to) { return tv_1.item(to)->label == "B" ? 1 : 0; };
    }
};

} // namespace

TEST(TreeView, ItemsLevelsNavigationAndPopulation)
{
    ScriptedUi ui;
    Application app(ui);
    auto* w = app.open<w_tree>();
    TreeView& tv = w->tv_1;
    TreeItem a;
    a.label = "A";
    a.children = true;
    // Parent 0 puts the item at the top level, which counts as level 1.
    const long ha = tv.insertItemLast(0, a);
    const long hb = tv.insertItemLast(0, "B", Value("b"));
    const long h0 = tv.insertItemFirst(0, TreeItem{"0", Value(), 0, 0, false});
    // An unknown parent handle gives -1 and adds nothing.
    EXPECT_EQ(tv.insertItemLast(999, "x"), -1);

    EXPECT_EQ(tv.findItem(TreeNavigation::Root), h0);
    EXPECT_EQ(tv.findItem(TreeNavigation::Next, h0), ha);
    EXPECT_EQ(tv.findItem(TreeNavigation::Previous, ha), h0);
    EXPECT_EQ(tv.findItem(TreeNavigation::Next, hb), -1);
    EXPECT_EQ(tv.findItem(TreeNavigation::Child, ha), -1);  // not populated yet
    EXPECT_EQ(tv.findItem(TreeNavigation::Current), -1);

    // The expansion fills "A" through itempopulate before it returns, so the Child look-up that
    // gave -1 above now finds "A01".
    EXPECT_TRUE(tv.userExpand(ha));
    EXPECT_FALSE(tv.userExpand(hb));  // no children to show
    const long ha1 = tv.findItem(TreeNavigation::Child, ha);
    ASSERT_GT(ha1, 0);
    EXPECT_EQ(tv.item(ha1)->label, "A01");
    EXPECT_EQ(tv.level(ha1), 2);
    EXPECT_EQ(tv.findItem(TreeNavigation::Parent, ha1), ha);
    EXPECT_EQ(tv.findItem(TreeNavigation::Parent, ha), -1);
    EXPECT_TRUE(tv.item(ha)->expanded);

    tv.expandAll(ha1);  // a script populates too
    EXPECT_EQ(tv.childrenOf(ha1).size(), 2u);
    EXPECT_EQ(tv.level(tv.childrenOf(ha1).front()), 3);
    tv.collapseItem(ha);
    tv.expandItem(ha);  // populated once only
    // "A02" is missing here because expandAll was given ha1, and reached only the items below it.
    EXPECT_EQ(w->log, (std::vector<std::string>{"populate A", "populate A01"}));

    w->log.clear();
    tv.selectItem(h0);                      // script: no event
    EXPECT_TRUE(tv.clickItem(ha1));         // person
    EXPECT_FALSE(tv.clickItem(hb));         // refused by selectionchanging
    EXPECT_EQ(tv.selectedItem(), ha1);
    // The script's selection of h0 raised no event of its own, yet it is the starting point of the
    // next one. The refused click on hb left neither an entry nor a new selection.
    EXPECT_EQ(w->log, (std::vector<std::string>{"selected " + std::to_string(h0) + "->" + std::to_string(ha1)}));
    EXPECT_EQ(tv.item(ha1)->data.str(), "A01");

    // Deleting an item ends the handles of everything below it: item() then gives null for ha1,
    // and the selection falls back to 0, meaning none.
    EXPECT_EQ(tv.deleteItem(ha), 1);  // with its children, the selected one among them
    EXPECT_EQ(tv.item(ha1), nullptr);
    EXPECT_EQ(tv.selectedItem(), 0);
    // The neighbours are joined up again, so h0 is now followed directly by hb.
    EXPECT_EQ(tv.findItem(TreeNavigation::Next, h0), hb);
}
