// The two code pickers on the Qt front end, on the demo register, used with
// the mouse and keyboard as a clerk uses them; their pictures go to screens/.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include "entry/w_dfjhxx_choice.h"
#include "gui/datawindow_widget.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "host/host_app.h"
#include "host/startup.h"
#include "runtime/app/application.h"
#include "shared/structures.h"

using namespace tovu;

namespace {

// Sends a left press and release straight to w, with the point in w's own coordinates. Tables and
// trees are therefore passed as their viewport, which is also what visualRect and visualItemRect
// measure in.
void clickAt(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The buttons argument is the state after the event: the left button held on the press, none
    // on the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    test::pump();
}

// The assertion returns from this helper only. With an unknown name the failure is recorded,
// nothing is clicked and the calling test goes on.
void clickButton(gui::WindowView& v, const char* name)
{
    QWidget* b = v.widgetOf(name);
    ASSERT_NE(b, nullptr) << name;
    clickAt(b, b->rect().center());
}

// Searches the direct children only, by the text of column 0, and returns the first match or null.
// The parent must not be null.
QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& label)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == label) return parent->child(i);
    return nullptr;
}

using Pickers = test::DemoProgram;

} // namespace

TEST(CodePickersGui, TheTreeExpandsLevelByLevelAndAnswersTheClickedEntry)
{
    Pickers p;
    bool shown = false;
    p.ui.windowShown = [&](Window& w, gui::WindowView& v) {
        if (w.className() != "w_selectfl") return;
        shown = true;
        EXPECT_EQ(v.windowTitle(), "请选择中图分类号:");
        auto* tree = qobject_cast<QTreeWidget*>(v.widgetOf("tv_1"));
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(0), "中图分类号");
        EXPECT_TRUE(root->isExpanded());
        // 确定 on the root is refused.
        clickButton(v, "cb_1");
        // The whole list is compared, so the refusal must be the one message so far. That the tree
        // is still usable below shows the window stayed open.
        EXPECT_EQ(p.messages, (std::vector<std::string>{"错误: 不能选择分类标志名！"}));

        // The clerk clicks 工业技术 and opens it with the Right key, then its
        // first child likewise: each level is read as it opens.
        QTreeWidgetItem* t = childNamed(root, "工业技术");
        ASSERT_NE(t, nullptr);
        // No children exist before the entry is opened, so finding one afterwards shows that
        // opening it read the next level.
        EXPECT_EQ(t->childCount(), 0);
        clickAt(tree->viewport(), tree->visualItemRect(t).center());
        test::pressKey(tree, Qt::Key_Right);
        test::pump();
        // The item is looked up again from the root, so the test does not rely on the old pointer
        // outliving the reading of the level.
        t = childNamed(tree->topLevelItem(0), "工业技术");
        ASSERT_NE(t, nullptr);
        QTreeWidgetItem* tp = childNamed(t, "自动化技术、计算机技术");
        ASSERT_NE(tp, nullptr);
        clickAt(tree->viewport(), tree->visualItemRect(tp).center());
        test::pressKey(tree, Qt::Key_Right);
        test::pump();
        tp = childNamed(childNamed(tree->topLevelItem(0), "工业技术"), "自动化技术、计算机技术");
        ASSERT_NE(tp, nullptr);
        EXPECT_GT(tp->childCount(), 0);
        test::saveScreen(v, "entry_w_selectfl");
        // The same button that was refused on the root now takes the clicked second-level entry,
        // and its code TP is the answer read after act.
        clickButton(v, "cb_1");
    };
    // The last string is the label the root entry must show.
    str_multifl parm{"d_cdxx_ztflh1", "d_cdxx_ztflh2", "d_cdxx_ztflh3", "d_cdxx_ztflh4", "中图分类号"};
    p.ui.act([&] { p.app->openByNameWithParm("w_selectfl", parm); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(p.app->message.StringParm, "TP");
    EXPECT_EQ(p.app->findWindow("w_selectfl"), nullptr);
}

TEST(CodePickersGui, ThePlanChoiceShowsNamesOnlyAndAnswersTheClickedRow)
{
    Pickers p;
    bool shown = false;
    p.ui.windowShown = [&](Window& w, gui::WindowView& v) {
        if (w.className() != "w_dfjhxx_choice") return;
        shown = true;
        EXPECT_EQ(qobject_cast<QLabel*>(v.widgetOf("st_2"))->text(), "地方计划");
        auto* list = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_1"));
        ASSERT_NE(list, nullptr);
        QTableView* table = list->table();
        ASSERT_EQ(table->model()->rowCount(), 3);
        int shownColumns = 0;
        for (int c = 0; c < table->model()->columnCount(); ++c) shownColumns += table->isColumnHidden(c) ? 0 : 1;
        EXPECT_EQ(shownColumns, 1);
        // Store columns count from 1 and model columns from 0, so a column numbered 2 in the store
        // would be 1 here.
        const int name = static_cast<int>(w.find<dw::DataWindow>("dw_1")->store().columnNumber("xxmc")) - 1;
        // Model row 1 is the second of the three rows, which is why the answer below must be 002.
        clickAt(table->viewport(), table->visualRect(table->model()->index(1, name)).center());
        test::saveScreen(v, "entry_w_dfjhxx_choice");
        clickButton(v, "cb_1");
    };
    // The parameter 03 must bring up the heading 地方计划 and three rows.
    p.ui.act([&] { p.app->openByNameWithParm("w_dfjhxx_choice", std::string("03")); });
    EXPECT_TRUE(shown);
    // The window is done with by now, so the choice is read back from the application's message.
    const str_dfjhxx a = w_dfjhxx_choice::answer(p.app->message);
    EXPECT_EQ(a.item_41_1, "002");
    EXPECT_EQ(a.xxmc, "省软科学研究计划");
    EXPECT_TRUE(p.messages.empty());
}
