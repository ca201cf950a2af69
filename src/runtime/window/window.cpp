#include "runtime/window/window.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>

#include "runtime/app/application.h"
#include "runtime/db/transaction.h"
#include "runtime/window/controls.h"

namespace tovu {

const char* windowKindName(WindowKind k)
{
    switch (k) {
    case WindowKind::Main: return "main";
    case WindowKind::Response: return "response";
    case WindowKind::Popup: return "popup";
    case WindowKind::Child: return "child";
    }
    return "?";
}

namespace {
std::atomic<long> lastWindowId{0};
}

Window::Window(Application& app, std::string className, WindowKind kind)
    : app_(&app), className_(std::move(className)), kind_(kind), id_(++lastWindowId)
{
}

Window::~Window() = default;

void Window::setTitle(const std::string& t)
{
    if (t == title_) return;
    title_ = t;
    changed.emit(*this, Property::Title);
}

Control* Window::control(const std::string& name) const
{
    for (Control* c : controls_)
        if (c->name() == name) return c;
    return nullptr;
}

void Window::addControl(Control& c)
{
    if (control(c.name()))
        throw std::logic_error("window " + className_ + " has two controls named " + c.name());
    controls_.push_back(&c);
}

void Window::removeControl(Control& c)
{
    if (focus_ == &c) focus_ = nullptr;
    if (worked_ == &c) worked_ = nullptr;
    std::erase(controls_, &c);
}

bool Window::moveFocus(Control* to)
{
    Control* from = focus_;
    if (from == to) return true;
    focus_ = to;
    if (to && to->kind() != ControlKind::CommandButton && to->kind() != ControlKind::PictureButton) worked_ = to;
    if (from) {
        from->leavingFocus();
        if (focus_ == to && from->holdsFocus()) {
            // The refused value stays in its field, and so does the focus.
            focus_ = from;
            from->notify(Property::Focus);
            return false;
        }
        from->notify(Property::Focus);
        from->losefocus();
    }
    // losefocus may have moved the focus elsewhere; then that move stands.
    if (to && focus_ == to) {
        to->notify(Property::Focus);
        to->getfocus();
    }
    return true;
}

void Window::returnFocusFrom(Control& button)
{
    // A button still there keeps the focus its click gave it; one its work
    // disabled or hid leaves it with the window (no control), so that no
    // other button takes Enter and no drop-down the wheel.
    if (!open_ || focus_ != &button || (button.reachable() && button.acceptsFocus())) return;
    moveFocus(nullptr);
}

Control* Window::focusNext(Control& from) { return focusStep(from, true); }

Control* Window::focusPrior(Control& from) { return focusStep(from, false); }

Control* Window::focusFirst() { return controls_.empty() ? nullptr : focusStep(*controls_.back(), true); }

Control* Window::focusStep(Control& from, bool forward)
{
    auto it = std::find(controls_.begin(), controls_.end(), &from);
    if (it == controls_.end()) return nullptr;
    const std::size_t n = controls_.size();
    const std::size_t start = static_cast<std::size_t>(it - controls_.begin());
    for (std::size_t i = 1; i <= n; ++i) {
        Control* c = controls_[(forward ? start + i : start + n - i) % n];
        // An edit laid over a picker is one field with it: the keys go to the edit.
        if (Control* edit = editOver(*c)) {
            if (edit == &from) continue;
            c = edit;
        }
        // A control on a page not shown, or in a hidden or disabled group, is passed over.
        if (c->tabStop() && c->acceptsFocus() && c->reachable()) {
            if (c->setFocus() && c->hasFocus()) c->enteredByTab(forward);
            return c;
        }
    }
    return nullptr;
}

Control* Window::editOver(const Control& picker) const
{
    Control* found = nullptr;
    auto walk = [&](auto& self, const LayoutNode& n) -> void {
        if (n.kind == LayoutNode::Kind::Over && n.children.size() == 1 && n.children.front().control == picker.name())
            found = control(n.control);
        for (const auto& kid : n.children)
            if (!found) self(self, kid);
    };
    walk(walk, layout_);
    return found;
}

std::vector<std::string> Window::layoutProblems() const
{
    std::vector<std::string> problems;
    std::set<std::string> seen;
    auto walk = [&](auto& self, const LayoutNode& n) -> void {
        if (!n.control.empty()) {
            if (!control(n.control))
                problems.push_back(n.control + ": no such control");
            else if (!seen.insert(n.control).second)
                problems.push_back(n.control + ": placed more than once");
        }
        for (const auto& kid : n.children) self(self, kid);
    };
    walk(walk, layout_);
    return problems;
}

Control* Window::buttonForKey(Key key, const Control* focused) const
{
    if (key != Key::Enter && key != Key::Escape) return nullptr;
    if (key == Key::Enter && focused && focused->takesEnter()) return nullptr;
    // Enter on a button with the focus presses that button.
    if (key == Key::Enter && focused &&
        (focused->kind() == ControlKind::CommandButton || focused->kind() == ControlKind::PictureButton))
        return focused->reachable() ? const_cast<Control*>(focused) : nullptr;
    for (Control* c : controls_) {
        auto* b = dynamic_cast<CommandButton*>(c);
        if (!b || !(key == Key::Enter ? b->isDefault() : b->isCancel())) continue;
        // A hidden default or cancel button still takes its key (a progress
        // dialog's abort button is hidden); a disabled one does not.
        return b->enabled() ? b : nullptr;
    }
    return nullptr;
}

Control* Window::wayOut() const
{
    if (Control* cancel = buttonForKey(Key::Escape, nullptr)) return cancel;
    for (Control* c : controls_)
        if ((c->kind() == ControlKind::CommandButton || c->kind() == ControlKind::PictureButton) && c->text() == "退出" &&
            c->visible() && c->enabled())
            return c;
    return nullptr;
}

bool Window::closesByEscape() const { return kind_ == WindowKind::Response && closeBox_ && !wayOut(); }

void Window::setEnabled(bool on)
{
    if (on == enabled_) return;
    enabled_ = on;
    changed.emit(*this, Property::Enabled);
}

void Window::mouseMove(int x, int y, Modifiers mods)
{
    app_->dispatch([&] {
        app_->noteInput(mods);
        if (open_ && enabled_) mousemove(x, y);
    });
}

void Window::post(std::function<void()> script)
{
    app_->post(*this, std::move(script));
}

int Window::messageBox(const std::string& title, const std::string& text, Icon icon, Buttons buttons,
                       int defaultButton)
{
    // A failure told with the database's busy message needs no second telling.
    if (app_->sqlca && text.find(kRegisterBusy) != std::string::npos) app_->sqlca->takeLockFailure();
    app_->noteMessageShown();
    // The box of a failure that met a lost connection (shown while it is
    // lost, or quoting the loss) tells the loss instead, whatever its own
    // words, once: a further one is left out, also one that quotes the loss
    // told with no statement failed since.
    Transaction* t = app_->sqlca.get();
    const bool quotes = t && !t->lostText().empty() && text.find(t->lostText()) != std::string::npos;
    if (t && buttons == Buttons::OK &&
        ((t->lossPending() && (t->connectionLost() || quotes)) || (quotes && t->connectionLost()))) {
        t->takeConnectionLoss();
        if (!app_->tellConnectionLoss()) return 1;
        return app_->ui().messageBox(title, t->lostText(), Icon::Exclamation, Buttons::OK, 1);
    }
    return app_->ui().messageBox(title, text, icon, buttons, defaultButton);
}

} // namespace tovu
