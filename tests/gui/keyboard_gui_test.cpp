// The keyboard through the X server in the windows a clerk opens from the
// launcher: Tab from a window's first focus reaches every button and comes
// round (Ctrl+Tab leaves a list, Shift+Tab goes back), and Enter presses the
// button with the focus. In every window the program registers, opened as
// the clerk opens it: the focus starts on the first control of the tab
// order, every field the window draws, entered by Tab, Shift+Tab or Enter,
// has its text selected and shows what is typed over it, Enter never leaves
// a list for a button, a click puts the caret at the pointer and Esc closes
// a dialog. Where the window saves, each free-text field takes a value of
// its own, 存储 saves it and the database holds it as typed (SQLite, and a
// PostgreSQL register where TOVU_TEST_PG names a server).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>

#include <set>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/w_djhmax_qr.h"
#include "records/w_mepa.h"
#include "records/w_show_shjg.h"
#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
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
// row, "dw_1#name" clicks the form's field `name`, "ddlb_1>" takes a
// drop-down's next entry by Down), starting in the launcher.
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
    const auto at = name.find_first_of("@#>");
    QWidget* w = v.widgetOf(name.substr(0, at));
    ASSERT_NE(w, nullptr) << control;
    if (at == std::string::npos) {
        test::click(w, w->rect().center());
    } else if (name[at] == '>') {
        w->setFocus(Qt::TabFocusReason);
        x::key(Qt::Key_Down);
    } else if (name[at] == '#') {
        auto* dw = qobject_cast<gui::DataWindowWidget*>(w);
        QWidget* field = dw && dw->form() ? dw->form()->objectWidget(name.substr(at + 1)) : nullptr;
        ASSERT_NE(field, nullptr) << control;
        // Scrolled into view, and clicked where a text takes clicks.
        for (QWidget* up = field->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(field);
        if (auto* text = qobject_cast<QPlainTextEdit*>(field)) field = text->viewport();
        x::click(field);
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

namespace {

int openedOnTheWay = 0;  // windows opened (and closed at once) inside the one walked
int messagesShown = 0;   // message boxes answered

// Opens the window of `c` as the clerk does (along its path from the
// launcher, or with its opener's parameter) and runs `body` in it once it
// shows; closes it afterwards. Messages are answered (否 to the unsaved-data
// question) and recorded in `said` with the windows that opened on the way,
// which are left at once as the clerk would leave them.
void openAsTheClerkDoes(Program& p, const WalkCase& c, const std::function<void(Window&, gui::WindowView&)>& body)
{
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        ++messagesShown;
        return m.text.find("是否存盘") != std::string::npos ? 2 : 1;
    };
    std::vector<std::string> others;
    const auto shownBefore = p.ui.windowShown;
    p.ui.windowShown = [&, shown = shownBefore](Window& w, gui::WindowView& v) {
        if (p.onShown.count(w.className())) return shown(w, v);
        others.push_back(w.className());
        ++openedOnTheWay;
        // Left as the clerk's Esc leaves it: by its cancel button, whose
        // answer is its opener's "no choice".
        if (Control* cancel = w.buttonForKey(Key::Escape, nullptr)) cancel->click();
        if (w.isOpen()) p.app->close(w);
    };
    bool opened = false;
    auto inWindow = [&](Window& w, gui::WindowView& v) {
        opened = true;
        ASSERT_TRUE(x::waitActive(&v));
        body(w, v);
        if (w.isOpen() && w.className() != "w_launcher") p.app->close(w);
    };
    if (c.path.empty() && std::string(c.window) == "w_launcher") {
        inWindow(*p.app->findWindow(c.window), *p.launcher);
    } else if (c.path.empty()) {
        p.onShown[c.window] = inWindow;
        p.ui.act([&] { c.open(*p.app); });
    } else {
        p.onShown[c.window] = inWindow;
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
    EXPECT_TRUE(opened) << c.window << " did not open; messages: " << said;
    if (::testing::Test::HasFailure()) std::cerr << "said and opened on the way: " << said << "\n";
    p.onShown.clear();
    p.ui.windowShown = shownBefore;
    p.ui.answerMessage = [](const gui::MessageRequest& m) { return m.text.find("是否存盘") != std::string::npos ? 2 : 1; };
}

} // namespace

TEST_P(TabWalkGui, FromTheWindowsFirstFocusTabReachesEveryButtonAndComesRound)
{
    const WalkCase& c = GetParam();
    Program p;
    ASSERT_TRUE(x::onX());
    openAsTheClerkDoes(p, c, [&](Window&, gui::WindowView& v) {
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
    });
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
    {"certificate_notice", "w_cgzs_print", {kMain, {"w_mepa", {"cb_cgzs"}}}},
    {"export_notice", "w_query_sjdc", {kQuery, {"w_query", {"cb_2"}}}},
    {"unit_text_early", "w_unit_filltxt", {launcher("cb_w_unit_old"), {"w_unit_old", {"dw_2#advantage"}}}},
    {"unit_text_old", "w_unit_filltxt_copy", {launcher("cb_w_unit_copy"), {"w_unit_copy", {"dw_2#advantage"}}}},
    {"variable_choice", "w_select_bl", {kQuery, {"w_query", {"cb_find", "cb_tj"}}, {"w_query_tj", {"ddlb_bl>"}}}},
    {"detail_early", "w_query_detail_1", {}, [](Application& a) {
         a.openByNameWithParm("w_query_detail_1", str_parm{"1", "2021000001", "370", "", "示例成果", ""});
     }},
    {"submission_early", "w_tjbb_sb1", {}, [](Application& a) { a.openByName("w_tjbb_sb1"); }},
    {"form_filler", "w_dde_excel_filename1", {}, [](Application& a) { a.openByName("w_dde_excel_filename1"); }},
    {"audit_results", "w_show_shjg", {}, [](Application& a) {
         const QString report = QStringLiteral(TOVU_TEST_BINARY_DIR "/keys_tjbbshjg.txt");
         QFile f(report);
         if (f.open(QIODevice::WriteOnly)) f.write("line 1\r\nline 2\r\n");
         f.close();
         a.openWithParm<w_show_shjg>(report.toStdString());
     }},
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

// --- every field of every window by keys ----------------------------------------

namespace {

// The line the keys type into in `w`: a line edit, an editable drop-down's
// or a spin box's line.
QLineEdit* lineOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
    if (auto* b = qobject_cast<QComboBox*>(w)) return b->isEditable() ? b->lineEdit() : nullptr;
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->findChild<QLineEdit*>();
    return nullptr;
}

// What the widget with the focus holds and has selected; `types` is false
// for a widget that takes no typed text (a button, a plain drop-down).
struct Entry {
    QString text;
    QString selected;
    int caret = -1;
    bool types = false;
};

Entry focusedEntry()
{
    QWidget* f = QApplication::focusWidget();
    if (auto* t = qobject_cast<QPlainTextEdit*>(f)) {
        const QTextCursor cur = t->textCursor();
        return {t->toPlainText(), cur.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), cur.position(),
                !t->isReadOnly()};
    }
    if (QLineEdit* e = lineOf(f)) return {e->text(), e->selectedText(), e->cursorPosition(), !e->isReadOnly()};
    return {};
}

std::string focusName()
{
    QWidget* f = QApplication::focusWidget();
    if (!f) return "nothing";
    return f->metaObject()->className() + std::string(" ") + f->objectName().toStdString() + " of " +
           f->window()->objectName().toStdString();
}

bool inDataWindow(QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<gui::DataWindowWidget*>(w)) return true;
    return false;
}

// Tab (or Shift+Tab) as the clerk presses it to go to the next control:
// with Ctrl out of a DataWindow, whose own Tab moves from field to field.
void tabOn(bool back)
{
    const Qt::KeyboardModifiers shift = back ? Qt::ShiftModifier : Qt::NoModifier;
    x::key(Qt::Key_Tab, inDataWindow(QApplication::focusWidget()) ? shift | Qt::ControlModifier : shift);
}

// The window's controls a clerk types a value into, in tab order, as the
// window draws them (shown and enabled): edits, editable drop-downs (an
// edit laid over a picker too) and DataWindows with a field to enter.
std::vector<Control*> typedControls(Window& w, gui::WindowView& v)
{
    std::vector<Control*> out;
    for (Control* c : w.controls()) {
        if (!c->tabStop() || !c->acceptsFocus() || w.editOver(*c)) continue;
        QWidget* widget = v.widgetOf(c->name());
        if (!widget || !widget->isVisibleTo(&v) || !widget->isEnabled()) continue;
        switch (c->kind()) {
        case ControlKind::SingleLineEdit:
        case ControlKind::EditMask:
        case ControlKind::MultiLineEdit:
            if (!static_cast<EditControl*>(c)->displayOnly()) out.push_back(c);
            break;
        case ControlKind::DropDownListBox:
            if (static_cast<DropDownListBox*>(c)->allowEdit()) out.push_back(c);
            break;
        case ControlKind::DataWindow:
            if (static_cast<dw::DataWindow*>(c)->takesEnter()) out.push_back(c);
            break;
        default:
            break;
        }
    }
    return out;
}

// The first control of the window's tab order that takes the focus, as
// the window draws it.
Control* firstInTabOrder(Window& w, gui::WindowView& v)
{
    for (Control* c : w.controls()) {
        Control* target = c;
        if (Control* edit = w.editOver(*c)) target = edit;
        QWidget* widget = v.widgetOf(target->name());
        if (target->tabStop() && target->acceptsFocus() && widget && widget->isVisibleTo(&v) && widget->isEnabled())
            return target;
    }
    return nullptr;
}

// The columns of row `row` of a DataWindow the clerk can enter, in tab
// order, as its face draws them.
std::vector<int> enterableColumns(dw::DataWindow& d, gui::DataWindowWidget& face, long row)
{
    const dw::DataObject& o = *d.store().object();
    std::vector<std::pair<int, int>> byTab;
    for (int col = 1; col <= static_cast<int>(o.columns.size()); ++col) {
        const dw::ColumnDef& def = o.columns[static_cast<std::size_t>(col - 1)];
        if (def.tabOrder <= 0 || d.store().isProtected(row, col)) continue;
        if (face.form()) {
            QWidget* e = face.form()->editor(col);
            if (!e || !e->isVisible() || !e->isEnabled()) continue;
        } else if (QTableView* t = face.table()) {
            if (t->isColumnHidden(col - 1) || !(t->model()->flags(t->model()->index(static_cast<int>(row - 1), col - 1)) & Qt::ItemIsEditable))
                continue;
        } else {
            continue;
        }
        byTab.emplace_back(def.tabOrder, col);
    }
    std::stable_sort(byTab.begin(), byTab.end());
    std::vector<int> out;
    for (const auto& [tab, col] : byTab) out.push_back(col);
    return out;
}

// What was entered and how, for the messages of a failed check.
std::string how(const std::string& what, int moveKey)
{
    return what + (moveKey == Qt::Key_Tab ? " by Tab" : moveKey == Qt::Key_Backtab ? " by Shift+Tab" : " by Enter");
}

// The field with the focus, entered by keys: its whole text selected; what
// the clerk types over it is what it shows. A text longer than a line is
// only looked at (typing it takes long and a summary is typed elsewhere).
void expectEnteredSelected(const std::string& what, bool typeOver)
{
    const Entry e = focusedEntry();
    if (!e.types) return;
    EXPECT_EQ(e.selected, e.text) << what << ": " << focusName() << " caret " << e.caret;
    if (!typeOver || e.text.isEmpty() || e.text.size() > 40 || e.text.contains(QLatin1Char('\n'))) return;
    x::type(e.text);
    EXPECT_EQ(focusedEntry().text, e.text) << what << ": typed over its text";
}

// A click into the field puts the caret at the pointer, nothing selected.
void expectClickPlacesCaret(const std::string& what, QWidget* at, QPoint point)
{
    const QPoint global = x::globalPoint(at, point);
    x::click(at, point);
    const Entry e = focusedEntry();
    QLineEdit* line = lineOf(QApplication::focusWidget());
    if (!e.types || e.text.isEmpty() || !line) return;
    EXPECT_TRUE(e.selected.isEmpty()) << what << ": a click selected " << e.selected.toStdString();
    EXPECT_EQ(e.caret, line->cursorPositionAt(line->mapFromGlobal(global))) << what << ": the caret is not at the pointer";
}

// Windows whose open puts the focus elsewhere than the first control of
// the tab order, each with where its open puts it.
const std::map<std::string, const char*> kStartsElsewhere = {
    {"w_launcher", "the host's launcher starts on its first entry button"},
    {"w_mepa", "its open puts the focus in the list, or the counter of a reported record"},
    {"w_queryold", "its open puts the focus in the list dw_1"},
    {"w_unit", "its open puts the focus in the list dw_1"},
    {"w_unit_2", "its open puts the focus in the list dw_1"},
    {"w_unit_old", "its open puts the focus in the list dw_1"},
    {"w_unit_copy", "its open puts the focus in the list dw_1"},
    {"w_single_input", "its open puts the focus in the form dw_1"},
    {"w_single_input_cgkg", "its open puts the focus in the form dw_1"},
    {"w_single_input_jdzs", "its open puts the focus in the form dw_1"},
    {"w_multi_input", "its open puts the focus in the list dw_1"},
    {"w_query_detail", "its open puts the focus in the form dw_1"},
    {"w_query_detail_1", "its open puts the focus in the form dw_1"},
    {"w_find", "its open puts the focus in the search text sle_1"},
    {"w_tjbb_sb", "its open puts the focus in the folder sle_dir"},
    {"w_tjbb_sb1", "its open puts the focus in the folder sle_dir"},
};

// Dialogs (response windows whose DataWindows take no typed entry: a form
// or list is left by 退出, and Esc there takes back a refused value) that
// Esc does not close.
const std::map<std::string, const char*> kNoEsc = {
    {"w_sjzl", "an entry window of the launcher, left by 退出"},
    {"w_query_tj", "a work window of the query, left by 退出"},
    {"w_mepa", "a work window, left by 退出 with its checks"},
    {"w_query", "a work window without a title bar, left by 退出"},
    {"w_query_copy", "a work window without a title bar, left by 退出"},
    {"w_queryold", "a work window without a title bar, left by 退出"},
    {"w_tjbb", "a work window, left by 退出"},
    {"w_tjbb_c", "a work window, left by 退出"},
};

// Away to the control before `control` (after it), and back by Tab
// (Shift+Tab) past any the keys go through on the way; false when the
// window closed on the way.
bool reachByTab(Program& p, Window& w, Control& control, bool back)
{
    p.ui.act([&] { control.setFocus(); });
    tabOn(!back);
    for (int i = 0; i < 40 && w.isOpen() && !control.hasFocus(); ++i) tabOn(back);
    return w.isOpen();
}

std::string columnName(const dw::DataWindow& d, int col)
{
    return d.store().object()->columns[static_cast<std::size_t>(col - 1)].name;
}

// How entering a field by a key went.
enum class Entered {
    Yes,
    NoNeighbour,  // no field before it (after it, for Shift+Tab) to start from
    NotPlaced,    // a script sent the cursor on, or a picker's dialog came and went
    Elsewhere,    // the key took the cursor to another field
    Closed,       // the window closed on the way
};

// Field cols[i] of row `row` entered by `moveKey` (Tab, Shift+Tab, Enter)
// from the field before it (after it) in tab order.
Entered enterField(Program& p, Window& w, dw::DataWindow& d, long row, const std::vector<int>& cols, std::size_t i,
                   int moveKey)
{
    const bool back = moveKey == Qt::Key_Backtab;
    if ((back && i + 1 >= cols.size()) || (!back && i == 0)) return Entered::NoNeighbour;
    const int from = cols[back ? i + 1 : i - 1];
    p.ui.act([&] {
        d.setFocus();
        if (d.getRow() != row) d.setRow(row);
        d.setColumn(from);
    });
    test::pump();
    if (d.getRow() != row || d.getColumn() != from) return Entered::NotPlaced;
    const int opened = openedOnTheWay;
    if (back) x::key(Qt::Key_Tab, Qt::ShiftModifier);
    else x::key(moveKey);
    if (!w.isOpen()) return Entered::Closed;
    if (openedOnTheWay != opened) return Entered::NotPlaced;
    if (d.getColumn() != cols[i] || d.getRow() != row) return Entered::Elsewhere;
    return Entered::Yes;
}

// Fields the save refuses unless their text passes a rule of the window's
// script, by data object and column: what the walk types there instead,
// so that the window saves (the demo's texts are shorter).
struct RuleText {
    QString text;
    const char* why;
};
const std::map<std::string, RuleText> kTypedForItsRule = {
    {"d_tovu_cggk_13_1.item_13_1", {QString(150, QChar(0x5F55)), "成果简介 takes 150 to 2000 characters"}},
    {"d_tovu_cggk_13_1_jcll.item_13_1", {QString(150, QChar(0x5F55)), "成果简介 takes 150 to 2000 characters"}},
};

// The free-text fields among `cols`: character columns the row's update
// writes, entered by a plain edit (no code list, mask, fixed choice or
// validation rule of their own) and no key.
std::vector<int> freeTextColumns(const dw::DataWindow& d, const std::vector<int>& cols)
{
    const dw::DataObject& o = *d.store().object();
    std::vector<int> out;
    if (o.updateTable.empty()) return out;
    for (int col : cols) {
        const dw::ColumnDef& def = o.columns[static_cast<std::size_t>(col - 1)];
        if (def.type.kind != dw::ColumnKind::String || def.edit.kind != dw::EditStyleKind::Edit || def.key ||
            !def.updatable || !def.validation.empty() || def.db != o.updateTable + "." + def.updateColumn())
            continue;
        out.push_back(col);
    }
    return out;
}

// The width a field takes in GBK bytes: its edit's limit within the column's.
int widthOf(const dw::ColumnDef& def)
{
    int width = def.type.size > 0 ? def.type.size : 40;
    if (def.edit.limit > 0) width = std::min(width, def.edit.limit);
    return width;
}

// A text of at most `width` GBK bytes, a different one for each n: a
// Chinese character and the number, or the number's last digits where the
// character does not fit.
QString valueFor(int n, int width)
{
    const QString digits = QString::number(n);
    if (width >= 2 + digits.size()) return QStringLiteral("录") + digits;
    return digits.right(std::max(width, 1));
}

// The button that saves the window: 存储, shown and enabled.
QPushButton* saveButton(gui::WindowView& v)
{
    for (QPushButton* b : pressable(v))
        if (b->text() == QStringLiteral("存储")) return b;
    return nullptr;
}

// The walk of every field of the window of `c`, on a new demo register at
// `url` (empty: a SQLite file).
void walkEveryField(const WalkCase& c, const std::string& url)
{
    Program p(url);
    ASSERT_TRUE(x::onX());
    openAsTheClerkDoes(p, c, [&](Window& w, gui::WindowView& v) {
        const std::string cls = w.className();
        test::saveScreen(v, "every_field_" + std::string(c.name));
        // Where the focus starts.
        Control* first = firstInTabOrder(w, v);
        if (first && !kStartsElsewhere.count(cls)) {
            EXPECT_EQ(w.focused(), first) << "opens with the focus on "
                                          << (w.focused() ? w.focused()->name() : std::string("nothing"))
                                          << ", first in its tab order is " << first->name();
        }
        if (Control* f = w.focused()) {
            QWidget* shown = v.widgetOf(f->name());
            QWidget* now = QApplication::focusWidget();
            EXPECT_TRUE(shown && now && (shown == now || shown->isAncestorOf(now) || now->focusProxy() == shown ||
                                         shown->focusProxy() == now || (now == shown->parentWidget())))
                << f->name() << " has the focus, the screen shows it on " << focusName();
        }
        // A window without a close box asks the window manager for none
        // (a manager that draws one anyway is answered below).
        if (!w.hasCloseBox()) {
            EXPECT_FALSE(x::asksForClose(&v)) << "it asks the window manager for a close box";
        }
        // A window that belongs to another stands over it, also after the
        // windows opened on the way have come and gone.
        auto expectOverOwner = [&](const char* when) {
            QWidget* owner = v.parentWidget();
            if (!owner || !owner->isVisible() || !w.isOpen()) return;
            EXPECT_TRUE(x::waitFor([&] { return x::stackedOver(&v, owner); }, 3000))
                << "it lies under " << owner->objectName().toStdString() << " " << when;
        };
        expectOverOwner("as it opens");
        bool clickedLine = false, clickedCell = false;
        int checked = 0, skipped = 0;
        const std::vector<Control*> typed = typedControls(w, v);
        for (Control* control : typed) {
            if (!w.isOpen()) break;
            const std::string name = control->name();
            // Into the control by Tab from the one before, and by Shift+Tab
            // from the one after (a DataWindow: into its current field).
            for (bool back : {false, true}) {
                if (!reachByTab(p, w, *control, back)) break;
                if (!control->hasFocus()) {
                    ADD_FAILURE() << how(name, back ? Qt::Key_Backtab : Qt::Key_Tab) << " did not reach it: "
                                  << focusName();
                    continue;
                }
                ++checked;
                // (Typed over below, in a DataWindow's last row walked.)
                expectEnteredSelected(how(name, back ? Qt::Key_Backtab : Qt::Key_Tab),
                                      control->kind() != ControlKind::DataWindow);
            }
            if (control->kind() != ControlKind::DataWindow) {
                if (QLineEdit* line = lineOf(v.widgetOf(name)); line && !clickedLine && control->hasFocus()) {
                    clickedLine = true;
                    tabOn(false);
                    expectClickPlacesCaret(name, line, QPoint(2, line->height() / 2));
                }
                continue;
            }
            auto& d = static_cast<dw::DataWindow&>(*control);
            auto* face = qobject_cast<gui::DataWindowWidget*>(v.widgetOf(name));
            if (!face || d.rowCount() < 1) continue;
            const bool grid = face->table() && !face->form();
            std::vector<long> rows{grid ? 1L : gui::formRow(d)};
            if (grid && d.rowCount() > 1) rows.push_back(d.rowCount());
            for (long row : rows) {
                if (row < 1) continue;
                const std::vector<int> cols = enterableColumns(d, *face, row);
                // What is typed goes into the last row walked: a list whose
                // row has been edited keeps the cursor in it.
                const bool typeOver = row == rows.back();
                for (std::size_t i = 0; i < cols.size() && w.isOpen(); ++i) {
                    for (int moveKey : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return}) {
                        const std::string what = how(name + "." + columnName(d, cols[i]) + " row " + std::to_string(row), moveKey);
                        const Entered e = enterField(p, w, d, row, cols, i, moveKey);
                        if (e == Entered::Closed) break;
                        if (e == Entered::NotPlaced) ++skipped;
                        if (e == Entered::Elsewhere)
                            ADD_FAILURE() << what << " reached " << d.getColumnName() << " row " << d.getRow();
                        if (e != Entered::Yes) continue;
                        ++checked;
                        expectEnteredSelected(what, typeOver && moveKey == Qt::Key_Tab);
                    }
                }
                if (!w.isOpen() || cols.empty()) continue;
                // Enter at the last field of the last row stays in the list.
                if (grid && row == d.rowCount()) {
                    p.ui.act([&] {
                        d.setFocus();
                        d.setColumn(cols.back());
                    });
                    for (int i = 0; i < 2 && w.isOpen(); ++i) {
                        x::key(Qt::Key_Return);
                        EXPECT_EQ(qobject_cast<QPushButton*>(QApplication::focusWidget()), nullptr)
                            << name << ": Enter in the last row left the list for " << focusName();
                        EXPECT_TRUE(d.hasFocus()) << name << ": Enter in the last row left the list";
                    }
                }
                // A click into a filled cell that is not the current one
                // puts the caret where the pointer is.
                if (grid && !clickedCell && cols.size() >= 2 && w.isOpen()) {
                    QTableView* t = face->table();
                    const int col = cols[cols.size() - 2] == d.getColumn() ? cols.back() : cols[cols.size() - 2];
                    const QModelIndex cell = t->model()->index(static_cast<int>(row - 1), col - 1);
                    const QString text = cell.data(Qt::DisplayRole).toString();
                    if (text.size() >= 2 && d.getColumn() != col) {
                        clickedCell = true;
                        // Within the text, between its first two characters.
                        const QRect r = t->visualRect(cell);
                        const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
                        const int x = r.left() + margin + t->fontMetrics().horizontalAdvance(text.left(1));
                        expectClickPlacesCaret(name + " cell", t->viewport(), QPoint(x, r.center().y()));
                    }
                }
            }
        }
        // Where the window saves: a distinct value typed into each free-text
        // field of the row walked last, saved by 存储, and read back.
        struct Stored {
            std::string field, sql;
            std::vector<Value> key;
            QString value;
        };
        std::vector<Stored> stored;
        int n = 10;
        for (Control* control : typed) {
            if (!w.isOpen() || !saveButton(v) || control->kind() != ControlKind::DataWindow) continue;
            auto& d = static_cast<dw::DataWindow&>(*control);
            auto* face = qobject_cast<gui::DataWindowWidget*>(v.widgetOf(control->name()));
            if (!face || d.rowCount() < 1) continue;
            const long row = face->form() ? gui::formRow(d) : d.rowCount();
            const std::vector<int> cols = row > 0 ? enterableColumns(d, *face, row) : std::vector<int>{};
            const dw::DataObject& o = *d.store().object();
            // A page of one field, its text typed to pass the save's rule.
            if (const auto rule = cols.size() == 1 ? kTypedForItsRule.find(o.name + "." + columnName(d, cols[0]))
                                                   : kTypedForItsRule.end();
                rule != kTypedForItsRule.end() && reachByTab(p, w, *control, false) && control->hasFocus()) {
                x::type(rule->second.text);
                EXPECT_EQ(focusedEntry().text, rule->second.text) << control->name() << ": typed for its rule";
            }
            for (int col : freeTextColumns(d, cols)) {
                const std::size_t i = static_cast<std::size_t>(std::find(cols.begin(), cols.end(), col) - cols.begin());
                const dw::ColumnDef& def = o.columns[static_cast<std::size_t>(col - 1)];
                const std::string what = control->name() + "." + def.name + " row " + std::to_string(row);
                Entered e = enterField(p, w, d, row, cols, i, Qt::Key_Tab);
                if (e == Entered::NoNeighbour) e = enterField(p, w, d, row, cols, i, Qt::Key_Backtab);
                if (e == Entered::Closed) break;
                if (e != Entered::Yes) continue;  // a picker, or a field the walk above reports
                const QString value = valueFor(n++, widthOf(def));
                x::type(value);
                EXPECT_EQ(focusedEntry().text.toStdString(), value.toStdString()) << what << ": typed " << value.toStdString();
                int accepted = 0;
                p.ui.act([&] { accepted = d.acceptText(); });
                EXPECT_EQ(accepted, 1) << what << ": " << value.toStdString() << " was refused";
                EXPECT_EQ(d.store().getItem(row, col).str(), value.toStdString()) << what << ": taken as typed";
                Stored s{what, "SELECT " + def.updateColumn() + " FROM " + o.updateTable + " WHERE ", {}, value};
                for (const dw::ColumnDef& k : o.columns) {
                    if (!k.key) continue;
                    if (!s.key.empty()) s.sql += " AND ";
                    s.sql += k.updateColumn() + " = ?";
                    s.key.push_back(d.store().getItem(row, k.name));
                }
                if (!s.key.empty()) stored.push_back(std::move(s));
            }
        }
        if (QPushButton* save = saveButton(v); save && !stored.empty() && w.isOpen()) {
            std::string said;
            const auto answer = p.ui.answerMessage;
            p.ui.answerMessage = [&](const gui::MessageRequest& m) {
                said += m.title + ": " + m.text + "; ";
                return answer(m);
            };
            x::click(save);
            test::pump();
            p.ui.answerMessage = answer;
            for (const Stored& s : stored)
                EXPECT_EQ(p.scalar(s.sql, s.key), s.value.toStdString()) << s.field << " as stored; the save said: " << said;
        }
        std::string names;
        for (Control* control : typed) names += " " + control->name();
        std::cerr << cls << ": " << typed.size() << " controls (" << names << " ), " << checked << " entries checked, "
                  << skipped << " not placed, " << stored.size() << " values saved and read back" << (clickedLine ? ", a click in a line" : "")
                  << (clickedCell ? ", a click in a cell" : "") << "\n";
        expectOverOwner("after the walk");
        // Esc closes a dialog or popup; the window manager's close (its close box,
        // Alt+F4) does what the window's 退出 does.
        auto open = [&] { return p.app->findWindow(cls) == &w; };
        bool entryForm = false;
        for (Control* control : typed) entryForm = entryForm || control->kind() == ControlKind::DataWindow;
        const bool small = w.kind() == WindowKind::Response || w.kind() == WindowKind::Popup;
        if (open() && small && !entryForm && !kNoEsc.count(cls)) {
            x::key(Qt::Key_Escape);
            EXPECT_FALSE(open()) << "Esc did not close it; the focus on " << focusName();
        }
        if (open() && cls != "w_launcher" && x::offersClose(&v)) {
            // Closed, or kept open by 退出's own check, which says why.
            const int said = messagesShown;
            x::key(Qt::Key_F4, Qt::AltModifier);
            EXPECT_TRUE(x::waitFor([&] { return !open() || messagesShown != said; }, 3000)) << "Alt+F4 did nothing";
        }
    });
}

class EveryFieldGui : public testing::TestWithParam<WalkCase> {};
class EveryFieldOnServerGui : public testing::TestWithParam<WalkCase> {};

// The walks of the windows that save a record's fields typed in them.
std::vector<WalkCase> savingWalks()
{
    const std::set<std::string> saving = {"main",           "overview",    "project_section", "property_section",
                                          "first_unit_section", "partner_list", "people_list", "committee_list",
                                          "patent_list",    "certificate", "units_early", "units_old",
                                          "unit_detail",    "sub_unit_detail", "experts"};
    std::vector<WalkCase> out;
    for (const WalkCase& c : kWalks)
        if (saving.count(c.name)) out.push_back(c);
    return out;
}

} // namespace

TEST_P(EveryFieldGui, EveryFieldEnteredByKeysIsSelectedAndTakesWhatIsTyped) { walkEveryField(GetParam(), ""); }

// The same on a PostgreSQL register, where the window saves.
TEST_P(EveryFieldOnServerGui, EveryFieldEnteredByKeysIsSelectedAndTakesWhatIsTyped)
{
    const char* server = std::getenv("TOVU_TEST_PG");
    if (!server || !*server) GTEST_SKIP() << "TOVU_TEST_PG is not set";
    test::PgSchema schema(server);
    walkEveryField(GetParam(), schema.url());
}

INSTANTIATE_TEST_SUITE_P(KeyboardGui, EveryFieldGui, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(KeyboardGui, EveryFieldOnServerGui, testing::ValuesIn(savingWalks()),
                         [](const testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.name); });

namespace {

// Registered windows no walk opens, and why.
const std::map<std::string, const char*> kNotWalked = {
    {"w_prompt", "a status popup without input, shown while its opener works"},
    {"w_save_prompt", "a status popup without input, shown while its opener works"},
    {"w_cancel_button", "the abort popup of a running retrieval"},
    {"w_item4", "opened by a button no script shows"},
    {"w_sjdr_upyear", "its empty year keeps the focus until a year is typed, so no walk comes round"},
    {"w_zscqqk", "nothing in the program opens it, and it has no way out of its own"},
};

} // namespace

// The walks above cover every window the program registers.
TEST(KeyboardGui, EveryRegisteredWindowIsWalked)
{
    Program p;
    std::set<std::string> walked;
    for (const WalkCase& c : kWalks) walked.insert(c.window);
    for (const std::string& cls : p.app->windowClassNames())
        EXPECT_TRUE(walked.count(cls) || kNotWalked.count(cls)) << cls << " is registered, and no walk opens it";
}

// The years laid over their pickers, entered by keys and typed over: the
// main window's lists that year, and the add prompt numbers the record in it.
TEST(KeyboardGui, AYearTypedByKeysOverAYearPickerIsTheYearTaken)
{
    Program p;
    ASSERT_TRUE(x::onX());
    p.ui.answerMessage = [](const gui::MessageRequest& m) { return m.text.find("存盘") != std::string::npos ? 2 : 1; };
    bool listed = false, added = false;
    p.onShown["w_mepa"] = [&](Window& main, gui::WindowView& v) {
        auto& m = static_cast<w_mepa&>(main);
        ASSERT_TRUE(x::waitActive(&v));
        auto* year = test::widgetOf<QLineEdit>(v, "sle_year");
        ASSERT_NE(year, nullptr);
        // From the list back to the year box.
        for (int i = 0; i < 40 && lineOf(QApplication::focusWidget()) != year; ++i)
            x::key(Qt::Key_Tab, inList(QApplication::focusWidget()) ? Qt::ShiftModifier | Qt::ControlModifier : Qt::ShiftModifier);
        ASSERT_EQ(lineOf(QApplication::focusWidget()), year) << focusName();
        const QString other = year->text() == "2021" ? "2022" : "2021";
        x::type(other);
        x::key(Qt::Key_Return);
        EXPECT_EQ(year->text().toStdString(), other.toStdString());
        EXPECT_EQ(m.oldyy, other.toStdString());
        for (long r = 1; r <= m.dw_mepa.rowCount(); ++r)
            EXPECT_EQ(m.dw_mepa.store().getItem(r, "item_4").str().substr(0, 4), other.toStdString()) << "row " << r;
        listed = m.dw_mepa.rowCount() > 0;
        // 增加: Tab to the prompt's year, typed over, Enter.
        QString typed;
        p.onShown["w_lr_year_lb"] = [&](Window& w, gui::WindowView& prompt) {
            ASSERT_TRUE(x::waitActive(&prompt));
            auto* edit = test::widgetOf<QLineEdit>(prompt, "sle_year");
            ASSERT_NE(edit, nullptr);
            for (int i = 0; i < 6 && lineOf(QApplication::focusWidget()) != edit; ++i) x::key(Qt::Key_Tab);
            ASSERT_EQ(lineOf(QApplication::focusWidget()), edit) << focusName();
            typed = edit->text() == "2022" ? "2020" : "2022";
            x::type(typed);
            x::key(Qt::Key_Return);
            EXPECT_FALSE(w.isOpen()) << "Enter left the prompt open, its year " << edit->text().toStdString();
            if (w.isOpen()) p.app->close(w);
        };
        x::click(v.widgetOf("cb_add"));
        ASSERT_GT(m.dw_mepa.getRow(), 0);
        EXPECT_EQ(m.dw_mepa.store().getItem(m.dw_mepa.getRow(), "item_4").str().substr(0, 4), typed.toStdString());
        added = !typed.isEmpty();
        p.app->close(main);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(listed) << "no record listed in the year typed";
    EXPECT_TRUE(added);
}
