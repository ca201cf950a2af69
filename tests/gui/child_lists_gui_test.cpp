// The child lists and the code pickers on the Qt front end, on the demo
// register, used with the mouse and keyboard as a clerk uses them: a list
// opened from the main window's section choice, typed into (names shown,
// codes stored) and saved; the tree picker expanded level by level; the
// plan choice. The pictures go to screens/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QTableView>
#include <QTreeWidget>

#include "entry/w_dfjhxx_choice.h"
#include "entry/w_multi_input.h"
#include "gui/datawindow_widget.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "host/host_app.h"
#include "host/startup.h"
#include "records/w_mepa.h"
#include "runtime/app/application.h"
#include "shared/structures.h"

using namespace tovu;

namespace {

// A click where a person clicks: on the widget shown at that point (a cell's
// open editor lies over the grid).
void clickAt(QWidget* w, QPoint at)
{
    if (QWidget* top = w->childAt(at)) {
        at = top->mapFrom(w, at);
        w = top;
    }
    test::click(w, at);
    test::pump();
}

void clickControl(gui::WindowView& v, const char* name)
{
    QWidget* b = v.widgetOf(name);
    ASSERT_NE(b, nullptr) << name;
    clickAt(b, b->rect().center());
}

// The open cell editor of a grid: what the clerk's keys reach.
QWidget* cellEditor(QTableView* table)
{
    for (auto* w : table->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))) return w;
    return nullptr;
}

// Types text into the open cell editor, one key at a time, then Enter.
void typeIntoCell(QTableView* table, const QString& text)
{
    QWidget* editor = cellEditor(table);
    ASSERT_NE(editor, nullptr);
    for (QChar c : text) test::pressKey(editor, 0, QString(c));
    test::pressKey(editor, Qt::Key_Return);
    test::pump();
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& label)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == label) return parent->child(i);
    return nullptr;
}

// Records every message box and answers it with its first button.
void recordMessages(test::Program& p, std::vector<std::string>& messages)
{
    p.ui.answerMessage = [&messages](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        return 1;
    };
}

} // namespace

TEST(ChildListsGui, ThePersonsListOpensFromTheMainWindowAndSavesATypedRow)
{
    test::Program p;
    std::vector<std::string> messages;
    recordMessages(p, messages);
    auto& app = p.app;
    bool listShown = false;
    std::string item4, dqdm;
    const auto shown = [&](Window& win, gui::WindowView& v) {
        if (win.className() == "w_mepa") {
            auto& m = static_cast<w_mepa&>(win);
            item4 = m.dw_mepa.store().getItem(1, "item_4").str();
            dqdm = m.dw_mepa.store().getItem(1, "item_dqdm").str();
            clickControl(v, "rb_7");
            EXPECT_TRUE(listShown);
            app->close(m);
            return;
        }
        if (win.className() != "w_multi_input") return;
        listShown = true;
        auto& w = static_cast<w_multi_input&>(win);
        EXPECT_EQ(v.windowTitle(), "成果完成人员名单");
        test::pump();
        auto* grid = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_1"));
        ASSERT_NE(grid, nullptr);
        QTableView* table = grid->table();
        QAbstractItemModel* model = table->model();
        // The window opens wide enough to show every column of its list.
        int columns = 0;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!table->isColumnHidden(c)) columns += table->columnWidth(c);
        EXPECT_LE(columns, table->viewport()->width());
        const auto col = [&](const char* name) { return w.dw_1.store().columnNumber(name) - 1; };
        EXPECT_EQ(model->headerData(col("item_180"), Qt::Horizontal).toString(), "姓名");
        EXPECT_TRUE(table->isColumnHidden(col("item_4")));
        const int before = model->rowCount();

        // 新增, then the name typed into the new row's first cell.
        clickControl(v, "cb_add");
        ASSERT_EQ(model->rowCount(), before + 1);
        const int row = before;
        EXPECT_EQ(table->currentIndex(), model->index(row, col("item_180")));
        clickAt(table->viewport(), table->visualRect(model->index(row, col("item_180"))).center());
        typeIntoCell(table, "测试人");
        EXPECT_EQ(w.dw_1.store().getItem(row + 1, "item_180").str(), "测试人");
        EXPECT_EQ(w.dw_1.getColumnName(), "item_181");  // Enter moved on as Tab does

        // The sex is picked by its name from the cell's list: the code is stored.
        clickAt(table->viewport(), table->visualRect(model->index(row, col("item_181"))).center());
        auto* box = qobject_cast<QComboBox*>(cellEditor(table));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->itemText(1), "女");
        EXPECT_EQ(box->currentIndex(), -1);  // nothing chosen yet
        test::pressKey(box, Qt::Key_Down);
        test::pressKey(box, Qt::Key_Down);
        EXPECT_EQ(box->currentText(), "女");
        test::pressKey(box, Qt::Key_Return);
        test::pump();
        EXPECT_EQ(w.dw_1.store().getItem(row + 1, "item_181").str(), "1");
        EXPECT_EQ(model->index(row, col("item_181")).data().toString(), "女");

        // The work unit, reached with the mouse.
        clickAt(table->viewport(), table->visualRect(model->index(row, col("item_185"))).center());
        typeIntoCell(table, "示例单位");
        EXPECT_TRUE(w.cb_save.enabled());
        test::saveScreen(v, "entry_w_multi_input_persons");

        clickControl(v, "cb_save");
        EXPECT_EQ(w.l_tag, 0);
        clickControl(v, "cb_exit");
        EXPECT_FALSE(w.isOpen());
    };
    p.onShown["w_mepa"] = shown;
    p.onShown["w_multi_input"] = shown;
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(listShown);
    EXPECT_EQ(messages, (std::vector<std::string>{"系统信息: 数据存盘成功!"}));
    std::vector<Value> out;
    app->sqlca->selectInto("SELECT item_181 FROM cgwcr WHERE item_4 = ? AND item_dqdm = ? AND item_180 = '测试人'",
                           {Value(item4), Value(dqdm)}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].str(), "1");
}

// The other child lists open as wide as their columns, headed in every
// shown column.
TEST(ChildListsGui, TheCommitteeAndUnitListsOpenShowingAllTheirColumns)
{
    const struct {
        const char* choice;
        const char* picture;
    } lists[] = {{"rb_3", "entry_w_multi_input_committee"}, {"rb_6", "entry_w_multi_input_units"}};
    for (const auto& list : lists) {
        test::Program p;
        std::vector<std::string> messages;
        recordMessages(p, messages);
        bool listShown = false;
        p.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
            clickControl(v, list.choice);
            EXPECT_TRUE(listShown) << list.choice;
            p.app->close(win);
        };
        p.onShown["w_multi_input"] = [&](Window& win, gui::WindowView& v) {
            listShown = true;
            test::pump();
            auto* grid = qobject_cast<gui::DataWindowWidget*>(v.widgetOf("dw_1"));
            ASSERT_NE(grid, nullptr);
            QTableView* table = grid->table();
            int columns = 0;
            for (int c = 0; c < table->model()->columnCount(); ++c) {
                if (table->isColumnHidden(c)) continue;
                columns += table->columnWidth(c);
                EXPECT_FALSE(table->model()->headerData(c, Qt::Horizontal).toString().isEmpty()) << list.choice << c;
            }
            EXPECT_LE(columns, table->viewport()->width()) << list.choice;
            test::saveScreen(v, list.picture);
            clickControl(v, "cb_exit");
            EXPECT_FALSE(win.isOpen()) << list.choice;
        };
        ASSERT_TRUE(p.openFromLauncher("w_mepa"));
        EXPECT_TRUE(listShown) << list.choice;
    }
}

TEST(CodePickersGui, TheTreeExpandsLevelByLevelAndAnswersTheClickedEntry)
{
    test::DemoProgram p;
    auto& messages = p.messages;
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
        clickControl(v, "cb_1");
        EXPECT_EQ(messages, (std::vector<std::string>{"错误: 不能选择分类标志名！"}));

        // The clerk clicks 工业技术 and opens it with the Right key, then its
        // first child likewise: each level is read as it opens.
        QTreeWidgetItem* t = childNamed(root, "工业技术");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->childCount(), 0);
        clickAt(tree->viewport(), tree->visualItemRect(t).center());
        test::pressKey(tree, Qt::Key_Right);
        test::pump();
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
        clickControl(v, "cb_1");
    };
    str_multifl parm{"d_cdxx_ztflh1", "d_cdxx_ztflh2", "d_cdxx_ztflh3", "d_cdxx_ztflh4", "中图分类号"};
    p.ui.act([&] { p.app->openByNameWithParm("w_selectfl", parm); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(p.app->message.StringParm, "TP");
    EXPECT_EQ(p.app->findWindow("w_selectfl"), nullptr);
}

TEST(CodePickersGui, ThePlanChoiceShowsNamesOnlyAndAnswersTheClickedRow)
{
    test::DemoProgram p;
    auto& messages = p.messages;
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
        const int name = static_cast<int>(w.find<dw::DataWindow>("dw_1")->store().columnNumber("xxmc")) - 1;
        clickAt(table->viewport(), table->visualRect(table->model()->index(1, name)).center());
        test::saveScreen(v, "entry_w_dfjhxx_choice");
        clickControl(v, "cb_1");
    };
    p.ui.act([&] { p.app->openByNameWithParm("w_dfjhxx_choice", std::string("03")); });
    EXPECT_TRUE(shown);
    const str_dfjhxx a = w_dfjhxx_choice::answer(p.app->message);
    EXPECT_EQ(a.item_41_1, "002");
    EXPECT_EQ(a.xxmc, "省软科学研究计划");
    EXPECT_TRUE(messages.empty());
}
