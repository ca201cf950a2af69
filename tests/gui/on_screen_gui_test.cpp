// What a clerk sees and does on screen, through real key and mouse events:
// where the focus starts and that it shows, typing in a list cell, the
// fonts and frames the windows give, the year edit over its picker, places
// that stay put when controls show or hide, drop-down lists, message boxes,
// windows centred on their opener and the import list.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <set>

#include "gui/datawindow_widget.h"
#include "program_fixture.h"
#include "records/w_mepa.h"
#include "shared/structures.h"

using namespace tovu;
using test::Program;
using test::pickFromList;
using test::widgetOf;

namespace {

// Mapping into the window's own coordinates lets widgets with different parents, such as a radio
// button inside a group box and a button beside it, be compared directly. It also makes the result
// independent of where the window stands on screen. The widget must be a descendant of the window,
// as mapTo requires.
QRect placeIn(QWidget& window, QWidget* w)
{
    return {w->mapTo(&window, QPoint(0, 0)), w->size()};
}

// A window opened by another stands centred on it, unless the screen's
// edge pushes it aside.
void expectCentredOn(QWidget& w, QWidget& opener)
{
    const QRect room = w.screen()->availableGeometry();
    // Both sides are measured with the window manager's frame, so the window has to be framed and
    // placed before this is called; otherwise the size and centre compared here are not the final
    // ones.
    QRect centred(QPoint(0, 0), w.frameSize());
    centred.moveCenter(opener.frameGeometry().center());
    // If the ideal place does not fit wholly on the available screen, nothing is checked, because
    // the window may rightly have been pushed aside.
    if (!room.contains(centred)) return;
    // The tolerance absorbs integer rounding: QRect's centre is (left + right) / 2, so at x = 0 a
    // width of 400 gives 199 and a width of 401 gives 200.
    EXPECT_LE(std::abs(w.frameGeometry().center().x() - centred.center().x()), 2) << w.objectName().toStdString();
    EXPECT_LE(std::abs(w.frameGeometry().center().y() - centred.center().y()), 2) << w.objectName().toStdString();
}

// Does nothing for a window already closed, so it can follow steps that may have closed the window
// themselves.
void closeWindow(Program& p, Window& w)
{
    if (w.isOpen()) p.app->close(w);
}

// Opens the main window from the launcher, lets the clerk act in it and closes it.
void inMainWindow(Program& p, const std::function<void(w_mepa&, gui::WindowView&)>& clerk)
{
    // Set only by the handler. Without the check at the end, a window that never showed would skip
    // every expectation in the clerk's part and the test would still pass. A failed ASSERT inside
    // the clerk's part returns from that callable alone, so the window is closed all the same.
    bool shown = false;
    p.onShown["w_mepa"] = [&](Window& w, gui::WindowView& v) {
        shown = true;
        clerk(static_cast<w_mepa&>(w), v);
        closeWindow(p, w);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(shown);
}

// Clicks a list cell until its editor opens (the first click may only make
// it current); nullptr when it has none.
template <class Editor>
Editor* openCellEditor(QTableView* table, const QModelIndex& cell)
{
    // visualRect gives viewport coordinates, which is why the clicks go to the viewport and not to
    // the table. The cell must be scrolled into view, or the point misses it.
    const QPoint at = table->visualRect(cell).center();
    // The search runs before each click, so an editor opened by the first click is not clicked
    // again. It looks through all descendants of the table, so an editor of this type that is
    // already open elsewhere in it would be returned without any click.
    for (int i = 0; i < 2 && !table->findChild<Editor*>(); ++i) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        test::pump();
    }
    return table->findChild<Editor*>();
}

} // namespace

TEST(OnScreenGui, TheLauncherStartsOnItsFirstEntryButtonAndShowsWhereTheFocusIs)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    auto* first = widgetOf<QPushButton>(*p.launcher, "cb_w_mepa");
    ASSERT_NE(first, nullptr);
    // focusWidget() answers even while the window is inactive; hasFocus() needs the active window,
    // hence the activation between the two checks.
    EXPECT_EQ(p.launcher->focusWidget(), first);
    p.launcher->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.launcher));
    ASSERT_TRUE(first->hasFocus());
    // Taken while the button holds the focus, as the picture to compare with once Tab has moved
    // on.
    const QImage focused = first->grab().toImage();

    // Enter, and Space, on the focused entry button open the first entry
    // window; the launcher stays.
    bool opened = false;
    p.onShown["w_mepa"] = [&](Window& w, gui::WindowView&) {
        opened = true;
        closeWindow(p, w);
    };
    QTest::keyClick(first, Qt::Key_Return);
    test::pump();
    EXPECT_TRUE(opened);
    opened = false;
    // The entry window took the activation while it was open, so the launcher is made active and
    // the button focused again before Space is tried.
    p.launcher->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.launcher));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Space);
    test::pump();
    EXPECT_TRUE(opened);
    ASSERT_NE(p.app->findWindow("w_launcher"), nullptr);

    // Tab moves on, and the button left behind is drawn without the frame.
    QTest::keyClick(first, Qt::Key_Tab);
    test::pump();
    EXPECT_NE(p.launcher->focusWidget(), first);
    EXPECT_NE(first->grab().toImage(), focused) << "the focus frame is not drawn";
    test::saveScreen(*p.launcher, "on_screen_launcher");
}

TEST(OnScreenGui, TypingInAListCellReachesTheWindowBeforeTheCellIsLeft)
{
    Program p;
    inMainWindow(p, [&](w_mepa& w, gui::WindowView& v) {
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_mepa")->table();
        auto* editor = openCellEditor<QLineEdit>(table, table->model()->index(0, 2));  // item_3
        ASSERT_NE(editor, nullptr);
        const QString before = editor->text();
        EXPECT_FALSE(widgetOf<QPushButton>(v, "cb_save")->isEnabled());
        EXPECT_TRUE(widgetOf<QPushButton>(v, "cb_next")->isEnabled());

        editor->setFocus();
        // End drops any selection the editor opened with and puts the cursor behind the text;
        // otherwise the typed letters could replace the old content instead of following it.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, "ab");
        test::pump();
        // Still in the cell, with what was typed, and the window knows.
        ASSERT_EQ(table->findChild<QLineEdit*>(), editor);
        EXPECT_EQ(editor->text(), before + "ab");
        // The same flag the year box guard reads as an unsaved edit. It must be set while the
        // editor is still open, and the buttons must follow it: saving becomes possible, moving on
        // and adding do not.
        EXPECT_EQ(w.l_tag, 1);
        EXPECT_TRUE(widgetOf<QPushButton>(v, "cb_save")->isEnabled());
        EXPECT_FALSE(widgetOf<QPushButton>(v, "cb_next")->isEnabled());
        EXPECT_FALSE(widgetOf<QPushButton>(v, "cb_add")->isEnabled());
        test::saveScreen(v, "on_screen_w_mepa_typing");
    });
}

TEST(OnScreenGui, TheMainWindowDrawsItsFontsTheYearPickerAsOneAndKeepsItsPlaces)
{
    Program p;
    // The picker must offer each distinct year once, so its expected length is read from the table
    // instead of being fixed here.
    const long years = std::stol(p.scalar("SELECT count(DISTINCT year) FROM tovu_dmtj"));
    inMainWindow(p, [&](w_mepa& w, gui::WindowView& v) {

        // The heading: 22 point bold dark blue in a frame; the section choices bold.
        auto* heading = widgetOf<QLabel>(v, "st_2");
        EXPECT_EQ(heading->font().pointSize(), 22);
        EXPECT_TRUE(heading->font().bold());
        EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_EQ(heading->frameShape(), QFrame::Box);
        EXPECT_TRUE(widgetOf<QRadioButton>(v, "rb_1")->font().bold());
        EXPECT_EQ(widgetOf<QGroupBox>(v, "gb_1")->font().pointSize(), 12);
        EXPECT_FALSE(widgetOf<QLabel>(v, "st_1")->font().bold());

        // The year edit is the edit part of the picker's drop-down.
        auto* year = widgetOf<QLineEdit>(v, "sle_year");
        auto* picker = widgetOf<QComboBox>(v, "dw_yy");
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(year->parentWidget(), picker);
        EXPECT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->count(), years);
        EXPECT_EQ(picker->itemText(0), year->text());
        // With a single year in the data there is nothing else to pick, so this step is skipped.
        if (picker->count() > 1) {
            const QString other = picker->itemText(1);
            pickFromList(picker, 1);
            EXPECT_EQ(year->text(), other);
            EXPECT_EQ(w.oldyy, other.toStdString());
        }

        // Another category shows other section choices in the same places.
        test::saveScreen(v, "on_screen_w_mepa");
        const std::vector<const char*> fixed{"gb_3", "gb_1", "rb_1", "rb_6", "rb_7", "rb_3", "dw_mepa", "cb_add", "cb_3"};
        std::vector<QRect> before;
        // Places are recorded before the category changes and compared by the same index
        // afterwards, so this list and the names must keep the same order.
        for (const char* n : fixed) before.push_back(placeIn(v, v.widgetOf(n)));
        // rb_2 is measured while its category is still chosen. rb_8 must later start at the same
        // corner; only the corner is compared, so their sizes may differ.
        const QRect soft = placeIn(v, v.widgetOf("rb_2"));
        pickFromList(widgetOf<QComboBox>(v, "ddlb_zblb"), 1);
        ASSERT_EQ(w.l_cglb, "2");
        EXPECT_TRUE(v.widgetOf("rb_8")->isVisible());
        EXPECT_FALSE(v.widgetOf("rb_2")->isVisible());
        EXPECT_FALSE(v.widgetOf("rb_4")->isVisible());
        EXPECT_EQ(placeIn(v, v.widgetOf("rb_8")).topLeft(), soft.topLeft());
        for (std::size_t i = 0; i < fixed.size(); ++i)
            EXPECT_EQ(placeIn(v, v.widgetOf(fixed[i])), before[i]) << fixed[i] << " moved";
        test::saveScreen(v, "on_screen_w_mepa_soft_science");
    });
}

TEST(OnScreenGui, TheUnitDropDownListsCodeAndNameFiveTimesAsWideAsItsCell)
{
    Program p;
    // Marked units make the own unit's records' unit cells editable.
    p.app->sqlca->execute("UPDATE userlist SET unit_lrbz = '1'");
    p.app->sqlca->commit();
    const std::string unit = p.scalar("SELECT unit_code FROM userid");
    inMainWindow(p, [&](w_mepa& w, gui::WindowView& v) {
        // Store rows count from 1, so 0 can stand for "none found", and the loop stops at the
        // first row whose column 1 is not protected.
        long row = 0;
        for (long r = 1; r <= w.dw_mepa.rowCount() && !row; ++r)
            if (!w.dw_mepa.store().isProtected(r, 1)) row = r;
        ASSERT_GT(row, 0) << "no record whose unit may change";
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_mepa")->table();
        // The table model counts from 0: store row 3, column 1 is model row 2, column 0.
        auto* box = openCellEditor<QComboBox>(table, table->model()->index(static_cast<int>(row - 1), 0));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->model()->columnCount(), 2);
        std::set<std::string> codes, names;
        for (int r = 0; r < box->model()->rowCount(); ++r) {
            codes.insert(box->model()->index(r, 0).data().toString().toStdString());
            names.insert(box->model()->index(r, 1).data().toString().toStdString());
        }
        EXPECT_TRUE(codes.count(unit));
        EXPECT_TRUE(names.count(p.scalar("SELECT unit_name FROM userid")));
        // The closed box shows the stored value of the cell, not the unit's name beside it in the
        // list.
        EXPECT_EQ(box->currentText().toStdString(), w.dw_mepa.store().getItem(row, 1).str());
        // The list must be open before its width is measured. With a column 61 pixels wide, the
        // cell counts as 60 and the list must be at least 300.
        box->showPopup();
        test::pump();
        EXPECT_GE(box->view()->width(), 5 * (table->columnWidth(0) - 1));  // the cell, without its grid line
        test::saveScreen(*box->view()->window(), "on_screen_unit_drop_down");
        box->hidePopup();
    });
}

TEST(OnScreenGui, TheFindDialogDrawsItsLabelsAndOpensCentredOnTheMainWindow)
{
    Program p;
    bool found = false;
    inMainWindow(p, [&](w_mepa&, gui::WindowView& v) {
        auto* locate = widgetOf<QPushButton>(v, "cb_locate");
        ASSERT_TRUE(locate->isEnabled());
        // Registered while the main window is open and before the click that opens the dialog, so
        // that it is in place when the dialog shows.
        p.onShown["w_find"] = [&](Window& find, gui::WindowView& fv) {
            found = true;
            for (const char* n : {"st_1", "st_2", "st_3"}) {
                // The two layers differ on purpose: the program's control reports disabled, while
                // the label on screen stays enabled so that its text is not greyed.
                EXPECT_FALSE(find.control(n)->enabled());
                EXPECT_TRUE(widgetOf<QLabel>(fv, n)->isEnabled()) << n << " is drawn disabled";
            }
            expectCentredOn(fv, v);
            test::saveScreen(fv, "on_screen_w_find");
            QTest::mouseClick(widgetOf<QPushButton>(fv, "cb_2"), Qt::LeftButton);
        };
        QTest::mouseClick(locate, Qt::LeftButton);
        test::pump();
    });
    EXPECT_TRUE(found);
}

TEST(OnScreenGui, AMessageBoxIsWideEnoughForItsTitleAndAnEmptyTitleStaysEmpty)
{
    test::guiApp();
    gui::QtUi ui;
    for (const std::string title : {"系统信息", "当前记录已经修改，但未存盘", ""}) {
        int width = 0;
        QString shown;
        QFontMetrics metrics(QApplication::font());
        // Queued before the call because messageBox blocks until it is answered; the timer fires
        // inside the box's own event loop, notes the measurements and presses the button that ends
        // it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            shown = box->windowTitle();
            metrics = box->fontMetrics();
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
        EXPECT_EQ(ui.messageBox(title, "好", Icon::Information, Buttons::OK, 1), 1);
        if (title.empty()) {
            // One blank: an empty title would be filled with the program's name.
            EXPECT_TRUE(!shown.isEmpty() && shown.trimmed().isEmpty()) << shown.toStdString();
        } else {
            EXPECT_EQ(shown.toStdString(), title);
            // The title is measured in the box's own font, with 80 pixels to spare: a title 180
            // pixels wide needs a box wider than 260.
            EXPECT_GT(width, metrics.horizontalAdvance(shown) + 80) << title;
        }
    }
}

TEST(OnScreenGui, TheImportListShowsCategoryNamesWholeColumnsAndOpensCentred)
{
    Program p;
    ASSERT_TRUE(p.openFromLauncher("w_sjdr_copy"));
    Window* w = p.app->findWindow("w_sjdr_copy");
    ASSERT_NE(w, nullptr);
    gui::WindowView& v = *p.ui.view(*w);
    // Measured once the window manager has framed, placed and activated it.
    ASSERT_TRUE(test::x::waitActive(&v));
    expectCentredOn(v, *p.launcher);
    QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
    // The loops below would check nothing on an empty list.
    ASSERT_GT(table->model()->rowCount(), 0);
    const std::set<QString> names{"应用技术", "软科学", "基础理论"};
    for (int r = 0; r < table->model()->rowCount(); ++r)
        EXPECT_TRUE(names.count(table->model()->index(r, 2).data().toString())) << r;
    int total = 0;
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        if (table->isColumnHidden(c)) continue;
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            const QString text = table->model()->index(r, c).data().toString();
            // Cell texts are measured in the table's font, and hidden columns are left out of both
            // this check and the total.
            EXPECT_GE(table->columnWidth(c), table->fontMetrics().horizontalAdvance(text)) << text.toStdString() << " is cut";
        }
        total += table->columnWidth(c);
    }
    // Columns kept whole may together exceed the view. If they total 900 pixels in a view of 700,
    // the scroll bar must have a range so the rest can be reached.
    if (total > table->viewport()->width()) {
        EXPECT_GT(table->horizontalScrollBar()->maximum(), 0);
    }
    test::saveScreen(v, "on_screen_w_sjdr_copy");
    p.app->close(*w);
}

TEST(OnScreenGui, TheUnitPickerCaptionsItsListsAndShowsNoColumnsLeftUnexplained)
{
    Program p;
    bool shown = false;
    p.onShown["w_selectunit"] = [&](Window&, gui::WindowView& v) {
        shown = true;
        for (const char* list : {"dw_1", "dw_2"}) {
            QTableView* table = widgetOf<gui::DataWindowWidget>(v, list)->table();
            std::vector<std::string> headings;
            // Collects the headings of visible columns in model order. The exact comparison then
            // fails on an extra visible column as well as on a wrong or missing caption.
            for (int c = 0; c < table->model()->columnCount(); ++c)
                if (!table->isColumnHidden(c)) headings.push_back(table->model()->headerData(c, Qt::Horizontal).toString().toStdString());
            EXPECT_EQ(headings, (std::vector<std::string>{"单位代码", "单位名称"})) << list;
        }
        test::saveScreen(v, "on_screen_w_selectunit");
        QTest::mouseClick(widgetOf<QPushButton>(v, "cb_cancel"), Qt::LeftButton);
    };
    p.ui.act([&] { p.app->openByNameWithParm("w_selectunit", str_multifl{"d_cdxx_unit1", "d_cdxx_unit2", "", "", "单位名称"}); });
    EXPECT_TRUE(shown);
}
