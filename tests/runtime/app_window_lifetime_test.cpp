// When a closed window is destroyed: once the scripts of the loop it closed
// in have ended, inside a response window's loop as at the top level, and
// never while a script of its own still runs.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/ui/scripted_ui.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "support/ui_expect.h"

using namespace tovu;

namespace {

// The windows alive, by class name (a count per class).
std::map<std::string, int> alive;

// A window that counts itself alive; its button runs `onClick`, after
// which it reads its own members, as a script goes on after close().
class Counted : public Window {
public:
    CommandButton cb_1{*this, "cb_1", "确定"};
    std::string after;  // written by the click's script after onClick
    std::function<void(Counted&)> onClick;
    std::function<void(Counted&)> onOpen;

    Counted(Application& app, const char* cls, WindowKind kind) : Window(app, cls, kind)
    {
        ++alive[cls];
        cb_1.clicked = [this] {
            if (onClick) onClick(*this);
            after = cb_1.text() + className();
        };
    }
    ~Counted() override { --alive[className()]; }

protected:
    void open() override
    {
        if (onOpen) onOpen(*this);
    }
};

struct w_day : Counted {
    explicit w_day(Application& app) : Counted(app, "w_day", WindowKind::Response) {}
};
struct w_form : Counted {
    explicit w_form(Application& app) : Counted(app, "w_form", WindowKind::Response) {}
};
struct w_list : Counted {
    explicit w_list(Application& app) : Counted(app, "w_list", WindowKind::Main) {}
};
struct w_ask : Counted {
    explicit w_ask(Application& app) : Counted(app, "w_ask", WindowKind::Response) {}
};

struct Lifetime : ::testing::Test {
    ScriptedUi ui;
    Application app{ui};
    void SetUp() override { alive.clear(); }
};

} // namespace

// The day's window stays open while the forms it opens come and go: each
// is gone once the click that opened and closed it has ended, a response
// form and a list alike, ten times over; until then the scripts that closed
// them go on reading them.
TEST_F(Lifetime, AWindowClosedInAResponseWindowsLoopGoesWhenTheScriptThatClosedItEnds)
{
    std::vector<int> formsAlive, listsAlive;
    ui.onOpen("w_day", [&](Window& w) {
        auto& day = static_cast<w_day&>(w);
        day.onClick = [&](Counted& d) {
            auto* list = d.app().open<w_list>();
            ASSERT_NE(list, nullptr);
            ui.onOpen("w_form", [](Window& f) {
                auto& form = static_cast<w_form&>(f);
                form.onClick = [](Counted& self) { self.app().close(self); };
                form.cb_1.click();
                EXPECT_EQ(form.after, "确定w_form");
            });
            d.app().open<w_form>();
            list->onClick = [](Counted& self) { self.app().close(self); };
            list->cb_1.click();
            EXPECT_EQ(list->after, "确定w_list");
            EXPECT_EQ(alive["w_list"], 1) << "gone while the script that closed it runs";
        };
        for (int round = 0; round < 10; ++round) {
            day.cb_1.click();
            formsAlive.push_back(alive["w_form"]);
            listsAlive.push_back(alive["w_list"]);
        }
        app.close(day);
        EXPECT_EQ(alive["w_day"], 1) << "gone while its own loop runs";
    });
    app.open<w_day>();
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(formsAlive, std::vector<int>(10, 0));
    EXPECT_EQ(listsAlive, std::vector<int>(10, 0));
    EXPECT_EQ(alive["w_day"], 0);
}

// A window whose script waits below a response window's loop (it opened
// the dialog, which closes it) stays until that script has ended; the
// dialog's answer reaches it through the Message object.
TEST_F(Lifetime, AWindowWhoseScriptOpenedTheDialogThatClosedItGoesOnlyAfterThatScript)
{
    int listInDialog = -1, listAfterDialog = -1, listAfterScript = -1, askAfterScript = -1;
    std::string answer;
    ui.onOpen("w_day", [&](Window& w) {
        auto& day = static_cast<w_day&>(w);
        day.onClick = [&](Counted& d) {
            auto* list = d.app().open<w_list>();
            ASSERT_NE(list, nullptr);
            list->onClick = [&](Counted& l) {
                ui.onOpen("w_ask", [&](Window& a) {
                    // The dialog closes its opener, then itself with an answer.
                    a.app().close(*a.app().findWindow("w_list"));
                    auto& ask = static_cast<w_ask&>(a);
                    ask.onClick = [](Counted& self) { self.app().closeWithReturn(self, "是"); };
                    ask.cb_1.click();
                    listInDialog = alive["w_list"];
                });
                l.app().open<w_ask>();
                answer = l.app().message.StringParm;
                listAfterDialog = alive["w_list"];
                EXPECT_FALSE(l.isOpen());
            };
            list->cb_1.click();
            EXPECT_EQ(list->after, "确定w_list");
        };
        day.cb_1.click();
        listAfterScript = alive["w_list"];
        askAfterScript = alive["w_ask"];
        app.close(day);
    });
    app.open<w_day>();
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(answer, "是");
    EXPECT_EQ(listInDialog, 1);
    EXPECT_EQ(listAfterDialog, 1);
    EXPECT_EQ(listAfterScript, 0);
    EXPECT_EQ(askAfterScript, 0);
}

namespace {
// A response window whose open event opens a list before its loop runs.
struct w_desk : Counted {
    explicit w_desk(Application& app) : Counted(app, "w_desk", WindowKind::Response) {}

protected:
    void open() override { app().open<w_list>(); }
};
} // namespace

// A window opened by a response window's open event, before its loop runs,
// and closed in that loop goes as the others do.
TEST_F(Lifetime, AWindowOpenedByAResponseWindowsOpenEventGoesWhenClosedInItsLoop)
{
    int listAfterClose = -1;
    ui.onOpen("w_desk", [&](Window& w) {
        auto& desk = static_cast<w_desk&>(w);
        ASSERT_NE(app.findWindow("w_list"), nullptr);
        desk.onClick = [](Counted& d) { d.app().close(*d.app().findWindow("w_list")); };
        desk.cb_1.click();
        listAfterClose = alive["w_list"];
        app.close(desk);
    });
    app.open<w_desk>();
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(listAfterClose, 0);
    EXPECT_EQ(alive["w_desk"], 0);
}
