// The query window on the Qt front end, opened from the launcher on the demo
// register: 查找 over the first year, a row click, paging, a condition built
// with the buttons and cut from the text with a drag, and 退出, all with the
// person's mouse and keys; its pictures go to screens/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

#include "gui/datawindow_widget.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/w_query.h"

using namespace tovu;
using test::click;
using test::Program;
using test::press;
using test::widgetOf;

TEST(QueryWindowGui, RetrievesBrowsesAndClosesWithTheMouse)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    bool shown = false;
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& q = static_cast<w_query&>(win);
        const std::string year = q.dw_yy.store().getItem(1, "yyear").str();
        ASSERT_EQ(year.size(), 4u);
        const long rows = std::stol(p.scalar("SELECT count(*) FROM tovu WHERE item_4 >= ? AND item_4 <= ?",
                                             {Value(year + "000000"), Value(year + "999999")}));
        ASSERT_GT(rows, 1);
        auto* counter = widgetOf<QLineEdit>(v, "sle_1");
        EXPECT_EQ(counter->text().toStdString(), " 当前记录: 0/0 ");
        test::saveScreen(v, "query_w_query_opened");

        press(v, "cb_find");
        auto* list = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        ASSERT_NE(list, nullptr);
        QTableView* table = list->table();
        ASSERT_EQ(table->model()->rowCount(), rows);
        EXPECT_EQ(counter->text().toStdString(), w_query::counterText(1, rows));
        EXPECT_FALSE(widgetOf<QPushButton>(v, "cb_find")->isEnabled());
        EXPECT_TRUE(widgetOf<QPushButton>(v, "cb_query")->isEnabled());
        // The category column shows the category's name, as the list's other coded columns do.
        int category = -1;
        for (int c = 0; c < table->model()->columnCount() && category < 0; ++c)
            if (table->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("成果类别")) category = c;
        ASSERT_GE(category, 0);
        const std::string name = table->model()->index(0, category).data().toString().toStdString();
        EXPECT_TRUE(name == "应用技术" || name == "软科学" || name == "基础理论") << name;

        click(table->viewport(), table->visualRect(table->model()->index(1, 4)).center());
        test::pump();
        EXPECT_EQ(q.cur_row, 2);
        EXPECT_EQ(counter->text().toStdString(), w_query::counterText(2, rows));
        press(v, "cb_bott");
        EXPECT_EQ(counter->text().toStdString(), w_query::counterText(rows, rows));
        EXPECT_FALSE(widgetOf<QPushButton>(v, "cb_next")->isEnabled());
        test::saveScreen(v, "query_w_query_found");

        // The condition: two clauses of the first field, then the clerk drags
        // over the first one in the condition text and cuts it.
        press(v, "cb_addbds");
        press(v, "cb_and");
        // 加入 empties the value: the clerk picks it again with the keyboard.
        auto* value = widgetOf<QComboBox>(v, "ddlb_data");
        ASSERT_NE(value, nullptr);
        value->setFocus();
        QTest::keyClick(value, Qt::Key_Down);
        test::pump();
        press(v, "cb_addbds");
        const auto and_ = q.mle_1.text().find(" And ");
        ASSERT_NE(and_, std::string::npos) << q.mle_1.text();
        const std::string clause = q.mle_1.text().substr(0, and_), second = q.mle_1.text().substr(and_ + 5);
        EXPECT_EQ(clause.rfind("item_dqdm=\"", 0), 0u) << clause;
        EXPECT_EQ(second.rfind("item_dqdm=\"", 0), 0u) << second;
        auto* mle = widgetOf<QPlainTextEdit>(v, "mle_1");
        ASSERT_NE(mle, nullptr);
        auto at = [&](int pos) {
            QTextCursor c(mle->document());
            c.setPosition(pos);
            return mle->cursorRect(c).center();
        };
        QWidget* port = mle->viewport();
        const QPoint from = at(0), to = at(static_cast<int>(QString::fromStdString(clause).size()));
        QMouseEvent down(QEvent::MouseButtonPress, from, port->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &down);
        QMouseEvent drag(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &drag);
        QMouseEvent up(QEvent::MouseButtonRelease, to, port->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(port, &up);
        test::pump();
        EXPECT_EQ(q.mle_1.selectedText(), clause);
        press(v, "cb_1");
        EXPECT_EQ(q.mle_1.text(), "  And " + second);
        EXPECT_EQ(mle->toPlainText().toStdString(), "  And " + second);
        test::saveScreen(v, "query_w_query_condition");

        press(v, "cb_exit");
        EXPECT_FALSE(q.isOpen());
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(p.app->findWindow("w_query"), nullptr);
}

// A value typed into the condition row is one literal of the condition,
// whatever quotes, tildes or operators it holds: it finds the record of
// exactly that name and never widens the list. Typed and picked with the
// person's keys and mouse.
TEST(QueryWindowGui, TypedValuesStayOneLiteral)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    // The first record of each year and unit gets a name of the
    // expression's own characters.
    const std::string name = "甲\"乙 ~ 'Or' <>";
    ASSERT_EQ(p.app->sqlca->execute("UPDATE tovu SET item_3 = ? WHERE substr(item_4, 5, 6) = '000001'", {Value(name)}), 0);
    ASSERT_EQ(p.app->sqlca->commit(), 0);
    bool shown = false;
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& q = static_cast<w_query&>(win);
        press(v, "cb_find");
        // The retrieval's popup has closed: the window system makes the
        // query window the active one again.
        v.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v.window()));
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        const int all = table->model()->rowCount();
        int named = 0;
        for (long r = 1; r <= q.dw_1.rowCount(); ++r) named += q.dw_1.store().getItem(r, "item_3").str() == name;
        ASSERT_GT(all, named);
        ASSERT_GT(named, 0);
        // 成果名称 in the field list: a click into the condition text,
        // Shift+Tab back to the field list, the arrow key down to the field.
        auto* field = widgetOf<QComboBox>(v, "ddlb_colname");
        auto* value = widgetOf<QComboBox>(v, "ddlb_data");
        ASSERT_NE(field, nullptr);
        ASSERT_NE(value, nullptr);
        auto* condition = widgetOf<QPlainTextEdit>(v, "mle_1");
        ASSERT_NE(condition, nullptr);
        QTest::mouseClick(condition->viewport(), Qt::LeftButton, Qt::NoModifier, condition->viewport()->rect().center());
        test::pump();
        for (int i = 0; i < 30 && QApplication::focusWidget() != field; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            test::pump();
        }
        ASSERT_EQ(QApplication::focusWidget(), field);
        for (int i = 0; i < field->count() && !field->currentText().startsWith("成果名称"); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            test::pump();
        }
        ASSERT_EQ(w_query::fieldName(q.ddlb_colname.text()), "item_3") << field->currentText().toStdString() << " " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        ASSERT_TRUE(value->isEditable());
        for (const auto& [typed, rows] : std::vector<std::pair<std::string, int>>{
                 {R"(zz" Or "1"="1)", 0}, {R"(x~" Or ~"1~"=~"1)", 0}, {name, named}}) {
            press(v, "cb_clsbds");
            QLineEdit* edit = value->lineEdit();
            ASSERT_NE(edit, nullptr);
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
            test::pump();
            ASSERT_TRUE(edit->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
            // Each character as a key press of the person's keyboard.
            for (const QChar ch : QString::fromStdString(typed)) {
                if (ch.unicode() < 0x80) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
                else test::pressKey(QApplication::focusWidget(), Qt::Key_unknown, QString(ch));
            }
            test::pump();
            EXPECT_EQ(q.ddlb_data.text(), typed);
            press(v, "cb_addbds");
            press(v, "cb_query");
            EXPECT_EQ(table->model()->rowCount(), rows) << typed << ": " << q.mle_1.text();
            press(v, "cb_reset");
            EXPECT_EQ(table->model()->rowCount(), all);
        }
        test::saveScreen(v, "query_w_query_literal");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(shown);
}

// The field list reads as its captions, also in its open list, while the
// choice still gives the column; the value box of a code list reads its
// entry, code and name, whole at 1366×768 and 1600×1000.
TEST(QueryWindowGui, FieldListShowsCaptionsAndTheValueBoxReadsWhole)
{
    Program p;
    bool shown = false;
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& q = static_cast<w_query&>(win);
        auto* field = widgetOf<QComboBox>(v, "ddlb_colname");
        auto* value = widgetOf<QComboBox>(v, "ddlb_data");
        ASSERT_NE(field, nullptr);
        ASSERT_NE(value, nullptr);
        for (const QSize size : {QSize(1366, 728), QSize(1600, 960)}) {
            SCOPED_TRACE(size.width());
            v.resize(size);
            test::pump();
            // Open the list with the mouse: captions only.
            QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
            test::pump();
            QAbstractItemView* list = field->view();
            ASSERT_TRUE(list->isVisible());
            int row = -1;
            for (int i = 0; i < field->count(); ++i) {
                const QString item = list->model()->index(i, 0).data().toString();
                EXPECT_FALSE(item.contains('/')) << item.toStdString();
                EXPECT_EQ(item.toStdString(), w_query::fieldCaption(q.ddlb_colname.itemText(i + 1)));
                if (item == QStringLiteral("单位码")) row = i;
            }
            ASSERT_GE(row, 0);
            list->scrollTo(list->model()->index(row, 0));
            test::saveScreen(*list->window(), "query_field_list_" + std::to_string(size.width()));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(row, 0)).center());
            test::pump();
            EXPECT_EQ(field->currentText(), QStringLiteral("单位码"));
            EXPECT_EQ(w_query::fieldName(q.ddlb_colname.text()), "item_dqdm");
            // The unit codes with their names, each whole in the box.
            ASSERT_GT(value->count(), 0);
            QStyleOptionComboBox box;
            box.initFrom(value);
            box.editable = value->isEditable();
            box.frame = value->hasFrame();
            const QRect text = value->style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, value);
            for (int i = 0; i < value->count(); ++i)
                EXPECT_GE(text.width(), value->fontMetrics().boundingRect(value->itemText(i)).width()) << value->itemText(i).toStdString();
            EXPECT_EQ(value->currentText().toStdString(), q.ddlb_data.itemText(1));
            EXPECT_NE(value->currentText().indexOf(QStringLiteral("山东省科技成果登记中心")), -1);
            test::saveScreen(v, "query_value_box_" + std::to_string(size.width()));
        }
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(shown);
}
