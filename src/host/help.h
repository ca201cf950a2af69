// Help: a help button calls f_open_title with its help key, which leaves
// the key's help text in v_help, and then opens w_help with v_help.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

// The help file of the data folder ("key=text" lines, '#' comments).
std::string defaultHelpFile();
// Reads the help text of a key from a help file; "" when the file or the key is missing.
std::string helpText(const std::string& helpFile, const std::string& key);

// Leaves the help text of `key` in app.v_help. Returns 1, or -1 when the key
// has no help text (v_help is then "").
int f_open_title(Application& app, const std::string& key);

// Shows the help text it is opened with (the StringParm).
class w_help : public Window {
public:
    MultiLineEdit mle_help{*this, "mle_help"};
    CommandButton cb_close{*this, "cb_close", "关闭"};

    explicit w_help(Application& app);

protected:
    void open() override;
};

// What a help button does: f_open_title(key), then w_help with v_help.
void showHelp(Application& app, const std::string& key);

} // namespace tovu
