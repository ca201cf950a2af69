// The record detail view on the Qt front end: opened by a double click in
// the query list, every form button chosen with the mouse, typing refused,
// and 退出; its pictures go to screens/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <set>

#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/w_query.h"
#include "query/w_query_detail.h"

using namespace tovu;
using test::click;
using test::press;
using test::Program;
using test::widgetOf;

TEST(QueryDetailGui, OpensFromTheListAndShowsEveryFormChoice)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    bool detailShown = false;
    p.onShown["w_query_detail"] = [&](Window& win, gui::WindowView& v) {
        detailShown = true;
        auto& d = static_cast<w_query_detail&>(win);
        ASSERT_EQ(d.dw_1.rowCount(), 1);
        const std::string name = d.dw_1.store().getItem(1, "item_3").str();
        EXPECT_EQ(widgetOf<QLineEdit>(v, "sle_2")->text().toStdString(), name);
        for (const char* hidden : {"cb_print", "cb_help"}) {
            auto* b = widgetOf<QPushButton>(v, hidden);
            EXPECT_TRUE(!b || !b->isVisible()) << hidden;
        }
        test::saveScreen(v, "detail_" + d.l_cglb + "_rb_1");

        // A key typed into the name changes nothing.
        auto* dw = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        ASSERT_NE(dw, nullptr);
        ASSERT_NE(dw->form(), nullptr);
        if (QWidget* edit = dw->form()->editor(d.dw_1.store().columnNumber("item_3"))) {
            click(edit, edit->rect().center());
            QTest::keyClicks(edit, "xyz");
            QTest::keyClick(edit, Qt::Key_Tab);
            test::pump();
        }
        EXPECT_EQ(d.dw_1.store().getItem(1, "item_3").str(), name);

        for (const auto& f : d.forms()) {
            auto* rb = widgetOf<QRadioButton>(v, f.button->name().c_str());
            ASSERT_NE(rb, nullptr) << f.button->name();
            EXPECT_EQ(rb->isVisible(), f.button->visible()) << f.button->name();
            if (!f.button->visible()) continue;
            click(rb, rb->rect().center());
            test::pump();
            EXPECT_TRUE(f.button->checked()) << f.button->name();
            EXPECT_EQ(widgetOf<gui::DataWindowWidget>(v, "dw_1")->isVisible(), f.button != &d.rb_jdzs) << f.button->name();
            EXPECT_EQ(widgetOf<QTabWidget>(v, "tab_1")->isVisible(), f.button == &d.rb_1) << f.button->name();
            test::saveScreen(v, "detail_" + d.l_cglb + "_" + f.button->name());
        }
        auto* close = widgetOf<QPushButton>(v, "cb_close");
        click(close, close->rect().center());
        test::pump();
        EXPECT_FALSE(d.isOpen());
    };
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        auto& q = static_cast<w_query&>(win);
        auto* find = widgetOf<QPushButton>(v, "cb_find");
        click(find, find->rect().center());
        test::pump();
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        ASSERT_GT(table->model()->rowCount(), 0);
        const QPoint at = table->visualRect(table->model()->index(0, 4)).center();
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        test::pump();
        EXPECT_TRUE(detailShown);
        auto* exit = widgetOf<QPushButton>(v, "cb_exit");
        click(exit, exit->rect().center());
        test::pump();
        EXPECT_FALSE(q.isOpen());
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(detailShown);
}

// Every drop-down of every detail form shows the name of the stored code, as
// the entry forms do, for a record of category 1 and one of category 2.
TEST(QueryDetailGui, EveryDropDownShowsTheNameOfItsCode)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    std::set<std::string> seen;  // categories whose detail view was checked
    int checked = 0;
    p.onShown["w_query_detail"] = [&](Window& win, gui::WindowView& v) {
        auto& d = static_cast<w_query_detail&>(win);
        seen.insert(d.l_cglb);
        for (const auto& f : d.forms()) {
            if (!f.button->visible()) continue;
            auto* rb = widgetOf<QRadioButton>(v, f.button->name().c_str());
            click(rb, rb->rect().center());
            test::pump();
            dw::DataWindow& dw = f.button == &d.rb_jdzs ? d.dw_2 : d.dw_1;
            auto* widget = widgetOf<gui::DataWindowWidget>(v, f.button == &d.rb_jdzs ? "dw_2" : "dw_1");
            ASSERT_NE(widget, nullptr);
            dw::DataStore& ds = dw.store();
            if (!ds.object()) continue;
            for (int col = 1; col <= ds.columnCount(); ++col) {
                const dw::ColumnDef& c = ds.object()->columns[static_cast<std::size_t>(col - 1)];
                if (c.edit.kind != dw::EditStyleKind::DropDown) continue;
                for (long r = 1; r <= ds.rowCount(); ++r) {
                    const std::string code = ds.getItem(r, col).str();
                    if (code.empty() || code == " ") continue;
                    dw::DataStore* list = ds.getChild(col);
                    ASSERT_NE(list, nullptr) << c.name;
                    // The row decoding puts some names in place of their codes.
                    std::string name;
                    for (long n = 1; n <= list->rowCount(); ++n)
                        if (list->getItem(n, c.edit.ddData).str() == code || list->getItem(n, c.edit.ddDisplay).str() == code)
                            name = list->getItem(n, c.edit.ddDisplay).str();
                    if (name.empty()) name = code;  // a text of no list shows as it is
                    QString shown;
                    if (ds.object()->style == dw::Presentation::Freeform) {
                        if (widget->form()->editor(col) == nullptr) continue;  // not on the form
                        QWidget* editor = widget->form()->editor(col);
                        if (auto* box = qobject_cast<QComboBox*>(editor)) shown = box->currentText();
                        else if (auto* line = qobject_cast<QLineEdit*>(editor)) shown = line->text();
                        else ADD_FAILURE() << c.name << " shows as " << editor->metaObject()->className();
                    } else {
                        shown = widget->table()->model()->index(static_cast<int>(r - 1), col - 1).data().toString();
                    }
                    EXPECT_EQ(shown.toStdString(), name) << "category " << d.l_cglb << " " << f.object << "." << c.name;
                    ++checked;
                }
            }
        }
        test::saveScreen(v, "detail_dropdowns_" + d.l_cglb);
        auto* close = widgetOf<QPushButton>(v, "cb_close");
        click(close, close->rect().center());
        test::pump();
    };
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        auto& q = static_cast<w_query&>(win);
        press(v, "cb_find");
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        for (const char* category : {"1", "2"}) {
            long row = 0;
            for (long r = 1; r <= q.dw_1.rowCount() && !row; ++r)
                if (q.dw_1.store().getItem(r, "item_cglb").str() == category) row = r;
            ASSERT_GT(row, 0) << category;
            const QPoint at = table->visualRect(table->model()->index(static_cast<int>(row - 1), 4)).center();
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            test::pump();
        }
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_EQ(seen, (std::set<std::string>{"1", "2"}));
    EXPECT_GT(checked, 10);
}
