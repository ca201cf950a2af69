// Windows opened from another window give back everything they held when
// they close: on the X server, every window the main window's section
// buttons open, for every category, and every window the buttons and lists
// of each window of the launcher open, is opened and closed by the clerk's
// own clicks again and again, and after each close the program's widgets,
// its live QObjects, its Qt windows, its native X windows, its open files
// and its database statements running are as many as before it opened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QTextDocument>
#include <QDialog>
#include <QGesture>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QPointer>

#include <xcb/xcb.h>

#include <filesystem>
#include <mutex>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui/window_view.h"
#include "host/launcher.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "records/w_mepa.h"
#include "runtime/window/controls.h"

// Qt's hooks for tools that follow its objects: a function called as each
// QObject is made and as each goes.
extern Q_CORE_EXPORT quintptr qtHookData[];

using namespace tovu;
using test::Program;
namespace x = test::x;

namespace {

// --- what the program holds ---------------------------------------------------

enum HookIndex { AddQObject = 3, RemoveQObject = 4 };
// Qt's own threads (a thread pool's) make objects too; and Qt's own
// objects go after the program's statics: the set outlives them all.
std::mutex& liveLock = *new std::mutex;
std::set<QObject*>& live = *new std::set<QObject*>;
quintptr chainedAdd = 0, chainedRemove = 0;

void objectMade(QObject* o)
{
    {
        std::lock_guard<std::mutex> hold(liveLock);
        live.insert(o);
    }
    if (chainedAdd) reinterpret_cast<void (*)(QObject*)>(chainedAdd)(o);
}

void objectGone(QObject* o)
{
    {
        std::lock_guard<std::mutex> hold(liveLock);
        live.erase(o);
    }
    if (chainedRemove) reinterpret_cast<void (*)(QObject*)>(chainedRemove)(o);
}

// Counts the QObjects made from now on, less those gone.
void countObjects()
{
    static const bool installed = [] {
        chainedAdd = qtHookData[AddQObject];
        chainedRemove = qtHookData[RemoveQObject];
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&objectMade);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&objectGone);
        return true;
    }();
    (void)installed;
}

// The X windows this program's connection has made, mapped or not, found
// under the root wherever the window manager has put them.
int nativeWindows()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return -1;
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const std::uint32_t base = setup->resource_id_base, mask = setup->resource_id_mask;
    int ours = 0;
    std::vector<xcb_window_t> todo{xcb_setup_roots_iterator(setup).data->root};
    while (!todo.empty()) {
        const xcb_window_t w = todo.back();
        todo.pop_back();
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree) continue;
        const xcb_window_t* kids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if ((kids[i] & ~mask) == base) ++ours;
            todo.push_back(kids[i]);
        }
        std::free(tree);
    }
    return ours;
}

// The files, sockets and pipes the program holds open. The event
// notifiers of Qt's worker threads (anonymous inodes) come and go with them.
int openFiles()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    int n = 0;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code gone;
        const std::string target = fs::read_symlink(it->path(), gone).string();
        if (!gone && target.rfind("anon_inode:", 0) != 0) ++n;
    }
    return n;
}

struct Census {
    int topLevels = 0;
    int widgets = 0;
    long objects = 0;
    int qtWindows = 0;
    int xWindows = 0;
    int files = 0;
    int statements = 0;
    std::set<QObject*> alive;  // not compared: names what differs
    bool operator==(const Census& o) const
    {
        return topLevels == o.topLevels && widgets == o.widgets && objects == o.objects && qtWindows == o.qtWindows &&
               xWindows == o.xWindows && files == o.files && statements == o.statements;
    }
};

// The QObjects of the program's own thread. Qt's worker threads (a thread
// pool's, kept a while after their work) come and go on their own, and so
// do the gestures Qt keeps for a widget's events (those of a widget gone
// are deleted at the next event Qt looks at for gestures) and the X
// selection: the clipboard made at its first use, holding the text last
// selected (mime data with a text document of no widget) until the next.
std::set<QObject*> liveObjects()
{
    std::lock_guard<std::mutex> hold(liveLock);
    std::set<QObject*> mine;
    std::size_t held = 0;  // mime data, each of which may hold a text document
    std::vector<QObject*> loose;
    for (QObject* o : live) {
        if (o->thread() != qApp->thread() || qobject_cast<QThread*>(o) || qobject_cast<QGesture*>(o)) continue;
        if (qobject_cast<QClipboard*>(o)) continue;
        if (qobject_cast<QMimeData*>(o)) {
            ++held;
            continue;
        }
        if (qobject_cast<QTextDocument*>(o) && !o->parent()) loose.push_back(o);
        else mine.insert(o);
    }
    // Text documents of no widget beyond those the mime data hold count.
    for (std::size_t i = held; i < loose.size(); ++i) mine.insert(loose[i]);
    return mine;
}

// The program's connection to the register, whose running statements count.
const tovu::Transaction* programDb = nullptr;

Census census()
{
    std::set<QObject*> objects = liveObjects();
    const long n = static_cast<long>(objects.size());
    return {static_cast<int>(QApplication::topLevelWidgets().size()),
            static_cast<int>(QApplication::allWidgets().size()),
            n,
            static_cast<int>(QGuiApplication::allWindows().size()),
            nativeWindows(),
            openFiles(),
            programDb ? programDb->statementsRunning() : 0,
            std::move(objects)};
}

// The classes of the objects alive in `now` that were not in `before`.
std::string newcomers(const Census& before, const Census& now)
{
    std::map<std::string, int> kinds;
    for (QObject* o : now.alive)
        if (!before.alive.count(o)) {
            std::string name = o->metaObject()->className();
            if (!o->objectName().isEmpty()) name += " " + o->objectName().toStdString();
            if (o->parent()) name += std::string(" in ") + o->parent()->metaObject()->className();
            ++kinds[name];
        }
    std::string out;
    int listed = 0;
    for (const auto& [name, n] : kinds) {
        if (++listed > 25) return out + " …";
        out += " " + std::to_string(n) + "× " + name + ";";
    }
    return out;
}

std::string describe(const Census& c)
{
    std::ostringstream s;
    s << c.topLevels << " top-level widgets, " << c.widgets << " widgets, " << c.objects << " QObjects, " << c.qtWindows
      << " Qt windows, " << c.xWindows << " X windows, " << c.files << " open files, " << c.statements
      << " statements running";
    return s.str();
}

// What the program holds once what is under way has ended: the census
// after the events pending, once two in a row agree.
Census settledCensus()
{
    Census last = census();
    for (int i = 0; i < 20; ++i) {
        x::settle();
        QTest::qWait(20);
        const Census now = census();
        if (now == last) return now;
        last = now;
    }
    return last;
}

// Whether the program holds no more than at `before`, by every count.
bool noMore(const Census& now, const Census& before)
{
    return now.topLevels <= before.topLevels && now.widgets <= before.widgets && now.objects <= before.objects &&
           now.qtWindows <= before.qtWindows && now.xWindows <= before.xWindows && now.files <= before.files &&
           now.statements <= before.statements;
}

// Waits until the program holds no more than it held at `before` (a closed
// window's view goes on the event loop's next turn); whether it does.
// What went meanwhile that was there before (a cache the first round
// filled that Qt empties later) is taken off `before` for the next round.
::testing::AssertionResult backTo(Census& before)
{
    x::waitFor([&] { return noMore(census(), before); }, 3000);
    const Census now = census();
    if (noMore(now, before)) {
        before = now;
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "before: " << describe(before) << "; after the close: " << describe(now)
                                         << "; new:" << newcomers(before, now);
}

// --- the clerk --------------------------------------------------------------------

// A button's caption without its access key ("&O确定": 确定).
std::string plainCaption(const std::string& caption)
{
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && static_cast<unsigned char>(caption[i + 1]) < 0x80) {
            ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

// The button a clerk leaves a window by: its cancel button, else the one
// that says so.
QWidget* exitButton(Window& w, gui::WindowView& v)
{
    if (Control* b = w.buttonForKey(Key::Escape, nullptr))
        if (QWidget* face = v.widgetOf(b->name()); face && face->isVisible()) return face;
    for (const char* caption : {"退出", "关闭", "放弃", "取消", "返回"})
        for (Control* c : w.controls())
            if (auto* b = dynamic_cast<CommandButton*>(c); b && plainCaption(b->text()) == caption && b->visible())
                if (QWidget* face = v.widgetOf(b->name()); face && face->isVisible()) return face;
    return nullptr;
}

// Leaves every dialog of Qt's own (a file, folder or printer prompt) that
// stands open and has the keys by Esc, as a clerk does who does not want it;
// counts those it left.
class DialogLeaver {
public:
    DialogLeaver() : timer_(new QTimer)
    {
        QObject::connect(timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || d == left_ || qobject_cast<QMessageBox*>(d) || qobject_cast<gui::WindowView*>(d)) return;
            if (!d->isActiveWindow()) return;
            left_ = d;
            ++count_;
            lastClass_ = d->metaObject()->className();
            x::keyNoWait(Qt::Key_Escape);
        });
        timer_->start(50);
    }
    ~DialogLeaver() { delete timer_; }
    DialogLeaver(const DialogLeaver&) = delete;
    DialogLeaver& operator=(const DialogLeaver&) = delete;
    int count() const { return count_; }
    const std::string& lastClass() const { return lastClass_; }

private:
    QTimer* timer_;
    QPointer<QDialog> left_;
    int count_ = 0;
    std::string lastClass_;
};

// The class of every window whose view shows, also of one that closes
// itself before the clerk could act in it (a prompt that runs at once).
class ViewsShown : public QObject {
public:
    ViewsShown() { qApp->installEventFilter(this); }
    std::vector<std::string> classes;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* v = e->type() == QEvent::Show ? qobject_cast<gui::WindowView*>(o) : nullptr;
        if (v && v->runtimeWindow()) classes.push_back(v->runtimeWindow()->className());
        return false;
    }
};

// What leaves the window or changes the register beyond a demo's use: not clicked.
bool leavesOrDeletes(const std::string& caption)
{
    for (const char* c : {"退出", "关闭", "放弃", "取消", "返回", "确定", "存储", "删除", "批量删除", "增加", "新增", "成果归并"})
        if (plainCaption(caption) == c) return true;
    return false;
}

// Counts the QObjects from before the program starts.
struct ObjectCount {
    ObjectCount() { countObjects(); }
};

// The program with every window that shows, other than those the test
// works in itself, worked in as an opener (see work()) the first time its
// class shows with its title while fewer than `levels` windows are worked
// in, and else left again at once; the unsaved-data question is answered
// 否, every other message with its first button.
struct Clerk : ObjectCount, Program {
    std::vector<std::string> shown;  // the windows shown, in order
    int levels = 1;
    int level = 0;
    std::set<std::string> worked;   // by class and title: one class serves several sections
    std::map<std::string, int> checked;  // the classes opened and closed, with the closes checked
    DialogLeaver leaver;
    ViewsShown views;

    ~Clerk() { programDb = nullptr; }

    Clerk()
    {
        programDb = app->sqlca.get();
        ui.answerMessage = [](const gui::MessageRequest& m) { return m.text.find("是否存盘") != std::string::npos ? 2 : 1; };
        auto own = ui.windowShown;
        ui.windowShown = [this, own](Window& w, gui::WindowView& v) {
            shown.push_back(w.className());
            if (onShown.count(w.className())) return own(w, v);
            // A popup stands beside work in hand, which closes it.
            if (w.kind() == WindowKind::Popup) return;
            EXPECT_TRUE(x::waitActive(&v)) << w.className();
            // Worked in inside its own loop: a window that is not modal
            // shows inside the script that opened it.
            if (level < levels && v.isModal() && worked.insert(w.className() + " " + w.title()).second)
                return work(w, v);
            leave(w, v);
        };
    }

    // The classes opened and closed, each with its closes checked (×0: it
    // opens once only, a picker the first pick hides).
    std::string checkedList() const
    {
        std::string out;
        for (const auto& [cls, n] : checked) out += " " + cls + "×" + std::to_string(n);
        return out;
    }

    // Leaves the window by its exit button, else by the window manager's
    // close (a picker whose close box cancels). A window not in a loop of
    // its own is gone once the click has ended: read only while open.
    void leave(Window& w, gui::WindowView& v)
    {
        const std::string name = w.className();
        if (QWidget* exit = exitButton(w, v)) {
            x::click(exit);
        } else if (x::offersClose(&v)) {
            x::key(Qt::Key_F4, Qt::AltModifier);
            x::waitFor([&] { return !stillOpen(&w); }, 3000);
        } else {
            ADD_FAILURE() << name << " has no button to leave it by";
        }
        // A demo record that lacks a required field keeps its form open.
        if (stillOpen(&w)) app->close(w);
        EXPECT_FALSE(stillOpen(&w)) << name << " stays open";
    }

    // Runs `open` and leaves the popups it opened (a notice that stands
    // beside the work) by their exit button; the class of the first window
    // it opened, or of Qt's own dialog it opened, or empty.
    std::string openOnce(const std::function<void()>& open)
    {
        const std::size_t from = shown.size(), viewsFrom = views.classes.size();
        const int dialogs = leaver.count();
        const std::vector<Window*> before = app->openWindows();
        open();
        const std::vector<Window*> now = app->openWindows();
        for (Window* w : now) {
            const bool fresh = std::find(before.begin(), before.end(), w) == before.end();
            if (fresh && w->kind() == WindowKind::Popup && stillOpen(w))
                if (gui::WindowView* v = ui.view(*w)) leave(*w, *v);
        }
        if (shown.size() > from) return shown[from];
        if (views.classes.size() > viewsFrom) return views.classes[viewsFrom];
        return leaver.count() > dialogs ? leaver.lastClass() : std::string();
    }

    // Opens what `open` opens, closes it, ten times after a first round,
    // and checks after each close that the program holds no more than it
    // held before; false when `open` opened no window.
    bool openTenTimes(const std::string& what, const std::function<void()>& open)
    {
        // The first round may work in what opens, which opens more.
        const std::string first = openOnce(open);
        if (first.empty()) return false;
        // A class checked already (a dialog of several fields) is not again;
        // one that opened only once may open again from elsewhere.
        if (auto [it, fresh] = checked.emplace(first, 0); !fresh && it->second > 0) return true;
        Census before = settledCensus();
        for (int round = 1; round <= 10; ++round) {
            if (openOnce(open).empty()) break;  // it opens once (a picker the first pick hides)
            const ::testing::AssertionResult back = backTo(before);
            EXPECT_TRUE(back) << what << " (" << first << "), round " << round;
            if (!back) break;
            ++checked[first];
        }
        return true;
    }

    // Whether `w` is still an open window (a button of it may have closed
    // it, and a closed window is gone once the click has ended).
    bool stillOpen(const Window* w) const
    {
        const auto open = app->openWindows();
        return std::find(open.begin(), open.end(), w) != open.end();
    }

    // Works in a window as an opener: fills its lists by its 查找, then
    // opens and closes ten times what each of its buttons opens (but those
    // that leave it, answer it, save or delete), each picker button, tick
    // box and text box of its DataWindows, a double click on the first row
    // of each of its lists that answers one and a choice in each of its
    // drop-down lists; then leaves it.
    void work(Window& w, gui::WindowView& v)
    {
        ++level;
        const std::vector<Control*> controls = w.controls();
        auto button = [&](Control* ctl) -> QWidget* {
            auto* b = dynamic_cast<CommandButton*>(ctl);
            if (!b || !b->visible() || !b->enabled() || leavesOrDeletes(b->text())) return nullptr;
            QWidget* face = v.widgetOf(b->name());
            return face && face->isVisible() && face->isEnabled() ? face : nullptr;
        };
        auto click = [](QPointer<QWidget> face) {
            return [face] {
                if (face && face->isVisible() && face->isEnabled()) x::click(face);
            };
        };
        for (Control* ctl : controls)
            if (auto* b = dynamic_cast<CommandButton*>(ctl); b && plainCaption(b->text()) == "查找")
                if (QWidget* face = button(b)) x::click(face);
        for (Control* ctl : controls) {
            if (!stillOpen(&w)) break;
            if (QWidget* face = button(ctl)) openTenTimes(ctl->name() + " " + ctl->text(), click(face));
        }
        for (Control* ctl : controls) {
            if (!stillOpen(&w)) break;
            auto* dw = dynamic_cast<dw::DataWindow*>(ctl);
            auto* face = dw ? test::widgetOf<gui::DataWindowWidget>(v, dw->name().c_str()) : nullptr;
            if (!face || !face->isVisible()) continue;
            const std::string name = dw->name();
            for (QPointer<QToolButton> picker : face->findChildren<QToolButton*>())
                if (stillOpen(&w) && picker && !picker->objectName().isEmpty() && picker->isVisible() && picker->isEnabled())
                    openTenTimes(name + " " + picker->objectName().toStdString(), click(picker.data()));
            if (!stillOpen(&w)) break;
            // A tick box (a tick may ask for more: the plan, the patents) and
            // a text box (a long text has its dialog) of a form, by a click.
            if (gui::FormView* form = face->form())
                for (int col = 1; col <= dw->store().columnCount() && stillOpen(&w); ++col) {
                    QPointer<QWidget> field = form->editor(col);
                    if (!field || !field->isVisible() || !field->isEnabled()) continue;
                    const bool tick = qobject_cast<QCheckBox*>(field.data()) != nullptr;
                    auto* text = qobject_cast<QAbstractScrollArea*>(field.data());
                    if (!tick && !text) continue;
                    QPointer<QWidget> at = text ? text->viewport() : field.data();
                    const QPoint mark = tick ? QPoint(6, at->height() / 2) : QPoint(-1, -1);
                    openTenTimes(name + " " + dw->store().columnName(col), [this, at, tick, mark] {
                        const std::size_t from = shown.size();
                        if (at && at->isVisible()) x::click(at, mark);
                        // A box the click cleared asks nothing: ticked again, it does.
                        if (tick && shown.size() == from && at && at->isVisible()) x::click(at, mark);
                    });
                }
            if (!stillOpen(&w)) break;
            QTableView* table = face->table();
            if (!dw->doubleclicked || dw->rowCount() < 1 || !table || !table->isVisible()) continue;
            int col = 0;
            while (col < table->model()->columnCount() && table->isColumnHidden(col)) ++col;
            QPointer<QTableView> list(table);
            openTenTimes(name + " double click", [list, col] {
                if (list) x::doubleClick(list->viewport(), list->visualRect(list->model()->index(0, col)).center());
            });
        }
        // Each drop-down list, by the Down key to its next entry (from the
        // last, Up): a choice may ask for more (the cross-tab's values). Last,
        // as a choice may change what its lists hold.
        for (Control* ctl : controls) {
            if (!stillOpen(&w)) break;
            if (!dynamic_cast<DropDownListBox*>(ctl) || !ctl->visible() || !ctl->enabled()) continue;
            QPointer<QComboBox> box = test::widgetOf<QComboBox>(v, ctl->name().c_str());
            if (!box || !box->isVisible() || !box->isEnabled() || box->count() < 2) continue;
            openTenTimes(ctl->name() + " choice", [box] {
                if (!box || !box->isVisible() || !box->isEnabled()) return;
                box->setFocus();
                x::key(box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
            });
        }
        --level;
        if (stillOpen(&w)) leave(w, v);
    }
};
} // namespace

// Every section button of the main window, for every category: the section
// forms, the overview, the certificate and the child lists; and, the first
// time each of them opens, what its buttons and pickers open.
TEST(WindowLifecycleGui, EverySectionFormAndChildListGivesBackAllItHeldWhenItCloses)
{
    Clerk c;
    ASSERT_TRUE(x::onX());
    std::set<std::string> opened;
    int rounds = 0;
    c.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
        auto& m = static_cast<w_mepa&>(win);
        auto* category = test::widgetOf<QComboBox>(v, "ddlb_zblb");
        ASSERT_NE(category, nullptr);
        for (int k = 0; k < static_cast<int>(m.ddlb_zblb.items().size()); ++k) {
            if (category->currentIndex() != k) {
                category->setCurrentIndex(k);
                Q_EMIT category->activated(k);
                x::settle();
            }
            SCOPED_TRACE(m.ddlb_zblb.items()[static_cast<std::size_t>(k)]);
            ASSERT_GT(m.dw_mepa.rowCount(), 0);
            for (Control* choice : m.gb_1.children()) {
                auto* rb = dynamic_cast<RadioButton*>(choice);
                if (!rb || !rb->visible()) continue;
                SCOPED_TRACE(rb->text());
                QWidget* face = v.widgetOf(rb->name());
                ASSERT_NE(face, nullptr);
                // On its round mark: a radio button takes the click there and on its text.
                const QPoint mark(8, face->height() / 2);
                // The first round fills what stays for the program's life
                // (code lists, fonts); each round after it gives back all.
                c.shown.clear();
                x::click(face, mark);
                ASSERT_FALSE(c.shown.empty()) << "no window opened; the last message: "
                                              << (c.ui.messages().empty() ? "" : c.ui.messages().back().text);
                Census before = settledCensus();
                for (int round = 1; round <= 10; ++round) {
                    c.shown.clear();
                    x::click(face, mark);
                    ASSERT_FALSE(c.shown.empty()) << "no window opened in round " << round;
                    for (const auto& s : c.shown) opened.insert(s);
                    ASSERT_TRUE(backTo(before)) << c.shown.front() << ", round " << round;
                    ++rounds;
                }
            }
        }
        // The new record's category and year, asked by 增加 and left by
        // 取消 (nothing is added), and the unit picker of a record's first
        // unit, entered from its name.
        c.openTenTimes("cb_add", [&] { x::click(v.widgetOf("cb_add")); });
        auto* list = test::widgetOf<gui::DataWindowWidget>(v, "dw_mepa");
        ASSERT_NE(list, nullptr);
        QPointer<QTableView> table = list->table();
        ASSERT_NE(table, nullptr);
        const auto& ds = m.dw_mepa.store();
        const int name = ds.columnNumber("item_9") - 1, picker = ds.columnNumber("item_9a") - 1;
        c.openTenTimes("dw_mepa item_9a", [&] {
            for (int col : {name, picker})
                x::click(table->viewport(), table->visualRect(table->model()->index(0, col)).center());
        });
        x::click(v.widgetOf("cb_exit"));
        if (m.isOpen()) c.app->close(m);
    };
    ASSERT_TRUE(c.openFromLauncher("w_mepa"));
    EXPECT_GT(rounds, 0);
    for (const char* cls : {"w_single_input", "w_single_input_cgkg", "w_single_input_jdzs", "w_multi_input"})
        EXPECT_TRUE(opened.count(cls)) << cls;
    // The forms' plan choice, patents list and code picker; the main
    // window's new-record prompt and unit picker.
    for (const char* cls : {"w_dfjhxx_choice", "w_multi_input", "w_selectfl", "w_lr_year_lb", "w_selectunit"})
        EXPECT_GT(c.checked[cls], 0) << cls;
    std::string forms;
    for (const auto& o : opened) forms += " " + o;
    std::cout << "the section buttons opened" << forms << " in " << rounds << " rounds; and they opened"
              << c.checkedList() << "\n";
}

// Every window of the launcher, opened by its button and left at once,
// ten times over.
TEST(WindowLifecycleGui, EveryWindowOfTheLauncherGivesBackAllItHeldWhenItCloses)
{
    Clerk c;
    ASSERT_TRUE(x::onX());
    c.levels = 0;
    std::vector<std::string> opened;
    for (const LauncherEntry& e : launcherEntries()) {
        QPointer<QWidget> button = c.launcher->widgetOf(std::string("cb_") + e.className);
        if (!button || !button->isVisible()) continue;
        opened.push_back(e.className);
        c.openTenTimes(e.className, [button] {
            if (button && button->isVisible() && button->isEnabled()) x::click(button);
        });
    }
    EXPECT_FALSE(opened.empty());
    for (const std::string& cls : opened) EXPECT_EQ(c.checked[cls], 10) << cls;
    std::cout << "the launcher opened" << c.checkedList() << "\n";
}

namespace {

class EveryOpenerGui : public ::testing::TestWithParam<std::string> {};

// What a launcher window opens that the work in it must reach, by the
// windows it opens itself or by those they open.
const std::map<std::string, std::vector<const char*>> mustReach = {
    {"w_mepa", {"w_tovu_print", "w_tovu_printzs", "w_cgzs_print", "QPrintDialog", "w_find", "w_lr_cglb", "w_lr_year",
                "w_mepa_sort", "w_unit_2", "w_unit_detail"}},
    {"w_query", {"w_query_detail", "w_query_tj", "w_select_bl", "w_query_sjdc", "w_selitem_saveas", "w_saveas",
                 "w_sele_gbitem", "w_gen_gbtxtnew", "w_achievesum", "w_print_page", "w_selitem_sort"}},
    {"w_tjbb", {"w_tjbb_sb", "w_print_page", "w_saveas"}},
    {"w_sjzl", {"w_show_shjg"}},
    {"w_unit", {"w_unit_2", "w_unit_detail", "w_unit_detail_2", "w_unit_filltxt", "w_unitexpert", "w_selectfl"}},
};

// The windows the launcher opens, by class name.
std::vector<std::string> launcherWindows()
{
    std::vector<std::string> out;
    for (const LauncherEntry& e : launcherEntries()) out.push_back(e.className);
    return out;
}

} // namespace

// Every window the launcher opens is worked in as an opener (Clerk::work),
// and so is each window it opens, the first time it opens: what their
// buttons, pickers and lists open is opened and closed again and again.
TEST_P(EveryOpenerGui, EveryWindowItsButtonsAndListsOpenGivesBackAllItHeldWhenItCloses)
{
    const std::string opener = GetParam();
    Clerk c;
    ASSERT_TRUE(x::onX());
    // A record lacks its first unit's section, as one being entered does,
    // so that the check for missing sections has something to show.
    ASSERT_EQ(c.app->sqlca->execute("UPDATE tovu SET item_62 = NULL WHERE item_4 = (SELECT max(item_4) FROM tovu)"), 0);
    ASSERT_EQ(c.app->sqlca->commit(), 0);
    c.levels = 2;
    // A response window is worked in inside its loop; any other once its
    // opening has ended, as the clerk's clicks come then.
    Window* later = nullptr;
    c.onShown[opener] = [&](Window& w, gui::WindowView& v) {
        if (v.isModal()) c.work(w, v);
        else later = &w;
    };
    if (!c.openFromLauncher(opener.c_str())) GTEST_SKIP() << opener << " is not on the launcher";
    if (later && later->isOpen() && c.ui.view(*later)) {
        x::waitActive(c.ui.view(*later));
        c.work(*later, *c.ui.view(*later));
    }
    RecordProperty("checked", c.checkedList());
    std::cout << opener << " opened" << c.checkedList() << "\n";
    if (const auto reached = mustReach.find(opener); reached != mustReach.end()) {
        for (const char* cls : reached->second) EXPECT_GT(c.checked[cls], 0) << cls;
    }
}

INSTANTIATE_TEST_SUITE_P(Launcher, EveryOpenerGui, ::testing::ValuesIn(launcherWindows()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
