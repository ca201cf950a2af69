// The section entry form on the Qt front end, opened from the main window's
// section buttons on the demo register as a clerk opens it: each section is
// a form with captions beside their fields, Enter moves to the next field,
// and 退出 without an edit closes it. Each form's picture goes to screens/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "entry/w_dfjhxx_choice.h"
#include "entry/w_single_input.h"
#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "records/w_mepa.h"
#include "shared/structures.h"

using namespace tovu;
using test::Program;
using test::widgetOf;

TEST(SectionFormsGui, EachSectionOpensFromTheMainWindowAsAForm)
{
    Program p;
    struct Case {
        int category;  // index in the category list
        const char* button;
        const char* dataObject;
        const char* firstCaption;
        const char* firstField;
        const char* nextField;  // where Enter goes from it
    };
    const Case cases[] = {
        {0, "rb_2", "d_tovu_lxpjjl", "课题来源：", "item_127", "item_127_1"},
        // The software fields are hidden on this record: Enter passes them.
        {0, "rb_4", "d_tovu_zscqcgyy", "知识产权形式：", "zscqxs_qt_sm", "item_32"},
        {0, "rb_5", "d_tovu_dywcdw", "单位名称：", "item_9", "item_37"},
        {2, "rb_8", "d_tovu_pjjl_jcll", "课题来源：", "item_127", "item_127_1"},
        {2, "rb_10", "d_tovu_dywcdw_jcll", "单位名称：", "item_9", "item_37"},
    };
    std::vector<std::string> opened;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        // Leave without saving; acknowledge the required-field notes.
        return m.text.find("是否存盘") != std::string::npos ? 2 : 1;
    };
    const Case* current = nullptr;
    p.onShown["w_single_input"] = [&](Window& win, gui::WindowView& v) {
        auto& f = static_cast<w_single_input&>(win);
        opened.push_back(f.dw_1.store().dataObjectName());
        EXPECT_TRUE(v.isModal());
        EXPECT_EQ(f.dw_1.store().dataObjectName(), current->dataObject);
        auto* dw = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        ASSERT_NE(dw, nullptr);
        EXPECT_NE(dw->findChild<QScrollArea*>(), nullptr);
        bool caption = false;
        for (auto* l : dw->findChildren<QLabel*>()) caption = caption || l->text().toStdString() == current->firstCaption;
        EXPECT_TRUE(caption) << current->firstCaption;
        v.resize(1000, 720);
        test::saveScreen(v, std::string("section_") + current->dataObject);
        // The whole form, as tall as its fields.
        test::saveScreen(*dw->form(), std::string("section_") + current->dataObject + "_form");
        // A click into the first field, then Enter: the next field in tab order.
        QWidget* field = dw->form() ? dw->form()->objectWidget(current->firstField) : nullptr;
        ASSERT_NE(field, nullptr) << current->firstField;
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, field->height() / 2));
        test::pump();
        EXPECT_EQ(f.dw_1.getColumnName(), current->firstField);
        QTest::keyClick(field, Qt::Key_Return);
        test::pump();
        EXPECT_EQ(f.dw_1.getColumnName(), current->nextField);
        if (std::string(current->dataObject) == "d_tovu_lxpjjl") {
            // Ticking a source with second-level plans offers them in the
            // choice dialog; the chosen entry shows in the plan field.
            bool offered = false;
            p.onShown["w_dfjhxx_choice"] = [&](Window& dialog, gui::WindowView& dv) {
                offered = true;
                test::saveScreen(dv, "section_plan_choice");
                EXPECT_GT(static_cast<w_dfjhxx_choice&>(dialog).dw_1.rowCount(), 0);
                QTableView* table = widgetOf<gui::DataWindowWidget>(dv, "dw_1")->table();
                int col = 0;
                while (table->isColumnHidden(col)) ++col;
                test::click(table->viewport(), table->visualRect(table->model()->index(0, col)).center());
                test::pump();
                widgetOf<QPushButton>(dv, "cb_1")->click();
            };
            auto* box = qobject_cast<QCheckBox*>(dw->form()->objectWidget("ktly5"));
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
            test::pump();
            EXPECT_TRUE(offered);
            EXPECT_EQ(f.dw_1.store().getItem(1, "ktly5").str(), "1");
            EXPECT_EQ(f.dw_1.store().getItem(1, "item_41_1").str(), "001");
            EXPECT_EQ(f.dw_1.store().getItem(1, "dfjhxs").str(), "部门青年科学基金");
            test::saveScreen(v, "section_d_tovu_lxpjjl_chosen");
        }
        if (std::string(current->dataObject) == "d_tovu_zscqcgyy") {
            // Ticking the patent kind opens the record's patent list at once
            // (left again with 退出), then shows the patent counts and the
            // patents button.
            bool listed = false;
            p.onShown["w_multi_input"] = [&](Window& list, gui::WindowView& lv) {
                listed = true;
                EXPECT_EQ(list.title(), "专利详细情况");
                test::saveScreen(lv, "section_patent_list");
                widgetOf<QPushButton>(lv, "cb_exit")->click();
            };
            auto* box = qobject_cast<QCheckBox*>(dw->form()->objectWidget("zscqxz1"));
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
            test::pump();
            EXPECT_TRUE(listed);
            EXPECT_TRUE(widgetOf<QPushButton>(v, "cb_zlqk")->isVisible());
            EXPECT_TRUE(dw->form()->objectWidget("item_51_2")->isVisible());
            test::saveScreen(v, "section_d_tovu_zscqcgyy_patents");
        }
        widgetOf<QPushButton>(v, "cb_close")->click();
        test::pump();
        if (f.isOpen()) p.app->close(f);  // a demo record that lacks a required field
    };
    p.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
        auto& m = static_cast<w_mepa&>(win);
        auto* category = widgetOf<QComboBox>(v, "ddlb_zblb");
        for (const Case& c : cases) {
            current = &c;
            if (category->currentIndex() != c.category) {
                category->setCurrentIndex(c.category);
                Q_EMIT category->activated(c.category);
                test::pump();
            }
            ASSERT_GT(m.dw_mepa.rowCount(), 0) << c.button;
            auto* rb = widgetOf<QRadioButton>(v, c.button);
            ASSERT_NE(rb, nullptr) << c.button;
            ASSERT_TRUE(rb->isVisible()) << c.button;
            test::click(rb, rb->rect().center());
            test::pump();
        }
        p.app->close(m);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_EQ(opened, (std::vector<std::string>{"d_tovu_lxpjjl", "d_tovu_zscqcgyy", "d_tovu_dywcdw", "d_tovu_pjjl_jcll",
                                                "d_tovu_dywcdw_jcll"}));
}

// On the X server: the patent kind unticked with the mouse, 存储, 取消 on the
// deletion question.
TEST(SectionFormsGui, CancellingThePatentDeletionShowsThePatentCountsAgain)
{
    namespace x = test::x;
    Program p;
    ASSERT_TRUE(x::onX());
    std::vector<std::string> asked;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        asked.push_back(m.text);
        // Keep the patents; leave without saving.
        return m.text.find("此操作将删除专利详细情况") != std::string::npos || m.text.find("是否存盘") != std::string::npos
                   ? 2
                   : 1;
    };
    bool shown = false;
    p.onShown["w_single_input"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& f = static_cast<w_single_input&>(win);
        ASSERT_TRUE(x::waitActive(&v));
        auto* dw = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        ASSERT_NE(dw, nullptr);
        auto* box = qobject_cast<QCheckBox*>(dw->form()->objectWidget("zscqxz1"));
        auto* patents = widgetOf<QPushButton>(v, "cb_zlqk");
        QWidget* count = dw->form()->objectWidget("item_51_2");
        ASSERT_TRUE(box && patents && count);
        ASSERT_TRUE(box->isChecked());
        x::click(box, QPoint(6, box->height() / 2));
        EXPECT_FALSE(patents->isVisible());
        EXPECT_FALSE(count->isVisible());
        x::click(widgetOf<QPushButton>(v, "cb_save"));
        EXPECT_EQ(f.dw_1.store().getItem(1, "zscqxz1").str(), "1");
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(patents->isVisible());
        EXPECT_TRUE(count->isVisible());
        EXPECT_TRUE(dw->form()->objectWidget("item_51_3")->isVisible());
        test::saveScreen(v, "section_patents_kept");
        x::click(widgetOf<QPushButton>(v, "cb_close"));
        if (f.isOpen()) p.app->close(f);
    };
    p.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
        auto& m = static_cast<w_mepa&>(win);
        ASSERT_GT(m.dw_mepa.rowCount(), 0);
        // The current record has the patent kind and one patent.
        const long row = std::max(1L, m.dw_mepa.getRow());
        const std::vector<Value> key{m.dw_mepa.store().getItem(row, "item_4"), m.dw_mepa.store().getItem(row, "item_dqdm")};
        Transaction& t = *p.app->sqlca;
        ASSERT_NE(t.execute("DELETE FROM zlqk WHERE item_4 = ? AND item_dqdm = ?", key), -1) << t.sqlErrText();
        ASSERT_EQ(t.execute("INSERT INTO zlqk (item_4, item_dqdm, item_no) VALUES (?, ?, 1)", key), 0) << t.sqlErrText();
        ASSERT_EQ(t.execute("UPDATE tovu SET item_51 = '1;', item_51_2 = 1 WHERE item_4 = ? AND item_dqdm = ?", key), 0)
            << t.sqlErrText();
        ASSERT_EQ(t.commit(), 0);
        auto* rb = widgetOf<QRadioButton>(v, "rb_4");
        ASSERT_TRUE(rb && rb->isVisible());
        ASSERT_TRUE(x::waitActive(&v));
        x::click(rb);
        p.app->close(m);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(shown);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "此操作将删除专利详细情况!!!继续吗？"), asked.end());
}

// On the X server: each of the three national-plan groups ends with a
// button without caption; choosing it by the arrow keys (or a click on its
// circle) clears 国家计划 and blanks the field, and for the class both code
// fields. 存储 stores the blanks.
TEST(SectionFormsGui, TheNationalPlanGroupsEndWithABlankButtonReachedByKeysAndMouse)
{
    namespace x = test::x;
    Program p;
    ASSERT_TRUE(x::onX());
    const std::vector<Value> key{Value(std::string("2021000001")), Value(std::string("370"))};
    Transaction& t = *p.app->sqlca;
    ASSERT_EQ(t.execute("UPDATE tovu SET item_126 = '01;', gjkjjhfl = '2', gjkjjh = '05', gjkjjh_135 = ' ', "
                        "item_127 = 'GJ-001', item_127_1 = '国家课题' WHERE item_4 = ? AND item_dqdm = ?",
                        key),
              0)
        << t.sqlErrText();
    ASSERT_EQ(t.commit(), 0);
    std::vector<std::string> asked;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        asked.push_back(m.text);
        return 1;
    };
    bool shown = false;
    p.onShown["w_single_input"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& f = static_cast<w_single_input&>(win);
        ASSERT_TRUE(x::waitActive(&v));
        gui::FormView* form = widgetOf<gui::DataWindowWidget>(v, "dw_1")->form();
        ASSERT_NE(form, nullptr);
        auto buttons = [&](const char* field) { return form->objectWidget(field)->findChildren<QRadioButton*>(); };
        auto blankOf = [&](const char* field) {
            QRadioButton* blank = nullptr;
            for (QRadioButton* r : buttons(field))
                if (r->text().isEmpty()) blank = r;
            return blank;
        };
        // The class row ends with its blank, the 135 row with its sixth
        // button, the earlier plans with their 24th.
        for (const auto& [field, count] : {std::pair{"gjkjjhfl", 3}, std::pair{"gjkjjh_135", 6}, std::pair{"gjkjjh", 24}}) {
            ASSERT_EQ(buttons(field).size(), static_cast<qsizetype>(count)) << field;
            EXPECT_EQ(buttons(field).back(), blankOf(field)) << field;
            EXPECT_TRUE(blankOf(field)->isVisible()) << field;
        }
        auto inside = [&](const char* field) {
            QWidget* focus = QApplication::focusWidget();
            return focus && form->objectWidget(field)->isAncestorOf(focus);
        };
        auto value = [&](const char* column) { return f.dw_1.store().getItem(1, column).str("<null>"); };
        // Tab from the form's first field into the class group.
        for (int i = 0; i < 6 && !inside("gjkjjhfl"); ++i) x::key(Qt::Key_Tab);
        ASSERT_TRUE(inside("gjkjjhfl"));
        EXPECT_EQ(QApplication::focusWidget()->property("tovuCode").toString(), "2");

        // The earlier plan 05: Tab (past the protected 135 row), two rows down
        // and right to the blank at the end of the last row.
        x::key(Qt::Key_Tab);
        ASSERT_TRUE(inside("gjkjjh"));
        for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) x::key(k);
        EXPECT_EQ(QApplication::focusWidget(), blankOf("gjkjjh"));
        EXPECT_TRUE(blankOf("gjkjjh")->isChecked());
        EXPECT_EQ(value("gjkjjh"), " ");
        EXPECT_EQ(value("ktly1"), "0");
        EXPECT_EQ(value("gjkjjhfl"), "2");

        // Back to the class, 十三五计划, then the 135 row: a plan, then its
        // blank with the mouse.
        x::key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(inside("gjkjjhfl"));
        x::key(Qt::Key_Left);
        EXPECT_EQ(value("gjkjjhfl"), "1");
        EXPECT_EQ(value("ktly1"), "1");
        x::key(Qt::Key_Tab);
        ASSERT_TRUE(inside("gjkjjh_135"));
        EXPECT_EQ(QApplication::focusWidget(), blankOf("gjkjjh_135")) << "the blank value is the blank button";
        x::key(Qt::Key_Left);
        EXPECT_EQ(value("gjkjjh_135"), "5");
        EXPECT_EQ(value("ktly1"), "1");
        x::click(blankOf("gjkjjh_135"));
        EXPECT_TRUE(blankOf("gjkjjh_135")->isChecked());
        EXPECT_EQ(value("gjkjjh_135"), " ");
        EXPECT_EQ(value("ktly1"), "0");
        EXPECT_EQ(value("gjkjjhfl"), "1");

        // A plan again, then the class's blank by keys: both codes blank.
        x::key(Qt::Key_Left);
        EXPECT_EQ(value("gjkjjh_135"), "5");
        x::key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(inside("gjkjjhfl"));
        for (int k : {Qt::Key_Right, Qt::Key_Right}) x::key(k);
        EXPECT_TRUE(blankOf("gjkjjhfl")->isChecked());
        for (const char* column : {"gjkjjhfl", "gjkjjh", "gjkjjh_135"}) EXPECT_EQ(value(column), " ") << column;
        EXPECT_EQ(value("ktly1"), "0");
        test::saveScreen(v, "section_national_plan_blank");
        x::click(widgetOf<QPushButton>(v, "cb_save"));
        x::click(widgetOf<QPushButton>(v, "cb_close"));
        if (f.isOpen()) p.app->close(f);
    };
    str_parm parm{"成果立项、评价情况", "2021000001", "370", "d_tovu_lxpjjl", "示例成果", "0"};
    p.ui.act([&] { p.app->openByNameWithParm("w_single_input", parm); });
    EXPECT_TRUE(shown);
    for (const char* column : {"gjkjjhfl", "gjkjjh", "gjkjjh_135"})
        EXPECT_EQ(p.scalar(std::string("SELECT ") + column + " FROM tovu WHERE item_4 = ? AND item_dqdm = ?", key), " ")
            << column;
    EXPECT_EQ(p.scalar("SELECT item_126 FROM tovu WHERE item_4 = ? AND item_dqdm = ?", key).find("01;"), std::string::npos);
    EXPECT_EQ(asked, std::vector<std::string>{"数据存盘成功!"});
}
