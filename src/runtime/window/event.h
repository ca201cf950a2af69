// Event slots and change signals of windows and controls.
//
// An Event is the one script a window binds to an event of a control
// (`cb_save.clicked = [this] { cb_save_clicked(); };`). Scripts may return
// nothing or a number; raising an unbound event does nothing and gives 0.
// A Signal is a list of observers (the front end, tests) told of changes.
#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace tovu {

template <class... A>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Binds the script; a later binding replaces an earlier one.
    template <class F>
    Event& operator=(F f)
    {
        if constexpr (std::is_same_v<std::decay_t<F>, std::nullptr_t>) {
            fn_ = nullptr;
        } else if constexpr (std::is_void_v<std::invoke_result_t<F&, A...>>) {
            fn_ = [f = std::move(f)](A... a) mutable -> long { f(a...); return 0; };
        } else {
            fn_ = [f = std::move(f)](A... a) mutable -> long { return static_cast<long>(f(a...)); };
        }
        return *this;
    }

    // Runs the script now; 0 when none is bound.
    long operator()(A... a) const { return fn_ ? fn_(a...) : 0; }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    // The bound script (never empty), for a later binding that runs it first.
    std::function<long(A...)> script() const
    {
        if (fn_) return fn_;
        return [](A...) -> long { return 0; };
    }

private:
    std::function<long(A...)> fn_;
};

template <class... A>
class Signal {
public:
    using Slot = std::function<void(A...)>;

    // Adds an observer; the id removes it again.
    int subscribe(Slot s)
    {
        slots_.emplace_back(++last_, std::move(s));
        return last_;
    }
    void unsubscribe(int id)
    {
        std::erase_if(slots_, [id](const auto& p) { return p.first == id; });
    }
    // Tells every observer; an observer may unsubscribe while it is told.
    void emit(A... a) const
    {
        auto copy = slots_;
        for (auto& [id, s] : copy) s(a...);
    }
    bool empty() const { return slots_.empty(); }

private:
    std::vector<std::pair<int, Slot>> slots_;
    int last_ = 0;
};

} // namespace tovu
