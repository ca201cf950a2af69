// The field export on the Qt front end, opened from the query window of the
// demo register: fields dragged with a real press, moves and release (single
// rows, and a block selected by a click and a Shift-click), the form picked
// and the file written with the mouse; pictures to screens/.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <filesystem>

#include "gui/datawindow_widget.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/w_query.h"
#include "query/w_selitem_saveas.h"

using namespace tovu;
using test::click;
using test::Program;
using test::widgetOf;

namespace {

QTableView* tableOf(gui::WindowView& v, const char* name) { return widgetOf<gui::DataWindowWidget>(v, name)->table(); }

int cellColumn(QTableView* t)
{
    int col = 0;
    while (col + 1 < t->model()->columnCount() && t->isColumnHidden(col)) ++col;
    return col;
}

QPoint cellCenter(QTableView* t, int row) { return t->visualRect(t->model()->index(row, cellColumn(t))).center(); }

// A press on row `row` of `from`, moves, and the release over `to`.
void dragRow(QTableView* from, int row, QTableView* to)
{
    QTest::mousePress(from->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(from, row));
    QTest::mouseMove(from->viewport(), cellCenter(from, row) + QPoint(6, 6));
    const QPoint target = to->viewport()->rect().center();
    QTest::mouseMove(to->viewport(), target);
    QTest::mouseRelease(to->viewport(), Qt::LeftButton, Qt::NoModifier, target);
    test::pump();
}

} // namespace

TEST(FieldExportGui, FieldsAreDraggedAndTheFileIsWrittenWithTheMouse)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    p.app->gs_usertype = Value(std::string("1"));
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tovu-field-export-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(file);
    bool exported = false;
    p.onShown["w_selitem_saveas"] = [&](Window& win, gui::WindowView& v) {
        auto& w = static_cast<w_selitem_saveas&>(win);
        test::pump();
        test::saveScreen(v, "w_selitem_saveas_opened");
        QTableView* avail = tableOf(v, "dw_1");
        QTableView* chosen = tableOf(v, "dw_selected");
        ASSERT_GT(w.dw_1.rowCount(), 3);
        const std::string second = w.dw_1.store().getItem(3, "fieldname").str();
        const std::string first = w.dw_1.store().getItem(1, "fieldname").str();
        // Row 3, then row 1: the chosen list keeps the order of the drops.
        dragRow(avail, 2, chosen);
        dragRow(avail, 0, chosen);
        ASSERT_EQ(w.dw_selected.rowCount(), 2);
        EXPECT_EQ(w.dw_selected.store().getItem(1, "fieldname").str(), second);
        EXPECT_EQ(w.dw_selected.store().getItem(2, "fieldname").str(), first);
        // A click and a Shift-click select a block; pressed inside it, it is
        // dragged whole.
        QTest::mouseClick(avail->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(avail, 0));
        QTest::mouseClick(avail->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCenter(avail, 2));
        test::pump();
        EXPECT_EQ(w.chooser.dragIcon(w.dw_1), "rows.ico");
        const std::string third = w.dw_1.store().getItem(3, "fieldname").str();
        dragRow(avail, 1, chosen);
        ASSERT_EQ(w.dw_selected.rowCount(), 5);
        EXPECT_EQ(w.dw_selected.store().getItem(5, "fieldname").str(), third);
        test::saveScreen(v, "w_selitem_saveas_chosen");
        // Both lists read as captions; the rows keep their whole items.
        for (const auto& [table, list] : {std::pair{avail, &w.dw_1}, std::pair{chosen, &w.dw_selected}})
            for (int r = 0; r < table->model()->rowCount(); ++r) {
                const QString shown = table->model()->index(r, cellColumn(table)).data().toString();
                const std::string item = list->store().getItem(r + 1, "fieldname").str();
                EXPECT_EQ(shown.toStdString(), w_query::fieldCaption(item));
                EXPECT_FALSE(shown.contains('/')) << item;
                EXPECT_NE(w_query::fieldName(item), "");
            }
        auto* text = widgetOf<QRadioButton>(v, "rb_text");
        ASSERT_NE(text, nullptr);
        // On the button's mark: the widget is wider than mark and caption.
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(8, text->height() / 2));
        test::pump();
        EXPECT_EQ(w.id_fileformat, "Text!");
        auto* name = widgetOf<QLineEdit>(v, "sle_filename");
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QString::fromStdString(file.string()));
        QTest::keyClick(name, Qt::Key_Return);
        test::pump();
        EXPECT_EQ(w.sle_filename.text(), file.string());
        p.ui.answerMessage = [&](const gui::MessageRequest& m) {
            exported = m.title == "完成!" && m.text == "存贮完成!";
            EXPECT_TRUE(exported) << m.title << ": " << m.text;
            return 1;
        };
        test::press(v, "cb_1");
        test::press(v, "cb_2");
    };
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        auto& q = static_cast<w_query&>(win);
        test::press(v, "cb_find");
        EXPECT_GT(q.dw_1.rowCount(), 0);
        test::press(v, "cb_saveas");
        test::press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(exported);
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
}
