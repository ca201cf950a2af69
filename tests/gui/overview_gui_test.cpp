// The overview form on the Qt front end, on the demo register: both
// category layouts and both text pages, drawn and driven as a clerk does.
// The pictures go to screens/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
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
#include "program_fixture.h"
#include "x_input.h"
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

// Chinese typed through the X server, as key presses carrying the text: it
// reaches the fields at once, 存储 saves it and 退出 closes the form.
TEST(OverviewGui, ChineseTypedAsKeysIsSavedAndTheFormClosesWithoutDelay)
{
    Program prog;
    ASSERT_TRUE(test::x::onX());
    prog.showBoxes();
    const QString unit = QStringLiteral("山东省科技成果登记中心");
    const QString summary = QStringLiteral("智能温室环境监测与控制装置的技术说明").repeated(10);  // 180 characters
    prog.overview("2021000001", "d_tovu_cggk", [&](w_single_input_cgkg& f, gui::WindowView& v) {
        ASSERT_TRUE(test::x::waitActive(&v));
        auto* dw = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_1"));
        auto* line = qobject_cast<QLineEdit*>(dw->form()->objectWidget("item_128"));
        ASSERT_NE(line, nullptr);
        test::x::click(line);
        test::x::key(Qt::Key_A, Qt::ControlModifier);
        test::x::type(unit);
        EXPECT_EQ(line->text(), unit);
        auto* page = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_13_1"));
        auto* box = qobject_cast<QPlainTextEdit*>(page->form()->editor(f.dw_13_1.store().columnNumber("item_13_1")));
        ASSERT_NE(box, nullptr);
        test::x::click(box->viewport());
        test::x::key(Qt::Key_A, Qt::ControlModifier);
        test::x::type(summary);
        EXPECT_EQ(box->toPlainText(), summary);
        EXPECT_EQ(f.dw_13_1.getText(), summary.toStdString());
        {
            test::x::BoxAnswerer boxes(std::vector<test::x::Key>{{Qt::Key_Return}});
            test::x::click(v.widgetOf("cb_save"));
            EXPECT_TRUE(boxes.waitDone(3000));
            EXPECT_EQ(boxes.boxes(), std::vector<std::string>{"系统信息: 数据存盘成功!"});
        }
        EXPECT_EQ(f.l_tag, 0);
        test::x::click(v.widgetOf("cb_close"));
        EXPECT_TRUE(test::x::waitFor([&] { return !f.isOpen(); }, 3000));
        if (f.isOpen()) prog.app->close(f);
    });
    std::vector<Value> row;
    prog.app->sqlca->selectInto("SELECT item_128, item_13_1 FROM tovu WHERE item_4 = '2021000001' AND item_dqdm = '370'",
                                {}, row);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].str(), unit.toStdString());
    EXPECT_EQ(row[1].str(), summary.toStdString());
}

// A message box of the form opens over the form, raised and active, also
// while the window system still has another window of the program active.
TEST(OverviewGui, AMessageBoxOpensOverItsFormWhicheverWindowIsActive)
{
    test::Program p;
    ASSERT_TRUE(test::x::onX());
    p.ui.answerMessage = nullptr;
    bool shown = false;
    // The form's script shows the box at once, before the window manager has
    // activated the form: the window system's active window is still the
    // launcher behind it.
    p.ui.windowShown = [&, before = p.ui.windowShown](Window& w, gui::WindowView& v) {
        if (w.className() != "w_single_input_cgkg") return before(w, v);
        shown = true;
        auto& f = static_cast<w_single_input_cgkg&>(w);
        QWidget* over = nullptr;
        bool seen = false, active = false;
        QTimer::singleShot(0, [&] {
            seen = test::x::waitFor([&] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); });
            if (!seen) return;
            QWidget* box = QApplication::activeModalWidget();
            over = box->parentWidget();
            active = test::x::waitActive(box);
            test::x::key(Qt::Key_Return);
        });
        // 存储 with a summary too short: the length message.
        p.ui.act([&] {
            f.dw_13_1.store().setItem(1, "item_13_1", Value("太短"));
            f.cb_save.click();
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(over, &v);
        EXPECT_TRUE(active);
        EXPECT_TRUE(f.isOpen());
        p.app->close(f);
    };
    str_parm parm{"成果概况", "2021000001", "370", "d_tovu_cggk", "示例成果", "0"};
    p.ui.act([&] { p.app->openByNameWithParm("w_single_input_cgkg", parm); });
    EXPECT_TRUE(shown);
}

// 成果公报内容 chosen by a click while it is empty shows the summary copied
// in, and 退出 closes without asking: the copy is no edit of the clerk's.
TEST(OverviewGui, AnEmptyBulletinTakesTheSummaryWithoutMakingAnEdit)
{
    Program prog;
    ASSERT_TRUE(test::x::onX());
    ASSERT_EQ(prog.app->sqlca->execute("UPDATE tovu SET item_13 = '' WHERE item_4 = '2021000001' AND item_dqdm = '370'"), 0);
    ASSERT_EQ(prog.app->sqlca->commit(), 0);
    prog.overview("2021000001", "d_tovu_cggk", [&](w_single_input_cgkg& f, gui::WindowView& v) {
        ASSERT_TRUE(test::x::waitActive(&v));
        const std::string summary = f.dw_13_1.store().getItem(1, "item_13_1").str();
        ASSERT_FALSE(summary.empty());
        QTabBar* bar = qobject_cast<QTabWidget*>(v.widgetOf("tab_1"))->tabBar();
        test::x::click(bar, bar->tabRect(1).center());
        auto* page = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_13"));
        ASSERT_NE(page, nullptr);
        auto* box = qobject_cast<QPlainTextEdit*>(page->form()->editor(f.dw_13.store().columnNumber("item_13")));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(test::x::waitFor([&] { return box->isVisible(); }, 3000));
        EXPECT_EQ(box->toPlainText().toStdString(), summary);
        prog.messages.clear();
        test::x::click(v.widgetOf("cb_close"));
        EXPECT_TRUE(test::x::waitFor([&] { return !f.isOpen(); }, 3000)) << "退出 left it open";
        EXPECT_TRUE(prog.messages.empty()) << prog.messages.front();
        if (f.isOpen()) prog.app->close(f);
    });
}
