// The record detail view on the Qt front end: opened by a double click in
// the query list, every form button chosen with the mouse, typing refused,
// and 退出; its pictures go to screens/.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/w_query.h"
#include "query/w_query_detail.h"

using namespace tovu;
using test::click;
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
