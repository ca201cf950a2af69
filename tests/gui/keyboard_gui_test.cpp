// The keyboard through the X server in the windows a clerk opens from the
// launcher: Tab from a window's first focus reaches every button and comes
// round (Ctrl+Tab leaves a list, Shift+Tab goes back), and Enter presses the
// button with the focus.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <set>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/w_djhmax_qr.h"
#include "runtime/app/application.h"
#include "shared/structures.h"
#include "runtime/window/window.h"
#include "x_input.h"

using namespace tovu;
using test::Program;
namespace x = test::x;

namespace {

bool inList(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<QTableView*>(w)) return true;
    return false;
}

// The buttons of the window a person can press: shown and enabled.
std::set<QPushButton*> pressable(gui::WindowView& v)
{
    std::set<QPushButton*> out;
    for (QPushButton* b : v.findChildren<QPushButton*>())
        if (b->isVisibleTo(&v) && b->isEnabled() && b->window() == &v) out.insert(b);
    return out;
}

// Walks the window by Tab (Ctrl+Tab out of a list) from where its focus
// starts until the focus is back there; the buttons it met, and whether it came round.
bool walk(gui::WindowView& v, std::set<QPushButton*>& met, bool back, std::string* path)
{
    const Qt::KeyboardModifiers shift = back ? Qt::ShiftModifier : Qt::NoModifier;
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != &v) return false;
    for (int i = 0; i < 300; ++i) {
        QWidget* f = QApplication::focusWidget();
        x::key(Qt::Key_Tab, inList(f) ? shift | Qt::ControlModifier : shift);
        f = QApplication::focusWidget();
        if (!f) return false;
        *path += f->metaObject()->className() + std::string(" ") + f->objectName().toStdString() + "; ";
        if (auto* b = qobject_cast<QPushButton*>(f)) met.insert(b);
        if (f == start) return true;
    }
    return false;
}

// How a clerk reaches a window: in each window on the way, the controls
// pressed (a button or a choice; "dw_1@row" double-clicks the list's first
// row, "dw_1#name" clicks the form's field `name`), starting in the launcher.
struct Step {
    const char* window;
    std::vector<const char*> press;
};

struct WalkCase {
    const char* name;
    const char* window;
    std::vector<Step> path;
    // Without a path: opens the window with the parameter its opener gives.
    std::function<void(Application&)> open = {};
};

std::ostream& operator<<(std::ostream& out, const WalkCase& c) { return out << c.name; }

void pressIn(gui::WindowView& v, const char* control)
{
    const std::string name(control);
    const auto at = name.find_first_of("@#");
    QWidget* w = v.widgetOf(name.substr(0, at));
    ASSERT_NE(w, nullptr) << control;
    if (at == std::string::npos) {
        test::click(w, w->rect().center());
    } else if (name[at] == '#') {
        auto* dw = qobject_cast<gui::DataWindowWidget*>(w);
        QWidget* field = dw && dw->form() ? dw->form()->objectWidget(name.substr(at + 1)) : nullptr;
        ASSERT_NE(field, nullptr) << control;
        test::click(field, field->rect().center());
    } else {
        auto* dw = qobject_cast<gui::DataWindowWidget*>(w);
        ASSERT_NE(dw, nullptr) << control;
        QTableView* table = dw->table();
        ASSERT_GT(table->model()->rowCount(), 0) << control;
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                           table->visualRect(table->model()->index(0, 1)).center());
    }
    test::pump();
}

class TabWalkGui : public testing::TestWithParam<WalkCase> {};

} // namespace

TEST_P(TabWalkGui, FromTheWindowsFirstFocusTabReachesEveryButtonAndComesRound)
{
    const WalkCase& c = GetParam();
    Program p;
    ASSERT_TRUE(x::onX());
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        return m.text.find("是否存盘") != std::string::npos ? 2 : 1;
    };
    // A window that opens on the way (a picker that opens when the focus
    // enters its field) is closed at once, as the clerk would leave it.
    std::vector<std::string> others;
    p.ui.windowShown = [&, shown = p.ui.windowShown](Window& w, gui::WindowView& v) {
        if (p.onShown.count(w.className())) return shown(w, v);
        others.push_back(w.className());
        if (w.isOpen()) p.app->close(w);
    };
    bool walked = false;
    auto walkBothWays = [&](Window& w, gui::WindowView& v) {
        walked = true;
        ASSERT_TRUE(x::waitActive(&v));
        for (bool back : {false, true}) {
            // (A button the walk's own visits enable on the way need not be met.)
            const std::set<QPushButton*> buttons = pressable(v);
            std::set<QPushButton*> met;
            std::string path;
            EXPECT_TRUE(walk(v, met, back, &path)) << (back ? "Shift+Tab: " : "Tab: ") << path;
            for (QPushButton* b : buttons)
                EXPECT_TRUE(met.count(b)) << b->objectName().toStdString() << " " << b->text().toStdString()
                                          << " not reached by " << (back ? "Shift+Tab" : "Tab");
        }
        if (w.isOpen() && w.className() != "w_launcher") p.app->close(w);
    };
    if (c.path.empty() && std::string(c.window) == "w_launcher") {
        walkBothWays(*p.app->findWindow(c.window), *p.launcher);
    } else if (c.path.empty()) {
        p.onShown[c.window] = walkBothWays;
        p.ui.act([&] { c.open(*p.app); });
    } else {
        p.onShown[c.window] = walkBothWays;
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            const Step& step = c.path[i];
            p.onShown[step.window] = [&](Window& w, gui::WindowView& v) {
                for (const char* control : step.press) pressIn(v, control);
                if (w.isOpen()) p.app->close(w);
            };
        }
        for (const char* control : c.path.front().press) pressIn(*p.launcher, control);
    }
    std::string said;
    for (const auto& m : messages) said += m + "; ";
    for (const auto& o : others) said += "opened " + o + "; ";
    EXPECT_TRUE(walked) << c.window << " did not open; messages: " << said;
}

namespace {

// Every window of the system a clerk opens that has buttons, by the way a
// clerk opens it.
Step launcher(const char* window) { return {"w_launcher", {window}}; }
const Step kMain = launcher("cb_w_mepa");
const Step kQuery = launcher("cb_w_query");
const Step kStatistics = launcher("cb_w_tjbb");
const Step kUnits = launcher("cb_w_unit");

const WalkCase kWalks[] = {
    {"launcher", "w_launcher", {}},
    {"main", "w_mepa", {kMain}},
    {"query", "w_query", {kQuery}},
    {"query_early", "w_query_copy", {launcher("cb_w_query_copy")}},
    {"query_old", "w_queryold", {launcher("cb_w_queryold")}},
    {"statistics", "w_tjbb", {kStatistics}},
    {"statistics_early", "w_tjbb_c", {launcher("cb_w_tjbb_c")}},
    {"tidy", "w_sjzl", {launcher("cb_w_sjzl")}},
    {"import", "w_sjdr_copy", {launcher("cb_w_sjdr_copy")}},
    {"units", "w_unit", {kUnits}},
    {"units_early", "w_unit_old", {launcher("cb_w_unit_old")}},
    {"units_old", "w_unit_copy", {launcher("cb_w_unit_copy")}},
    {"overview", "w_single_input_cgkg", {kMain, {"w_mepa", {"rb_1"}}}},
    {"project_section", "w_single_input", {kMain, {"w_mepa", {"rb_2"}}}},
    {"property_section", "w_single_input", {kMain, {"w_mepa", {"rb_4"}}}},
    {"first_unit_section", "w_single_input", {kMain, {"w_mepa", {"rb_5"}}}},
    {"partner_list", "w_multi_input", {kMain, {"w_mepa", {"rb_6"}}}},
    {"people_list", "w_multi_input", {kMain, {"w_mepa", {"rb_7"}}}},
    {"committee_list", "w_multi_input", {kMain, {"w_mepa", {"rb_3"}}}},
    {"patent_list", "w_multi_input", {kMain, {"w_mepa", {"rb_4"}}, {"w_single_input", {"dw_1#zscqxz1"}}}},
    {"certificate", "w_single_input_jdzs", {}, [](Application& a) {
         a.openByNameWithParm("w_single_input_jdzs", str_parm{"评价证书内容", "2021000001", "370", "d_tovu_jdzsnr", "示例成果", "0"});
     }},
    {"classification", "w_selectfl", {kMain, {"w_mepa", {"rb_1"}}, {"w_single_input_cgkg", {"dw_1#ztflh1"}}}},
    {"plan_choice", "w_dfjhxx_choice", {}, [](Application& a) { a.openByNameWithParm("w_dfjhxx_choice", std::string("02")); }},
    {"find", "w_find", {kMain, {"w_mepa", {"cb_locate"}}}},
    {"sort", "w_mepa_sort", {kMain, {"w_mepa", {"cb_sort"}}}},
    {"add_prompt", "w_lr_year_lb", {kMain, {"w_mepa", {"cb_add"}}}},
    {"year_change", "w_lr_year", {kMain, {"w_mepa", {"cb_upyear"}}}},
    {"category_change", "w_lr_cglb", {kMain, {"w_mepa", {"cb_upcglb"}}}},
    {"tidy_prompt", "w_jsxh_prompt", {}, [](Application& a) { a.openByName("w_jsxh_prompt"); }},
    {"register_print", "w_tovu_print", {kMain, {"w_mepa", {"cb_print"}}}},
    {"certificate_print", "w_tovu_printzs", {kMain, {"w_mepa", {"cb_printzs"}}}},
    {"help", "w_help", {kMain, {"w_mepa", {"cb_help"}}}},
    {"unit_choice", "w_selectunit", {}, [](Application& a) {
         a.openByNameWithParm("w_selectunit", str_multifl{"d_cdxx_unit1", "d_cdxx_unit2", "", "", "单位名称"});
     }},
    {"detail", "w_query_detail", {kQuery, {"w_query", {"cb_find", "dw_1@row"}}}},
    {"query_statistics", "w_query_tj", {kQuery, {"w_query", {"cb_find", "cb_tj"}}}},
    {"query_sort", "w_selitem_sort", {kQuery, {"w_query", {"cb_find", "cb_sort"}}}},
    {"query_save", "w_selitem_saveas", {kQuery, {"w_query", {"cb_find", "cb_saveas"}}}},
    {"bulletin_items", "w_sele_gbitem", {kQuery, {"w_query", {"cb_find", "cb_selefd"}}}},
    {"bulletin_file", "w_gen_gbtxtnew", {kQuery, {"w_query", {"cb_find", "cb_gbtxt"}}}},
    {"project_summary", "w_achievesum", {kQuery, {"w_query", {"cb_find", "cb_5"}}}},
    {"numbering", "w_djhmax_qr", {}, [](Application& a) { a.openWithParm<w_djhmax_qr>(str_cglbmax{12, "1"}); }},
    {"print_setup", "w_print_page", {kStatistics, {"w_tjbb", {"cb_tj", "cb_print"}}}},
    {"statistics_save", "w_saveas", {kStatistics, {"w_tjbb", {"cb_tj", "cb_saveas"}}}},
    {"submission", "w_tjbb_sb", {kStatistics, {"w_tjbb", {"cb_tj", "cb_sb"}}}},
    {"unit_detail", "w_unit_detail", {kUnits, {"w_unit", {"dw_1@row"}}}},
    {"sub_units", "w_unit_2", {kUnits, {"w_unit", {"cb_1"}}}},
    {"sub_unit_detail", "w_unit_detail_2", {kUnits, {"w_unit", {"cb_1"}}, {"w_unit_2", {"dw_1@row"}}}},
    {"experts", "w_unitexpert", {kUnits, {"w_unit", {"cb_2"}}}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(KeyboardGui, TabWalkGui, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.name); });

TEST(KeyboardGui, EnterPressesTheFocusedButtonAndInAFieldTheDefaultButton)
{
    Program p;
    ASSERT_TRUE(x::onX());
    // Leaving the main window with the record just added: no save.
    p.ui.answerMessage = [](const gui::MessageRequest& m) { return m.text.find("存盘") != std::string::npos ? 2 : 1; };
    ASSERT_TRUE(x::waitActive(p.launcher));
    // The launcher starts on its first entry button: Enter opens that window.
    auto* first = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->objectName(), "cb_w_mepa");
    bool opened = false;
    std::string answered;
    p.onShown["w_mepa"] = [&](Window& main, gui::WindowView& v) {
        opened = true;
        ASSERT_TRUE(x::waitActive(&v));
        // The add prompt from 增加: Tab to its 确定 and Enter answers it.
        p.onShown["w_lr_year_lb"] = [&](Window& w, gui::WindowView& prompt) {
            EXPECT_TRUE(x::waitActive(&prompt));
            auto* ok = test::widgetOf<QPushButton>(prompt, "cb_1");
            for (int i = 0; i < 10 && QApplication::focusWidget() != ok; ++i) x::key(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), ok);
            x::key(Qt::Key_Return);
            EXPECT_FALSE(w.isOpen()) << "Enter on 确定 left the prompt open";
            if (w.isOpen()) p.app->close(w);
        };
        auto* add = test::widgetOf<QPushButton>(v, "cb_add");
        ASSERT_NE(add, nullptr);
        x::click(add);
        answered = p.app->message.StringParm;
        p.app->close(main);
    };
    x::key(Qt::Key_Return);
    EXPECT_TRUE(opened);
    EXPECT_NE(answered, "");
    EXPECT_NE(answered, "***");
}
