// The certificate content form on the Qt front end, on a demo record: the
// header and the four text pages drawn, a text typed and saved as a clerk
// does. The pictures go to screens/.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "entry/w_single_input_jdzs.h"
#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "runtime/app/application.h"

using namespace tovu;

// The whole exchange with the form runs inside the windowShown callback, which fires while act
// opens the window. The callback types, saves and closes, and the checks after act look at what is
// left: the window gone, the last message and the stored row.
TEST(CertificateFormGui, HeaderAndTextPagesShowAndSaveWhatIsTyped)
{
    test::DemoProgram prog;
    bool shown = false;
    prog.ui.windowShown = [&](Window& w, gui::WindowView& v) {
        if (w.className() != "w_single_input_jdzs") return;
        shown = true;
        auto& f = static_cast<w_single_input_jdzs&>(w);
        test::saveScreen(v, "certificate_form");
        auto* pages = qobject_cast<QTabWidget*>(v.widgetOf("tab_1"));
        // A fatal assertion in this lambda leaves only the callback, so the checks after act still
        // run.
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->count(), 4);
        EXPECT_EQ(pages->tabText(3), "评价意见");

        // The clerk clicks the last page and types the opinion.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(3).center());
        test::pump();
        // Qt counts tabs from 0 and selectedTab from 1, so the page clicked at index 3 is reported
        // as 4.
        EXPECT_EQ(f.tab_1.selectedTab(), 4);
        auto* dw = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_303"));
        ASSERT_NE(dw, nullptr);
        ASSERT_NE(dw->form(), nullptr);
        auto* edit = qobject_cast<QPlainTextEdit*>(dw->form()->editor(f.dw_303.store().columnNumber("item_303")));
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, edit->viewport()->rect().center());
        // Ctrl+End puts the cursor behind any text already there, so the commit below appends to
        // it.
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QInputMethodEvent e;
        // The Chinese text arrives as an input method's commit string, not as single key presses.
        e.setCommitString(QStringLiteral("评价意见正文"));
        QApplication::sendEvent(edit, &e);
        test::pump();
        test::saveScreen(v, "certificate_form_opinion");
        // l_tag is 1 once the text has been entered and must be back to 0 after the save.
        EXPECT_EQ(f.l_tag, 1);
        qobject_cast<QPushButton*>(v.widgetOf("cb_save"))->click();
        test::pump();
        EXPECT_EQ(f.l_tag, 0);
        qobject_cast<QPushButton*>(v.widgetOf("cb_close"))->click();
        test::pump();
    };
    const std::string item4 = "2021000001";
    str_parm p{"评价证书内容", item4, "370", "d_tovu_jdzsnr", "示例成果", "0"};
    prog.ui.act([&] { prog.app->openByNameWithParm("w_single_input_jdzs", p); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(prog.app->findWindow("w_single_input_jdzs"), nullptr);
    ASSERT_FALSE(prog.messages.empty());
    EXPECT_EQ(prog.messages.back(), "系统信息: 数据存盘成功!");
    std::vector<Value> row;
    prog.app->sqlca->selectInto("SELECT item_303 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'", {Value(item4)}, row);
    ASSERT_EQ(row.size(), 1u);
    // The stored text may also hold what the record had before, so the typed part is searched for
    // instead of compared whole.
    EXPECT_NE(row[0].str().find("评价意见正文"), std::string::npos);
}
