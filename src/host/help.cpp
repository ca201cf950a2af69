/*
 * Looks up a help text by scanning the help file from its start on each call, so nothing is
 * cached. A missing file, an unknown key and an empty text all come back as "". That travels
 * through app.v_help to w_help, which shows a fixed sentence in its place.
 */
#include "host/help.h"

#include <fstream>

#include "shared/install.h"

namespace tovu {

std::string defaultHelpFile() { return defaultDataDir() + "/help/help.txt"; }

std::string helpText(const std::string& helpFile, const std::string& key)
{
    std::ifstream in(helpFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        // The key must fill the whole part before the first '=': "ab" does not match "abc=x",
        // while "ab=x=y" yields "x=y". The first matching line wins.
        if (eq != std::string::npos && line.compare(0, eq, key) == 0 && eq == key.size()) return line.substr(eq + 1);
    }
    return "";
}

int f_open_title(Application& app, const std::string& key)
{
    app.v_help = helpText(defaultHelpFile(), key);
    return app.v_help.empty() ? -1 : 1;
}

w_help::w_help(Application& app) : Window(app, "w_help", WindowKind::Response)
{
    setTitle("帮助");
    mle_help.setDisplayOnly(true);
    cb_close.setCancel(true);  // Esc closes the help as 关闭 does
    cb_close.clicked = [this] { this->app().close(*this); };
    setLayout(column({"mle_help", "cb_close"}));
}

void w_help::open()
{
    const std::string& text = app().message.StringParm;
    mle_help.setText(text.empty() ? "这里没有这一项的帮助。" : text);
}

void showHelp(Application& app, const std::string& key)
{
    app.v_help = "";
    f_open_title(app, key);
    app.openWithParm<w_help>(app.v_help);
}

} // namespace tovu
