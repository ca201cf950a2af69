// The two-list choosers in the desktop program, each opened from its own
// window as a clerk opens it: a plain click and a Shift-click select a block,
// a real press, moves and release drag it to the chosen list, and Delete in
// the chosen list discards from that list only (where the chooser has it).
#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

#include "gui/datawindow_widget.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/w_sele_gbitem.h"
#include "query/w_selitem_saveas.h"
#include "records/two_list_chooser.h"
#include "records/w_mepa_sort.h"
#include "runtime/dw/datawindow.h"

using namespace tovu;
using test::Program;

namespace {

QTableView* tableOf(gui::WindowView& v, const char* name)
{
    auto* w = test::widgetOf<gui::DataWindowWidget>(v, name);
    return w ? w->table() : nullptr;
}

// The centre of the row's (0-based) first shown cell.
QPoint cellCenter(QTableView* t, int row)
{
    int col = 0;
    while (col + 1 < t->model()->columnCount() && t->isColumnHidden(col)) ++col;
    return t->visualRect(t->model()->index(row, col)).center();
}

std::vector<std::string> firstColumn(dw::DataWindow& list, long from, long to)
{
    std::vector<std::string> out;
    for (long r = from; r <= to; ++r) out.push_back(list.store().getItem(r, 1).str());
    return out;
}

struct ChooserCase {
    const char* opener;   // the launcher's window that opens the chooser
    const char* button;   // its button
    const char* chooser;  // the chooser's class
    bool deleteDiscards;
    const char* rowsIcon;  // drag icon after a Shift range
};

// What a clerk does in the chooser; it closes with Esc (cancel).
void driveChooser(const ChooserCase& c, Window& win, gui::WindowView& v, Application& app)
{
    auto& avail = *win.find<dw::DataWindow>("dw_1");
    auto& chosen = *win.find<dw::DataWindow>("dw_selected");
    TwoListChooser* chooser = nullptr;
    if (auto* w = dynamic_cast<w_mepa_sort*>(&win)) chooser = &w->chooser;
    if (auto* w = dynamic_cast<w_sele_gbitem*>(&win)) chooser = &w->chooser;
    if (auto* w = dynamic_cast<w_selitem_saveas*>(&win)) chooser = &w->chooser;
    ASSERT_NE(chooser, nullptr);
    v.resize(900, 560);
    test::pump();
    QTableView* left = tableOf(v, "dw_1");
    QTableView* right = tableOf(v, "dw_selected");
    ASSERT_TRUE(left && right);
    const long n1 = avail.rowCount(), n2 = chosen.rowCount();
    ASSERT_GE(n1, 5);
    const std::vector<std::string> block = firstColumn(avail, 2, 4);

    // Row 2, then Shift on row 4: rows 2 to 4.
    QTest::mouseClick(left->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(left, 1));
    QTest::mouseClick(left->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCenter(left, 3));
    test::pump();
    for (long r = 1; r <= 5; ++r) EXPECT_EQ(avail.isSelected(r), r >= 2 && r <= 4) << "row " << r;
    EXPECT_EQ(chooser->dragIcon(avail), c.rowsIcon);
    test::saveScreen(v, std::string(c.chooser) + "_range");

    // Pressed inside the block and dragged over: the block goes to the end.
    QTest::mousePress(left->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(left, 2));
    QTest::mouseMove(left->viewport(), cellCenter(left, 2) + QPoint(6, 6));
    EXPECT_EQ(app.draggedObject(), &avail);
    const QPoint drop = right->viewport()->rect().center();
    QTest::mouseMove(right->viewport(), drop);
    QTest::mouseRelease(right->viewport(), Qt::LeftButton, Qt::NoModifier, drop);
    test::pump();
    ASSERT_EQ(chosen.rowCount(), n2 + 3);
    EXPECT_EQ(firstColumn(chosen, n2 + 1, n2 + 3), block);
    EXPECT_EQ(avail.rowCount(), n1 - 3);
    EXPECT_EQ(avail.getSelectedRow(0), 0);  // the list that lost the focus
    test::saveScreen(v, std::string(c.chooser) + "_dragged");

    // Delete on the chosen list's last row.
    QTest::mouseClick(right->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(right, int(n2 + 2)));
    test::pump();
    EXPECT_TRUE(chosen.isSelected(n2 + 3));
    QTest::keyClick(right, Qt::Key_Delete);
    test::pump();
    EXPECT_EQ(chosen.rowCount(), c.deleteDiscards ? n2 + 2 : n2 + 3);
    EXPECT_EQ(avail.rowCount(), n1 - 3);
    test::saveScreen(v, std::string(c.chooser) + "_after_delete");
    QTest::keyClick(left, Qt::Key_Escape);
}

} // namespace

TEST(ChoosersGui, EachChooserSelectsDragsAndDeletesWithTheMouseAndKeys)
{
    const ChooserCase cases[] = {
        {"w_mepa", "cb_sort", "w_mepa_sort", false, "c:\\tovu6.0\\rows.ico"},
        {"w_query", "cb_sort", "w_selitem_sort", false, "c:\\tovu6.0\\rows.ico"},
        {"w_query", "cb_selefd", "w_sele_gbitem", true, "rows.ico"},
        {"w_query", "cb_saveas", "w_selitem_saveas", true, "rows.ico"},
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.chooser);
        Program p;
        ASSERT_NE(p.launcher, nullptr);
        p.app->gs_usertype = Value(std::string("1"));
        bool driven = false;
        p.onShown[c.chooser] = [&](Window& win, gui::WindowView& v) {
            driven = true;
            driveChooser(c, win, v, *p.app);
        };
        p.onShown[c.opener] = [&](Window& win, gui::WindowView& v) {
            if (std::string(c.opener) == "w_query") test::press(v, "cb_find");
            test::press(v, c.button);
            p.app->close(win);
        };
        ASSERT_TRUE(p.openFromLauncher(c.opener));
        EXPECT_TRUE(driven);
    }
}
