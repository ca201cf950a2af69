// The overview form on the Qt front end, on the demo register: both
// category layouts and both text pages, drawn and driven as a clerk does.
// The pictures go to screens/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "entry/w_single_input_cgkg.h"
#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "host/host_app.h"
#include "host/startup.h"
#include "runtime/app/application.h"

using namespace tovu;

namespace {

// Chinese text arrives from the input method as a committed string.
void commitText(QWidget* w, const char* text)
{
    QInputMethodEvent e;
    e.setCommitString(QString::fromUtf8(text));
    QApplication::sendEvent(w, &e);
    test::pump();
}

void click(QWidget* w, QPoint at)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    test::pump();
}

struct Program : test::DemoProgram {
    Program() { answer = 2; }  // No to the unsaved-data question
    // What the clerk does in the tree picker when it shows.
    std::function<void(Window&, gui::WindowView&)> onPicker;

    // Opens the overview of a demo record; `body` works in the shown form
    // and must leave it closed.
    void overview(const std::string& item4, const std::string& object,
                  const std::function<void(w_single_input_cgkg&, gui::WindowView&)>& body)
    {
        bool shown = false;
        ui.windowShown = [&](Window& w, gui::WindowView& v) {
            if (w.className() == "w_selectfl" && onPicker) onPicker(w, v);
            if (w.className() != "w_single_input_cgkg") return;
            shown = true;
            body(static_cast<w_single_input_cgkg&>(w), v);
        };
        str_parm p{"成果概况", item4, "370", object, "示例成果", "0"};
        ui.act([&] { app->openByNameWithParm("w_single_input_cgkg", p); });
        EXPECT_TRUE(shown);
        EXPECT_EQ(app->findWindow("w_single_input_cgkg"), nullptr);
    }
};

// The whole form of dw_1, also the part below the scrolled view.
void saveWholeForm(gui::WindowView& v, const std::string& name)
{
    auto* dw = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_1"));
    ASSERT_NE(dw, nullptr);
    ASSERT_NE(dw->form(), nullptr);
    test::saveScreen(*dw->form(), name);
}

} // namespace

TEST(OverviewGui, BothCategoriesShowTheirFormAndTextPages)
{
    Program prog;
    struct Case {
        std::string item4, object, name;
        std::vector<const char*> boxes;  // boxes of the category's own families
    };
    const Case cases[] = {
        {"2021000001", "d_tovu_cggk", "overview_cat1", {"hydm1", "gxjsdm1"}},
        {"2021000003", "d_tovu_cggk_jcll", "overview_cat2", {"hydm1", "shjjmb1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        prog.overview(c.item4, c.object, [&](w_single_input_cgkg& f, gui::WindowView& v) {
            test::saveScreen(v, c.name + "_page1");
            saveWholeForm(v, c.name + "_form");
            auto* dw = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_1"));
            ASSERT_NE(dw, nullptr);
            ASSERT_NE(dw->form(), nullptr);

            // Tick boxes carry their labels; a click ticks one.
            for (const char* box : c.boxes) {
                auto* check = qobject_cast<QCheckBox*>(dw->form()->editor(f.dw_1.store().columnNumber(box)));
                ASSERT_NE(check, nullptr) << box;
                EXPECT_FALSE(check->text().isEmpty()) << box;
            }
            auto* hydm1 = qobject_cast<QCheckBox*>(dw->form()->editor(f.dw_1.store().columnNumber("hydm1")));
            click(hydm1, hydm1->rect().center());
            EXPECT_EQ(f.dw_1.store().getItem(1, "hydm1").str(), "1");
            EXPECT_EQ(f.dw_1.store().getItem(1, "hydm20").str(), "0");  // the group keeps one
            EXPECT_EQ(f.l_tag, 1);

            // The re-choose button beside a discipline code opens the tree
            // picker; giving up there changes nothing.
            bool picked = false;
            prog.onPicker = [&](Window& picker, gui::WindowView& pv) {
                picked = true;
                EXPECT_EQ(picker.title(), "请选择学科分类:");
                test::saveScreen(pv, c.name + "_picker");
                qobject_cast<QPushButton*>(pv.widgetOf("cb_2"))->click();
            };
            const std::string code = f.dw_1.store().getItem(1, "item_15").str();
            auto* button = qobject_cast<QAbstractButton*>(dw->form()->objectWidget("xkfl1"));
            ASSERT_NE(button, nullptr);
            button->click();
            test::pump();
            EXPECT_TRUE(picked);
            EXPECT_EQ(f.dw_1.store().getItem(1, "item_15").str(), code);
            EXPECT_EQ(f.dw_1.getColumnName(), "item_12");

            // The summary page takes text as it is typed, lines included.
            auto* pages = qobject_cast<QTabWidget*>(v.widgetOf("tab_1"));
            ASSERT_NE(pages, nullptr);
            EXPECT_EQ(pages->tabText(0), "成果简介   ");
            EXPECT_EQ(pages->tabBar()->tabTextColor(1), QColor(128, 0, 0));
            auto* summary = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_13_1"));
            ASSERT_NE(summary, nullptr);
            ASSERT_NE(summary->form(), nullptr);
            QWidget* edit = summary->form()->editor(f.dw_13_1.store().columnNumber("item_13_1"));
            ASSERT_NE(edit, nullptr);
            auto* text = qobject_cast<QPlainTextEdit*>(edit);
            ASSERT_NE(text, nullptr);
            click(text->viewport(), text->viewport()->rect().center());
            QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
            commitText(edit, "新增");
            QTest::keyClick(edit, Qt::Key_Return);
            commitText(edit, "第二行");
            test::pump();
            const std::string typed = f.dw_1.store().getItem(1, "item_13_1").str();
            EXPECT_NE(typed.find("新增\r\n第二行"), std::string::npos) << typed;
            test::saveScreen(v, c.name + "_summary_typed");

            // The bulletin page, chosen by a click on its tab.
            QTabBar* bar = pages->tabBar();
            click(bar, bar->tabRect(1).center());
            EXPECT_EQ(f.tab_1.selectedTab(), 2);
            test::saveScreen(v, c.name + "_page2");

            // 退出 with edits: No leaves them unsaved and closes.
            qobject_cast<QPushButton*>(v.widgetOf("cb_close"))->click();
            test::pump();
        });
        EXPECT_EQ(prog.messages.back(), "系统信息: 数据窗中有尚未存盘的信息，是否存盘？");
    }
}
