// The status popup of a register upgrade on the X server: over the wait for
// another clerk who holds the register and over the upgrade's steps, with
// its text, and gone before the consent box and the end.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

#include <fstream>
#include <sstream>

#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "host/startup.h"
#include "runtime/db/script.h"
#include "shared/install.h"
#include "shared/w_prompt.h"

using namespace tovu;

TEST(UpgradePopupGui, TheUpgradeShowsItsPopupOverTheWaitAndTheSteps)
{
    test::guiApp();
    QTemporaryDir dir;
    const std::string file = dir.filePath("reg.db").toStdString();
    {
        std::ifstream in(std::string(TOVU_TEST_SOURCE_DIR) + "/fixtures/register_v1.sql");
        std::stringstream v1;
        v1 << in.rdbuf();
        auto t = Transaction::connect("sqlite:" + file);
        ASSERT_EQ(runScript(*t, v1.str()), kSqlOk) << t->sqlErrText();
        ASSERT_EQ(t->commit(), kSqlOk);
    }
    // Another clerk writes, and lets go a second after the program starts.
    auto clerk = Transaction::connect("sqlite:" + file);
    ASSERT_EQ(clerk->execute("INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_2', '1', '甲', '1')"), kSqlOk)
        << clerk->sqlErrText();
    QTimer::singleShot(1000, [&] { clerk->commit(); });

    gui::QtUi ui;
    UpgradePopup popup(ui);
    struct Seen {
        std::string text;
        bool shown;        // the popup's window stood on the screen with the text
        bool boxOverIt;    // a message box came while it stood
    };
    std::vector<Seen> seen;
    bool pictured = false;
    ui.answerMessage = [&](const gui::MessageRequest& m) {
        seen.push_back({m.title, false, popup.window() != nullptr});
        return 1;  // 确定
    };
    auto progress = [&](const std::string& text) {
        popup.show(text);
        if (text.empty()) return;
        gui::WindowView* v = popup.window() ? ui.view(*popup.window()) : nullptr;
        auto* label = v ? qobject_cast<QLabel*>(v->widgetOf("st_prompt")) : nullptr;
        const bool shown = v && v->isVisible() && label && label->text().toStdString() == text;
        if (seen.empty() || seen.back().text != text) seen.push_back({text, shown, false});
        else seen.back().shown = seen.back().shown || shown;
        if (shown && !pictured && text == kOtherUpgradeText) {
            test::saveScreen(*v, "upgrade_wait_popup");
            pictured = true;
        }
    };
    std::string err;
    StartupOptions options{"sqlite:" + file, dir.filePath("app").toStdString()};
    auto opened = openRegister(options, &err, StartupPrompts{[&](const std::string& m) {
                                                                 return ui.messageBox("升级登记库", m, Icon::Information,
                                                                                      Buttons::OKCancel, 1) == 1;
                                                             },
                                                             progress, {}});
    ASSERT_TRUE(opened) << err;
    EXPECT_EQ(opened->upgradedFrom, 1);
    EXPECT_EQ(popup.window(), nullptr);
    // The wait, the consent (with no popup over it), the copy and each step.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0].text, kOtherUpgradeText);
    EXPECT_TRUE(seen[0].shown);
    EXPECT_EQ(seen[1].text, "升级登记库");
    EXPECT_FALSE(seen[1].boxOverIt);
    EXPECT_EQ(seen[2].text.rfind("正在保存升级前的登记库文件", 0), 0u) << seen[2].text;
    for (std::size_t i = 3; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text.rfind("正在升级登记库（第 ", 0), 0u) << seen[i].text;
        EXPECT_TRUE(seen[i].shown) << seen[i].text;
    }
    EXPECT_TRUE(pictured);
    opened->sqlca->disconnect();
}
