// What holds for the widgets of every window, tried with real input events
// on the demo register: the wheel over a drop-down scrolls the form, a
// message box without a cancelling answer stays open against Esc, the focus
// goes back to the field after a button, pickers work from the keyboard,
// drop-downs show names and are as wide as their entries, grid columns keep
// their widths, and a section form opens at its layout's size with the
// focused field in view.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <functional>
#include <string>

#include "entry/w_multi_input.h"
#include "entry/w_single_input.h"
#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "records/w_mepa.h"
#include "runtime/window/treeview.h"
#include "shared/structures.h"
#include "x_input.h"

using namespace tovu;
using test::Program;
using test::widgetOf;

namespace {

// One notch of the wheel (up when `notches` is positive) at `at` in `w`, as
// the window system delivers it: to the widget under the pointer.
void wheelAt(QWidget* w, QPoint at, int notches)
{
    QWidget* under = w->childAt(at);
    if (!under) under = w;
    const QPoint local = under->mapFrom(w, at);
    QWheelEvent e(local, under->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &e);
    test::pump();
}

// A key on the widget with the keyboard focus.
void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    QTest::keyClick(f, static_cast<Qt::Key>(k), mods);
    test::pump();
}

// Opens the main window from the launcher and, in it, the section or list
// behind radio button `rb` of the first record; `clerk` works in the window
// of class `className` that opens.
void inSection(Program& p, const char* rb, const char* className,
               const std::function<void(Window&, gui::WindowView&)>& clerk)
{
    bool shown = false;
    p.onShown[className] = [&](Window& w, gui::WindowView& v) {
        shown = true;
        clerk(w, v);
        if (w.isOpen()) p.app->close(w);
    };
    p.onShown["w_mepa"] = [&](Window& w, gui::WindowView& v) {
        auto* b = widgetOf<QRadioButton>(v, rb);
        ASSERT_NE(b, nullptr) << rb;
        test::click(b, b->rect().center());
        test::pump();
        if (w.isOpen()) p.app->close(w);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(shown) << className;
}

// Opens the patents list of the first record as the clerk meets it: ticking
// the patent kind in the intellectual-property section opens it at once.
void inPatents(Program& p, const std::function<void(Window&, gui::WindowView&)>& clerk)
{
    bool shown = false;
    inSection(p, "rb_4", "w_single_input", [&](Window&, gui::WindowView& v) {
        p.onShown["w_multi_input"] = [&](Window& w, gui::WindowView& lv) {
            shown = true;
            clerk(w, lv);
            if (w.isOpen()) p.app->close(w);
        };
        auto* dw = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        QWidget* box = dw->form()->objectWidget("zscqxz1");
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        test::pump();
    });
    EXPECT_TRUE(shown) << "patents";
}

// Answers the unsaved-data question with 否 and every other message with its first button.
void leaveWithoutSaving(Program& p)
{
    p.ui.answerMessage = [](const gui::MessageRequest& m) { return m.text.find("是否存盘") != std::string::npos ? 2 : 1; };
}

// The scroll area a form's field lies in.
QScrollArea* areaOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* a = qobject_cast<QScrollArea*>(p)) return a;
    return nullptr;
}

bool inView(QScrollArea* area, QWidget* w)
{
    const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
    return area->viewport()->rect().contains(r.center());
}

} // namespace

TEST(WidgetRulesGui, TheWheelScrollsTheFormAndTurnsADropDownOnlyWhileItHasTheFocusAndF4OpensIt)
{
    Program p;
    leaveWithoutSaving(p);
    std::string item4, dqdm, stored;
    inSection(p, "rb_4", "w_single_input", [&](Window& win, gui::WindowView& v) {
        auto& f = static_cast<w_single_input&>(win);
        item4 = f.dw_1.store().getItem(1, "item_4").str();
        dqdm = f.dw_1.store().getItem(1, "item_dqdm").str();
        auto* dw = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        ASSERT_NE(dw, nullptr);
        auto* box = qobject_cast<QComboBox*>(dw->form()->objectWidget("item_161"));
        ASSERT_NE(box, nullptr);
        QScrollArea* area = areaOf(box);
        ASSERT_GT(box->count(), 2);
        stored = f.dw_1.store().getItem(1, "item_161").str();
        const int shown = box->currentIndex();
        // The form taller than the window: the drop-down lies under the
        // pointer somewhere down the form.
        v.resize(v.width(), 420);
        test::pump();
        QScrollBar* bar = area->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // The clerk scrolls down with the pointer on the form's background.
        for (int i = 0; i < 60 && !inView(area, box); ++i) {
            const QPoint at(2, area->viewport()->height() / 2);
            QWheelEvent e(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(area->viewport(), &e);
            test::pump();
        }
        ASSERT_TRUE(inView(area, box));
        ASSERT_NE(QApplication::focusWidget(), box);

        // The wheel over it: the form scrolls, the drop-down keeps its value.
        const int scrolled = bar->value();
        wheelAt(&v, box->mapTo(&v, box->rect().center()), scrolled < bar->maximum() ? -1 : 1);
        EXPECT_NE(bar->value(), scrolled);
        EXPECT_EQ(box->currentIndex(), shown);
        EXPECT_EQ(f.dw_1.store().getItem(1, "item_161").str(), stored);
        EXPECT_EQ(f.l_tag, 0);

        // With the focus (clicked, its list closed again) the wheel turns it.
        area->ensureWidgetVisible(box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        test::pump();
        key(Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), box);
        wheelAt(&v, box->mapTo(&v, box->rect().center()), shown > 0 ? 1 : -1);
        EXPECT_NE(box->currentIndex(), shown);
        EXPECT_NE(f.dw_1.store().getItem(1, "item_161").str(), stored);
        test::saveScreen(v, "widget_rules_wheel");
        // F4 and Alt+Down open its list.
        key(Qt::Key_F4);
        EXPECT_NE(QApplication::activePopupWidget(), nullptr);
        box->hidePopup();
        test::pump();
        ASSERT_EQ(QApplication::focusWidget(), box);
        key(Qt::Key_Down, Qt::AltModifier);
        EXPECT_NE(QApplication::activePopupWidget(), nullptr);
        box->hidePopup();
        test::pump();
        test::press(v, "cb_close");
    });
    // Nothing of the unfocused wheel reached the register.
    EXPECT_EQ(p.scalar("SELECT item_161 FROM tovu WHERE item_4 = ? AND item_dqdm = ?", {Value(item4), Value(dqdm)}),
              stored);
}

// The wheel of the X server's pointer: Qt gives a drop-down the focus for a
// wheel turned over it before any filter sees the wheel.
TEST(WidgetRulesGui, TheRealWheelOverADropDownWithoutTheFocusChangesNothingAndTakesNoFocus)
{
    Program p;
    ASSERT_TRUE(test::x::onX());
    leaveWithoutSaving(p);
    inSection(p, "rb_4", "w_single_input", [&](Window& win, gui::WindowView& v) {
        auto& f = static_cast<w_single_input&>(win);
        ASSERT_TRUE(test::x::waitActive(&v));
        gui::FormView* form = widgetOf<gui::DataWindowWidget>(v, "dw_1")->form();
        // Applied, self-transformation: its taxes paid is open to typing.
        p.ui.act([&] {
            f.dw_1.store().setItem(1, "item_32", Value("1"));
            f.dw_1.store().setItem(1, "item_161", Value("6"));
        });
        const std::string amount = "item_152_1";
        ASSERT_FALSE(f.dw_1.store().isProtected(1, amount));
        QWidget* tax = form->objectWidget(amount);
        auto* kind = qobject_cast<QComboBox*>(form->objectWidget("item_161"));
        ASSERT_NE(tax, nullptr);
        ASSERT_NE(kind, nullptr);
        areaOf(kind)->ensureWidgetVisible(kind);
        areaOf(tax)->ensureWidgetVisible(tax);
        test::x::click(tax);
        ASSERT_EQ(QApplication::focusWidget(), tax);
        const std::string stored = f.dw_1.store().getItem(1, "item_161").str();
        const int shown = kind->currentIndex();
        test::x::wheel(kind, -3);
        EXPECT_EQ(kind->currentIndex(), shown);
        EXPECT_EQ(f.dw_1.store().getItem(1, "item_161").str(), stored);
        EXPECT_EQ(QApplication::focusWidget(), tax);
        EXPECT_EQ(f.dw_1.getColumnName(), amount);
        test::x::key(Qt::Key_End);
        test::x::type(QStringLiteral("7"));
        EXPECT_TRUE(qobject_cast<QLineEdit*>(tax)->text().endsWith('7'));
        EXPECT_EQ(f.l_tag, 1);  // the digit, not the wheel
        // With the focus the wheel turns it, as before.
        test::x::click(kind);
        test::x::key(Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), kind);
        test::x::wheel(kind, shown > 0 ? 1 : -1);
        EXPECT_NE(kind->currentIndex(), shown);
        test::press(v, "cb_close");
    });
    // The main window: neither the category list nor the year picker turns.
    bool mainShown = false;
    p.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
        mainShown = true;
        auto& m = static_cast<w_mepa&>(win);
        ASSERT_TRUE(test::x::waitActive(&v));
        const std::string category = m.ddlb_zblb.text(), year = m.sle_year.text();
        const long rows = m.dw_mepa.rowCount();
        for (const char* name : {"ddlb_zblb", "sle_year"}) {
            QWidget* w = v.widgetOf(name);
            ASSERT_NE(w, nullptr) << name;
            if (auto* box = qobject_cast<QComboBox*>(w->parentWidget())) w = box;
            test::x::wheel(w, -2);
            test::x::wheel(w, 1);
        }
        EXPECT_EQ(m.ddlb_zblb.text(), category);
        EXPECT_EQ(m.sle_year.text(), year);
        EXPECT_EQ(m.dw_mepa.rowCount(), rows);
        p.app->close(m);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(mainShown);
}

// F4 opens a drop-down's list on its value, and on no entry when it has
// none: Down then takes the first entry, in a form and in a grid.
TEST(WidgetRulesGui, F4ThenDownTakesTheFirstEntryOfADropDownWithoutAValue)
{
    Program p;
    ASSERT_TRUE(test::x::onX());
    leaveWithoutSaving(p);
    auto firstByKeys = [](QComboBox* box) {
        ASSERT_EQ(QApplication::focusWidget(), box);
        test::x::key(Qt::Key_F4);
        ASSERT_TRUE(test::x::waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        test::x::key(Qt::Key_Down);
        test::x::key(Qt::Key_Return);
    };
    inPatents(p, [&](Window& win, gui::WindowView& v) {
        auto& l = static_cast<w_multi_input&>(win);
        ASSERT_TRUE(test::x::waitActive(&v));
        test::press(v, "cb_add");
        const long row = l.dw_1.getRow();
        ASSERT_GE(row, 1);
        ASSERT_TRUE(l.dw_1.store().getItem(row, "patent_st").isNull() || l.dw_1.store().getItem(row, "patent_st").str().empty());
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        const int col = l.dw_1.store().columnNumber("patent_st") - 1;
        test::x::click(table->viewport(), table->visualRect(table->model()->index(static_cast<int>(row - 1), col)).center());
        auto* box = qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(static_cast<int>(row - 1), col)));
        ASSERT_NE(box, nullptr);
        if (QApplication::activePopupWidget()) test::x::key(Qt::Key_Escape);
        firstByKeys(box);
        test::x::key(Qt::Key_Tab);
        EXPECT_EQ(l.dw_1.store().getItem(row, "patent_st").str(),
                  gui::choices(l.dw_1.store(), col + 1).front().second) << "grid";
    });
    inSection(p, "rb_4", "w_single_input", [&](Window& win, gui::WindowView& v) {
        auto& f = static_cast<w_single_input&>(win);
        ASSERT_TRUE(test::x::waitActive(&v));
        gui::FormView* form = widgetOf<gui::DataWindowWidget>(v, "dw_1")->form();
        QComboBox* empty = nullptr;
        std::string column;
        for (int c = 1; c <= f.dw_1.store().columnCount() && !empty; ++c) {
            auto* box = qobject_cast<QComboBox*>(form->editor(c));
            if (box && box->isEnabled() && box->count() > 1 && box->currentIndex() < 0) {
                empty = box;
                column = f.dw_1.store().columnName(c);
            }
        }
        ASSERT_NE(empty, nullptr);
        areaOf(empty)->ensureWidgetVisible(empty);
        test::x::click(empty);
        if (QApplication::activePopupWidget()) test::x::key(Qt::Key_Escape);
        firstByKeys(empty);
        EXPECT_EQ(empty->currentIndex(), 0) << column;
        EXPECT_EQ(f.dw_1.getText(), empty->itemData(0).toString().toStdString()) << column;
        test::press(v, "cb_close");
    });
}

TEST(WidgetRulesGui, AMessageBoxStartsOnItsDefaultButtonAndEscAnswersOnlyACancel)
{
    test::guiApp();
    gui::QtUi ui;
    struct Case {
        Buttons buttons;
        int defaultButton;
        const char* focused;  // the button the focus starts on
        int onEsc;            // the answer Esc gives; 0: the box stays open
    };
    const Case cases[] = {
        {Buttons::YesNo, 1, "是", 0},
        {Buttons::YesNo, 2, "否", 0},
        {Buttons::AbortRetryIgnore, 2, "重试", 0},
        {Buttons::OKCancel, 1, "确定", 2},
        {Buttons::OKCancel, 2, "取消", 2},
        {Buttons::YesNoCancel, 1, "是", 3},
        {Buttons::OK, 1, "确定", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focused) + " of " + std::to_string(buttonCount(c.buttons)));
        std::string focused;
        bool stayed = false, stayedClosing = false;
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            (void)QTest::qWaitFor([&] {
                box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box && box->isVisible() && qobject_cast<QPushButton*>(QApplication::focusWidget());
            }, 3000);
            if (!box) return;
            focused = qobject_cast<QPushButton*>(QApplication::focusWidget())->text().toStdString();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            stayed = box->isVisible();
            if (!stayed) return;
            // Neither does its close box answer it; Enter presses the default.
            box->close();
            stayedClosing = box->isVisible();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTimer::singleShot(8000, [] {
            if (QWidget* left = QApplication::activeModalWidget()) left->hide();
        });
        const int answer = ui.messageBox("系统信息", "数据窗中有尚未存盘的信息，是否存盘？", Icon::Question, c.buttons,
                                         c.defaultButton);
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(stayed, c.onEsc == 0);
        EXPECT_EQ(stayedClosing, c.onEsc == 0);
        EXPECT_EQ(answer, c.onEsc ? c.onEsc : c.defaultButton);
    }
}

TEST(WidgetRulesGui, AClickedButtonKeepsTheFocusUnlessItsWorkClosedIt)
{
    Program p;
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.text);
        return m.text.find("是否存盘") != std::string::npos ? 2 : 1;
    };
    inSection(p, "rb_4", "w_single_input", [&](Window& win, gui::WindowView& v) {
        auto& f = static_cast<w_single_input&>(win);
        auto* dw = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        QWidget* field = dw->form()->objectWidget("zscqxs_qt_sm");
        ASSERT_NE(qobject_cast<QLineEdit*>(field), nullptr);
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, field->height() / 2));
        test::pump();
        ASSERT_EQ(QApplication::focusWidget(), field) << QApplication::focusWidget()->metaObject()->className() << " "
                                                       << QApplication::focusWidget()->objectName().toStdString();
        key(Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), "1");
        test::pump();
        test::press(v, "cb_save");
        // Whatever the save said, the focus is on the button clicked, or,
        // where the save disabled it, with the window; never on another button.
        auto* save = widgetOf<QPushButton>(v, "cb_save");
        EXPECT_EQ(QApplication::focusWidget(), save->isEnabled() ? static_cast<QWidget*>(save) : static_cast<QWidget*>(&v))
            << ::testing::PrintToString(messages) << " "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        EXPECT_EQ(f.dw_1.getColumnName(), "zscqxs_qt_sm");
        // Back in the field by a click, Enter moves on.
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, field->height() / 2));
        test::pump();
        key(Qt::Key_Return);
        EXPECT_TRUE(f.isOpen());
        EXPECT_NE(f.dw_1.getColumnName(), "zscqxs_qt_sm");  // moved on to the next field
        test::press(v, "cb_close");
    });
    // The main window: after 存储 of an edited name, Enter does not reach 退出.
    bool mainShown = false;
    p.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
        mainShown = true;
        auto& m = static_cast<w_mepa&>(win);
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_mepa")->table();
        const QModelIndex name = table->model()->index(0, m.dw_mepa.store().columnNumber("item_3") - 1);
        for (int i = 0; i < 2 && !table->viewport()->findChild<QLineEdit*>(); ++i) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(name).center());
            test::pump();
        }
        auto* editor = table->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        key(Qt::Key_End);
        test::pressKey(QApplication::focusWidget(), 0, QString::fromUtf8("甲"));
        test::pump();
        test::press(v, "cb_save");
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        auto* save = widgetOf<QPushButton>(v, "cb_save");
        EXPECT_EQ(now, save->isEnabled() ? static_cast<QWidget*>(save) : static_cast<QWidget*>(&v))
            << now->objectName().toStdString();
        key(Qt::Key_Return);
        EXPECT_TRUE(m.isOpen());
        if (m.isOpen()) p.app->close(m);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(mainShown);
}

TEST(WidgetRulesGui, PickersTakeTheCurrentEntryWithTheKeys)
{
    // The keys come through the X server to the dialog the window manager activated.
    Program p;
    // 选择单位: Down to the second unit, Enter.
    std::string second;
    p.onShown["w_selectunit"] = [&](Window& w, gui::WindowView& v) {
        // Once the window manager has made the dialog active.
        EXPECT_TRUE(test::x::waitActive(&v));
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        QWidget* f = QApplication::focusWidget();
        ASSERT_TRUE(f == table || table->isAncestorOf(f)) << (f ? f->metaObject()->className() : "none") << " "
                                                          << (f ? f->objectName().toStdString() : "") << " "
                                                          << (w.focused() ? w.focused()->name() : "");
        auto& list = static_cast<dw::DataWindow&>(*w.control("dw_1"));
        ASSERT_GE(list.rowCount(), 2);
        second = list.store().getItem(2, "unitcode").str();
        test::x::key(Qt::Key_Down);
        EXPECT_EQ(list.getRow(), 2);
        test::x::key(Qt::Key_Return);
        EXPECT_FALSE(w.isOpen());
        if (w.isOpen()) p.app->close(w);
    };
    p.ui.act([&] { p.app->openByNameWithParm("w_selectunit", str_multifl{"d_cdxx_unit1", "d_cdxx_unit2", "", "", "单位名称"}); });
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(p.app->message.StringParm, second);

    // The discipline tree: Down, Right opens a level, Right steps into it,
    // Left back out, Left closes it again; then into it and Enter.
    std::string chosen;
    p.onShown["w_selectfl"] = [&](Window& w, gui::WindowView& v) {
        auto* tree = widgetOf<QTreeWidget>(v, "tv_1");
        auto& tv = static_cast<TreeView&>(*w.control("tv_1"));
        EXPECT_TRUE(test::x::waitActive(&v));
        ASSERT_EQ(QApplication::focusWidget(), tree);
        test::x::key(Qt::Key_Down);
        const long first = tv.selectedItem();
        ASSERT_EQ(tv.level(first), 2);
        const std::string firstLabel = tv.item(first)->label;
        test::x::key(Qt::Key_Right);
        ASSERT_TRUE(tv.item(first)->expanded);
        EXPECT_EQ(tv.selectedItem(), first);
        test::x::key(Qt::Key_Right);
        EXPECT_EQ(tv.level(tv.selectedItem()), 3);
        test::x::key(Qt::Key_Left);
        EXPECT_EQ(tv.selectedItem(), first);
        test::x::key(Qt::Key_Left);
        EXPECT_FALSE(tree->currentItem()->isExpanded());
        EXPECT_EQ(tree->currentItem()->text(0).toStdString(), firstLabel);
        test::x::key(Qt::Key_Right);
        test::x::key(Qt::Key_Down);
        const long child = tv.selectedItem();
        ASSERT_EQ(tv.level(child), 3);
        chosen = tv.item(child)->data.str();
        test::saveScreen(v, "widget_rules_tree_keys");
        test::x::key(Qt::Key_Return);
        EXPECT_FALSE(w.isOpen());
        if (w.isOpen()) p.app->close(w);
    };
    p.ui.act([&] {
        p.app->openByNameWithParm("w_selectfl", str_multifl{"d_cdxx_xkfl1", "d_cdxx_xkfl2", "d_cdxx_xkfl3", "d_cdxx_xkfl4", "学科分类号"});
    });
    EXPECT_FALSE(chosen.empty());
    EXPECT_EQ(p.app->message.StringParm, chosen);
}

namespace {

// Opens the editor of a grid cell with clicks, as a clerk does; the editor.
template <class Editor>
Editor* openCell(QTableView* table, const QModelIndex& cell)
{
    for (int i = 0; i < 2 && !table->viewport()->findChild<Editor*>(); ++i) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(cell).center());
        test::pump();
    }
    return table->viewport()->findChild<Editor*>();
}

int widestItem(QComboBox* box)
{
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
    return widest;
}

// The widths of the columns shown, by model column.
std::vector<int> shownWidths(QTableView* table)
{
    std::vector<int> out;
    for (int c = 0; c < table->model()->columnCount(); ++c) out.push_back(table->isColumnHidden(c) ? 0 : table->columnWidth(c));
    return out;
}

} // namespace

TEST(WidgetRulesGui, DropDownsShowTheNamesOfTheirCodeTablesAndOpenAsWideAsTheirEntries)
{
    struct Case {
        const char* rb;
        const char* column;
        const char* name;  // an entry the list must offer
    };
    const Case cases[] = {
        {"rb_3", "item_191", "主任委员"},
        {"patents", "patent_st", "已受理"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Program p;
        leaveWithoutSaving(p);
        const auto clerk = [&](Window& win, gui::WindowView& v) {
            auto& list = static_cast<w_multi_input&>(win);
            QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
            if (list.dw_1.rowCount() == 0) test::press(v, "cb_add");
            ASSERT_GT(list.dw_1.rowCount(), 0);
            auto* box = openCell<QComboBox>(table, table->model()->index(0, list.dw_1.store().columnNumber(c.column) - 1));
            ASSERT_NE(box, nullptr);
            ASSERT_GT(box->count(), 0);
            EXPECT_GE(box->findText(QString::fromUtf8(c.name)), 0);
            box->showPopup();
            test::pump();
            // One name a line: no codes, no list ids beside it.
            QAbstractItemView* view = box->view();
            EXPECT_EQ(view->model()->columnCount(), 1);
            for (int i = 0; i < box->count(); ++i) {
                EXPECT_FALSE(box->itemText(i).contains("item_")) << box->itemText(i).toStdString();
                EXPECT_FALSE(box->itemText(i).front().isDigit()) << box->itemText(i).toStdString();
            }
            EXPECT_GE(view->width(), widestItem(box));
            test::saveScreen(*view->window(), std::string("widget_rules_list_") + c.column);
            box->hidePopup();
            test::pump();
            list.dw_1.store().reset();
            list.l_tag = 0;
        };
        if (std::string(c.rb) == "patents") inPatents(p, clerk);
        else inSection(p, c.rb, "w_multi_input", clerk);
    }
    // The query window's field list: its popup shows every caption whole.
    Program p;
    bool shown = false;
    p.onShown["w_query"] = [&](Window& w, gui::WindowView& v) {
        shown = true;
        auto* fields = widgetOf<QComboBox>(v, "ddlb_colname");
        ASSERT_NE(fields, nullptr);
        ASSERT_GT(fields->count(), 10);
        fields->showPopup();
        test::pump();
        EXPECT_GE(fields->view()->width(), widestItem(fields));
        test::saveScreen(*fields->view()->window(), "widget_rules_query_fields");
        fields->hidePopup();
        test::pump();
        p.app->close(w);
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(shown);
}

TEST(WidgetRulesGui, GridColumnsKeepTheirWidthsWhileRowsAreAddedAndTyped)
{
    for (const char* rb : {"patents", "rb_6"}) {
        SCOPED_TRACE(rb);
        Program p;
        leaveWithoutSaving(p);
        const auto clerk = [&](Window& win, gui::WindowView& v) {
            auto& list = static_cast<w_multi_input&>(win);
            QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
            const std::vector<int> before = shownWidths(table);
            for (int c = 0; c < static_cast<int>(before.size()); ++c)
                if (before[static_cast<std::size_t>(c)] && list.dw_1.rowCount() > 0) {
                    EXPECT_GE(before[static_cast<std::size_t>(c)], static_cast<QAbstractItemView*>(table)->sizeHintForColumn(c)) << c;
                }
            test::press(v, "cb_add");
            EXPECT_EQ(shownWidths(table), before);
            if (QWidget* f = QApplication::focusWidget(); qobject_cast<QLineEdit*>(f)) {
                QTest::keyClicks(f, "ZL2020");
                test::pump();
            }
            EXPECT_EQ(shownWidths(table), before);
            test::press(v, "cb_add");
            EXPECT_EQ(shownWidths(table), before);
            test::saveScreen(v, std::string("widget_rules_grid_") + rb);
            list.dw_1.store().reset();
            list.l_tag = 0;
        };
        if (std::string(rb) == "patents") inPatents(p, clerk);
        else inSection(p, rb, "w_multi_input", clerk);
    }
}

TEST(WidgetRulesGui, ASectionFormOpensAtItsLayoutsSizeAndShowsTheFieldWithTheFocus)
{
    Program p;
    leaveWithoutSaving(p);
    inSection(p, "rb_4", "w_single_input", [&](Window&, gui::WindowView& v) {
        const QSize room = v.screen()->availableGeometry().size();
        const QSize want = v.sizeHint().boundedTo(room);
        // (The window's frame comes off the room.)
        EXPECT_GE(v.width(), want.width() * 9 / 10);
        EXPECT_GE(v.height(), want.height() * 9 / 10);
        EXPECT_LE(v.width(), room.width());
        EXPECT_LE(v.height(), room.height());
        auto* dw = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        QScrollArea* area = areaOf(dw->form());
        // Every field the Tab key reaches shows in the form's view.
        (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        for (int i = 0; i < 40; ++i) {
            key(Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            if (area->isAncestorOf(f)) {
                EXPECT_TRUE(inView(area, f)) << i << " " << f->objectName().toStdString();
            }
        }
        EXPECT_GT(area->verticalScrollBar()->value(), 0);
        test::press(v, "cb_close");
    });
}

namespace {

// The window's frame, title bar included, once the window manager has drawn it.
void expectFrameOnScreen(gui::WindowView& v, const char* what)
{
    ASSERT_TRUE(test::x::waitShown(&v)) << what;
    test::x::waitFor([&] { return v.frameGeometry() != v.geometry(); }, 2000);
    test::x::settle();
    const QRect room = v.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(v.frameGeometry()))
        << what << ": frame " << v.frameGeometry().x() << "," << v.frameGeometry().y() << " " << v.frameGeometry().width()
        << "x" << v.frameGeometry().height() << " on " << room.width() << "x" << room.height();
    EXPECT_GT(v.frameGeometry().top(), room.top() - 1) << what;
}

// The overview and the sections of the main window's first record open
// with their title bars on the screen.
void sectionsOpenOnTheScreen()
{
    Program p;
    ASSERT_TRUE(test::x::onX());
    leaveWithoutSaving(p);
    for (const auto& [rb, cls] : std::vector<std::pair<const char*, const char*>>{
             {"rb_1", "w_single_input_cgkg"}, {"rb_2", "w_single_input"}, {"rb_4", "w_single_input"}}) {
        inSection(p, rb, cls, [&](Window& w, gui::WindowView& v) {
            expectFrameOnScreen(v, rb);
            test::saveScreen(v, std::string("frame_") + rb + "_" + std::to_string(v.screen()->size().width()));
            p.app->close(w);
        });
    }
}

} // namespace

TEST(WidgetRulesGui, SectionFormsOpenWithTheirTitleBarsOnTheScreen1366x768) { sectionsOpenOnTheScreen(); }

TEST(WidgetRulesGui, SectionFormsOpenWithTheirTitleBarsOnTheScreen) { sectionsOpenOnTheScreen(); }

// A year picked while the record has unsaved edits is refused; the picker
// reads the year the script set back, the year of the list.
TEST(WidgetRulesGui, ARefusedYearPickShowsTheYearOfTheList)
{
    Program p;
    ASSERT_TRUE(test::x::onX());
    p.ui.answerMessage = nullptr;
    bool shown = false;
    p.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& m = static_cast<w_mepa&>(win);
        struct Leave {
            Program& p;
            w_mepa& m;
            ~Leave()
            {
                m.l_tag = 0;
                if (m.isOpen()) p.app->close(m);
            }
        } leave{p, m};
        ASSERT_TRUE(test::x::waitActive(&v));
        auto* box = qobject_cast<QComboBox*>(v.widgetOf("sle_year")->parentWidget());
        ASSERT_NE(box, nullptr);
        const QString year = box->lineEdit()->text();
        ASSERT_EQ(year.toStdString(), m.sle_year.text());
        int other = -1;
        for (int i = 0; i < box->count() && other < 0; ++i)
            if (box->itemText(i) != year) other = i;
        ASSERT_GE(other, 0);
        p.ui.act([&] { m.l_tag = 1; });  // an edit not yet saved
        {
            test::x::BoxAnswerer boxes(std::vector<test::x::Key>{{Qt::Key_Return}});
            test::x::click(box->lineEdit());
            test::x::key(Qt::Key_F4);
            ASSERT_TRUE(test::x::waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            const int from = std::max(box->view()->currentIndex().row(), -1);
            for (int i = from; i < other; ++i) test::x::key(Qt::Key_Down);
            for (int i = from; i > other; --i) test::x::key(Qt::Key_Up);
            test::x::key(Qt::Key_Return);
            EXPECT_TRUE(boxes.waitDone(3000));
            EXPECT_EQ(boxes.boxes(), std::vector<std::string>{"系统提示: 当前记录已经修改，请先存盘！"});
        }
        test::x::settle();
        EXPECT_EQ(m.sle_year.text(), year.toStdString());
        EXPECT_EQ(box->lineEdit()->text(), year);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(shown);
}

// After 新增 in the patents list the cursor stands in the row's first
// column, the patent state; past the type, what the clerk types is the number.
TEST(WidgetRulesGui, AfterAddInThePatentsListTheTypedNumberLandsInThePatentNumber)
{
    Program p;
    ASSERT_TRUE(test::x::onX());
    leaveWithoutSaving(p);
    inPatents(p, [&](Window& win, gui::WindowView& v) {
        auto& l = static_cast<w_multi_input&>(win);
        ASSERT_TRUE(test::x::waitActive(&v));
        test::x::click(v.widgetOf("cb_add"));
        const long row = l.dw_1.getRow();
        ASSERT_GE(row, 1);
        EXPECT_EQ(l.dw_1.getColumnName(), "patent_st");
        test::x::key(Qt::Key_Tab);
        test::x::key(Qt::Key_Tab);
        EXPECT_EQ(l.dw_1.getColumnName(), "patent_no");
        test::x::type(QStringLiteral("ZL2024"));
        test::x::key(Qt::Key_Tab);
        EXPECT_EQ(l.dw_1.store().getItem(row, "patent_no").str(), "ZL2024");
    });
}

// A transfer amount closed by the way the achievement is transferred says,
// on hover, which ways open it; an open one says nothing.
TEST(WidgetRulesGui, AClosedTransferAmountNamesTheWayOfTransferThatOpensIt)
{
    Program p;
    leaveWithoutSaving(p);
    inSection(p, "rb_4", "w_single_input", [&](Window& w, gui::WindowView& v) {
        auto& f = static_cast<w_single_input&>(w);
        gui::FormView* form = widgetOf<gui::DataWindowWidget>(v, "dw_1")->form();
        ASSERT_NE(form, nullptr);
        struct Case {
            const char* way;     // item_161
            const char* amount;  // a field the way closes
            const char* opener;  // a way the tip names
        };
        for (const Case& c : {Case{"1", "item_152_1", "自我转化"}, Case{"6", "hzzhsr", "合作转化"},
                              Case{"7", "item_150", "技术转让与许可"}}) {
            SCOPED_TRACE(c.way);
            p.ui.act([&] {
                f.dw_1.store().setItem(1, "item_32", Value(std::string("1")));
                f.dw_1.store().setItem(1, "item_161", Value(std::string(c.way)));
            });
            test::pump();
            QWidget* closed = form->objectWidget(c.amount);
            ASSERT_NE(closed, nullptr);
            EXPECT_FALSE(closed->isEnabled());
            EXPECT_TRUE(closed->toolTip().contains(QString::fromUtf8(c.opener))) << closed->toolTip().toStdString();
        }
        // 自我转化 opens the tax paid: no tip.
        p.ui.act([&] { f.dw_1.store().setItem(1, "item_161", Value(std::string("6"))); });
        test::pump();
        QWidget* tax = form->objectWidget("item_152_1");
        EXPECT_TRUE(tax->isEnabled());
        EXPECT_TRUE(tax->toolTip().isEmpty()) << tax->toolTip().toStdString();
    });
}
