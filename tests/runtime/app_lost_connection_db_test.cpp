// What the clerk is told when the actions of a window meet a lost server
// connection, and when it is made again.
#include <gtest/gtest.h>

#include "runtime/app/application.h"
#include "runtime/db/transaction.h"
#include "runtime/ui/scripted_ui.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "support/db_backends.h"
#include "support/ui_expect.h"

using namespace tovu;

namespace {

// A window whose actions read the register: one that says nothing when its
// read fails (and does not roll back), one that says so twice, in its own
// words and then with the database's, and one that shows what it read.
class w_reader : public Window {
public:
    CommandButton cb_quiet{*this, "cb_quiet"}, cb_twice{*this, "cb_twice"}, cb_show{*this, "cb_show"};
    w_reader(Application& a, WindowKind kind) : Window(a, "w_reader", kind)
    {
        cb_quiet.clicked = [this] { read(); };
        cb_twice.clicked = [this] {
            if (read()) return;
            messageBox("系统信息", "读取失败!", Icon::StopSign);
            if (!read()) messageBox("系统信息", "读取失败：" + app().sqlca->sqlErrText(), Icon::StopSign);
        };
        cb_show.clicked = [this] {
            messageBox("系统信息", read() ? "读出" + row_.at(0).str() : "失败：" + app().sqlca->sqlErrText());
        };
    }

private:
    bool read() { return app().sqlca->selectInto("SELECT count(*) FROM t", {}, row_) == kSqlOk; }
    std::vector<Value> row_;
};

class LostConnectionDbTest : public test::DbTest {};

// Each action that meets the loss says so once, in place of its own failure
// box, or after the action when it shows none; an action's further failure
// boxes are left out, and the action after it connects again, also when no
// rollback came between: in a main window and in a response window's loop.
// A loss met outside any action is not told.
TEST_P(LostConnectionDbTest, EachActionSaysTheLossOnceAndTheNextConnectsAgain)
{
    if (!isPg()) GTEST_SKIP() << "a server connection is PostgreSQL's";
    ASSERT_EQ(db().execute("CREATE TABLE t (n integer)"), kSqlOk) << db().sqlErrText();
    ASSERT_EQ(db().commit(), kSqlOk);
    for (const WindowKind kind : {WindowKind::Main, WindowKind::Response}) {
        SCOPED_TRACE(kind == WindowKind::Main ? "main" : "response");
        ScriptedUi ui;
        Application app(ui);
        app.sqlca = connectAgain();
        auto actions = [&](Window& win) {
            auto& w = static_cast<w_reader&>(win);
            endBackend(*app.sqlca);
            ui.expectMessage(kConnectionLost, "系统提示");
            w.cb_quiet.click();
            ui.expectMessage("读出0", "系统信息");
            w.cb_show.click();

            endBackend(*app.sqlca);
            ui.expectMessage(kConnectionLost, "系统信息");
            w.cb_twice.click();
            ui.expectMessage("读出0", "系统信息");
            w.cb_show.click();

            // Met outside any action (as by a list filled as it shows), the
            // loss failed none: the next action connects again, telling nothing.
            endBackend(*app.sqlca);
            std::vector<Value> row;
            EXPECT_EQ(app.sqlca->selectInto("SELECT 1", {}, row), kSqlError);
            ui.expectMessage("读出0", "系统信息");
            w.cb_show.click();
            EXPECT_EQ(ui.messages().size(), 5u);
            app.close(w);
        };
        // A response window's actions run in its loop, a main window's at the top.
        if (kind == WindowKind::Response) ui.onOpen("w_reader", actions);
        if (w_reader* w = app.open<w_reader>(kind); w) actions(*w);
        EXPECT_TRUE(uiDone(ui));
    }
}

TOVU_INSTANTIATE_DB_TEST(LostConnectionDbTest);

} // namespace
