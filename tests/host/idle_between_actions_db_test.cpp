// Between the clerk's actions the program's connection is inside no
// transaction: after every entry window's opening and after its 查找, save,
// delete and statistics run, the server shows the connection idle (on
// SQLite, a checkpoint passes every reader), so an idle window holds no lock
// or snapshot that an upgrade, an ALTER or the server's cleanup would wait for.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host_app.h"
#include "host/launcher.h"
#include "host/startup.h"
#include "query/w_query.h"
#include "records/w_mepa.h"
#include "runtime/app/application.h"
#include "runtime/ui/scripted_ui.h"
#include "shared/install.h"
#include "statistics/w_tjbb.h"
#include "support/db_backends.h"
#include "support/tcp_proxy.h"
#include "support/ui_expect.h"

namespace {

using namespace tovu;
namespace fs = std::filesystem;

class IdleBetweenActionsDbTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), true, &err)) << err;
        folder_ = fs::temp_directory_path() / ("tovu-idle-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        StartupOptions options;
        options.appDir = folder_.string();
        OpenedRegister reg;
        reg.sqlca = connectAgain();
        app_ = createHostApplication(ui, options, reg);
        app_->gs_usertype = Value("1");
        if (isPg()) {
            std::vector<Value> row;
            ASSERT_EQ(app_->sqlca->selectInto("SELECT pg_backend_pid()", {}, row), kSqlOk);
            pid_ = row.at(0).toLong().value_or(0);
        }
    }
    void TearDown() override
    {
        app_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
        DbTest::TearDown();
    }

    // How the program's connection stands: PostgreSQL's state of its server
    // process ("idle", "idle in transaction", …), and any table an upgrade
    // could not lock beside it; on SQLite "idle" when
    // another connection writes and a checkpoint of the whole log then
    // passes every reader, else "writing" or "reading".
    std::string state()
    {
        std::vector<Value> row;
        if (isPg()) {
            if (db().selectInto("SELECT state FROM pg_stat_activity WHERE pid = ?", {Value(pid_)}, row) != kSqlOk)
                return "unknown: " + db().sqlErrText();
        } else {
            // On a connection of SQLite's own: the fixture's would begin a
            // write transaction for the statement. A write first puts a
            // frame in the log that a reader's snapshot would hold back.
            sqlite3* c = nullptr;
            std::string said = "unknown";
            if (sqlite3_open(url().substr(7).c_str(), &c) == SQLITE_OK) {
                if (sqlite3_exec(c, "CREATE TABLE IF NOT EXISTS idle_probe (n integer); INSERT INTO idle_probe VALUES (1)",
                                 nullptr, nullptr, nullptr) != SQLITE_OK) {
                    sqlite3_close(c);
                    return "writing";
                }
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(c, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st, nullptr) == SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_ROW)
                    said = sqlite3_column_int(st, 0) == 0 ? "idle" : "reading";
                sqlite3_finalize(st);
            }
            sqlite3_close(c);
            return said;
        }
        db().rollback();
        const std::string seen = row.at(0).str();
        // What an upgrade or an ALTER takes: every table the windows read.
        for (const char* table : {"tovu", "tovu_dmtj", "userlist_lr"}) {
            const bool taken = db().execute("SET LOCAL lock_timeout = 1000") == kSqlOk &&
                               db().execute(std::string("LOCK TABLE ") + table + " IN ACCESS EXCLUSIVE MODE") == kSqlOk;
            db().rollback();
            if (!taken) return seen + ", " + table + " held";
        }
        return seen;
    }

    // Closes a window its test left open; a statistics report not saved is let go.
    void closeWindow(Window& w)
    {
        if (!w.isOpen()) return;
        if (auto* t = dynamic_cast<w_tjbb*>(&w); t && t->newid == "1") ui.answer(1, "尚未保存");
        app_->close(w);
    }

    ScriptedUi ui;
    std::unique_ptr<Application> app_;
    fs::path folder_;
    long pid_ = 0;
};

// What the clerk does in an entry window beside opening it: the actions that
// read lists, save, delete and run the statistics, with the question each
// asks first and what it says when it has worked.
struct Action {
    const char* what;
    std::function<void(Window&)> act;
    const char* asks = nullptr;
    const char* says = nullptr;
    const char* saysTitle = "";
};

// The actions of a window, by what it is (the earlier query and statistics
// windows are variants of the current ones).
std::vector<Action> actionsOf(Window& window)
{
    if (dynamic_cast<w_mepa*>(&window)) {
        return {{"save",
           [](Window& w) {
               auto& m = static_cast<w_mepa&>(w);
               ASSERT_GT(m.dw_mepa.rowCount(), 0);
               m.dw_mepa.clickCell(1, "item_3");
               m.dw_mepa.typeText(1, "item_120", "3702023Y0009");
               m.cb_save.click();
               // The edit stays, saved or not.
               EXPECT_EQ(m.dw_mepa.store().getItem(1, "item_120").str(), "3702023Y0009");
           },
           nullptr, "数据存盘成功!"},
                {"delete", [](Window& w) { static_cast<w_mepa&>(w).cb_del.click(); }, "删除本记录将同时删除"}};
    }
    if (dynamic_cast<w_query*>(&window)) {
        return {{"查找", [](Window& w) {
               auto& q = static_cast<w_query&>(w);
               q.dw_yy.typeText(1, "yyear", "2019");
               q.dw_yy.acceptText();
               q.dw_yy1.typeText(1, "yyear", "2025");
               q.dw_yy1.acceptText();
               // The clerk can search again at once, whatever the last one gave.
               EXPECT_TRUE(q.cb_find.enabled());
               q.cb_find.click();
           }}};
    }
    if (dynamic_cast<w_tjbb*>(&window))
        return {{"统计", [](Window& w) { static_cast<w_tjbb&>(w).cb_tj.click(); }, nullptr, "统计完成！", "提示"}};
    return {};
}

TEST_P(IdleBetweenActionsDbTest, NoConnectionStaysInATransactionBetweenActions)
{
    std::vector<std::string> table;
    for (const LauncherEntry& e : launcherEntries()) {
        SCOPED_TRACE(e.className);
        ASSERT_TRUE(app_->hasWindowClass(e.className));
        bool opened = false;
        auto work = [&](Window& w) {
            opened = true;
            app_->yield();
            table.push_back(std::string(e.className) + " opened: " + state());
            for (const Action& a : actionsOf(w)) {
                if (a.asks) ui.answer(1, a.asks);
                if (a.says) ui.expectMessage(a.says, a.saysTitle);
                a.act(w);
                table.push_back(std::string(e.className) + " " + a.what + ": " + state());
            }
            closeWindow(w);
        };
        ui.onOpen(e.className, work);
        if (Window* w = app_->openByName(e.className); w && !opened) work(*w);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(uiDone(ui));
    }
    std::string seen;
    std::size_t idle = 0;
    for (const std::string& line : table) {
        seen += line + "\n";
        if (line.size() > 6 && line.compare(line.size() - 6, 6, ": idle") == 0) ++idle;
    }
    EXPECT_EQ(idle, table.size()) << seen;
}

// The same windows on a connection that passes a proxy, which stands for
// the network and the server going away, with waits as short as the test
// can have them.
class ServerOutageDbTest : public IdleBetweenActionsDbTest {
protected:
    void SetUp() override
    {
        if (!isPg()) GTEST_SKIP() << "a server connection is PostgreSQL's";
        IdleBetweenActionsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        proxy_ = std::make_unique<test::TcpProxy>(url());
        app_->sqlca = Transaction::connect(proxy_->through(url(), kQuick));
        ASSERT_EQ(app_->sqlca->sqlCode(), kSqlOk) << app_->sqlca->sqlErrText();
    }

    static constexpr const char* kQuick =
        "connect_timeout=2&keepalives_idle=1&keepalives_interval=1&keepalives_count=1&tcp_user_timeout=1500";
    std::unique_ptr<test::TcpProxy> proxy_;
};

// Every message the clerk has been shown, for a failure's report.
std::string saidTo(const ScriptedUi& ui)
{
    std::string out;
    for (const ShownMessage& m : ui.messages()) out += "[" + m.title + "] " + m.text + "\n";
    return out;
}

// True when `text` holds no Latin letter: nothing of a database library's or
// the system's English, no connection text.
bool chineseOnly(const std::string& text)
{
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
    return true;
}

// The server stops under every window's action (its process for the clerk
// ends, and it takes no new connection): the action says so in one box, in
// Chinese only; the next one, the server still down, says that the
// connection could not be made again; once the server is back, the action
// works at once.
TEST_P(ServerOutageDbTest, EachActionSaysTheOutageOnceInChineseAndWorksOnceTheServerIsBack)
{
    for (const LauncherEntry& e : launcherEntries()) {
        SCOPED_TRACE(e.className);
        bool opened = false;
        auto work = [&](Window& w) {
            opened = true;
            for (const Action& a : actionsOf(w)) {
                SCOPED_TRACE(a.what);
                proxy_->refuse(true);
                endBackend(*app_->sqlca);
                for (const char* told : {kConnectionLost, kReconnectFailed}) {
                    const std::size_t before = ui.messages().size();
                    if (a.asks) ui.answer(1, a.asks);
                    ui.expectMessage(told);
                    try {
                        a.act(w);
                    } catch (const UiScriptError& e) {
                        FAIL() << e.what() << "\n" << saidTo(ui);
                    }
                    ASSERT_TRUE(uiDone(ui)) << saidTo(ui);
                    ASSERT_EQ(ui.messages().size(), before + (a.asks ? 2 : 1));
                    EXPECT_EQ(ui.messages().back().text, told);
                    EXPECT_TRUE(chineseOnly(ui.messages().back().title + ui.messages().back().text))
                        << ui.messages().back().title;
                }
                proxy_->refuse(false);
                if (a.asks) ui.answer(1, a.asks);
                if (a.says) ui.expectMessage(a.says, a.saysTitle);
                a.act(w);
                EXPECT_TRUE(uiDone(ui));
            }
            closeWindow(w);
        };
        ui.onOpen(e.className, work);
        if (Window* w = app_->openByName(e.className); w && !opened) work(*w);
        EXPECT_TRUE(uiDone(ui));
    }
}

// A network that goes silent (the proxy forwards nothing more, the
// connections stay open): a save and a 查找 give up within the waits the
// connection text sets, with the one message and the edit kept, and work
// again once the network does; a start gives up with a message.
TEST_P(ServerOutageDbTest, ASilentNetworkEndsASaveAndAStartInBoundedTime)
{
    using Clock = std::chrono::steady_clock;
    for (const char* window : {"w_mepa", "w_query"}) {
        SCOPED_TRACE(window);
        ui.onOpen(window, [&](Window& w) {
            const Action a = actionsOf(w).at(0);
            proxy_->silence();
            ui.expectMessage("与登记库的连接");
            const auto start = Clock::now();
            a.act(w);
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
            EXPECT_TRUE(uiDone(ui)) << saidTo(ui);
            EXPECT_TRUE(chineseOnly(ui.messages().back().text)) << ui.messages().back().text;
            proxy_->talk();
            if (a.says) ui.expectMessage(a.says);
            a.act(w);
            EXPECT_TRUE(uiDone(ui)) << saidTo(ui);
            closeWindow(w);
        });
        app_->openByName(window);
        EXPECT_TRUE(uiDone(ui));
    }

    proxy_->silence();
    StartupOptions options;
    options.appDir = folder_.string();
    options.dbUrl = proxy_->through(url(), kQuick);
    std::string error;
    const auto start = Clock::now();
    EXPECT_FALSE(openRegister(options, &error));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    EXPECT_NE(error.find("连不上数据库服务器"), std::string::npos) << error;
}

// A statement the server works on longer than the wait for an answer is no
// silent network: asked over a connection of its own, the server says it is
// still at work, and the statement ends as it would.
TEST_P(ServerOutageDbTest, AStatementLongerThanTheWaitForAnAnswerGoesOn)
{
    std::vector<Value> row;
    EXPECT_EQ(app_->sqlca->selectInto("SELECT count(*) FROM (SELECT pg_sleep(4)) s", {}, row), kSqlOk)
        << app_->sqlca->sqlErrText();
    EXPECT_FALSE(app_->sqlca->connectionLost());
    EXPECT_EQ(app_->sqlca->execute("DO $$ BEGIN PERFORM pg_sleep(4); END $$"), kSqlOk) << app_->sqlca->sqlErrText();
    EXPECT_EQ(app_->sqlca->rollback(), kSqlOk);
    EXPECT_EQ(app_->sqlca->lossCount(), 0);
}

// A statement that waits for another clerk's lock waits as long as for an
// answer and then fails as locked, not as a lost connection, also after a
// lockTable of the same transaction has waited with a bound of its own.
TEST_P(ServerOutageDbTest, AWaitForAnotherClerksLockIsBoundedToo)
{
    const char* update = "UPDATE tovu SET item_3 = item_3 WHERE item_4 = '2023000001' AND item_dqdm = '370'";
    ASSERT_EQ(db().execute(update), kSqlOk) << db().sqlErrText();  // held, not committed
    Transaction& t = *app_->sqlca;
    for (const bool tableLocked : {false, true}) {
        SCOPED_TRACE(tableLocked ? "after a lockTable" : "alone");
        if (tableLocked) {
            ASSERT_EQ(t.lockTable("djb_max", 1000), kSqlOk) << t.sqlErrText();
        }
        EXPECT_EQ(t.execute(update), kSqlError);
        EXPECT_TRUE(t.lastFailureWasLock()) << t.sqlErrText();
        EXPECT_FALSE(t.connectionLost());
        EXPECT_EQ(t.rollback(), kSqlOk);
    }
    EXPECT_EQ(db().rollback(), kSqlOk);
    EXPECT_EQ(t.execute(update), kSqlOk) << t.sqlErrText();
    EXPECT_EQ(t.commit(), kSqlOk);
}

TOVU_INSTANTIATE_DB_TEST(ServerOutageDbTest);

TOVU_INSTANTIATE_DB_TEST(IdleBetweenActionsDbTest);

} // namespace
