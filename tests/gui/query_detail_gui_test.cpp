// The record detail view on the Qt front end: opened by a double click in
// the query list, every form button chosen with the mouse, typing refused,
// and 退出; its pictures go to screens/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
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

namespace {

// Where a widget lies in its window.
QRect inWindow(QWidget* w) { return {w->mapTo(w->window(), QPoint(0, 0)), w->size()}; }

// Shown on screen: visible, not clipped away, and inside its window.
bool onScreen(QWidget* w)
{
    return w && w->isVisible() && !w->visibleRegion().isEmpty() && w->window()->rect().contains(inWindow(w));
}

} // namespace

// On a 1366×768 screen the detail window fits with its title bar, scrolls
// its form inside, and the certificate takes the place of the form: its
// header where the form began, its text pages below, nothing left empty
// above them; 退出 stays in sight.
TEST(QueryDetailGui, FitsA1366By768ScreenAndTheCertificateTakesTheFormsPlace)
{
    Program p;
    int checked = 0;
    p.onShown["w_query_detail"] = [&](Window& win, gui::WindowView& v) {
        auto& d = static_cast<w_query_detail&>(win);
        // On the screen it opened on, the window with its frame lies within the free area.
        EXPECT_TRUE(v.screen()->availableGeometry().contains(v.frameGeometry()));
        const int titleBar = 40;  // a window manager's title bar and borders
        EXPECT_LE(v.minimumSizeHint().height() + titleBar, 768);
        EXPECT_LE(v.minimumSizeHint().width(), 1366);
        for (const QSize screen : {QSize(1366, 768), QSize(1600, 1000)}) {
            const std::string size = std::to_string(screen.width());
            SCOPED_TRACE(size);
            click(widgetOf<QRadioButton>(v, "rb_1"), widgetOf<QRadioButton>(v, "rb_1")->rect().center());
            test::pump();
            // The window with the window manager's frame as large as the screen.
            const QSize frame = v.frameGeometry().size() - v.size();
            v.resize(screen - frame);
            test::pump();
            EXPECT_EQ(v.size(), screen - frame);
            auto* form = widgetOf<gui::DataWindowWidget>(v, "dw_1");
            auto* summary = widgetOf<gui::DataWindowWidget>(v, "dw_13_1");
            for (QWidget* w : {v.widgetOf("cb_close"), v.widgetOf("sle_2"), static_cast<QWidget*>(form), static_cast<QWidget*>(summary)})
                EXPECT_TRUE(onScreen(w)) << w->objectName().toStdString();
            test::saveScreen(v, "detail_fit_overview_" + size);
            const QRect formArea = inWindow(form).united(inWindow(v.widgetOf("tab_1")));

            auto* rb = widgetOf<QRadioButton>(v, "rb_jdzs");
            click(rb, rb->rect().center());
            test::pump();
            ASSERT_TRUE(d.rb_jdzs.checked());
            auto* header = widgetOf<gui::DataWindowWidget>(v, "dw_2");
            auto* page = widgetOf<gui::DataWindowWidget>(v, "dw_13_2");
            ASSERT_NE(page->form(), nullptr);
            QWidget* text = page->form()->editor(d.dw_13_2.store().columnNumber("item_13_2"));
            ASSERT_NE(text, nullptr);
            for (QWidget* w : {v.widgetOf("cb_close"), static_cast<QWidget*>(header), v.widgetOf("tab_2"), text})
                EXPECT_TRUE(onScreen(w)) << w->objectName().toStdString();
            EXPECT_FALSE(form->isVisible());
            // The same place: the header where the form began, the pages down to where the text tabs ended.
            EXPECT_EQ(inWindow(header).top(), formArea.top());
            EXPECT_EQ(inWindow(v.widgetOf("tab_2")).bottom(), formArea.bottom());
            test::saveScreen(v, "detail_fit_certificate_" + size);
            // The evaluation opinion, a click on its tab away, shows the stored text.
            auto* pages = widgetOf<QTabWidget>(v, "tab_2");
            QTabBar* bar = pages->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(3).center());
            test::pump();
            auto* opinion = widgetOf<gui::DataWindowWidget>(v, "dw_303");
            ASSERT_NE(opinion->form(), nullptr);
            auto* opinionText = qobject_cast<QPlainTextEdit*>(opinion->form()->editor(d.dw_303.store().columnNumber("item_303")));
            ASSERT_NE(opinionText, nullptr);
            EXPECT_TRUE(onScreen(opinionText));
            EXPECT_EQ(opinionText->toPlainText().toStdString(), d.dw_2.store().getItem(1, "item_303").str());
            EXPECT_FALSE(opinionText->toPlainText().isEmpty());
            test::saveScreen(v, "detail_fit_opinion_" + size);
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
            test::pump();

            // Every form starts where the overview does, and the form choice keeps its height.
            for (const auto& f : d.forms()) {
                if (!f.button->visible()) continue;
                auto* b = widgetOf<QRadioButton>(v, f.button->name().c_str());
                click(b, b->rect().center());
                test::pump();
                QWidget* shown = v.widgetOf(f.button == &d.rb_jdzs ? "dw_2" : "dw_1");
                EXPECT_EQ(inWindow(shown).top(), formArea.top()) << f.object;
                EXPECT_EQ(v.widgetOf("gb_1")->height(), v.widgetOf("gb_1")->sizeHint().height()) << f.object;
                EXPECT_TRUE(onScreen(v.widgetOf("cb_close"))) << f.object;
            }
            ++checked;
        }
        press(v, "cb_close");
    };
    p.onShown["w_query"] = [&](Window&, gui::WindowView& v) {
        press(v, "cb_find");
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        ASSERT_GT(table->model()->rowCount(), 0);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(table->model()->index(0, 4)).center());
        test::pump();
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_EQ(checked, 2);
}

