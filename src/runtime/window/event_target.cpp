#include "runtime/window/event_target.h"

#include "runtime/app/application.h"
#include "runtime/window/window.h"

namespace tovu {

long EventTarget::trigger_event(const std::string& name)
{
    auto it = events_.find(name);
    if (it == events_.end()) return -1;
    auto fn = it->second;  // the event may redefine itself while it runs
    return fn();
}

void EventTarget::post_event(const std::string& name)
{
    Window& w = ownerWindow();
    w.app().post(w, targetName(), name);
}

} // namespace tovu
