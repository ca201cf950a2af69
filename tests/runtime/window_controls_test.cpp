// Control state, script setters against user actions, observers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "support/ui_expect.h"

using namespace tovu;

namespace {

// Each control registers with the parent passed to it, so rb_a and rb_b sit on the window itself,
// rb_1 and rb_2 in gb_1, and cb_page2 on the second tab page. Members are built in the order
// declared, so a parent must stand above its children. The Tab key test relies on this order too:
// after rb_2 it expects cbx_blank to be passed over and ddlb_zblb to take the focus.
class w_form : public Window {
public:
    RadioButton rb_a{*this, "rb_a", "A"};
    RadioButton rb_b{*this, "rb_b", "B"};
    GroupBox gb_1{*this, "gb_1", "组"};
    RadioButton rb_1{gb_1, "rb_1", "1"};
    RadioButton rb_2{gb_1, "rb_2", "2"};
    CheckBox cbx_blank{*this, "cbx_blank", "空白"};
    DropDownListBox ddlb_zblb{*this, "ddlb_zblb", {"应用技术", "软科学", "基础理论"}};
    ListBox lb_1{*this, "lb_1", {"a", "b", "c"}};
    SingleLineEdit sle_year{*this, "sle_year"};
    EditMask em_1{*this, "em_1", "####-##"};
    CommandButton cb_save{*this, "cb_save", "存储"};
    Tab tab_1{*this, "tab_1"};
    TabPage tabpage_1{tab_1, "tabpage_1", "一"};
    TabPage tabpage_2{tab_1, "tabpage_2", "二"};
    CommandButton cb_page2{tabpage_2, "cb_page2"};
    // The handlers append here, so one log shows the order of events across several controls.
    std::vector<std::string> log;

    explicit w_form(Application& app) : Window(app, "w_form", WindowKind::Main)
    {
        // The returned handler keeps its own copy of the text, since the parameter is gone by the
        // time the event is raised.
        auto note = [this](std::string s) { return [this, s] { log.push_back(s); }; };
        rb_a.clicked = note("rb_a clicked");
        cbx_blank.clicked = note("cbx clicked");
        // The handler gets the row, counted from 1, so choosing the third item logs "ddlb 3".
        ddlb_zblb.selectionchanged = [this](int i) { log.push_back("ddlb " + std::to_string(i)); };
        lb_1.selectionchanged = [this](int i) { log.push_back("lb " + std::to_string(i)); };
        sle_year.modified = note("year modified");
        sle_year.getfocus = note("year getfocus");
        sle_year.losefocus = note("year losefocus");
        cb_save.getfocus = note("save getfocus");
        cb_save.clicked = note("save clicked");
        cb_page2.clicked = note("page2 clicked");
        // A return of 1 refuses the change and 0 allows it. Only a move to page 2 can be refused,
        // and only while refusePage2 is set.
        tab_1.selectionchanging = [this](int, int to) { return to == 2 && refusePage2 ? 1 : 0; };
        // The layout refers to controls by the names given to their constructors, not by the C++
        // members. Controls such as lb_1 and em_1 are left out, and the tab test still expects
        // layoutProblems() to be empty, so an unplaced control is not a problem.
        setLayout(column({row({"rb_a", "rb_b"}), group("gb_1", {row({"rb_1", "rb_2"})}),
                          tabs("tab_1", {page("tabpage_1", {}), page("tabpage_2", {"cb_page2"})}), "cb_save"}));
    }
    bool refusePage2 = false;
};

// The members are built in this order for each test: app needs ui, and w needs app. w is a plain
// pointer to the window that open returned, and the fixture does not delete it.
struct Controls : ::testing::Test {
    ScriptedUi ui;
    Application app{ui};
    w_form* w = app.open<w_form>();
};

} // namespace

TEST_F(Controls, RadioButtonsAreGroupedByTheirParent)
{
    w->rb_a.setChecked(true);
    w->rb_1.setChecked(true);
    // Checking rb_b clears rb_a, which shares the window as parent, and leaves rb_1 in gb_1 alone.
    w->rb_b.click();
    EXPECT_TRUE(w->rb_b.checked());
    EXPECT_FALSE(w->rb_a.checked());
    EXPECT_TRUE(w->rb_1.checked());  // another group
    w->rb_2.setChecked(true);        // a script checks too
    EXPECT_FALSE(w->rb_1.checked());
    EXPECT_TRUE(w->rb_b.checked());
    w->rb_a.click();
    w->rb_a.click();  // a click on the checked one keeps it checked, and is still a click
    EXPECT_TRUE(w->rb_a.checked());
    // Just the two clicks on rb_a are logged. The setChecked calls raise no clicked, not even the
    // one on rb_a, and rb_b has no handler.
    EXPECT_EQ(w->log, (std::vector<std::string>{"rb_a clicked", "rb_a clicked"}));
    // group() gives the other buttons under the same parent and leaves out the one asked.
    EXPECT_EQ(w->rb_1.group(), (std::vector<RadioButton*>{&w->rb_2}));
}

TEST_F(Controls, CheckBoxTogglesOnClickAndDisabledControlsIgnoreThePerson)
{
    w->cbx_blank.click();
    EXPECT_TRUE(w->cbx_blank.checked());
    w->cbx_blank.setEnabled(false);
    // click() answers whether the control took it. A refused click neither toggles the box nor
    // raises clicked.
    EXPECT_FALSE(w->cbx_blank.click());
    EXPECT_TRUE(w->cbx_blank.checked());
    w->cbx_blank.setEnabled(true);
    w->cbx_blank.setVisible(false);
    EXPECT_FALSE(w->cbx_blank.click());
    // One entry for three clicks: the one on the disabled box and the one on the hidden box left
    // nothing.
    EXPECT_EQ(w->log, (std::vector<std::string>{"cbx clicked"}));
}

TEST_F(Controls, DropDownSelectionChangedOnlyFromThePerson)
{
    // An index selects that row and is returned; 4 is past the three items and gives -1. A text
    // matches by its beginning, so "软" finds "软科学" at 2, and a text without a match gives 0.
    EXPECT_EQ(w->ddlb_zblb.selectItem(1), 1);
    EXPECT_EQ(w->ddlb_zblb.text(), "应用技术");
    EXPECT_EQ(w->ddlb_zblb.selectItem("软"), 2);
    EXPECT_EQ(w->ddlb_zblb.selectItem("无此项"), 0);
    EXPECT_EQ(w->ddlb_zblb.selectItem(4), -1);
    // None of the script's selections above, successful or not, raised selectionchanged.
    EXPECT_TRUE(w->log.empty());

    w->ddlb_zblb.chooseItem(3);
    w->ddlb_zblb.chooseItem(3);  // the same item again: no change
    EXPECT_EQ(w->ddlb_zblb.text(), "基础理论");
    EXPECT_EQ(w->ddlb_zblb.selectedIndex(), 3);
    EXPECT_EQ(w->log, (std::vector<std::string>{"ddlb 3"}));
    EXPECT_EQ(w->ddlb_zblb.findItem("软科学"), 2);
    // findItem reports a miss as -1, where selectItem with a text reports it as 0, so the two
    // results need different checks.
    EXPECT_EQ(w->ddlb_zblb.findItem("x"), -1);
}

TEST_F(Controls, ListBoxItemsAndMultipleSelection)
{
    w->lb_1.setMultiSelect(true);
    // With multiple selection on, choosing a row toggles that row and leaves the other marks in
    // place.
    w->lb_1.chooseItem(1);
    w->lb_1.chooseItem(3);
    EXPECT_EQ(w->lb_1.selection(), (std::vector<int>{1, 3}));
    w->lb_1.insertItem("first", 1);  // the marks move with their items
    EXPECT_EQ(w->lb_1.selection(), (std::vector<int>{2, 4}));
    // Row 2 is now "a", which is marked, so its mark goes with it. The mark on "c" moves from row
    // 4 to row 3.
    w->lb_1.deleteItem(2);
    EXPECT_EQ(w->lb_1.items(), (std::vector<std::string>{"first", "b", "c"}));
    EXPECT_EQ(w->lb_1.selection(), (std::vector<int>{3}));
    w->lb_1.chooseItem(3);  // toggles off
    EXPECT_EQ(w->lb_1.totalSelected(), 0);
    // Row 0 stands for every row, so all three items become marked at once.
    w->lb_1.setState(0, true);
    EXPECT_EQ(w->lb_1.totalSelected(), 3);
    // Unmarking row 3 raises the event just as marking it did, hence "lb 3" twice. setState,
    // insertItem and deleteItem add nothing.
    EXPECT_EQ(w->log, (std::vector<std::string>{"lb 1", "lb 3", "lb 3"}));
}

TEST_F(Controls, EditRaisesModifiedWhenTypedTextLeavesIt)
{
    w->sle_year.setLimit(4);
    w->sle_year.setText("2003");  // a script: nothing raised
    // type() replaces the old text and does not append to it: "2003" followed by more digits would
    // have been cut back to "2003", not "2004".
    w->sle_year.type("200456");   // cut at the limit
    EXPECT_EQ(w->sle_year.text(), "2004");
    // The button clicked keeps the focus after its work.
    w->cb_save.click();
    // The edit reports modified and then losefocus before the button gets the focus, and clicked
    // comes last. A clicked handler can therefore count on the edit's modified handler having run.
    EXPECT_EQ(w->log, (std::vector<std::string>{"year getfocus", "year modified", "year losefocus",
                                                "save getfocus", "save clicked"}));
    EXPECT_TRUE(w->cb_save.hasFocus());
    w->log.clear();
    // enter() raises modified at once and clears the pending change, so leaving the edit later
    // raises losefocus alone.
    w->sle_year.enter("2005");  // Enter reports it without leaving
    w->cb_save.click();         // nothing typed since: no second modified
    EXPECT_EQ(w->log, (std::vector<std::string>{"year getfocus", "year modified", "year losefocus", "save getfocus",
                                                "save clicked"}));
    w->log.clear();
    w->sle_year.type("2006");
    // setText also drops the pending change from the typing, so modified is missing from the log
    // below.
    w->sle_year.setText("2007");  // a script's text replaces what was typed
    w->cb_save.click();
    EXPECT_EQ(w->log, (std::vector<std::string>{"year getfocus", "year losefocus", "save getfocus", "save clicked"}));
    // A button its work disables leaves the window with no control focused.
    w->cb_save.clicked = [this] { w->cb_save.setEnabled(false); };
    w->sle_year.setFocus();
    // The click first gives cb_save the focus, then its handler disables it. The focus is then
    // dropped, not passed back to sle_year.
    w->cb_save.click();
    EXPECT_EQ(w->focused(), nullptr);
}

TEST_F(Controls, TabMovesToTheNextControlThatCanTakeTheFocus)
{
    w->cbx_blank.setEnabled(false);
    // The walk starts inside gb_1 and leaves the group: the next controls in line are cbx_blank,
    // then ddlb_zblb.
    w->rb_2.setFocus();
    w->rb_2.pressKey(Key::Tab);
    EXPECT_EQ(w->focused(), &w->ddlb_zblb);  // skips the disabled check box
    bool stopped = false;
    // A nonzero return from keydown stops the key's usual effect, so the focus stays where it is.
    w->ddlb_zblb.keydown = [&](Key k, Modifiers) {
        stopped = k == Key::Tab;
        return stopped ? 1 : 0;
    };
    w->ddlb_zblb.pressKey(Key::Tab);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(w->focused(), &w->ddlb_zblb);
    // The application still reports Tab as down after pressKey has returned. Shift was not part of
    // that key press.
    EXPECT_TRUE(app.keyDown(Key::Tab));
    EXPECT_FALSE(app.keyDown(Key::Shift));
}

TEST_F(Controls, EditMaskTakesOnlyWhatFitsAndSpinsWithinItsRange)
{
    EXPECT_TRUE(w->em_1.type("2004-05"));
    // Text that breaks the mask is refused whole and the old text stays: the slash stands where
    // the mask has "-", and "2004-0567" has nine characters for seven places.
    EXPECT_FALSE(w->em_1.type("2004/05"));
    EXPECT_FALSE(w->em_1.type("2004-0567"));
    EXPECT_EQ(w->em_1.text(), "2004-05");
    EditMask& n = w->em_1;
    n.setMask("###");
    n.setText("9");
    // With 10 as the upper bound, the first spin from 9 lands on 10 and returns true; the next has
    // nowhere to go, returns false and changes nothing.
    n.setSpin(true, 0, 10, 2);
    EXPECT_TRUE(n.spinUp());
    EXPECT_EQ(n.text(), "10");
    EXPECT_FALSE(n.spinUp());  // at the maximum
    // A change made by spinning is still waiting to be reported by modified, as typed text is.
    EXPECT_TRUE(n.typedSinceModified());
}

TEST_F(Controls, TabPagesAndTheirControls)
{
    ASSERT_EQ(w->tab_1.pages().size(), 2u);
    // The first page is selected without any call, and tabs are counted from 1.
    EXPECT_EQ(w->tab_1.selectedTab(), 1);
    EXPECT_FALSE(w->cb_page2.click());  // its page is not shown
    w->refusePage2 = true;
    // selectionchanging returns 1 here, so the old page stays selected.
    w->tab_1.chooseTab(2);
    EXPECT_EQ(w->tab_1.selectedTab(), 1);
    w->refusePage2 = false;
    w->tab_1.chooseTab(2);
    EXPECT_TRUE(w->cb_page2.click());
    EXPECT_EQ(w->log, (std::vector<std::string>{"page2 clicked"}));
    EXPECT_TRUE(w->layoutProblems().empty());
    // A bad layout is not rejected by setLayout. The faults are collected as texts, in the order
    // met, for layoutProblems() to return.
    w->setLayout(row({"cb_save", "cb_save", "cb_nothing"}));
    EXPECT_EQ(w->layoutProblems(), (std::vector<std::string>{"cb_save: placed more than once", "cb_nothing: no such control"}));
}

TEST_F(Controls, ObserversHearEveryChangeOnce)
{
    std::vector<std::pair<std::string, Property>> heard;
    // One listener serves both controls; the name it records tells which one changed.
    auto listen = [&](Control& c, Property p) { heard.emplace_back(c.name(), p); };
    int id = w->sle_year.changed.subscribe(listen);
    w->ddlb_zblb.changed.subscribe(listen);
    w->sle_year.setText("1");
    w->sle_year.setText("1");  // no change, nothing told
    w->sle_year.setEnabled(false);
    w->sle_year.setTextColor(rgb(255, 0, 0));
    // One selection gives two notices, Selection first and then Text, because the text shown
    // follows the selected item.
    w->ddlb_zblb.selectItem(2);
    w->sle_year.changed.unsubscribe(id);
    // The listener on sle_year is gone by now, so this change must not show up in the list.
    w->sle_year.setText("2");
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, Property>>{{"sle_year", Property::Text},
                                                                    {"sle_year", Property::Enabled},
                                                                    {"sle_year", Property::TextColor},
                                                                    {"ddlb_zblb", Property::Selection},
                                                                    {"ddlb_zblb", Property::Text}}));
    // rgb puts red in the lowest byte, so pure red is 255.
    EXPECT_EQ(*w->sle_year.textColor(), 255u);
}

namespace {

// A progress dialog: its abort button is hidden, and is its default and cancel button.
class w_progress : public Window {
public:
    SingleLineEdit sle_1{*this, "sle_1"};
    MultiLineEdit mle_1{*this, "mle_1"};
    CommandButton cb_1{*this, "cb_1", "中止检索"};
    std::vector<std::string> log;
    explicit w_progress(Application& app) : Window(app, "w_progress", WindowKind::Popup)
    {
        cb_1.setVisible(false);
        cb_1.setDefault(true);
        cb_1.setCancel(true);
        // Enter and Esc both end in this handler, so each press that reaches the button adds one
        // "abort".
        cb_1.clicked = [this] { log.push_back("abort"); };
        sle_1.modified = [this] { log.push_back("modified"); };
    }
};

} // namespace

TEST_F(Controls, EnterAndEscPressTheDefaultAndCancelButtonsEvenHidden)
{
    auto* d = app.open<w_progress>();
    d->sle_1.type("12");
    d->sle_1.pressKey(Key::Enter);  // the edit's modified first, then the default button
    d->sle_1.pressKey(Key::Escape);
    d->mle_1.pressKey(Key::Enter);  // a new line, no button
    EXPECT_EQ(d->log, (std::vector<std::string>{"modified", "abort", "abort"}));
    // The hidden button was pressed without taking the focus from the edits.
    EXPECT_TRUE(d->sle_1.hasFocus() || d->mle_1.hasFocus());
    // Hiding the button does not stop Enter and Esc, but disabling it does.
    d->cb_1.setEnabled(false);
    d->sle_1.pressKey(Key::Escape);
    EXPECT_EQ(d->log.size(), 3u);
    // A window without such buttons: Esc does nothing.
    w->sle_year.pressKey(Key::Escape);
    EXPECT_TRUE(w->isOpen());

    // A disabled window takes no click, key or mouse move; its controls keep their state.
    d->cb_1.setEnabled(true);
    d->setEnabled(false);
    d->sle_1.pressKey(Key::Escape);
    EXPECT_FALSE(d->sle_1.type("x"));
    EXPECT_TRUE(d->cb_1.enabled());
    EXPECT_EQ(d->log.size(), 3u);
    d->setEnabled(true);
    d->sle_1.pressKey(Key::Escape);
    EXPECT_EQ(d->log.size(), 4u);
}

namespace {

// A picker dialog left by 确定 or its close box; `exit` gives it a 退出 too.
class w_pick : public Window {
public:
    SingleLineEdit sle_1{*this, "sle_1"};
    CommandButton cb_ok{*this, "cb_ok", "确定"};
    CommandButton cb_exit{*this, "cb_exit", "退出"};
    explicit w_pick(Application& app) : Window(app, "w_pick", WindowKind::Response) {}
};

} // namespace

TEST_F(Controls, EscClosesADialogWhoseOnlyWayOutIsItsCloseBox)
{
    struct Case {
        bool exit, closeBox, closes;
    };
    // Esc closes the dialog only in the first case. A visible 退出 is another way out, and without a
    // close box there is nothing for Esc to stand in for; cb_ok, visible in all three, does not
    // count.
    for (const Case& c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(std::string(c.exit ? "退出, " : "") + (c.closeBox ? "close box" : "no close box"));
        bool shown = false;
        // The script must be registered before open is called, and it has run by the time open
        // returns, as the check of shown requires. It captures locals of this loop pass by
        // reference, so each pass registers its own.
        ui.onOpen("w_pick", [&](Window& win) {
            auto& d = static_cast<w_pick&>(win);
            shown = true;
            d.cb_exit.setVisible(c.exit);
            d.setCloseBox(c.closeBox);
            d.sle_1.pressKey(Key::Escape);
            EXPECT_EQ(!d.isOpen(), c.closes);
            // A dialog that Esc left open is closed here, so that none is carried into the next
            // case.
            if (d.isOpen()) app.close(d);
        });
        app.open<w_pick>();
        EXPECT_TRUE(shown);
    }
}

TEST_F(Controls, ASortedListKeepsItsItemsInGbkOrder)
{
    // 成 B3C9, 地 B5D8, 第 B5DA, 啊 B0A1: the order of their GBK bytes, not of their code points.
    w->ddlb_zblb.setSorted(true);
    w->ddlb_zblb.setItems({"第一完成单位名称", "地方登记号", "成果名称"});
    EXPECT_EQ(w->ddlb_zblb.items(), (std::vector<std::string>{"成果名称", "地方登记号", "第一完成单位名称"}));
    // A sorted list picks the place itself and returns it: B0A1 comes before B3C9, so the new item
    // is row 1.
    EXPECT_EQ(w->ddlb_zblb.addItem("啊"), 1);
    // The requested row 4 is overridden by the sort order, and the row actually used is returned.
    EXPECT_EQ(w->ddlb_zblb.insertItem("Z", 4), 1);  // ASCII before Chinese
    // Two items went in ahead of it, so the former row 3 is now row 5.
    EXPECT_EQ(w->ddlb_zblb.itemText(5), "第一完成单位名称");
    w->lb_1.setItems({"c", "a", "b"});  // an unsorted list keeps its order
    EXPECT_EQ(w->lb_1.itemText(1), "c");
}
