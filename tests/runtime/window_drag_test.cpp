// Drag and drop between controls, with the Shift state, driven as a person
// drives a two-list chooser: Shift-click a range, press, move, drop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/ui/scripted_ui.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

using namespace tovu;

namespace {

// Both lists share one set of handlers and the fields pressed and anchor. A click reaches
// list_clicked through selectionchanged, a move with the button held starts the drag, and a drop
// reaches list_dragdrop on the target list.
class w_chooser : public Window {
public:
    ListBox lb_source{*this, "lb_source", {"单位代码", "地方部门登记号", "成果名称", "成果第一完成单位"}};
    ListBox lb_chosen{*this, "lb_chosen"};
    CommandButton cb_ok{*this, "cb_ok"};
    std::vector<std::string> log;

    explicit w_chooser(Application& app) : Window(app, "w_chooser", WindowKind::Main)
    {
        for (ListBox* lb : {&lb_source, &lb_chosen}) {
            lb->setMultiSelect(true);
            // lb is captured by value, since the loop variable changes with each pass.
            lb->selectionchanged = [this, lb](int row) { list_clicked(*lb, row); };
            lb->lbuttondown = [this](int, int) { pressed = true; };
            lb->lbuttonup = [this](int, int) { pressed = false; };
            lb->mousemove = [this, lb](int, int) {
                // A press alone starts no drag; it takes a move while pressed is set, and an empty
                // list has nothing to drag.
                if (pressed && lb->totalItems() > 0) lb->drag(DragMode::Begin);
            };
            lb->dragdrop = [this, lb](Control& source) { list_dragdrop(*lb, source); };
            lb->dragenter = [this, lb](Control& s) { log.push_back("enter " + lb->name() + " from " + s.name()); };
            lb->dragleave = [this, lb](Control&) { log.push_back("leave " + lb->name()); };
        }
    }

private:
    // Shift with an earlier row marks everything between the two rows, in either direction: rows 2
    // and then 4 mark 2, 3 and 4. A plain click clears all marks through row 0 and then marks its
    // own row, which makes up for the toggling of a multiple-selection list. An anchor of 0 means
    // no row has been clicked yet.
    void list_clicked(ListBox& lb, int row)
    {
        if (app().keyDown(Key::Shift) && anchor > 0) {
            for (int r = std::min(anchor, row); r <= std::max(anchor, row); ++r) lb.setState(r, true);
        } else {
            lb.setState(0, false);
            lb.setState(row, true);
        }
        anchor = row;
    }
    void list_dragdrop(ListBox& target, Control& source)
    {
        auto* from = dynamic_cast<ListBox*>(&source);
        // Only a drop from another list box moves rows. draggedObject() must still name the source
        // while this handler runs; it is cleared once the drop is over.
        if (!from || from == &target || app().draggedObject() != &source) return;
        auto rows = from->selection();
        for (int r : rows) target.addItem(from->itemText(r));
        // Rows are deleted from the bottom up, because each deletion shifts the rows below it.
        // With 2, 3 and 4, deleting 2 first would turn the old row 3 into row 2.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) from->deleteItem(*it);
    }
    bool pressed = false;
    int anchor = 0;
};

} // namespace

TEST(Drag, ShiftRangeDraggedOntoTheOtherListMovesToItsEnd)
{
    ScriptedUi ui;
    Application app(ui);
    auto* w = app.open<w_chooser>();
    w->lb_chosen.addItem("是否已上报");

    w->lb_source.chooseItem(2);
    w->lb_source.chooseItem(4, ShiftModifier);
    EXPECT_TRUE(app.keyDown(Key::Shift));
    EXPECT_EQ(w->lb_source.selection(), (std::vector<int>{2, 3, 4}));

    w->lb_source.mouseDown(5, 5);
    EXPECT_EQ(app.draggedObject(), nullptr);
    w->lb_source.mouseMove(6, 6);
    ASSERT_EQ(app.draggedObject(), &w->lb_source);

    app.dragOver(&w->lb_source);  // over itself first
    app.dragOver(&w->lb_chosen, ControlModifier);
    // The drop ends the drag but leaves Ctrl reported as down, and the handler never asks about
    // Ctrl, so the rows are moved and not copied.
    app.drop(ControlModifier);    // Ctrl still moves
    EXPECT_EQ(app.draggedObject(), nullptr);
    EXPECT_TRUE(app.keyDown(Key::Control));
    EXPECT_EQ(w->lb_chosen.items(),
              (std::vector<std::string>{"是否已上报", "地方部门登记号", "成果名称", "成果第一完成单位"}));
    EXPECT_EQ(w->lb_source.items(), (std::vector<std::string>{"单位代码"}));
    // The drop itself raises no dragleave, so the log ends with the entry into lb_chosen.
    EXPECT_EQ(w->log, (std::vector<std::string>{"enter lb_source from lb_source", "leave lb_source",
                                                "enter lb_chosen from lb_source"}));
}

TEST(Drag, DropOntoItselfOrNoControlChangesNothing)
{
    ScriptedUi ui;
    Application app(ui);
    auto* w = app.open<w_chooser>();
    w->lb_source.chooseItem(1);
    w->lb_source.mouseDown();
    w->lb_source.mouseMove();
    // list_dragdrop sees that source and target are the same and returns without touching the
    // rows.
    app.dropOn(w->lb_source);
    w->lb_source.mouseMove();  // still pressed: a new drag
    app.dragOver(&w->lb_chosen);
    app.dragOver(nullptr);     // back over no control
    app.drop();
    EXPECT_EQ(w->lb_source.totalItems(), 4);
    EXPECT_EQ(w->lb_chosen.totalItems(), 0);
    EXPECT_EQ(w->log.back(), "leave lb_chosen");
    // The lbuttonup handler clears pressed, so the next move starts no drag.
    w->lb_source.mouseUp();
    w->lb_source.mouseMove();
    EXPECT_EQ(app.draggedObject(), nullptr);
}
