// The launcher: the first window of the program. It says which register is
// open and offers a button for each entry window the program has; a window
// class not registered has no button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

// The entry windows the launcher can open: class name and caption.
struct LauncherEntry {
    const char* className;
    const char* caption;
    bool fullRightsOnly = false;  // shown only to a clerk with full rights
};
const std::vector<LauncherEntry>& launcherEntries();

// Opened with the register's description as its parameter.
class w_launcher : public Window {
public:
    StaticText st_register{*this, "st_register"};
    std::vector<std::unique_ptr<CommandButton>> entryButtons;  // cb_<class name>, in launcherEntries() order
    CommandButton cb_quit{*this, "cb_quit", "退出"};

    explicit w_launcher(Application& app);

protected:
    void open() override;
};

} // namespace tovu
