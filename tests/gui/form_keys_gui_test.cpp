// The free-form entry forms worked with the keyboard on the Qt front end, on
// the demo register: Tab walks every field the clerk can enter, in tab order,
// skipping what is hidden or protected, and goes round at the end; fields the
// layout hides are not drawn; Esc closes the help; a form without a close box
// shows none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <set>

#include "entry/w_single_input.h"
#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "runtime/dw/datawindow.h"
#include "shared/structures.h"

using namespace tovu;
using test::Program;
using test::widgetOf;

namespace {

struct FormCase {
    const char* window;
    const char* dataObject;
    const char* item4;
};

// The record's forms: the three sections and the overview of a category 1
// record, the sections and overview of a category 2 record.
const FormCase kForms[] = {
    {"w_single_input", "d_tovu_lxpjjl", "2021000001"},
    {"w_single_input", "d_tovu_zscqcgyy", "2021000001"},
    {"w_single_input", "d_tovu_dywcdw", "2021000001"},
    {"w_single_input_cgkg", "d_tovu_cggk", "2021000001"},
    {"w_single_input", "d_tovu_pjjl_jcll", "2021000003"},
    {"w_single_input", "d_tovu_dywcdw_jcll", "2021000003"},
    {"w_single_input_cgkg", "d_tovu_cggk_jcll", "2021000003"},
};

// Opens a form window on a demo record; `body` works in it while it shows
// and the form is then closed without saving.
void withForm(Program& p, const FormCase& c, const std::function<void(Window&, gui::WindowView&, dw::DataWindow&)>& body)
{
    bool shown = false;
    p.ui.answerMessage = [](const gui::MessageRequest& m) {
        return m.text.find("是否存盘") != std::string::npos ? 2 : 1;
    };
    // The pickers that moving into a picker field opens are left with 放弃.
    p.onShown["w_selectfl"] = [](Window&, gui::WindowView& v) { test::press(v, "cb_2"); };
    p.onShown[c.window] = [&](Window& w, gui::WindowView& v) {
        shown = true;
        auto* dw = w.find<dw::DataWindow>("dw_1");
        ASSERT_NE(dw, nullptr);
        body(w, v, *dw);
        if (w.isOpen()) p.app->close(w);
    };
    str_parm parm{"表单", c.item4, "370", c.dataObject, "示例成果", "0"};
    p.ui.act([&] { p.app->openByNameWithParm(c.window, parm); });
    EXPECT_TRUE(shown) << c.dataObject;
    p.onShown.erase(c.window);
}

// The fields of the form's row that the cursor can enter: in tab order,
// shown and not protected, and drawn by the form.
std::set<std::string> enterable(dw::DataWindow& dw, gui::FormView& form)
{
    std::set<std::string> out;
    const dw::DataObject& o = *dw.store().object();
    for (std::size_t i = 0; i < o.columns.size(); ++i) {
        const auto& c = o.columns[i];
        const int col = static_cast<int>(i) + 1;
        if (c.tabOrder > 0 && c.displayed && form.objectWidget(c.name) && dw.store().isVisible(col, 1) &&
            !dw.store().isProtected(1, col))
            out.insert(c.name);
    }
    return out;
}

int tabOrderOf(dw::DataWindow& dw, const std::string& column)
{
    return dw.store().object()->columns[static_cast<std::size_t>(dw.store().columnNumber(column) - 1)].tabOrder;
}

} // namespace

TEST(FormKeysGui, TabWalksEveryEnterableFieldOfEachFormInTabOrder)
{
    Program p;
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(c.dataObject);
        withForm(p, c, [&](Window&, gui::WindowView& v, dw::DataWindow& dw) {
            v.resize(1366, 768);
            // The clicks and keys come through the X server to the window the window manager activated.
            ASSERT_TRUE(test::x::waitActive(&v));
            auto* face = widgetOf<gui::DataWindowWidget>(v, "dw_1");
            ASSERT_NE(face, nullptr);
            gui::FormView* form = face->form();
            ASSERT_NE(form, nullptr);
            const std::set<std::string> expected = enterable(dw, *form);
            ASSERT_FALSE(expected.empty());
            // Start in the first field of the tab order, clicked with the mouse.
            std::string first;
            for (const std::string& name : expected)
                if (first.empty() || tabOrderOf(dw, name) < tabOrderOf(dw, first)) first = name;
            QWidget* start = form->editor(dw.store().columnNumber(first));
            ASSERT_NE(start, nullptr);
            test::x::click(start, QPoint(6, start->height() / 2));
            ASSERT_EQ(dw.getColumnName(), first);
            std::vector<std::string> walked{first};
            int pickers = 0;
            p.onShown["w_selectfl"] = [&](Window&, gui::WindowView& pv) {
                ++pickers;
                test::press(pv, "cb_2");
            };
            for (int step = 0; step < 200; ++step) {
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr) << "after " << walked.back();
                test::x::key(Qt::Key_Tab);
                if (!dw.hasFocus()) break;  // past the last field: the window's next control
                const std::string now = dw.getColumnName();
                walked.push_back(now);
                // The keyboard focus is in the field the DataWindow moved to, on
                // screen (after a picker, once the window manager has given the
                // window the keys again).
                ASSERT_TRUE(test::x::waitActive(&v)) << now;
                QWidget* at = QApplication::focusWidget();
                ASSERT_NE(at, nullptr) << now;
                EXPECT_EQ(at->property("tovuColumn").toInt(), dw.getColumn()) << now;
                EXPECT_TRUE(at->isVisible()) << now;
            }
            EXPECT_FALSE(dw.hasFocus()) << "Tab past the last field leaves the form";
            // Round the window's other controls, Tab comes back to the first field.
            for (int step = 0; step < 40 && !dw.hasFocus(); ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                test::pump();
            }
            EXPECT_EQ(dw.getColumnName(), first) << "Tab comes round to the first field";
            // The overview's picker fields open their picker and send the
            // cursor to a code field (the discipline pickers to item_12, so
            // xkfl2 is reached by the mouse only); the next Tab goes on.
            std::set<std::string> want = expected;
            const bool overview = std::string(c.window) == "w_single_input_cgkg";
            if (overview)
                for (const char* picker : {"xkfl1", "xkfl2", "ztflh1", "ztflh2"}) want.erase(picker);
            std::set<std::string> seen(walked.begin(), walked.end());
            EXPECT_EQ(seen, want);
            EXPECT_EQ(pickers, overview ? 3 : 0);
            for (std::size_t i = 1; i < walked.size(); ++i)
                if (walked[i - 1] != walked[i])
                    EXPECT_LT(tabOrderOf(dw, walked[i - 1]), tabOrderOf(dw, walked[i])) << walked[i - 1] << " -> " << walked[i];
                else
                    EXPECT_TRUE(overview) << "Tab stayed on " << walked[i];
            if (overview) {
                // From the last keyword the cursor goes on in tab order.
                EXPECT_TRUE(std::find(walked.begin(), walked.end(), "ztc3") < std::find(walked.begin(), walked.end(), "ztc4"));
            }
        });
    }
}

TEST(FormKeysGui, FieldsTheLayoutHidesAreNotDrawn)
{
    Program p;
    // The project section: the blank national-plan answer is a button
    // without caption at the end of each group, the second-level plan's
    // caption is text, not a box; ticking 部门计划 leaves the plan class on
    // its blank button.
    withForm(p, kForms[0], [&](Window& w, gui::WindowView& v, dw::DataWindow& dw) {
        gui::FormView* form = widgetOf<gui::DataWindowWidget>(v, "dw_1")->form();
        ASSERT_NE(form, nullptr);
        for (const char* field : {"gjkjjhfl", "gjkjjh_135", "gjkjjh"}) {
            const auto radios = form->objectWidget(field)->findChildren<QRadioButton*>();
            ASSERT_FALSE(radios.isEmpty()) << field;
            for (auto* r : radios) EXPECT_EQ(r->text().isEmpty(), r == radios.back()) << field;
        }
        auto* caption = qobject_cast<QLineEdit*>(form->objectWidget("dfjhbs"));
        ASSERT_NE(caption, nullptr);
        EXPECT_FALSE(caption->hasFrame());
        p.onShown["w_dfjhxx_choice"] = [](Window&, gui::WindowView& dv) {
            test::press(dv, "cb_cancel");  // 放弃
        };
        auto* box = qobject_cast<QCheckBox*>(form->objectWidget("ktly2"));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        test::pump();
        EXPECT_EQ(dw.store().getItem(1, "ktly2").str(), "1");
        for (auto* r : form->objectWidget("gjkjjhfl")->findChildren<QRadioButton*>())
            EXPECT_EQ(r->isChecked(), r->text().isEmpty()) << r->text().toStdString();
        test::saveScreen(v, "form_keys_project_section");
        p.onShown.erase("w_dfjhxx_choice");
        (void)w;
    });
    // The overview: the standard number shows only with its caption.
    withForm(p, kForms[3], [&](Window&, gui::WindowView& v, dw::DataWindow& dw) {
        gui::FormView* form = widgetOf<gui::DataWindowWidget>(v, "dw_1")->form();
        ASSERT_NE(form, nullptr);
        const std::string form123 = dw.store().getItem(1, "item_123").str();
        const bool standard = form123.size() == 1 && std::string("ABCDE").find(form123) != std::string::npos;
        EXPECT_EQ(form->objectWidget("cgtxxs_bzh")->isVisible(), standard) << form123;
        EXPECT_EQ(form->objectWidget("t_bzh")->isVisible(), standard) << form123;
        EXPECT_FALSE(qobject_cast<QLineEdit*>(form->objectWidget("item_121"))->hasFrame());
    });
}

TEST(FormKeysGui, EscClosesTheHelpAndTheFormsShowNoCloseBox)
{
    Program p;
    bool helped = false;
    p.onShown["w_help"] = [&](Window& help, gui::WindowView& hv) {
        helped = true;
        EXPECT_TRUE(hv.windowFlags() & Qt::WindowCloseButtonHint);
        // The key goes where the X server sends it: to the help, once the
        // window manager has activated it.
        ASSERT_TRUE(test::x::waitActive(&hv));
        EXPECT_EQ(QApplication::activeWindow(), &hv);
        test::x::key(Qt::Key_Escape);
        EXPECT_FALSE(help.isOpen()) << "Esc closes the help";
        if (help.isOpen()) p.app->close(help);
    };
    for (const FormCase& c : {kForms[0], kForms[3]}) {
        SCOPED_TRACE(c.window);
        withForm(p, c, [&](Window&, gui::WindowView& v, dw::DataWindow&) {
            // Left through 退出 only: the title bar offers no close box.
            EXPECT_FALSE(v.windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_FALSE(v.windowFlags() & Qt::WindowSystemMenuHint);
            helped = false;
            test::press(v, "cb_help");
            EXPECT_TRUE(helped);
        });
    }
}
