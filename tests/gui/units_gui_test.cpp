// The work-unit register on the Qt front end, on the demo register, opened
// from the launcher as a clerk with full rights opens it: the first-level
// list, a row clicked and double-clicked into its detail form, the sub-units
// and the experts. Each window's picture goes to screens/.
#include <gtest/gtest.h>

#include <QScreen>

#include <QMouseEvent>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>

#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "program_fixture.h"
#include "units/unit_detail.h"
#include "units/w_unit.h"
#include "units/w_unitexpert.h"

using namespace tovu;
using test::click;
using test::Program;

namespace {

void doubleClick(QWidget* viewport, QPoint at)
{
    click(viewport, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(viewport, &dbl);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    test::pump();
}

void press(gui::WindowView& v, const char* name)
{
    auto* b = test::widgetOf<QPushButton>(v, name);
    ASSERT_NE(b, nullptr) << name;
    click(b, b->rect().center());
    test::pump();
}

QTableView* tableOf(gui::WindowView& v)
{
    auto* dw = test::widgetOf<gui::DataWindowWidget>(v, "dw_1");
    return dw ? dw->table() : nullptr;
}

} // namespace

TEST(UnitsGui, TheListOpensTheDetailFormSubUnitsAndExperts)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    std::vector<std::string> seen;
    p.onShown["w_unit_detail"] = [&](Window& w, gui::WindowView& v) {
        seen.push_back(w.className());
        auto& d = dynamic_cast<w_unit_detail&>(w);
        EXPECT_EQ(v.windowTitle(), "单位详细信息");
        EXPECT_EQ(d.dw_1.store().getItem(1, "unitcode").str(), "3700001000");
        auto* dw = test::widgetOf<gui::DataWindowWidget>(v, "dw_1");
        ASSERT_NE(dw, nullptr);
        EXPECT_NE(dw->form(), nullptr);
        // The form takes the screen's height (not the height of the
        // buttons beside it), and scrolls the rest.
        EXPECT_GE(dw->height(), std::min(dw->form()->sizeHint().height(), v.screen()->availableGeometry().height() * 2 / 3));
        test::saveScreen(v, "units_w_unit_detail");
        press(v, "cb_2");
    };
    p.onShown["w_unit_detail_2"] = [&](Window& w, gui::WindowView& v) {
        seen.push_back(w.className());
        test::saveScreen(v, "units_w_unit_detail_2");
        press(v, "cb_2");
    };
    p.onShown["w_unitexpert"] = [&](Window& w, gui::WindowView& v) {
        seen.push_back(w.className());
        EXPECT_EQ(v.windowTitle(), "学术带头人（技术专家）");
        // "出生年月" stands over the year, a "/" and the month of each row.
        QTableView* table = tableOf(v);
        ASSERT_NE(table, nullptr);
        const dw::DataObject& o = *dynamic_cast<w_unitexpert&>(w).dw_1.store().object();
        const int year = o.columnIndex("wyy") - 1, slash = o.columnIndex("wsep") - 1, month = o.columnIndex("wmm") - 1;
        ASSERT_TRUE(year >= 0 && slash >= 0 && month >= 0);
        QHeaderView* header = table->horizontalHeader();
        EXPECT_EQ(header->visualIndex(slash), header->visualIndex(year) + 1);
        EXPECT_EQ(header->visualIndex(month), header->visualIndex(year) + 2);
        EXPECT_EQ(table->model()->headerData(year, Qt::Horizontal).toString(), "出生年月");
        for (int c : {slash, month}) EXPECT_EQ(table->model()->headerData(c, Qt::Horizontal).toString(), "");
        ASSERT_GT(table->model()->rowCount(), 0);
        for (int r = 0; r < table->model()->rowCount(); ++r)
            EXPECT_EQ(table->model()->index(r, slash).data().toString(), "/") << r;
        // The heading is drawn across the three: its text reaches into the
        // sections of the "/" and the month, whose own headings are empty.
        const QImage drawn = header->grab().toImage();
        auto inked = [&](int logical) {
            const int left = header->sectionViewportPosition(logical);
            for (int x = left + 2; x < left + header->sectionSize(logical) - 2; ++x)
                for (int y = 2; y < drawn.height() - 2; ++y)
                    if (qGray(drawn.pixel(x, y)) < 100) return true;
            return false;
        };
        EXPECT_TRUE(inked(slash) || inked(month));
        EXPECT_TRUE(inked(year));
        test::saveScreen(v, "units_w_unitexpert");
        press(v, "cb_exit");
    };
    p.onShown["w_unit_2"] = [&](Window& w, gui::WindowView& v) {
        seen.push_back(w.className());
        auto& l = dynamic_cast<w_unit_2&>(w);
        EXPECT_EQ(l.sle_2.text(), "示例大学");
        test::saveScreen(v, "units_w_unit_2");
        QTableView* table = tableOf(v);
        ASSERT_NE(table, nullptr);
        ASSERT_GT(table->model()->rowCount(), 0);
        doubleClick(table->viewport(), table->visualRect(table->model()->index(0, 1)).center());
        press(v, "cb_exit");
    };
    p.onShown["w_unit"] = [&](Window& w, gui::WindowView& v) {
        seen.push_back(w.className());
        auto& l = dynamic_cast<w_unit&>(w);
        EXPECT_EQ(v.windowTitle(), "单位情况");
        QTableView* table = tableOf(v);
        ASSERT_NE(table, nullptr);
        ASSERT_GE(table->model()->rowCount(), 2);
        test::saveScreen(v, "units_w_unit");
        // The name column keeps the room its definition declares, so a name
        // longer than those listed when it opened shows whole.
        const QString longName = QString::fromUtf8("示例省农业科学院作物研究所种质资源与遗传育种研究室");
        const int nameWidth = table->fontMetrics().horizontalAdvance(longName) + 8;
        EXPECT_LE(nameWidth, gui::declaredWidth(l.dw_1.store(), 2, table->logicalDpiX()));
        EXPECT_GE(table->columnWidth(1), nameWidth);
        // Row 2 clicked: the status line follows.
        click(table->viewport(), table->visualRect(table->model()->index(1, 1)).center());
        test::pump();
        EXPECT_EQ(l.cur_row, 2);
        EXPECT_EQ(l.sle_2.text(), "单位名称" + std::string(40, ' ') + "2/" + std::to_string(l.dw_1.rowCount()));
        // Row 1: its detail form, then its experts and its sub-units.
        doubleClick(table->viewport(), table->visualRect(table->model()->index(0, 1)).center());
        EXPECT_EQ(l.cur_row, 1);
        press(v, "cb_2");
        press(v, "cb_1");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_unit"));
    EXPECT_EQ(seen, (std::vector<std::string>{"w_unit", "w_unit_detail", "w_unitexpert", "w_unit_2",
                                              "w_unit_detail_2"}));
    EXPECT_EQ(p.app->findWindow("w_unit"), nullptr);
}

// A person's double click through the X server on any cell of a unit's row,
// its code or its editable name, opens the unit's detail form; the name
// stays as it was and nothing is left unsaved.
TEST(UnitsGui, ADoubleClickOnTheCodeOrTheNameOpensTheDetailForm)
{
    Program p;
    ASSERT_TRUE(test::x::onX());
    int details = 0;
    p.onShown["w_unit_detail"] = [&](Window&, gui::WindowView& v) {
        ++details;
        press(v, "cb_2");
    };
    bool shown = false;
    p.onShown["w_unit"] = [&](Window& w, gui::WindowView& v) {
        shown = true;
        auto& l = dynamic_cast<w_unit&>(w);
        QTableView* table = tableOf(v);
        ASSERT_NE(table, nullptr);
        ASSERT_GE(table->model()->rowCount(), 1);
        const std::string name = l.dw_1.store().getItem(1, "item_9").str();
        for (int column : {0, 1}) {
            SCOPED_TRACE(column);
            const int before = details;
            test::x::doubleClick(table->viewport(), table->visualRect(table->model()->index(0, column)).center());
            EXPECT_TRUE(test::x::waitFor([&] { return details == before + 1; }, 3000));
            EXPECT_EQ(l.dw_1.store().getItem(1, "item_9").str(), name);
            EXPECT_EQ(l.l_tag, 0);
        }
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_unit"));
    EXPECT_TRUE(shown);
}
