/*
 * Small helpers for the record dialogs: finding an opener window and its texts, checking and
 * offering data years, mapping category names to codes, and running the help and numbering
 * windows. The last two exchange data with the window they open through fields of Application,
 * which are cleared beforehand so that nothing from an earlier call is read.
 */
#include "records/list_tools.h"

#include "records/w_jsxh_prompt.h"
#include "runtime/files/path.h"
#include "runtime/files/profile.h"
#include "runtime/window/control.h"

namespace tovu::records {

Window* requireOpener(Window& dialog, const std::string& className)
{
    Window* w = dialog.app().findWindow(className);
    if (!w) dialog.messageBox("系统提示", "窗口" + className + "未打开，无法继续！", Icon::Exclamation);
    return w;
}

std::string openerText(Window* opener, const std::string& name)
{
    Control* c = opener ? opener->control(name) : nullptr;
    return c ? c->text() : std::string();
}

bool yearInRange(const std::string& text)
{
    // Exactly four digits also keep n at 9999 or less. "1980" and "2050" pass; "1979" and "198a"
    // fail.
    if (text.size() != 4) return false;
    int n = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        n = n * 10 + (ch - '0');
    }
    return n >= 1980 && n <= 2050;
}

bool checkYear(Window& w, const std::string& text)
{
    if (yearInRange(text)) return true;
    w.messageBox("系统信息", "年份输入必须在1980～2050之间!");
    return false;
}

// The search reads column "year" but the new value goes into column 1, so these have to be the
// same column for duplicates to be caught.
void offerYear(dw::DataStore* years, const std::string& year)
{
    if (!years) return;
    if (years->find([&](const dw::RowView& r) { return r["year"].str() == year; }, 1, years->rowCount()) > 0) return;
    years->setItem(years->insertRow(0), 1, Value(year));
}

const std::vector<std::string>& categoryNames()
{
    static const std::vector<std::string> names{"应用技术", "软科学", "基础理论"};
    return names;
}

// The code is the position plus one: "软科学" at index 1 gives "2". Reordering the names would change
// the codes.
std::string categoryCode(const std::string& name)
{
    const auto& names = categoryNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return std::to_string(i + 1);
    return "";
}

void openHelp(Application& app, const std::string& key)
{
    app.v_help.clear();
    if (app.f_open_title) app.f_open_title(app, key);
    if (app.hasWindowClass("w_help")) app.openByNameWithParm("w_help", app.v_help);
}

std::string autoRunSettingsFile(const Application& app)
{
    return app.resolve(files::appPath(app.gs_apppath, "tovu10.INI")).string();
}

bool runNumberingCleanUp(Application& app, bool automatic)
{
    if (automatic) files::setProfileString(autoRunSettingsFile(app), "sjdr", "lauto", "1");
    // Without this, an answer left by an earlier window could pass for a rebuild when the prompt
    // sets none.
    app.message.clear();
    app.open<w_jsxh_prompt>();
    return app.message.StringParm == w_jsxh_prompt::kRebuilt;
}

} // namespace tovu::records
