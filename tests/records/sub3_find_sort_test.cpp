// The find dialog over the main list, the two-list chooser driven with the
// mouse through the drag model, and the sort-order dialog's answer.
#include <gtest/gtest.h>

#include "records/sub3_fixture.h"
#include "records/register_tool_windows.h"
#include "records/two_list_chooser.h"
#include "records/w_find.h"
#include "records/w_jsxh_prompt.h"
#include "records/w_mepa_sort.h"
#include "records/w_show_shjg.h"
#include "records/w_sjzl.h"
#include "records/w_year_prompts.h"
#include "records/w_zscqqk.h"
#include "runtime/text/gbk.h"
#include "support/ui_expect.h"

using namespace tovu;

namespace {

struct Find : ::testing::Test {
    ScriptedUi ui;
    Application app{ui};
    sub3::w_mepa* mepa = nullptr;
    void SetUp() override
    {
        sub3::loadDataObjects();
        mepa = app.open<sub3::w_mepa>();
        mepa->fill({{"370", "A-1", "玉米种植技术", "示例大学"},
                    {"370", "A-2", "Smart 农业系统", "示例研究所"},
                    {"371", "B-1", "水稻育种", "某大学"},
                    {"371", nullptr, "smart grid 控制", "某公司"},
                    {"372", "C-1", "引\"号\"成果", "示例大学"},
                    {"372", "C-2", "SMART 传感器", "某公司"},
                    {"372", "C-3", "智能农机", nullptr}});
    }
    // Opens the dialog; the person's actions, then Cancel.
    void find(std::function<void(w_find&)> person)
    {
        ui.onOpen("w_find", [&](Window& w) {
            auto& f = static_cast<w_find&>(w);
            person(f);
            f.cb_2.click();
        });
        app.open<w_find>();
    }
    long current() const { return mepa->dw_mepa.getRow(); }
    std::vector<long> selected() const
    {
        std::vector<long> rows;
        for (long r = mepa->dw_mepa.getSelectedRow(0); r > 0; r = mepa->dw_mepa.getSelectedRow(r)) rows.push_back(r);
        return rows;
    }
};

} // namespace

TEST_F(Find, ForwardFromTheLastClickIgnoringCase)
{
    mepa->dw_mepa.clickCell(2, 1);
    EXPECT_EQ(mepa->sle_clickrow.text(), "2");
    find([&](w_find& f) {
        EXPECT_EQ(f.ddlb_c.text(), "地方登记号");
        EXPECT_EQ(f.ddlb_r.text(), "向后");
        EXPECT_TRUE(f.sle_1.hasFocus());
        f.ddlb_c.chooseItem(1);  // 成果名称
        EXPECT_EQ(f.ddlb_c_cow, "3");
        f.sle_1.type("SMART");
        f.cb_1.click();  // the search position itself counts after a change
        EXPECT_EQ(current(), 2);
        EXPECT_EQ(mepa->sle_1.text(), " 当前记录: 2/7");
        f.cb_1.click();
        EXPECT_EQ(current(), 4);
        f.cb_1.click();
        EXPECT_EQ(current(), 6);
        EXPECT_EQ(selected(), (std::vector<long>{6}));
        ui.expectMessage("当前查找已到最后一条", "已到最后一条记录");
        f.cb_1.click();
        EXPECT_EQ(current(), 6);
        EXPECT_EQ(selected(), (std::vector<long>{6}));
    });
    EXPECT_EQ(current(), 6);  // Cancel leaves the row found last
    EXPECT_EQ(mepa->sle_clickrow.text(), "2");
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(Find, BackwardFromTheTopAndNoMatch)
{
    mepa->dw_mepa.clickCell(7, 1);
    find([&](w_find& f) {
        f.ddlb_c.chooseItem(3);  // 第一完成单位名称
        EXPECT_EQ(f.ddlb_c_cow, "4");
        f.ddlb_r.chooseItem(3);  // 向前
        f.sle_1.type("示例");
        f.cb_1.click();
        EXPECT_EQ(current(), 5);  // row 7 has no first unit
        f.cb_1.click();
        EXPECT_EQ(current(), 2);
        f.cb_1.click();
        EXPECT_EQ(current(), 1);
        ui.expectMessage("当前查找已到最后一条", "已到最后一条记录");
        f.cb_1.click();  // backward on row 1: at once

        f.ddlb_r.chooseItem(1);  // 从头找
        f.sle_1.type("大学");
        f.cb_1.click();
        EXPECT_EQ(current(), 1);
        f.cb_1.click();
        EXPECT_EQ(current(), 3);

        ui.expectMessage("没有找到满足条件的记录", "记录未找到");
        f.sle_1.type("没有的");
        f.cb_1.click();
        EXPECT_EQ(current(), 3);
        EXPECT_EQ(selected(), (std::vector<long>{3}));
        EXPECT_EQ(mepa->sle_1.text(), " 当前记录: 3/7");
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(ui.messages().back().icon, Icon::Exclamation);
}

TEST_F(Find, QuotesAreTextAndPagingEnds)
{
    mepa->rec_count = 100;  // a total the list never reaches
    mepa->dw_mepa.setRowsPerPage(2);
    find([&](w_find& f) {
        f.ddlb_c.chooseItem(1);
        f.sle_1.type("\"号\"");
        f.cb_1.click();
        EXPECT_EQ(current(), 5);
        ui.expectMessage("没有找到满足条件的记录", "记录未找到");
        f.sle_1.type("\") > 0 or (\"");
        f.cb_1.click();
        EXPECT_EQ(current(), 5);
    });
    EXPECT_TRUE(uiDone(ui));
}

namespace {

// A chooser over the sort dialog's rows with Delete bound to discarding.
class w_chooser_test : public Window {
public:
    dw::DataWindow dw_1{*this, "dw_1", "d_fields_sort"};
    dw::DataWindow dw_selected{*this, "dw_selected", "d_fields_sort"};
    dw::DataWindow dw_1_bf{*this, "dw_1_bf", "d_fields_sort"};
    CommandButton cb_ok{*this, "cb_ok"};
    TwoListChooser chooser{*this, dw_1, dw_selected, dw_1_bf, "one.ico", "rows.ico"};
    explicit w_chooser_test(Application& app) : Window(app, "w_chooser_test", WindowKind::Main)
    {
        chooser.bindDiscardKey(Key::Delete);
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
            long r = dw_1.store().insertRow(0);
            dw_1.store().setItem(r, "col_name", Value(name));
        }
        chooser.takeBackup();
    }
};

std::string names(const dw::DataWindow& list)
{
    std::string s;
    for (long r = 1; r <= list.rowCount(); ++r) s += list.store().getItem(r, "col_name").str();
    return s;
}

std::string marks(const dw::DataWindow& list)
{
    std::string s;
    for (long r = 1; r <= list.rowCount(); ++r) s += list.isSelected(r) ? '*' : '.';
    return s;
}

// A press on a row: the button goes down, then the list's click.
void press(dw::DataWindow& list, long row, Modifiers mods = NoModifier)
{
    list.mouseDown(1, 1, mods);
    list.clickCell(row, 1);
}

struct Chooser : ::testing::Test {
    ScriptedUi ui;
    Application app{ui};
    w_chooser_test* w = nullptr;
    void SetUp() override
    {
        sub3::loadDataObjects();
        w = app.open<w_chooser_test>();
    }
};

} // namespace

TEST_F(Chooser, ClicksAndShiftRanges)
{
    press(w->dw_1, 2);
    w->dw_1.mouseUp();
    EXPECT_EQ(marks(w->dw_1), ".*....");
    EXPECT_EQ(w->chooser.dragIcon(w->dw_1), "one.ico");
    press(w->dw_1, 5, ShiftModifier);
    w->dw_1.mouseUp();
    EXPECT_EQ(marks(w->dw_1), ".****.");
    EXPECT_EQ(w->chooser.dragIcon(w->dw_1), "rows.ico");
    EXPECT_EQ(w->chooser.anchor(w->dw_1), 5);
    // Upward from the anchor, keeping the marks.
    EXPECT_EQ(w->chooser.wf_shift_highlight(w->dw_1, 6), 2);
    EXPECT_EQ(marks(w->dw_1), ".*****");
    // A press below the rows changes nothing.
    press(w->dw_1, 0);
    EXPECT_EQ(marks(w->dw_1), ".*****");
    // A press on a selected row and a release without a drag keep that row alone.
    press(w->dw_1, 3);
    EXPECT_EQ(marks(w->dw_1), ".*****");
    w->dw_1.mouseUp();
    EXPECT_EQ(marks(w->dw_1), "..*...");
    // Losing the focus clears the selection and the anchor: a Shift-click then adds one row.
    w->cb_ok.click();
    EXPECT_EQ(marks(w->dw_1), "......");
    press(w->dw_1, 4, ShiftModifier);
    w->dw_1.mouseUp();
    EXPECT_EQ(marks(w->dw_1), "...*..");
}

TEST_F(Chooser, DraggingMovesExactlyTheSelectedRowsToTheEnd)
{
    press(w->dw_1, 2);
    w->dw_1.mouseUp();
    press(w->dw_1, 3, ShiftModifier);
    w->dw_1.mouseUp();
    press(w->dw_1, 2);  // on the selected block
    w->dw_1.mouseMove(5, 5);
    ASSERT_EQ(app.draggedObject(), &w->dw_1);
    app.dropOn(w->dw_selected, ControlModifier);  // Ctrl still moves
    w->dw_1.mouseUp();
    EXPECT_EQ(names(w->dw_1), "adef");
    EXPECT_EQ(names(w->dw_selected), "bc");
    EXPECT_TRUE(w->dw_selected.hasFocus());
    EXPECT_EQ(w->dw_selected.getRow(), 2);
    EXPECT_EQ(marks(w->dw_1), "....");

    // A selection with a gap moves only its rows.
    w->dw_1.selectRow(1, true);
    w->dw_1.selectRow(4, true);
    w->chooser.wf_change_buffer(w->dw_1, w->dw_selected);
    EXPECT_EQ(names(w->dw_1), "de");
    EXPECT_EQ(names(w->dw_selected), "bcaf");

    // Dropped on itself, on no control: nothing moves. Back to the source: to its end.
    press(w->dw_selected, 1);
    w->dw_selected.mouseMove();
    app.dropOn(w->dw_selected);
    w->dw_selected.mouseMove();
    app.dragOver(nullptr);
    app.drop();
    EXPECT_EQ(names(w->dw_selected), "bcaf");
    w->dw_selected.mouseMove();
    app.dropOn(w->dw_1);
    w->dw_selected.mouseUp();
    EXPECT_EQ(names(w->dw_1), "deb");
    EXPECT_EQ(names(w->dw_selected), "caf");

    // The pointer over the window drops the press: no drag on return.
    press(w->dw_1, 1);
    w->mouseMove();
    w->dw_1.mouseMove();
    EXPECT_EQ(app.draggedObject(), nullptr);

    // Delete discards the selected rows of the focused list; restart brings back the start.
    press(w->dw_selected, 1);
    w->dw_selected.mouseUp();
    press(w->dw_selected, 2, ShiftModifier);
    w->dw_selected.pressKey(Key::Delete);
    EXPECT_EQ(names(w->dw_selected), "f");
    w->chooser.restart();
    EXPECT_EQ(names(w->dw_1), "abcdef");
    EXPECT_EQ(w->dw_selected.rowCount(), 0);
}

namespace {

struct Sort : ::testing::Test {
    ScriptedUi ui;
    Application app{ui};
    void SetUp() override { sub3::loadDataObjects(); }
    std::string run(std::function<void(w_mepa_sort&)> person)
    {
        ui.onOpen("w_mepa_sort", [&](Window& w) { person(static_cast<w_mepa_sort&>(w)); });
        app.open<w_mepa_sort>();
        return app.message.StringParm;
    }
};

} // namespace

TEST_F(Sort, AnswersTheChosenOrderWithDirections)
{
    ui.expectMessage("请选择要排序的项目! ", "错误!");
    EXPECT_EQ(run([](w_mepa_sort& w) {
                  EXPECT_EQ(w.dw_1.store().getItem(1, "col_dispname").str(), "单位代码");
                  EXPECT_EQ(w.dw_1.store().getItem(5, "col_name").str(), "item_sjdc");
                  EXPECT_EQ(w.dw_1.describe("col_sort.visible"), "!");
                  w.cb_1.click();
                  EXPECT_TRUE(w.isOpen());
                  press(w.dw_1, 1);
                  w.dw_1.mouseUp();
                  press(w.dw_1, 5, ShiftModifier);
                  w.dw_1.mouseMove();
                  w.app().dropOn(w.dw_selected);
                  w.cb_1.click();
              }),
              "item_dqdm A, item_120 A, item_3 A, item_9 A, item_sjdc A");

    EXPECT_EQ(run([](w_mepa_sort& w) {
                  press(w.dw_1, 3);  // 成果名称
                  w.dw_1.mouseMove();
                  w.app().dropOn(w.dw_selected);
                  press(w.dw_1, 1);  // 单位代码, unticked
                  w.dw_1.mouseMove();
                  w.app().dropOn(w.dw_selected);
                  w.dw_selected.typeText(2, "col_sort", "D");
                  w.dw_selected.pressKey(Key::Delete);  // no key discards here
                  w.cb_1.click();
              }),
              "item_3 A, item_dqdm D");

    EXPECT_EQ(run([](w_mepa_sort& w) {
                  press(w.dw_1, 2);
                  w.dw_1.mouseMove();
                  w.app().dropOn(w.dw_selected);
                  w.dw_selected.typeText(1, "col_sort", "D");
                  w.dw_selected.acceptText();
                  w.cb_3.click();  // restart: ticked again, nothing chosen
                  EXPECT_EQ(w.dw_selected.rowCount(), 0);
                  EXPECT_EQ(w.dw_1.store().getItem(2, "col_sort").str(), "A");
                  press(w.dw_1, 2);
                  w.dw_1.mouseMove();
                  w.app().dropOn(w.dw_selected);
                  w.cb_2.click();
              }),
              "0");
    EXPECT_TRUE(uiDone(ui));
}

TEST(ListTools, EveryWindowIsRegisteredAndDrawable)
{
    sub3::loadDataObjects();
    ScriptedUi ui;
    Application app(ui);
    registerListToolWindows(app);
    std::vector<std::unique_ptr<Window>> windows;
    windows.push_back(std::make_unique<w_lr_year_lb>(app));
    windows.push_back(std::make_unique<w_lr_year>(app));
    windows.push_back(std::make_unique<w_sjdr_upyear>(app));
    windows.push_back(std::make_unique<w_lr_cglb>(app));
    windows.push_back(std::make_unique<w_jsxh_prompt>(app));
    windows.push_back(std::make_unique<w_sjzl>(app));
    windows.push_back(std::make_unique<w_show_shjg>(app));
    windows.push_back(std::make_unique<w_find>(app));
    windows.push_back(std::make_unique<w_mepa_sort>(app));
    windows.push_back(std::make_unique<w_zscqqk>(app));
    for (auto& w : windows) {
        EXPECT_TRUE(app.hasWindowClass(w->className())) << w->className();
        EXPECT_EQ(w->layoutProblems(), std::vector<std::string>{}) << w->className();
        EXPECT_FALSE(w->layout().children.empty()) << w->className();
    }
}

TEST(ListTools, ViewerShowsTheAuditReportOfTheCurrentFolderAndPrints)
{
    sub3::loadDataObjects();
    sub3::TempFolder folder;
    folder.put("TJBBSHJG.TXT", text::toGbk("第一行\t带制表符\r\n第二行\r\n"));
    ScriptedUi ui;
    Application app(ui);
    ASSERT_TRUE(app.changeFolder(folder.path()));
    ui.onOpen("w_show_shjg", [](Window& w) {
        auto& v = static_cast<w_show_shjg&>(w);
        ASSERT_EQ(v.dw_1.rowCount(), 2);
        EXPECT_EQ(v.dw_1.store().getItem(1, 1).str(), "第一行\t带制表符");
        v.cb_print.click();
        v.cb_exit.click();
    });
    app.open<w_show_shjg>();
    ASSERT_EQ(ui.printJobs().size(), 1u);
    EXPECT_TRUE(uiDone(ui));
}
