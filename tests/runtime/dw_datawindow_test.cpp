// The DataWindow control: current row and column, the edit and its events.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datawindow.h"
#include "runtime/ui/scripted_ui.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

using namespace tovu;
using namespace tovu::dw;

namespace {

// Stands in for the expression language: each known text is a C++ function.
class TableCompiler {
public:
    using Fn = std::function<Value(const ExpressionRow&)>;
    std::map<std::string, Fn> known;
    struct Compiled : CompiledExpression {
        Fn fn;
        Value evaluate(const ExpressionRow& r) const override { return fn(r); }
    };
    void install()
    {
        setExpressionCompiler([this](std::string_view text, const std::vector<ExpressionColumn>&, std::string& err)
                                  -> std::unique_ptr<CompiledExpression> {
            auto it = known.find(std::string(text));
            if (it == known.end()) {
                err = "unknown";
                return nullptr;
            }
            auto c = std::make_unique<Compiled>();
            c->fn = it->second;
            return c;
        });
    }
    ~TableCompiler() { setExpressionCompiler(nullptr); }
};

const char* kForm = R"xml(<dataobject name="d_dw_form" style="freeform">
  <column name="id" type="long" tab="0"/>
  <column name="name" type="char(20)" tab="20" validation="len(name) > 0" message="必填项，不能为空!"/>
  <column name="unit" type="char(3)" tab="10" protect="0&#9;locked"/>
  <column name="amount" type="decimal(2)" tab="30"/>
</dataobject>)xml";

class w_list : public Window {
public:
    DataWindow dw_1{*this, "dw_1", "d_dw_form"};
    std::vector<std::string> log;
    long refuseRow = 0;
    long rejectChange = 0;
    explicit w_list(Application& app) : Window(app, "w_list", WindowKind::Main)
    {
        setTitle("成果列表");
        dw_1.rowfocuschanging = [this](long, long to) { return to == refuseRow ? 1 : 0; };
        dw_1.rowfocuschanged = [this](long r) { log.push_back("row " + std::to_string(r)); };
        dw_1.itemfocuschanged = [this](long, std::string c) { log.push_back("col " + c); };
        dw_1.itemchanged = [this](long, std::string c, std::string t) {
            log.push_back("changed " + c + "=" + t);
            return rejectChange;
        };
        dw_1.itemerror = [this](long, std::string c, std::string) { log.push_back("error " + c); return 0; };
        dw_1.editchanged = [this](long, std::string c, std::string) { log.push_back("edit " + c); };
        dw_1.clicked = [this] { log.push_back("clicked " + std::to_string(dw_1.clickedRow())); };
    }
};

struct DwControl : ::testing::Test {
    TableCompiler compiler;
    ScriptedUi ui;
    Application app{ui};
    w_list* w = nullptr;
    void SetUp() override
    {
        compiler.known["len(name) > 0"] = [](const ExpressionRow& r) { return Value(!r.column(1).str().empty()); };
        compiler.known["locked"] = [](const ExpressionRow& r) { return Value(r.column(0) == Value(2) ? 1 : 0); };
        compiler.install();
        EXPECT_TRUE(Catalogue::global().addXml(kForm, "test").empty());
        w = app.open<w_list>();
        for (int i = 1; i <= 45; ++i) {
            long r = w->dw_1.store().insertRow(0);
            w->dw_1.store().setItem(r, "id", Value(i));
            w->dw_1.store().setItem(r, "name", Value("n" + std::to_string(i)));
        }
        w->dw_1.setRow(1);
        w->log.clear();
    }
};

} // namespace

TEST_F(DwControl, EditIsValidatedThenOfferedToItemchanged)
{
    auto& dw = w->dw_1;
    dw.typeText(1, "name", "新名称");
    EXPECT_EQ(dw.getText(), "新名称");
    EXPECT_EQ(dw.acceptText(), 1);
    EXPECT_EQ(dw.store().getItemString(1, "name"), "新名称");

    // A failing rule: itemerror, then the rule's message; the edit stays pending.
    ui.expectMessage("必填项，不能为空!");
    dw.typeText(1, "name", "");
    EXPECT_EQ(dw.acceptText(), -1);
    ASSERT_GE(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "必填项，不能为空!");
    EXPECT_EQ(ui.messages()[0].title, "成果列表");  // the window's title, not the data object's name
    EXPECT_EQ(dw.store().getItemString(1, "name"), "新名称");
    // The pending edit keeps the row: moving away accepts first and fails.
    ui.expectMessage("必填项，不能为空!");
    dw.clickCell(2, "name");
    EXPECT_EQ(dw.getRow(), 1);

    // itemchanged 1 rejects and keeps the edit; 2 drops it.
    dw.typeText(1, "name", "x");
    w->rejectChange = 1;
    EXPECT_EQ(dw.acceptText(), -1);
    w->rejectChange = 2;
    EXPECT_EQ(dw.acceptText(), 1);
    EXPECT_EQ(dw.store().getItemString(1, "name"), "新名称");
    EXPECT_EQ(w->log, (std::vector<std::string>{"col name", "edit name", "changed name=新名称", "edit name", "error name", "clicked 2", "error name",
                                                "edit name", "changed name=x", "changed name=x"}));
}

TEST_F(DwControl, RowChangeCanBeRefusedAndProtectedCellsTakeNoText)
{
    auto& dw = w->dw_1;
    w->refuseRow = 3;
    EXPECT_EQ(dw.setRow(3), -1);
    EXPECT_EQ(dw.getRow(), 1);
    EXPECT_EQ(dw.setRow(2), 1);
    dw.typeText(2, "unit", "B02");  // protected on row 2 by its expression
    EXPECT_EQ(dw.getText(), "");
    dw.typeText(4, "unit", "C03");
    EXPECT_EQ(dw.getText(), "C03");
    EXPECT_EQ(w->log, (std::vector<std::string>{"row 2", "row 4", "edit unit"}));
}

// A one-row form between two buttons: Tab past its last field, Shift+Tab
// before its first and Ctrl+Tab from any field go to the window's other controls.
class w_tabbed : public Window {
public:
    CommandButton cb_before{*this, "cb_before", "前"};
    DataWindow dw_1{*this, "dw_1", "d_dw_form"};
    CommandButton cb_after{*this, "cb_after", "后"};
    explicit w_tabbed(Application& app) : Window(app, "w_tabbed", WindowKind::Main) {}
};

TEST_F(DwControl, TabLeavesTheDataWindowPastItsLastFieldAndCtrlTabFromAnyField)
{
    auto* t = app.open<w_tabbed>();
    ASSERT_NE(t, nullptr);
    auto& dw = t->dw_1;
    struct Step {
        Modifiers mods;
        const char* from;  // the field the DataWindow starts in
        const char* to;    // the field it moves to, or the control that takes the focus
    };
    const Step steps[] = {
        {NoModifier, "unit", "name"},     {NoModifier, "amount", "cb_after"},
        {ShiftModifier, "name", "unit"},  {ShiftModifier, "unit", "cb_before"},
        {ControlModifier, "unit", "cb_after"}, {ControlModifier | ShiftModifier, "amount", "cb_before"},
    };
    for (bool empty : {false, true}) {
        if (!empty) dw.store().insertRow(0);
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.from) + " " + std::to_string(s.mods) + (empty ? " empty" : ""));
            dw.setFocus();
            if (!empty) {
                dw.setRow(1);
                dw.setColumn(s.from);
            }
            dw.pressKey(Key::Tab, s.mods);
            const std::string to = s.to;
            if (empty)  // no row to enter: every Tab leaves
                EXPECT_FALSE(dw.hasFocus());
            else if (to.rfind("cb_", 0) == 0)
                EXPECT_EQ(t->focused() ? t->focused()->name() : "", to);
            else
                EXPECT_EQ(dw.getColumnName(), to);
        }
        dw.store().reset();
    }
    // Tab from the last control goes round to the first.
    t->cb_after.setFocus();
    t->cb_after.pressKey(Key::Tab);
    EXPECT_TRUE(t->cb_before.hasFocus());
}

TEST_F(DwControl, EnterMovesToTheNextFieldInTabOrder)
{
    auto& dw = w->dw_1;
    dw.setColumn("unit");
    dw.setFocus();
    dw.pressKey(Key::Enter);
    EXPECT_EQ(dw.getColumnName(), "name");
    dw.pressKey(Key::Enter);
    EXPECT_EQ(dw.getColumnName(), "amount");
    dw.pressKey(Key::Enter);  // past the last: the first field of the next row
    EXPECT_EQ(dw.getRow(), 2);
    EXPECT_EQ(dw.getColumnName(), "name");  // "unit" is protected on row 2: the cursor passes it
    dw.pressKey(Key::Enter);
    dw.pressKey(Key::Enter);
    EXPECT_EQ(dw.getRow(), 3);
    EXPECT_EQ(dw.getColumnName(), "unit");
}

TEST_F(DwControl, PagesAndSelection)
{
    auto& dw = w->dw_1;
    dw.setRowsPerPage(20);
    EXPECT_EQ(dw.describe("DataWindow.FirstRowOnPage DataWindow.LastRowOnPage"), "1\n20");
    EXPECT_EQ(dw.scrollNextPage(), 21);
    EXPECT_EQ(dw.scrollNextPage(), 41);
    EXPECT_EQ(dw.describe("DataWindow.LastRowOnPage"), "45");
    EXPECT_EQ(dw.scrollNextPage(), 41);  // on the last page: the same top row
    EXPECT_EQ(dw.scrollPriorPage(), 21);
    EXPECT_EQ(dw.getRow(), 21);
    dw.scrollToRow(3);  // above the page: it becomes the top row
    EXPECT_EQ(dw.describe("DataWindow.FirstRowOnPage"), "3");
    dw.scrollToRow(10);  // on the page: no scroll
    EXPECT_EQ(dw.describe("DataWindow.FirstRowOnPage"), "3");
    EXPECT_EQ(dw.describe("name.ColType"), "char(20)");

    dw.selectRow(5, true);
    EXPECT_TRUE(dw.isSelected(5));
    EXPECT_EQ(dw.getSelectedRow(0), 5);
    dw.clickCell(0, "name");  // below the rows: only the click
    EXPECT_EQ(dw.clickedRow(), 0);
    EXPECT_EQ(dw.getRow(), 10);
}

// A front end's view of the list: `shown` rows from a top row it keeps
// within the rows, the last ones filling it from the bottom.
class FakeView : public ListView {
public:
    FakeView(DataWindow& dw, int shown) : dw_(dw), shown_(shown) {}
    int rowsShown() const override { return shown_; }
    long topRow() const override { return top_; }
    void scrollToTop(long row) override { top_ = std::clamp(row, 1L, std::max(1L, dw_.rowCount() - shown_ + 1)); }
    void listGone() override {}
    long top_ = 1;

private:
    DataWindow& dw_;
    int shown_;
};

TEST_F(DwControl, PagesAreTheRowsTheViewShows)
{
    auto& dw = w->dw_1;
    dw.setRowsPerPage(20);  // stands aside while a view shows the list
    FakeView view(dw, 12);
    dw.setListView(&view);
    EXPECT_EQ(dw.lastRowOnPage(), 12);
    EXPECT_EQ(dw.scrollNextPage(), 13);
    EXPECT_EQ(dw.lastRowOnPage(), 24);
    EXPECT_EQ(dw.scrollNextPage(), 25);
    EXPECT_EQ(dw.scrollNextPage(), 34);  // the last page ends on the last row
    EXPECT_EQ(dw.lastRowOnPage(), 45);
    EXPECT_EQ(dw.scrollNextPage(), 34);
    EXPECT_EQ(dw.scrollPriorPage(), 22);  // joins on: no row left out
    EXPECT_EQ(dw.getRow(), 22);
    view.top_ = 5;  // the clerk's own scroll
    EXPECT_EQ(dw.scrollNextPage(), 17);
    dw.scrollToRow(40);
    EXPECT_EQ(dw.firstRowOnPage(), 34);
    dw.setListView(nullptr);
}

// Page Down and Page Up in a list move the current row a page and scroll as
// far, within the rows; a row refused keeps the page.
TEST_F(DwControl, PageKeysMoveTheRowAPageAndShowIt)
{
    EXPECT_TRUE(Catalogue::global()
                    .addXml(R"xml(<dataobject name="d_dw_rows" style="grid">
  <column name="id" type="long" tab="10"/>
</dataobject>)xml",
                            "test")
                    .empty());
    auto& dw = w->dw_1;
    ASSERT_TRUE(dw.setDataObject("d_dw_rows"));
    for (int i = 1; i <= 45; ++i) dw.store().setItem(dw.store().insertRow(0), "id", Value(i));
    FakeView view(dw, 12);
    dw.setListView(&view);
    dw.setFocus();
    dw.setRow(3);
    struct {
        const char* what;
        long scrolledTo;  // the clerk's own scroll first, 0: none
        Key key;
        long row, top;
    } steps[] = {
        {"a page on", 0, Key::PageDown, 15, 13},
        {"again", 0, Key::PageDown, 27, 25},
        {"the last page ends on the last row", 0, Key::PageDown, 39, 34},
        {"on the last page: the last row", 0, Key::PageDown, 45, 34},
        {"a page back", 0, Key::PageUp, 33, 22},
        {"from a row scrolled out of sight", 1, Key::PageUp, 21, 10},
        {"back", 0, Key::PageUp, 9, 1},
        {"on the first page: the first row", 0, Key::PageUp, 1, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.scrolledTo) view.top_ = s.scrolledTo;
        dw.pressKey(s.key);
        EXPECT_EQ(dw.getRow(), s.row);
        EXPECT_EQ(dw.firstRowOnPage(), s.top);
    }
    w->refuseRow = 13;
    dw.pressKey(Key::PageDown);
    EXPECT_EQ(dw.getRow(), 1);
    EXPECT_EQ(dw.firstRowOnPage(), 1);
    dw.setListView(nullptr);
}

TEST_F(DwControl, TheCurrentRowStaysARowOfTheList)
{
    compiler.known["id > 40"] = [](const ExpressionRow& r) { return Value(r.column(0).toLong().value_or(0) > 40); };
    auto& dw = w->dw_1;
    ASSERT_EQ(dw.setRow(30), 1);
    ASSERT_EQ(dw.store().setFilter("id > 40"), 1);
    dw.store().filter();
    EXPECT_EQ(dw.getRow(), 5);
    dw.store().setFilter("");
    dw.store().filter();
    EXPECT_EQ(dw.getRow(), 5);
    dw.store().reset();
    EXPECT_EQ(dw.getRow(), 0);
}

TEST_F(DwControl, FindAndFilterRunTheirExpression)
{
    compiler.known["id > 40"] = [](const ExpressionRow& r) { return Value(r.column(0).toLong().value_or(0) > 40); };
    auto& ds = w->dw_1.store();
    EXPECT_EQ(ds.find("id > 40", 45, 1), 45);
    EXPECT_EQ(ds.find("id > 40", 1, 45), 41);
    EXPECT_EQ(ds.find("nonsense", 1, 45), -1);
    ASSERT_EQ(ds.setFilter("id > 40"), 1);
    ds.filter();
    EXPECT_EQ(ds.rowCount(), 5);
    EXPECT_EQ(ds.filteredCount(), 40);
}
