// The entry windows of the program on the Qt front end, opened from the
// launcher on the demo register as a clerk opens them: w_mepa with its list,
// a row click and a new record through the year-and-category prompt;
// w_sjzl; w_sjdr_copy. Each window's picture goes to screens/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "gui/datawindow_widget.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "host/host_app.h"
#include "host/startup.h"
#include "records/w_mepa.h"
#include "runtime/app/application.h"

#include <functional>
#include <map>

using namespace tovu;
using test::Program;
using test::click;
using test::widgetOf;

namespace {

// Every widget a control shows lies inside the window and clear of the
// others, unless it stands inside one (a group box); a window whose controls
// overlap or stick out cannot be used.
void expectTidy(gui::WindowView& v, const std::vector<const char*>& names)
{
    std::vector<std::pair<const char*, QRect>> boxes;
    for (const char* n : names) {
        QWidget* w = v.widgetOf(n);
        ASSERT_NE(w, nullptr) << n;
        if (!w->isVisible()) continue;
        QRect r(w->mapTo(&v, QPoint(0, 0)), w->size());
        EXPECT_TRUE(v.rect().contains(r)) << n << " sticks out of the window";
        EXPECT_GT(r.width(), 8) << n;
        EXPECT_GT(r.height(), 8) << n;
        for (const auto& [other, box] : boxes)
            EXPECT_TRUE(!box.intersects(r) || box.contains(r) || r.contains(box)) << n << " overlaps " << other;
        boxes.emplace_back(n, r);
    }
}

} // namespace

TEST(EntryWindowsGui, TheMainWindowListsTheLatestYearAndAddsARecordThroughItsPrompt)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    const std::string year = p.scalar("SELECT max(substr(item_4, 1, 4)) FROM tovu");
    const long rows = std::stol(p.scalar("SELECT count(*) FROM tovu WHERE item_4 LIKE ? AND item_cglb = '1'", {year + "%"}));
    ASSERT_GT(rows, 1);
    const std::string unit = p.scalar("SELECT unit_code FROM userid");
    // The next number: one above the year's highest of the unit, in the
    // numbering table or among the records.
    const std::string highest =
        std::max(p.scalar("SELECT max(item_4) FROM tovu_dmtj WHERE year = ? AND dqdm = ?", {year, unit}),
                 p.scalar("SELECT max(item_4) FROM tovu WHERE item_4 LIKE ? AND item_dqdm = ?", {year + "%", unit}));
    ASSERT_EQ(highest.size(), 10u);

    bool shown = false, prompted = false;
    p.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& w = static_cast<w_mepa&>(win);
        test::saveScreen(v, "entry_w_mepa");

        // The list: the demo records of the latest year, first category.
        EXPECT_EQ(widgetOf<QLineEdit>(v, "sle_year")->text().toStdString(), year);
        EXPECT_EQ(widgetOf<QComboBox>(v, "ddlb_zblb")->currentText(), "应用技术");
        auto* list = widgetOf<gui::DataWindowWidget>(v, "dw_mepa");
        ASSERT_NE(list, nullptr);
        QTableView* table = list->table();
        ASSERT_EQ(table->model()->rowCount(), rows);
        EXPECT_EQ(table->model()->headerData(2, Qt::Horizontal).toString(), "成果名称");
        EXPECT_FALSE(table->model()->index(0, 2).data().toString().isEmpty());
        auto* counter = widgetOf<QLineEdit>(v, "sle_1");
        EXPECT_EQ(counter->text().toStdString(), " 当前记录: 1/" + std::to_string(rows));
        expectTidy(v, {"gb_3", "st_2", "gb_1", "dw_mepa", "gb_2", "cb_locate", "cb_top", "cb_prior", "cb_next",
                       "cb_bott", "cb_help", "cb_print", "cb_jsxh"});

        // A click on the second row moves the counter there.
        click(table->viewport(), table->visualRect(table->model()->index(1, 2)).center());
        test::pump();
        EXPECT_EQ(w.dw_mepa.getRow(), 2);
        EXPECT_EQ(counter->text().toStdString(), " 当前记录: 2/" + std::to_string(rows));

        // 增加: the year-and-category prompt, answered through its widgets.
        widgetOf<QPushButton>(v, "cb_add")->click();
        test::pump();
        EXPECT_TRUE(prompted);
        EXPECT_EQ(p.app->findWindow("w_lr_year_lb"), nullptr);
        ASSERT_EQ(table->model()->rowCount(), rows + 1);
        const long added = w.dw_mepa.getRow();
        ASSERT_GT(added, 0);
        char next[32];
        std::snprintf(next, sizeof next, "%06ld", std::stol(highest.substr(4)) + 1);
        EXPECT_EQ(w.dw_mepa.store().getItem(added, "item_4").str(), year + next);
        EXPECT_EQ(w.l_tag, 2);
        test::saveScreen(v, "entry_w_mepa_added");

        // Until the section forms exist the new record is deleted again
        // (answering the question with 是), and 退出 then closes the window.
        std::vector<std::string> asked;
        p.ui.answerMessage = [&](const gui::MessageRequest& m) {
            asked.push_back(m.text);
            return 1;
        };
        widgetOf<QPushButton>(v, "cb_del")->click();
        test::pump();
        EXPECT_EQ(table->model()->rowCount(), rows) << ::testing::PrintToString(asked);
        widgetOf<QPushButton>(v, "cb_exit")->click();
        EXPECT_FALSE(w.isOpen()) << ::testing::PrintToString(asked);
        if (w.isOpen()) p.app->close(w);
    };
    p.onShown["w_lr_year_lb"] = [&](Window&, gui::WindowView& v) {
        prompted = true;
        EXPECT_TRUE(v.isModal());
        test::saveScreen(v, "entry_w_lr_year_lb");
        auto* edit = widgetOf<QLineEdit>(v, "sle_year");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), year);
        auto* category = widgetOf<QComboBox>(v, "ddlb_zblb");
        ASSERT_NE(category, nullptr);
        category->setCurrentIndex(0);
        Q_EMIT category->activated(0);
        widgetOf<QPushButton>(v, "cb_1")->click();
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(p.app->findWindow("w_mepa"), nullptr);
}

TEST(EntryWindowsGui, TheCleanUpAndImportWindowsOpenFromTheLauncher)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    test::saveScreen(*p.launcher, "entry_w_launcher");

    bool shown = false;
    p.onShown["w_sjzl"] = [&](Window&, gui::WindowView& v) {
        shown = true;
        test::saveScreen(v, "entry_w_sjzl");
        EXPECT_EQ(widgetOf<QPushButton>(v, "cb_check")->text(), "检测必填项");
        expectTidy(v, {"st_1", "st_2", "st_yy", "cb_check", "cb_exit", "gb_2", "dw_yy"});
        widgetOf<QPushButton>(v, "cb_exit")->click();
    };
    ASSERT_TRUE(p.openFromLauncher("w_sjzl"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(p.app->findWindow("w_sjzl"), nullptr);

    ASSERT_TRUE(p.openFromLauncher("w_sjdr_copy"));
    Window* sjdr = p.app->findWindow("w_sjdr_copy");
    ASSERT_NE(sjdr, nullptr);
    gui::WindowView* v = p.ui.view(*sjdr);
    test::saveScreen(*v, "entry_w_sjdr_copy");
    expectTidy(*v, {"st_1", "dw_1", "cb_upyear", "cb_close"});
    widgetOf<QPushButton>(*v, "cb_close")->click();
    test::pump();
    EXPECT_EQ(p.app->findWindow("w_sjdr_copy"), nullptr);
}

namespace {

// The keys of a person on the widget that has the focus.
// A person's key, through the X server to the widget with the focus.
void keyToFocus(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "no widget has the focus";
    test::x::key(k, mods);
}

} // namespace

TEST(EntryWindowsGui, AfterAddAndItsMessagesTheKeysGoWhereTheScriptPutTheFocus)
{
    Program p;
    bool prompted = false;
    p.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
        auto& w = static_cast<w_mepa&>(win);
        // The keys come through the X server, to the window the window manager activated.
        ASSERT_TRUE(test::x::waitActive(&v));
        auto* list = widgetOf<gui::DataWindowWidget>(v, "dw_mepa");
        ASSERT_NE(list, nullptr);
        QTableView* table = list->table();
        // 增加 clicked with the mouse; the prompt is answered by its keys.
        test::press(v, "cb_add");
        test::pump();
        ASSERT_TRUE(prompted);
        ASSERT_EQ(w.l_tag, 2);
        const long added = w.dw_mepa.getRow();
        EXPECT_EQ(w.dw_mepa.getColumnName(), "item_dqdm");
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(list->isAncestorOf(focus)) << focus->metaObject()->className();
        // F4 there opens the unit-code drop-down of the new row; a unit is
        // chosen in it by the keys.
        keyToFocus(Qt::Key_F4);
        test::pump();
        const QModelIndex cell = table->currentIndex();
        EXPECT_EQ(cell.row() + 1, added);
        EXPECT_EQ(cell.column() + 1, w.dw_mepa.store().columnNumber("item_dqdm"));
        auto* box = qobject_cast<QComboBox*>(table->indexWidget(cell));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::activePopupWidget(), box->view()->window());
        test::saveScreen(v, "entry_w_mepa_added_f4");
        ASSERT_GT(box->count(), 1);
        // Down and Enter move the choice in the list and close it; Esc in
        // the cell then keeps the unit as it was.
        const std::string unit = w.dw_mepa.store().getItem(added, "item_dqdm").str();
        keyToFocus(Qt::Key_Down);
        keyToFocus(Qt::Key_Return);
        test::pump();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_NE(box->currentData().toString().toStdString(), unit);
        keyToFocus(Qt::Key_Escape);
        test::pump();

        // 存储 with the row incomplete names the first empty required field
        // in a message box, then puts the cursor there: after the box the
        // keys go into that cell of the new row.
        p.ui.answerMessage = nullptr;
        test::x::BoxAnswerer answer(std::vector<test::x::Key>{{Qt::Key_Space}});
        test::press(v, "cb_save");
        ASSERT_TRUE(answer.waitDone());
        const std::string said = answer.boxes().front();
        EXPECT_NE(said.find("必填"), std::string::npos) << said;
        EXPECT_EQ(w.dw_mepa.getRow(), added);
        const int missing = w.dw_mepa.getColumn();
        ASSERT_GT(missing, 0);
        EXPECT_NE(w.dw_mepa.getColumnName(), "item_dqdm");
        EXPECT_EQ(table->currentIndex(), table->model()->index(static_cast<int>(added - 1), missing - 1));
        focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(list->isAncestorOf(focus)) << focus->metaObject()->className();
        keyToFocus(Qt::Key_X);
        keyToFocus(Qt::Key_1);
        test::pump();
        EXPECT_EQ(w.dw_mepa.getRow(), added);
        EXPECT_EQ(w.dw_mepa.getText(), "x1");

        // The new record is deleted again, and 退出 closes the window.
        p.ui.answerMessage = [](const gui::MessageRequest&) { return 1; };
        widgetOf<QPushButton>(v, "cb_del")->click();
        test::pump();
        widgetOf<QPushButton>(v, "cb_exit")->click();
        if (w.isOpen()) p.app->close(w);
    };
    p.onShown["w_lr_year_lb"] = [&](Window&, gui::WindowView& pv) {
        prompted = true;
        ASSERT_TRUE(test::x::waitActive(&pv));
        // The focus starts on 确定: Space presses it.
        keyToFocus(Qt::Key_Space);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
}
