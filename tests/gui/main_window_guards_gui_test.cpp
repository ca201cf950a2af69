// The main window's guards as the clerk meets them by pointer and keys: the
// year box refuses before anything is typed in it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "records/w_mepa.h"
#include "x_input.h"

using namespace tovu;
using test::Program;

// With an edit not yet saved, or sections of a new record still to enter,
// the year box gives its refusal as the focus comes to it, by a click on
// its text or on its arrow, by Tab or by Shift+Tab: once, before anything
// is typed. The focus is back in the list, the box shows the year of the
// list, no list of years is open, and the edit is kept.
TEST(MainWindowGuardsGui, TheYearBoxRefusesAsTheFocusComesToIt)
{
    Program p;
    ASSERT_TRUE(test::x::onX());
    p.ui.answerMessage = nullptr;
    struct Case {
        const char* what;
        std::function<void(w_mepa&, QComboBox*)> enter;
    };
    const std::vector<Case> cases = {
        {"click on the text", [](w_mepa&, QComboBox* box) { test::x::click(box->lineEdit()); }},
        {"click on the arrow",
         [](w_mepa&, QComboBox* box) { test::x::click(box, QPoint(box->width() - 6, box->height() / 2)); }},
        {"Tab from the category",
         [&](w_mepa& m, QComboBox*) {
             p.ui.act([&] { m.ddlb_zblb.setFocus(); });
             test::x::key(Qt::Key_Tab);
         }},
        {"Shift+Tab from the counter",
         [&](w_mepa& m, QComboBox*) {
             p.ui.act([&] { m.sle_1.setFocus(); });
             test::x::key(Qt::Key_Tab, Qt::ShiftModifier);
         }},
    };
    bool shown = false;
    p.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& m = static_cast<w_mepa&>(win);
        auto* box = qobject_cast<QComboBox*>(v.widgetOf("sle_year")->parentWidget());
        ASSERT_NE(box, nullptr);
        const std::string year = m.sle_year.text();
        ASSERT_FALSE(year.empty());
        for (const bool pending : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + (pending ? ", sections pending" : ", an edit unsaved"));
                p.ui.act([&] {
                    m.dw_mepa.setFocus();
                    if (pending) {
                        m.l_tag = 0;
                        m.modified_table = "成果概况, ";
                        m.modified_row = 1;
                    } else {
                        m.l_tag = 1;
                        m.modified_table = " ";
                    }
                });
                test::x::BoxAnswerer boxes(std::vector<test::x::Key>{{Qt::Key_Return}});
                c.enter(m, box);
                EXPECT_TRUE(boxes.waitDone(3000));
                test::x::settle();
                const std::string said = pending ? "系统提示: 第1条成果概况, 尚未输入！不能更改年份！"
                                                 : "系统提示: 当前记录已经修改，请先存盘！";
                EXPECT_EQ(boxes.boxes(), std::vector<std::string>{said});
                EXPECT_TRUE(m.dw_mepa.hasFocus());
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                EXPECT_EQ(box->lineEdit()->text().toStdString(), year);
                EXPECT_EQ(m.sle_year.text(), year);
                EXPECT_EQ(m.l_tag, pending ? 0 : 1);
            }
        }
        m.l_tag = 0;
        m.modified_table = " ";
        p.app->close(m);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(shown);
}
