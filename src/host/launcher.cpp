/*
 * Builds the start menu from a fixed table, one button for each row whose class is registered and
 * whose rights the user type meets. The choice is made once, in the constructor, so registration
 * and gs_usertype must be in place before w_launcher is created.
 */
#include "host/launcher.h"

#include "runtime/app/application.h"

namespace tovu {

const std::vector<LauncherEntry>& launcherEntries()
{
    static const std::vector<LauncherEntry> entries = {
        {"w_mepa", "成果登记"},
        {"w_query", "成果查询"},
        {"w_query_copy", "成果查询（早期）"},
        {"w_queryold", "成果查询（旧版）"},
        {"w_tjbb", "统计报表"},
        {"w_tjbb_c", "统计报表（早期）"},
        {"w_sjzl", "数据整理"},
        {"w_sjdr_copy", "数据导入"},
        {"w_unit", "工作单位", true},
        {"w_unit_old", "工作单位（早期）", true},
        {"w_unit_copy", "工作单位（旧版）", true},
    };
    return entries;
}

w_launcher::w_launcher(Application& app) : Window(app, "w_launcher", WindowKind::Main)
{
    setTitle("科技成果登记");
    std::vector<LayoutNode> buttons;
    for (const auto& e : launcherEntries()) {
        if (!app.hasWindowClass(e.className)) continue;
        if (e.fullRightsOnly && app.gs_usertype.str() != "1") continue;
        const std::string name = std::string("cb_") + e.className;
        auto b = std::make_unique<CommandButton>(*this, name, e.caption);
        const std::string cls = e.className;
        // The click comes after the loop has ended, so the handler holds its own copy of the class
        // name.
        b->clicked = [this, cls] { this->app().openByName(cls); };
        entryButtons.push_back(std::move(b));
        // The layout finds the button by this name, which must equal the one the button was
        // created with.
        buttons.push_back(name);
    }
    cb_quit.clicked = [this] { this->app().close(*this); };
    std::vector<LayoutNode> rows{"st_register"};
    // Without entry buttons the inner column is left out, leaving the register line and cb_quit.
    if (!buttons.empty()) rows.push_back(column(std::move(buttons)));
    rows.push_back("cb_quit");
    setLayout(column(std::move(rows)));
}

void w_launcher::open()
{
    st_register.setText("登记库：" + app().message.StringParm);
    // Enter or Space on the first sight opens the first entry window, never 退出.
    if (!entryButtons.empty()) entryButtons.front()->setFocus();
}

} // namespace tovu
