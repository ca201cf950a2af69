// The bulletin windows on the Qt front end: an item chooser row dragged with
// a real press, moves and release; the sort chooser and the bulletin window
// with its folder picker opened from the query window; pictures to screens/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "gui/datawindow_widget.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/w_gen_gbtxtnew.h"
#include "query/w_query.h"
#include "query/w_sele_gbitem.h"
#include "query/w_selitem_sort.h"
#include "gui/qt_ui.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"

using namespace tovu;
using test::click;
using test::Program;
using test::widgetOf;

namespace {

// A fatal assertion leaves only this helper, not the calling test, so a missing button is reported
// and the caller carries on.
void press(gui::WindowView& v, const char* button)
{
    auto* b = widgetOf<QPushButton>(v, button);
    ASSERT_NE(b, nullptr) << button;
    click(b, b->rect().center());
    test::pump();
}

QTableView* tableOf(gui::WindowView& v, const char* name) { return widgetOf<gui::DataWindowWidget>(v, name)->table(); }

// The centre of the row's first shown cell.
QPoint cellCenter(QTableView* t, int row)
{
    // Hidden columns are skipped because Qt gives no usable rectangle for a hidden cell. The row
    // counts from 0 as in Qt's model, while DataWindow rows count from 1.
    int col = 0;
    while (col + 1 < t->model()->columnCount() && t->isColumnHidden(col)) ++col;
    return t->visualRect(t->model()->index(row, col)).center();
}

} // namespace

TEST(BulletinGui, TheItemChoosersRowsAreDraggedWithTheMouse)
{
    test::guiApp();
    // The static makes the catalogue load once per process, however often the test is repeated; an
    // empty result means that nothing went wrong.
    static bool loaded = [] { return dw::Catalogue::global().loadEmbedded().empty(); }();
    ASSERT_TRUE(loaded);
    gui::QtUi ui;
    Application app{ui};
    // Any message fails the test, but it still gets an answer so that the window can go on.
    ui.answerMessage = [](const gui::MessageRequest& m) {
        ADD_FAILURE() << "unexpected message: " << m.title << ": " << m.text;
        return 1;
    };
    // The database lives in memory and starts with an empty gbitem table, so the list can show
    // nothing but the fixed items.
    app.sqlca = Transaction::connect("sqlite::memory:");
    ASSERT_EQ(app.sqlca->execute("CREATE TABLE gbitem (zddm varchar(30), zbmc varchar(40), xh varchar(3))"), 0);
    bool shown = false;
    ui.windowShown = [&](Window& win, gui::WindowView& v) {
        // The callback runs for whichever window is shown; the class name must match before the
        // cast below is valid.
        if (win.className() != "w_sele_gbitem") return;
        shown = true;
        auto& w = static_cast<w_sele_gbitem&>(win);
        v.resize(900, 520);
        test::pump();
        QTableView* avail = tableOf(v, "dw_1");
        QTableView* chosen = tableOf(v, "dw_selected");
        ASSERT_EQ(w.dw_1.rowCount(), 4);  // the fixed items without a query window
        // Read before the drag, since the row then leaves the list. Store row 2 is the table's row
        // 1, the one pressed next.
        const std::string key = w.dw_1.store().getItem(2, "zddm").str();
        QTest::mousePress(avail->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(avail, 1));
        // This first move stays within the source table, so the drag must be under way before the
        // pointer reaches the other one.
        QTest::mouseMove(avail->viewport(), cellCenter(avail, 1) + QPoint(6, 6));
        EXPECT_EQ(app.draggedObject(), &w.dw_1);
        const QPoint target = chosen->viewport()->rect().center();
        QTest::mouseMove(chosen->viewport(), target);
        QTest::mouseRelease(chosen->viewport(), Qt::LeftButton, Qt::NoModifier, target);
        test::pump();
        // The row is moved, not copied: the source goes from 4 rows to 3 and the target holds the
        // same key.
        EXPECT_EQ(w.dw_selected.rowCount(), 1);
        EXPECT_EQ(w.dw_selected.store().getItem(1, "zddm").str(), key);
        EXPECT_EQ(w.dw_1.rowCount(), 3);
        test::saveScreen(v, "w_sele_gbitem_dragged");
        QTest::keyClick(avail, Qt::Key_Escape);  // 放弃
    };
    ui.act([&] { app.open<w_sele_gbitem>(); });
    // The checks above sit in a callback; without this flag the test would pass even if the window
    // never appeared.
    EXPECT_TRUE(shown);
}

// The handlers are registered by window class before the query window opens. Its own handler then
// presses the buttons, and each chooser's handler runs while its window is up and dismisses it, so
// the next press finds the query window again.
TEST(BulletinGui, TheQueryWindowOpensTheSortChooserAndTheBulletinWindow)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    p.app->gs_usertype = Value(std::string("1"));
    bool sorter = false, writer = false;
    p.onShown["w_selitem_sort"] = [&](Window& win, gui::WindowView& v) {
        sorter = true;
        auto& w = static_cast<w_selitem_sort&>(win);
        v.resize(900, 560);
        test::pump();
        EXPECT_GT(w.dw_1.rowCount(), 0);
        test::saveScreen(v, "w_selitem_sort_opened");
        QTest::keyClick(tableOf(v, "dw_1"), Qt::Key_Escape);
    };
    p.onShown["w_gen_gbtxtnew"] = [&](Window& win, gui::WindowView& v) {
        writer = true;
        auto& w = static_cast<w_gen_gbtxtnew&>(win);
        test::pump();
        EXPECT_GT(w.ddplb_drive.totalItems(), 0);
        auto* tree = widgetOf<QPushButton>(v, "pb_1");
        ASSERT_NE(tree, nullptr);
        EXPECT_FALSE(tree->icon().isNull());  // our own drawing of foldmark.bmp
        test::saveScreen(v, "w_gen_gbtxtnew_opened");
        press(v, "pb_1");
        EXPECT_TRUE(w.tv_1.visible());
        // A drive picked with the keyboard lists its top folders; a click on
        // one puts that folder in front of the file name.
        auto* drive = widgetOf<QComboBox>(v, "ddplb_drive");
        ASSERT_NE(drive, nullptr);
        // The combo box gets the focus before the key press, and Down then picks a drive without
        // opening the list.
        drive->setFocus();
        QTest::keyClick(drive, Qt::Key_Down);
        test::pump();
        ASSERT_FALSE(w.ddplb_drive.text().empty());
        auto* folders = widgetOf<QTreeWidget>(v, "tv_1");
        ASSERT_NE(folders, nullptr);
        ASSERT_EQ(folders->topLevelItemCount(), 1);
        // The tree lies over the item list, in its whole place.
        EXPECT_EQ(folders->geometry(), widgetOf<gui::DataWindowWidget>(v, "dw_2")->geometry());
        QTreeWidgetItem* root = folders->topLevelItem(0);
        ASSERT_GT(root->childCount(), 0);
        QTreeWidgetItem* first = root->child(0);
        const std::string folder = first->text(0).toStdString();
        // visualItemRect() gives viewport coordinates, so the click has to go to the viewport and
        // not to the tree widget.
        click(folders->viewport(), folders->visualItemRect(first).center());
        test::pump();
        // Drives and folders depend on the machine, so the expected path is built from the texts
        // on screen: with drive text D and folder F it is D, F and "/cggb.txt" joined.
        EXPECT_EQ(w.sle_filename.text(), w.ddplb_drive.text() + folder + "/cggb.txt");
        test::saveScreen(v, "w_gen_gbtxtnew_folder");
        press(v, "cb_2");
    };
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        auto& q = static_cast<w_query&>(win);
        // The search comes first so that the sort and bulletin windows are opened on a filled
        // list.
        press(v, "cb_find");
        EXPECT_GT(q.dw_1.rowCount(), 0);
        press(v, "cb_sort");
        // The sort chooser was left with Escape, and "0" is what it hands back in that case.
        EXPECT_EQ(p.app->message.StringParm, "0");
        press(v, "cb_gbtxt");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(sorter);
    EXPECT_TRUE(writer);
}
