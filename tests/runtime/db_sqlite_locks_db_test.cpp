// Two clerks on one SQLite register file: a long read beside a write, a write
// beside another's write, and what the clerk is told when a lock outlasts the wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/app/application.h"
#include "runtime/db/transaction.h"
#include "runtime/files_tempdir.h"
#include "runtime/ui/scripted_ui.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

using namespace tovu;
using Clock = std::chrono::steady_clock;

namespace {

std::string firstText(Transaction& t, const std::string& sql)
{
    std::vector<Value> row;
    if (t.selectInto(sql, {}, row) != kSqlOk) return "error: " + t.sqlErrText();
    return row.at(0).str();
}

class SqliteLocksDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        url_ = "sqlite:" + (dir_ / "reg.db").string();
        auto t = Transaction::connect(url_);
        ASSERT_EQ(t->execute("CREATE TABLE t (n integer)"), kSqlOk) << t->sqlErrText();
        ASSERT_EQ(t->execute("INSERT INTO t (n) VALUES (1)"), kSqlOk);
        ASSERT_EQ(t->commit(), kSqlOk);
    }
    std::unique_ptr<Transaction> connect()
    {
        auto t = Transaction::connect(url_);
        EXPECT_TRUE(t->connected()) << t->sqlErrText();
        return t;
    }
    tovu::testing::TempDir dir_;
    std::string url_;
};

// A read of a second or more: the other clerk's write commits meanwhile and
// the read ends with its own result.
TEST_F(SqliteLocksDbTest, AWriteCommitsWhileALongReadRuns)
{
    auto reader = connect();
    auto writer = connect();
    EXPECT_EQ(firstText(*writer, "PRAGMA journal_mode"), "wal");
    std::atomic<bool> reading{false}, readDone{false};
    std::string counted;
    std::thread read([&] {
        reading = true;
        counted = firstText(*reader, "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000) "
                                     "SELECT count(*) FROM c, t");
        readDone = true;
    });
    while (!reading) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(writer->execute("INSERT INTO t (n) VALUES (2)"), kSqlOk) << writer->sqlErrText();
    EXPECT_EQ(writer->commit(), kSqlOk) << writer->sqlErrText();
    const bool committedDuringTheRead = !readDone;
    read.join();
    EXPECT_TRUE(committedDuringTheRead) << "the write waited for the read";
    EXPECT_EQ(counted, "2000000");
    EXPECT_EQ(firstText(*reader, "SELECT count(*) FROM t"), "2");
}

// Another clerk's write holds the lock for longer than a few seconds: this
// write waits for it and succeeds.
TEST_F(SqliteLocksDbTest, AWriteWaitsForAnotherWriteAndSucceeds)
{
    auto first = connect();
    auto second = connect();
    ASSERT_EQ(first->execute("INSERT INTO t (n) VALUES (2)"), kSqlOk);
    const auto held = std::chrono::milliseconds(3500);
    std::thread release([&] {
        std::this_thread::sleep_for(held);
        EXPECT_EQ(first->commit(), kSqlOk) << first->sqlErrText();
    });
    const auto start = Clock::now();
    EXPECT_EQ(second->execute("INSERT INTO t (n) VALUES (3)"), kSqlOk) << second->sqlErrText();
    EXPECT_GE(Clock::now() - start, held - std::chrono::milliseconds(200));
    EXPECT_EQ(second->commit(), kSqlOk) << second->sqlErrText();
    release.join();
    EXPECT_EQ(firstText(*second, "SELECT sum(n) FROM t"), "6");
}

// A window whose two saves fail alike: one shows the database's text, the
// other only its own message.
class w_save : public Window {
public:
    CommandButton cb_why{*this, "cb_why"}, cb_quiet{*this, "cb_quiet"};
    explicit w_save(Application& app) : Window(app, "w_save", WindowKind::Main)
    {
        cb_why.clicked = [this] {
            if (!save()) messageBox("系统信息", "保存失败：" + why_);
        };
        cb_quiet.clicked = [this] {
            if (!save()) messageBox("系统信息", "工作单位列表更新失败!");
        };
    }

private:
    bool save()
    {
        Transaction& t = *app().sqlca;
        if (t.execute("INSERT INTO t (n) VALUES (3)") != kSqlError) return true;
        EXPECT_TRUE(t.lastFailureWasLock());
        why_ = t.sqlErrText();
        t.rollback();
        return false;
    }
    std::string why_;
};

// A wait that runs out says the register is busy, once: in the window's own
// message when it shows the database's text, else after the action.
TEST_F(SqliteLocksDbTest, ALockPastTheWaitSaysTheRegisterIsBusy)
{
    auto holder = connect();
    std::shared_ptr<Transaction> clerk = connect();
    ASSERT_EQ(clerk->execute("PRAGMA busy_timeout = 100"), kSqlOk) << clerk->sqlErrText();
    ASSERT_EQ(clerk->rollback(), kSqlOk);
    ASSERT_EQ(holder->execute("INSERT INTO t (n) VALUES (2)"), kSqlOk);

    ScriptedUi ui;
    Application app(ui);
    app.sqlca = clerk;
    w_save* w = app.open<w_save>();
    ASSERT_TRUE(w);
    ui.expectMessage(std::string("保存失败：") + kRegisterBusy)
        .expectMessage("工作单位列表更新失败!")
        .expectMessage(kRegisterBusy, "系统提示");
    w->cb_why.click();
    w->cb_quiet.click();
    EXPECT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.problems(), "");
    holder->rollback();
}

} // namespace
