// Dialogs worked with the mouse and the keyboard on the Qt front end: the
// sort dialog's rows dragged with a real press, moves and release; Esc as a
// dialog's cancel button, Enter as its default button; a disabled window.
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "gui/datawindow_widget.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "entry/w_dfjhxx_choice.h"
#include "gui_support.h"
#include "records/w_show_shjg.h"
#include "x_input.h"
#include "query/w_cancel_button.h"
#include "records/w_find.h"
#include "records/w_mepa.h"
#include "records/w_mepa_sort.h"
#include "records/w_year_prompts.h"
#include "host/host_windows.h"
#include "program_fixture.h"
#include "query/w_djhmax_qr.h"
#include "shared/structures.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/window/controls.h"

using namespace tovu;

namespace {

QTableView* tableOf(gui::WindowView& v, const char* name)
{
    return qobject_cast<gui::DataWindowWidget*>(v.widgetOf(name))->table();
}

QPoint cellCenter(QTableView* t, int row)
{
    return t->visualRect(t->model()->index(row, 0)).center();
}

struct Dialogs {
    gui::QtUi ui;
    Application app{ui};
    Dialogs()
    {
        test::guiApp();
        static bool loaded = [] { return dw::Catalogue::global().loadEmbedded().empty(); }();
        EXPECT_TRUE(loaded);
        ui.answerMessage = [](const gui::MessageRequest&) { return 1; };
    }
};

// A dialog of our own with a default and a cancel button whose script
// refuses to close while the edit is not empty (its exit check).
class w_ask : public Window {
public:
    SingleLineEdit sle_1{*this, "sle_1"};
    CommandButton cb_ok{*this, "cb_ok", "确定"};
    CommandButton cb_cancel{*this, "cb_cancel", "取消"};
    std::vector<std::string> log;
    explicit w_ask(Application& app) : Window(app, "w_ask", WindowKind::Response)
    {
        setCloseBox(false);
        cb_ok.setDefault(true);
        cb_cancel.setCancel(true);
        cb_ok.clicked = [this] { log.push_back("ok " + sle_1.text()); };
        cb_cancel.clicked = [this] {
            log.push_back("cancel");
            if (sle_1.text().empty()) this->app().closeWithReturn(*this, "cancelled");
        };
        setLayout(column({"sle_1", row({"cb_ok", "cb_cancel"})}));
    }
};

} // namespace

TEST(DialogKeysGui, TheSortDialogsRowsAreDraggedWithTheMouse)
{
    Dialogs d;
    bool shown = false;
    d.ui.windowShown = [&](Window& w, gui::WindowView& v) {
        if (w.className() != "w_mepa_sort") return;
        shown = true;
        auto& sort = static_cast<w_mepa_sort&>(w);
        v.resize(900, 520);
        // The pointer and the keys come through the X server, to the dialog
        // the window manager activated.
        ASSERT_TRUE(test::x::waitActive(&v));
        QTableView* source = tableOf(v, "dw_1");
        QTableView* chosen = tableOf(v, "dw_selected");
        ASSERT_EQ(source->model()->rowCount(), 5);

        // Press on a row, move with the button held, release over the other list.
        const std::string name = sort.dw_1.store().getItem(2, "col_name").str();
        test::x::press(source->viewport(), cellCenter(source, 1));
        test::x::moveTo(source->viewport(), cellCenter(source, 1) + QPoint(6, 6));
        EXPECT_EQ(d.app.draggedObject(), &sort.dw_1);
        const QPoint target = chosen->viewport()->rect().center();
        test::x::moveTo(chosen->viewport(), target);
        test::x::release(chosen->viewport(), target);
        EXPECT_EQ(d.app.draggedObject(), nullptr);
        ASSERT_EQ(sort.dw_selected.rowCount(), 1);
        EXPECT_EQ(sort.dw_selected.store().getItem(1, "col_name").str(), name);
        EXPECT_EQ(sort.dw_1.rowCount(), 4);
        EXPECT_EQ(chosen->model()->rowCount(), 1);
        test::saveScreen(v, "w_mepa_sort_dragged");

        // The pointer over the window outside its lists ends a press: back
        // over the list it starts no drag.
        // (A press whose release the list never saw.)
        d.ui.act([&] { sort.dw_1.mouseDown(); });
        test::x::moveTo(&v, QPoint(4, v.height() - 4));
        test::x::moveTo(source->viewport(), cellCenter(source, 0) + QPoint(3, 3));
        EXPECT_EQ(d.app.draggedObject(), nullptr);

        // Esc is the dialog's 放弃.
        test::x::key(Qt::Key_Escape);
    };
    d.ui.act([&] { d.app.open<w_mepa_sort>(); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.app.message.StringParm, "0");
}

TEST(DialogKeysGui, EscClicksTheCancelButtonAndEnterTheDefaultWithoutPassingTheExitCheck)
{
    Dialogs d;
    bool shown = false;
    w_ask* ask = nullptr;
    d.ui.windowShown = [&](Window& w, gui::WindowView& v) {
        if (w.className() != "w_ask") return;
        shown = true;
        ask = static_cast<w_ask*>(&w);
        auto* edit = qobject_cast<QLineEdit*>(v.widgetOf("sle_1"));
        EXPECT_TRUE(qobject_cast<QPushButton*>(v.widgetOf("cb_ok"))->isDefault());
        edit->setFocus();
        QTest::keyClicks(edit, "x");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(ask->log, (std::vector<std::string>{"ok x"}));
        // The cancel script refuses while the edit holds text: Esc does not close.
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_TRUE(w.isOpen());
        // A disabled window takes no key and no click, from the person or
        // a script, and is drawn as it was.
        d.ui.act([&] { w.setEnabled(false); });
        EXPECT_TRUE(v.inputBlocked());
        EXPECT_TRUE(v.widgetOf("cb_ok")->isEnabled());
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::mouseClick(v.widgetOf("cb_ok"), Qt::LeftButton);
        d.ui.act([&] { ask->cb_ok.click(); });
        EXPECT_EQ(ask->log, (std::vector<std::string>{"ok x", "cancel"}));
        d.ui.act([&] { w.setEnabled(true); });
        EXPECT_FALSE(v.inputBlocked());
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Escape);
    };
    d.ui.act([&] { d.app.open<w_ask>(); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.app.message.StringParm, "cancelled");
}

TEST(DialogKeysGui, OpeningADocumentAnswersFailureInsteadOfCrashing)
{
    Dialogs d;
    QTemporaryDir dir;
    const QString file = dir.filePath("登记表.docx");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    std::string err;
    EXPECT_FALSE(d.ui.openDocument(dir.filePath("none.docx").toStdString(), &err));
    EXPECT_NE(err.find("找不到文件"), std::string::npos);
    QString opened;
    d.ui.documentOpener = [&](const QString& p) {
        opened = p;
        return false;  // a desktop without a program for it
    };
    EXPECT_FALSE(d.ui.openDocument(file.toStdString(), &err));
    EXPECT_EQ(opened, file);
    EXPECT_NE(err.find("没有能打开"), std::string::npos);
}

TEST(DialogKeysGui, EscOnTheProgressPopupPressesItsHiddenAbortButton)
{
    Dialogs d;
    w_cancel_button* popup = nullptr;
    gui::WindowView* v = test::openShown(d.ui, d.app, &popup);
    ASSERT_NE(v, nullptr);
    d.app.ib_cancelbut_open = true;
    QTest::keyClick(v, Qt::Key_Escape);
    EXPECT_FALSE(d.app.ib_cancelbut_open);
    EXPECT_TRUE(popup->isOpen());  // the abort only clears the flag
    d.app.ib_cancelbut_open = true;
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_FALSE(d.app.ib_cancelbut_open);
}

namespace {

// What xprop prints for one property of the window.
QString xprop(QWidget& w, const char* property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w.winId()), QString::fromLatin1(property)});
    xprop.waitForFinished(5000);
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

// The title the window manager shows for the window: its _NET_WM_NAME.
std::string titleOnScreen(QWidget& w)
{
    const QString out = xprop(w, "_NET_WM_NAME");
    const auto quote = out.indexOf('"');
    return quote < 0 ? std::string() : out.mid(quote + 1, out.lastIndexOf('"') - quote - 1).toStdString();
}

} // namespace

// The progress popup cannot be resized: the window manager offers neither
// resizing nor maximising it; the title bar still moves it.
TEST(DialogKeysGui, TheProgressPopupCanBeNeitherResizedNorMaximised)
{
    Dialogs d;
    ASSERT_TRUE(test::x::onX());
    gui::WindowView* v = test::openShown<w_cancel_button>(d.ui, d.app);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(test::x::waitActive(v));
    const QString hints = xprop(*v, "WM_NORMAL_HINTS");
    const QString size = QStringLiteral("%1 by %2").arg(v->width()).arg(v->height());
    EXPECT_TRUE(hints.contains(QStringLiteral("minimum size: ") + size)) << hints.toStdString();
    EXPECT_TRUE(hints.contains(QStringLiteral("maximum size: ") + size)) << hints.toStdString();
    QString actions;
    EXPECT_TRUE(test::x::waitFor([&] {
        actions = xprop(*v, "_NET_WM_ALLOWED_ACTIONS");
        return actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE")) && !actions.contains(QStringLiteral("MAXIMIZE"));
    })) << actions.toStdString();
    EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE"))) << actions.toStdString();
    test::saveScreen(*v, "progress_popup");
}

// The plan choice by keys: its current row is marked, the arrows move it,
// Enter and 确定 take it; no program name for a title, no empty heading row.
TEST(DialogKeysGui, ThePlanChoiceTakesTheCurrentRowByEnterAndOK)
{
    test::DemoProgram d;
    ASSERT_TRUE(test::x::onX());
    struct Case {
        const char* what;
        std::vector<test::x::Key> keys;
        const char* button;  // clicked after the keys, or none
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"Enter at once", {{Qt::Key_Return}}, nullptr, "部门重点研发计划/001"},
        {"Down, Enter", {{Qt::Key_Down}, {Qt::Key_Return}}, nullptr, "部门软科学研究计划/002"},
        {"确定 without a click", {}, "cb_1", "部门重点研发计划/001"},
        {"Esc", {{Qt::Key_Escape}}, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool shown = false;
        d.ui.windowShown = [&](Window& w, gui::WindowView& v) {
            if (w.className() != "w_dfjhxx_choice") return;
            shown = true;
            ASSERT_TRUE(test::x::waitActive(&v));
            // A blank title: not the program's name, which the platform puts in an empty one.
            EXPECT_EQ(QString::fromStdString(titleOnScreen(v)).trimmed().toStdString(), "");
            QTableView* list = tableOf(v, "dw_1");
            EXPECT_FALSE(list->horizontalHeader()->isVisible());
            EXPECT_TRUE(static_cast<w_dfjhxx_choice&>(w).dw_1.isSelected(1));
            test::x::click(list->viewport(), QPoint(list->viewport()->width() / 2, list->viewport()->height() - 4));
            for (const auto& k : c.keys) test::x::key(k.key, k.mods);
            if (c.button) test::x::click(v.widgetOf(c.button));
            EXPECT_TRUE(test::x::waitFor([&] { return !w.isOpen(); }, 3000));
            if (w.isOpen()) d.app->close(w);
        };
        d.ui.act([&] { d.app->openWithParm<w_dfjhxx_choice>(std::string("02")); });
        EXPECT_TRUE(shown);
        EXPECT_EQ(d.app->message.StringParm, c.answer);
    }
}

// The audit-result viewer closes on Esc and on Enter.
TEST(DialogKeysGui, TheAuditResultViewerClosesOnEscAndEnter)
{
    test::DemoProgram d;
    ASSERT_TRUE(test::x::onX());
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("tjbbshjg.txt"));
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("line 1\r\nline 2\r\n");
    f.close();
    for (int k : {Qt::Key_Escape, Qt::Key_Return}) {
        bool closed = false;
        d.ui.windowShown = [&](Window& w, gui::WindowView& v) {
            if (w.className() != "w_show_shjg") return;
            ASSERT_TRUE(test::x::waitActive(&v));
            test::x::key(k);
            closed = test::x::waitFor([&] { return !w.isOpen(); }, 3000);
            if (w.isOpen()) d.app->close(w);
        };
        d.ui.act([&] { d.app->openWithParm<w_show_shjg>(report.toStdString()); });
        EXPECT_TRUE(closed) << k;
    }
}

namespace {

// A response window walked by keys: Shift+Tab from its first field, Tab
// back, its text replaced by typing, then Enter or Esc.
struct KeyWalk {
    const char* dialog;
    std::function<void(Application&)> open;
    const char* field;
    const char* before;        // the control Shift+Tab reaches from the field
    QString typed;             // typed into the field, over its text
    int choose;                // a key pressed after typing (a drop-down's choice), or 0
    std::string onEnter;       // the answer the opener reads; "" when Enter leaves the window open
    std::string onEsc;
    std::vector<std::string> said = {};  // the messages Enter brings
};

template <class W>
void openDialog(Application& a)
{
    a.open<W>();
}

std::string answerOf(const Application& app)
{
    if (!app.message.StringParm.empty()) return app.message.StringParm;
    return "#" + std::to_string(static_cast<long>(app.message.DoubleParm));
}

} // namespace

// Every small response window by keys only: Enter in its field presses its
// default button (确定, 找下一个) unless the field refuses what was typed,
// Esc its cancel button, and Shift+Tab and Tab walk its controls in their order.
TEST(DialogKeysGui, EnterInTheFieldPressesTheDefaultButtonAndEscCancelsInEveryResponseWindow)
{
    test::Program p;
    ASSERT_TRUE(test::x::onX());
    std::vector<std::string> said;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        said.push_back(m.title + ": " + m.text);
        return 1;
    };
    // Every record has a local number of its own.
    ASSERT_EQ(p.app->sqlca->execute("UPDATE tovu SET item_120 = 'L' || item_4 || item_dqdm"), 0);
    ASSERT_EQ(p.app->sqlca->commit(), 0);
    bool walked = false;
    p.onShown["w_mepa"] = [&](Window& main, gui::WindowView&) {
        walked = true;
        auto& m = static_cast<w_mepa&>(main);
        const std::string year = m.sle_year.text();
        // The local number of the list's second row, which the find dialog finds.
        ASSERT_GE(m.dw_mepa.rowCount(), 2);
        const QString local = QString::fromStdString(m.dw_mepa.store().getItem(2, "item_120").str());
        const long first = 2;
        w_sjdr_copy* imports = nullptr;
        p.ui.act([&] { imports = p.app->open<w_sjdr_copy>(); });
        ASSERT_NE(imports, nullptr);
        ASSERT_GE(imports->dw_1.getRow(), 1);
        const std::string importYear = imports->dw_1.store().getItem(imports->dw_1.getRow(), "item_4").str().substr(0, 4);
        const std::string range = "系统信息: 年份输入必须在1980～2050之间!";
        const std::vector<KeyWalk> walks = {
            {"w_lr_year_lb", openDialog<w_lr_year_lb>, "sle_year", "ddlb_zblb", "2021", 0, "1%2021", "***"},
            {"w_lr_year_lb", openDialog<w_lr_year_lb>, "sle_year", "ddlb_zblb", "1979", 0, "", "***", {range}},
            {"w_lr_year", openDialog<w_lr_year>, "sle_year", "cb_exit", "2021", 0, "2021", year},
            {"w_lr_year", openDialog<w_lr_year>, "sle_year", "cb_exit", "2051", 0, "", year, {range}},
            // Its empty year may not be left (nor walked): the range message.
            {"w_sjdr_upyear", openDialog<w_sjdr_upyear>, "sle_year", nullptr, "2022", 0, "2022", importYear},
            {"w_lr_cglb", openDialog<w_lr_cglb>, "ddlb_1", "cb_exit", "", Qt::Key_Down, "2", "1"},
            {"w_djhmax_qr", [](Application& a) { a.openWithParm<w_djhmax_qr>(str_cglbmax{7, "1"}); }, "sle_y", "cb_1",
             "12", 0, "#12", "#-1"},
            // The find dialog stays open on the row it found.
            {"w_find", openDialog<w_find>, "sle_1", "cb_2", local, 0, "", ""},
        };
        for (const KeyWalk& c : walks) {
            for (const int k : {Qt::Key_Return, Qt::Key_Escape}) {
                const bool enter = k == Qt::Key_Return;
                SCOPED_TRACE(std::string(c.dialog) + " " + c.typed.toStdString() + (enter ? " Enter" : " Esc"));
                said.clear();
                bool shown = false;
                p.onShown[c.dialog] = [&](Window& w, gui::WindowView& v) {
                    shown = true;
                    ASSERT_TRUE(test::x::waitActive(&v));
                    if (enter) test::saveScreen(v, std::string("keys_") + c.dialog);
                    Control* field = w.control(c.field);
                    ASSERT_NE(field, nullptr);
                    p.ui.act([&] { field->setFocus(); });
                    if (c.before) {
                        test::x::key(Qt::Key_Tab, Qt::ShiftModifier);
                        EXPECT_EQ(w.focused() ? w.focused()->name() : "", c.before);
                        test::x::key(Qt::Key_Tab);
                        EXPECT_EQ(w.focused(), field);
                    }
                    if (!c.typed.isEmpty()) {
                        test::x::key(Qt::Key_A, Qt::ControlModifier);
                        test::x::type(c.typed);
                    }
                    if (c.choose) test::x::key(c.choose);
                    test::x::key(k);
                    test::x::settle();
                    if (enter && c.onEnter.empty()) {
                        EXPECT_TRUE(w.isOpen());
                        EXPECT_EQ(said, c.said);
                        if (c.said.empty()) {
                            EXPECT_EQ(m.dw_mepa.getRow(), first);
                        }
                        said.clear();
                        test::x::key(Qt::Key_Escape);
                    }
                    EXPECT_TRUE(test::x::waitFor([&] { return !w.isOpen(); }, 3000));
                };
                p.ui.act([&] { c.open(*p.app); });
                EXPECT_TRUE(shown);
                if (std::string(c.dialog) != "w_find") {
                    EXPECT_EQ(answerOf(*p.app), enter && !c.onEnter.empty() ? c.onEnter : c.onEsc);
                }
                EXPECT_EQ(said, std::vector<std::string>{});
                p.onShown.erase(c.dialog);
            }
        }
        p.ui.act([&] { p.app->close(*imports); });
        p.app->close(m);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(walked);
}
