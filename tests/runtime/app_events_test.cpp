// When trigger_event and post_event run their events.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "support/ui_expect.h"

using namespace tovu;

namespace {

using Log = std::vector<std::string>;

// A dialog that logs its events; its open and its button post events.
class w_dialog : public Window {
public:
    CommandButton cb_post{*this, "cb_post"};
    CommandButton cb_ok{*this, "cb_ok"};
    Log& log;

    w_dialog(Application& app, Log& l) : Window(app, "w_dialog", WindowKind::Response), log(l)
    {
        defineEvent("ue_init", [this] { log.push_back("dialog ue_init"); });
        defineEvent("ue_x", [this] { log.push_back("dialog ue_x"); });
        cb_post.clicked = [this] {
            log.push_back("dialog click");
            post_event("ue_x");
        };
        cb_ok.clicked = [this] { this->app().closeWithReturn(*this, "done"); };
    }

protected:
    void open() override
    {
        log.push_back("dialog open");
        post_event("ue_init");
    }
    void close() override
    {
        log.push_back("dialog close");
        // Posted to the opener: runs when the opener's script has ended.
        if (Window* opener = app().findWindow("w_log")) opener->post_event("ue_after_dialog");
    }
};

class w_log : public Window {
public:
    CommandButton cb_1{*this, "cb_1"};
    CommandButton cb_open{*this, "cb_open"};
    CommandButton cb_run{*this, "cb_run"};
    CommandButton cb_abort{*this, "cb_abort"};
    SingleLineEdit sle_1{*this, "sle_1"};
    Log log;

    explicit w_log(Application& app) : Window(app, "w_log", WindowKind::Main)
    {
        for (const char* e : {"ue_a", "ue_b", "ue_c", "ue_p", "ue_q", "ue_before", "ue_after_dialog", "ue_open"})
            defineEvent(e, [this, e] { log.push_back(e); });
        defineEvent("ue_a", [this] {
            log.push_back("ue_a");
            post_event("ue_d");  // posted by a posted event: same round, at the end
        });
        defineEvent("ue_d", [this] { log.push_back("ue_d"); });
        sle_1.modified = [this] { log.push_back("sle_1 modified"); };

        cb_1.clicked = [this] {
            log.push_back("click");
            post_event("ue_a");
            trigger_event("ue_b");
            post_event("ue_c");
            sle_1.post_event("modified");
            log.push_back("click end");
        };
        cb_open.clicked = [this] {
            post_event("ue_before");
            this->app().open<w_dialog>(log);
            log.push_back("after open: " + this->app().message.StringParm);
        };
        cb_run.clicked = [this] {
            log.push_back("run start");
            post_event("ue_p");
            this->app().yield();  // the person clicks cb_abort meanwhile
            log.push_back("run end");
        };
        cb_abort.clicked = [this] {
            log.push_back("abort");
            post_event("ue_q");
        };
    }

protected:
    void open() override { post_event("ue_open"); }
};

struct Events : ::testing::Test {
    ScriptedUi ui;
    Application app{ui};
};

} // namespace

TEST_F(Events, PostedEventsRunAfterTheUserActionInOrderTriggeredRunNow)
{
    w_log* w = app.open<w_log>();
    ASSERT_NE(w, nullptr);
    // The open event's post ran once the opening script (here the top level) ended.
    EXPECT_EQ(w->log, (Log{"ue_open"}));
    w->log.clear();

    w->cb_1.click();
    EXPECT_EQ(w->log, (Log{"click", "ue_b", "click end", "ue_a", "ue_c", "sle_1 modified", "ue_d"}));
    EXPECT_EQ(app.postedCount(), 0u);
    EXPECT_EQ(w->trigger_event("ue_nothing"), -1);
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(Events, ModalLoopRunsWaitingPostsAndPostsMadeInsideIt)
{
    w_log* w = app.open<w_log>();
    w->log.clear();
    Log seenByPerson;
    ui.onOpen("w_dialog", [&](Window& d) {
        auto& dlg = static_cast<w_dialog&>(d);
        // Before the person acts: the dialog's open, then the waiting posts
        // (the opener's, made before Open, and the open event's).
        seenByPerson = dlg.log;
        dlg.cb_post.click();
        dlg.log.push_back("person after click");
        dlg.cb_ok.click();
    });
    w->cb_open.click();
    EXPECT_EQ(seenByPerson, (Log{"dialog open", "ue_before", "dialog ue_init"}));
    EXPECT_EQ(w->log, (Log{"dialog open", "ue_before", "dialog ue_init", "dialog click", "dialog ue_x",
                           "person after click", "dialog close", "after open: done", "ue_after_dialog"}));
    EXPECT_EQ(app.findWindow("w_dialog"), nullptr);
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(Events, YieldRunsThePostedEventsAroundThePersonsAction)
{
    w_log* w = app.open<w_log>();
    w->log.clear();
    ui.onYield([&] { w->cb_abort.click(); });
    w->cb_run.click();
    EXPECT_EQ(w->log, (Log{"run start", "ue_p", "abort", "ue_q", "run end"}));
    EXPECT_EQ(app.postedCount(), 0u);
}

TEST_F(Events, PostsToAClosedWindowAreDropped)
{
    w_log* w = app.open<w_log>();
    bool ran = false;
    app.dispatch([&] {
        w->post([&] { ran = true; });
        app.close(*w);
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(app.postedCount(), 0u);
}

TEST(EventsRetrieval, ALongRetrievalLetsThePersonAbortBetweenRows)
{
    ScriptedUi ui;
    Application app{ui};
    app.sqlca = Transaction::connect("sqlite::memory:");
    ASSERT_TRUE(app.sqlca && app.sqlca->connected());
    app.sqlca->execute("CREATE TABLE t (n INTEGER)");
    app.sqlca->execute("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 2000) INSERT INTO t SELECT n FROM c");
    auto errors = dw::Catalogue::global().addXml(R"x(<dataobject name="d_events_rows">
      <select>SELECT t.n FROM t ORDER BY t.n</select><column name="n" db="t.n" type="long"/></dataobject>)x", "test");
    ASSERT_TRUE(errors.empty()) << errors.front();

    struct w_list : Window {
        dw::DataWindow dw_1{*this, "dw_1", "d_events_rows"};
        CommandButton cb_abort{*this, "cb_abort", "中止检索"};
        bool go = true;
        explicit w_list(Application& a) : Window(a, "w_list", WindowKind::Main)
        {
            cb_abort.clicked = [this] { go = false; };
            dw_1.retrievestart = [this] { go = true; return 0L; };
            dw_1.retrieverow = [this](long) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a slow row
                return go ? 0L : 1L;
            };
        }
    };
    auto* w = app.open<w_list>();
    w->dw_1.setTransObject(app.sqlca.get());
    ui.onYield([&] { w->cb_abort.click(); });
    w->dw_1.retrieve();
    EXPECT_GE(ui.yields(), 1);
    EXPECT_GT(w->dw_1.rowCount(), 0);
    EXPECT_LT(w->dw_1.rowCount(), 2000);  // stopped at the row after the click
}
