// What windows and controls share: user events by name, raised now
// (trigger_event) or after the current script (post_event).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>

namespace tovu {

class Window;

class EventTarget {
public:
    virtual ~EventTarget() = default;

    // Runs the named event now and returns its result; -1 when the target
    // has no event of that name.
    long trigger_event(const std::string& name);
    // Queues the named event to run after the current script has ended
    // (see Application::post for when exactly).
    void post_event(const std::string& name);
    bool hasEvent(const std::string& name) const { return events_.count(name) != 0; }

    // Declares an event by name (standard events are declared by the
    // controls themselves; windows declare their user events `ue_…`).
    template <class F>
    void defineEvent(const std::string& name, F f)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>)
            events_[name] = [f = std::move(f)]() mutable -> long { f(); return 0; };
        else
            events_[name] = [f = std::move(f)]() mutable -> long { return static_cast<long>(f()); };
    }

protected:
    // The window that owns the target, and the target's name within it
    // ("" for the window itself): how a posted event finds it again.
    virtual Window& ownerWindow() = 0;
    virtual std::string targetName() const = 0;

private:
    std::map<std::string, std::function<long()>> events_;
};

} // namespace tovu
