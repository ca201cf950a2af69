#include "runtime/app/application.h"

#include <malloc.h>

#include <stdexcept>
#include <system_error>

#include "runtime/db/transaction.h"
#include "runtime/window/control.h"
#include "runtime/window/window.h"

namespace tovu {

namespace {

// Counts the scripts running, so that the posted events wait for the one
// that an event loop started; restored even when a script throws.
struct ScriptDepth {
    int& depth;
    explicit ScriptDepth(int& d) : depth(d) { ++depth; }
    ~ScriptDepth() { --depth; }
};

} // namespace

Application::Application(Ui& ui) : ui_(&ui)
{
    // A list's values are small blocks of their own. Kept in glibc's fast
    // bins when freed, a long list let go of leaves millions of them, which
    // the next large allocation then gathers in one pass of a second or
    // more, wherever it falls (a cursor loaded, a file read): freed blocks
    // are merged as they are freed instead.
    static const bool fastBinsOff = mallopt(M_MXFAST, 0) == 1;
    (void)fastBinsOff;
    std::error_code ec;
    folder_ = std::filesystem::current_path(ec);
}

Application::~Application()
{
    // Windows still open go without their close events; their controls must
    // not reach back into a half-destroyed drag state.
    dragged_ = dragTarget_ = nullptr;
    // The front end lets go of each before it goes, so that nothing on
    // screen is left holding a window that no longer exists.
    if (ui_) {
        for (const auto& w : windows_) ui_->windowClosed(*w);
        for (const auto& w : windows_) ui_->windowDestroyed(*w);
        for (const auto& w : closed_) ui_->windowDestroyed(*w);
    }
    windows_.clear();
    closed_.clear();
}

bool Application::changeFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    auto p = resolve(folder);
    if (!std::filesystem::is_directory(p, ec)) return false;
    auto canon = std::filesystem::weakly_canonical(p, ec);
    folder_ = ec ? p : canon;
    return true;
}

std::filesystem::path Application::resolve(const std::filesystem::path& name) const
{
    if (name.is_absolute()) return name;
    return folder_ / name;
}

void Application::registerWindowClass(const std::string& className, WindowFactory make)
{
    factories_[className] = std::move(make);
}

std::vector<std::string> Application::windowClassNames() const
{
    std::vector<std::string> out;
    for (const auto& [name, make] : factories_) out.push_back(name);
    return out;
}

std::unique_ptr<Window> Application::makeWindow(const std::string& className)
{
    auto it = factories_.find(className);
    if (it == factories_.end()) return nullptr;
    auto w = it->second(*this);
    if (!w || w->className() != className)
        throw std::logic_error("window class " + className + " is registered with a factory of another class");
    return w;
}

Window* Application::openByName(const std::string& className)
{
    auto w = makeWindow(className);
    return w ? openWindow(std::move(w)) : nullptr;
}

Window* Application::openWindow(std::unique_ptr<Window> owned)
{
    if (Window* already = findWindow(owned->className())) {
        ui_->windowReopened(*already);
        return already;
    }
    Window* result = nullptr;
    dispatch([&] {
        Window& w = *owned;
        windows_.push_back(std::move(owned));
        w.opened_ = ++opens_;
        w.open_ = true;
        w.open();
        if (!w.isOpen()) return;
        // Where its open put the focus nowhere, it starts on the first
        // control of the tab order.
        if (!w.focused()) w.focusFirst();
        if (!w.isOpen()) return;
        ui_->windowOpened(w);
        if (w.kind() != WindowKind::Response) {
            result = &w;
            return;
        }
        // The response window's own loop: the waiting posted events first,
        // then the person, until it closes.
        loops_.push_back(Loop{depth_, w.id(), w.opened_});
        struct PopLoop {
            std::vector<Loop>& loops;
            ~PopLoop() { loops.pop_back(); }
        } pop{loops_};
        try {
            runPosted();
            if (w.isOpen()) ui_->runModal(w);
        } catch (...) {
            // The loop was left by a failure (a test's script): the window
            // goes without its events, so the application stays usable.
            if (w.isOpen()) discard(w);
            throw;
        }
    });
    return result;
}

int Application::close(Window& w)
{
    return closeWindow(w, nullptr);
}

int Application::closeWindow(Window& w, const Message* returned)
{
    if (!w.isOpen() || w.closing_) return -1;
    int result = -1;
    dispatch([&] {
        w.closing_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{w.closing_};
        if (w.closequery() == 1) return;
        w.close();
        if (returned)
            message = *returned;
        else if (w.kind() == WindowKind::Response)
            message.clear();
        discard(w);
        ui_->windowClosed(w);
        result = 1;
    });
    return result;
}

void Application::discard(Window& w)
{
    w.open_ = false;
    for (Control* c : w.controls()) forget(*c);
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (it->get() == &w) {
            closed_.push_back(std::move(*it));
            windows_.erase(it);
            break;
        }
    }
}

Window* Application::findWindow(const std::string& className) const
{
    for (const auto& w : windows_)
        if (w->className() == className) return w.get();
    return nullptr;
}

std::vector<Window*> Application::openWindows() const
{
    std::vector<Window*> out;
    for (const auto& w : windows_) out.push_back(w.get());
    return out;
}

Window* Application::openWindowById(long id) const
{
    for (const auto& w : windows_)
        if (w->id() == id) return w.get();
    return nullptr;
}

void Application::dispatch(const std::function<void()>& action)
{
    // An action begins: a connection lost outside any (by a list filled as
    // it shows) may be made again by its first statement, and as no action
    // failed for that loss, the clerk is not told of it.
    if (sqlca && depth_ == loopBase()) {
        sqlca->takeConnectionLoss();
        sqlca->reconnectWhenLost();
    }
    {
        ScriptDepth d(depth_);
        action();
    }
    afterScript();
}

bool Application::loopRunning() const
{
    return loops_.empty() || openWindowById(loops_.back().window) != nullptr;
}

void Application::afterScript()
{
    if (depth_ != loopBase()) return;
    if (!loopRunning()) {
        destroyClosed();
        return;
    }
    runPosted();
    // A statement of the action waited in vain for another clerk's lock and
    // the window did not say so: the clerk learns why it failed.
    if (sqlca && sqlca->takeLockFailure()) ui_->messageBox("系统提示", kRegisterBusy, Icon::Exclamation, Buttons::OK, 1);
    // Likewise a lost connection. The action has ended (within it a script
    // might go on with the lost transaction), so the next statement may make
    // the connection again.
    if (sqlca && sqlca->takeConnectionLoss() && tellConnectionLoss())
        ui_->messageBox("系统提示", sqlca->lostText(), Icon::Exclamation, Buttons::OK, 1);
    lossTold_ = 0;
    if (sqlca) sqlca->reconnectWhenLost();
    if (pointerSet_) {
        pointerSet_ = false;
        ui_->setPointer(Pointer::Arrow);
    }
    destroyClosed();
}

void Application::destroyClosed()
{
    // Every script of this loop has ended. Below it wait only the scripts
    // that opened its response window, begun before any window opened after
    // that one: those windows may go (at the top level, all).
    const long since = loops_.empty() ? 0 : loops_.back().opened;
    std::vector<std::unique_ptr<Window>> going;
    for (auto it = closed_.begin(); it != closed_.end();) {
        if ((*it)->opened_ > since) {
            going.push_back(std::move(*it));
            it = closed_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& w : going) {
        if (ui_) ui_->windowDestroyed(*w);
        w.reset();
    }
}

bool Application::tellConnectionLoss()
{
    if (!sqlca || lossTold_ == sqlca->lossCount()) return false;
    lossTold_ = sqlca->lossCount();
    return true;
}

void Application::yield()
{
    runPosted();
    ui_->yield();
    runPosted();
}

void Application::runPosted()
{
    const int base = depth_;
    while (!posted_.empty() && depth_ == base && loopRunning()) {
        Posted p = std::move(posted_.front());
        posted_.pop_front();
        Window* w = openWindowById(p.window);
        if (!w) continue;
        ScriptDepth d(depth_);
        if (p.script) {
            p.script();
        } else if (p.target.empty()) {
            w->trigger_event(p.event);
        } else if (Control* c = w->control(p.target)) {
            c->trigger_event(p.event);
        }
    }
}

void Application::post(Window& w, const std::string& target, const std::string& event)
{
    posted_.push_back(Posted{w.id(), target, event, nullptr});
}

void Application::post(Window& w, std::function<void()> script)
{
    posted_.push_back(Posted{w.id(), "", "", std::move(script)});
}

bool Application::keyDown(Key k) const
{
    switch (k) {
    case Key::Shift: return (mods_ & ShiftModifier) != 0;
    case Key::Control: return (mods_ & ControlModifier) != 0;
    case Key::Alt: return (mods_ & AltModifier) != 0;
    case Key::None: return false;
    default: return lastKey_ == k;
    }
}

void Application::noteInput(Modifiers mods, Key key)
{
    mods_ = mods;
    lastKey_ = key;
    messagesAtInput_ = messagesShown_;
}

void Application::setPointer(Pointer p)
{
    ui_->setPointer(p);
    pointerSet_ = p != Pointer::Arrow;
}

void Application::beginDrag(Control& source)
{
    dragged_ = &source;
    dragTarget_ = nullptr;
}

void Application::endDrag()
{
    dragged_ = nullptr;
    dragTarget_ = nullptr;
}

void Application::dragOver(Control* target, Modifiers mods)
{
    dispatch([&] {
        noteInput(mods);
        if (!dragged_ || target == dragTarget_) return;
        Control& source = *dragged_;
        if (Control* left = dragTarget_) {
            dragTarget_ = nullptr;
            left->dragleave(source);
        }
        dragTarget_ = target;
        if (target) target->dragenter(source);
    });
}

void Application::drop(Modifiers mods)
{
    dispatch([&] {
        noteInput(mods);
        if (!dragged_) return;
        Control& source = *dragged_;
        if (Control* target = dragTarget_) target->dragdrop(source);
        endDrag();
    });
}

void Application::dropOn(Control& target, Modifiers mods)
{
    dragOver(&target, mods);
    drop(mods);
}

void Application::forget(Control& c)
{
    if (dragged_ == &c) endDrag();
    if (dragTarget_ == &c) dragTarget_ = nullptr;
}

} // namespace tovu
