#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/startup.h"
#include "runtime/db/transaction.h"
#include "runtime/db/script.h"
#include "runtime/files/profile.h"
#include "runtime/files_tempdir.h"
#include "shared/install.h"
#include "support/db_backends.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;
using namespace tovu;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("tovu-startup-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

} // namespace

TEST_F(StartupTest, OptionsAndUsage)
{
    std::string err;
    auto o = parseStartupOptions({"--db", "sqlite::memory:", "--app-dir=/x"}, &err);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->dbUrl, "sqlite::memory:");
    EXPECT_EQ(o->appDir, "/x");
    EXPECT_FALSE(parseStartupOptions({"--db"}, &err));
    EXPECT_FALSE(parseStartupOptions({"--bogus"}, &err));
    EXPECT_NE(err.find("--bogus"), std::string::npos);
    o = parseStartupOptions({"--db", "sqlite:x.db", "--create-register", "--demo"}, &err);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->create && o->demo);
    EXPECT_FALSE(parseStartupOptions({"--demo"}, &err));
    EXPECT_NE(err.find("--create-register"), std::string::npos) << err;
}

TEST_F(StartupTest, EmbeddedRegisterIsCreatedOnceWithTheDemo)
{
    std::string err;
    auto first = openRegister({}, &err);
    ASSERT_TRUE(first) << err;
    EXPECT_TRUE(first->created);
    EXPECT_TRUE(fs::exists(root_ / "tovu" / "tovu.db"));
    EXPECT_TRUE(fs::exists(root_ / "tovu" / "app" / "tovu10.INI"));
    EXPECT_EQ(files::profileString(root_ / "tovu" / "app" / "tovu.ini", "host", "usertype", ""), "1");
    std::vector<Value> n;
    first->sqlca->selectInto("SELECT count(*) FROM tovu", {}, n);
    EXPECT_GT(n.at(0).toLong().value_or(0), 0);
    first->sqlca->disconnect();

    auto second = openRegister({}, &err);
    ASSERT_TRUE(second) << err;
    EXPECT_FALSE(second->created);
}

TEST_F(StartupTest, ASettingsFileThatCannotBeReadStopsTheStart)
{
    const fs::path app = root_ / "app";
    fs::create_directories(app);
    std::string err;
    std::ofstream(app / "tovu.ini", std::ios::binary) << std::string("\x81\xFF\x00\x13garbage\xFE", 10);
    EXPECT_FALSE(openRegister({"", app.string()}, &err));
    EXPECT_NE(err.find((app / "tovu.ini").string()), std::string::npos) << err;
    fs::remove(app / "tovu.ini");
    fs::create_directory(app / "tovu.ini");
    EXPECT_FALSE(openRegister({"", app.string()}, &err));
    EXPECT_NE(err.find("无法读取设置文件 " + (app / "tovu.ini").string()), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(root_ / "tovu" / "tovu.db"));  // no private register instead
}

TEST_F(StartupTest, ClearErrors)
{
    std::string err;
    // A register of another version.
    fs::path file = root_ / "old.db";
    {
        auto t = Transaction::connect("sqlite:" + file.string());
        t->execute("CREATE TABLE schema_version (version integer)");
        t->execute("INSERT INTO schema_version VALUES (99)");
        t->commit();
    }
    EXPECT_FALSE(openRegister({"sqlite:" + file.string(), (root_ / "app").string()}, &err));
    EXPECT_NE(err.find("99"), std::string::npos) << err;

    // A database that is not a register is not silently filled.
    fs::path empty = root_ / "empty.db";
    std::ofstream{empty};
    EXPECT_FALSE(openRegister({"sqlite:" + empty.string(), (root_ / "app").string()}, &err));
    EXPECT_NE(err.find("不是成果登记库"), std::string::npos) << err;
    EXPECT_NE(err.find("--create-register"), std::string::npos) << err;
    EXPECT_EQ(fs::file_size(empty), 0u);

    // A server that refuses: the password never shows in the message.
    EXPECT_FALSE(openRegister({"postgresql://someone:secret@127.0.0.1:1/none", (root_ / "app").string()}, &err));
    EXPECT_EQ(err.find("secret"), std::string::npos) << err;
    // Nor when the URL is malformed and the database library quotes it.
    EXPECT_FALSE(openRegister({"postgresql://someone:secret@[::1/none", (root_ / "app").string()}, &err));
    EXPECT_EQ(err.find("secret"), std::string::npos) << err;
    EXPECT_NE(err.find("someone:***@"), std::string::npos) << err;

    // Each failure to reach a register says why in Chinese, then as the
    // database library put it; an address without its kind is shown how to
    // write one, and nothing is made.
    fs::path garbage = root_ / "garbage.db";
    std::ofstream(garbage) << std::string(200, 'x');
    const fs::path bare = root_ / "bare.db";
    struct Case {
        std::string url;
        std::string chinese, then;
    };
    const std::vector<Case> cases = {
        {bare.string(), "没有写明数据库种类", "sqlite:" + bare.string()},
        {"sqlite:" + garbage.string(), "无法打开登记库 sqlite:" + garbage.string() + "：这个文件不是 SQLite 数据库",
         "file is not a database"},
        {"postgresql://someone@127.0.0.1:1/none", "：连不上数据库服务器", "127.0.0.1"},
        // A text libpq cannot parse is no server's fault: what in it cannot be read.
        {"postgresql://someone@127.0.0.1:1/none?colour=1", "：登记库地址写法有误，无法解读：", "invalid URI query parameter: \"colour\""},
        {"postgresql://someone@127.0.0.1:1/none?sslmode=disable&x%zz=1", "：登记库地址写法有误，无法解读：", "invalid percent-encoded token"},
        // A setting libpq reads but will not take: the text is wrong, not the server.
        {"postgresql://someone@127.0.0.1:1/none?sslmode=bogus", "：登记库地址中的连接选项有误", "sslmode"},
        {"postgresql://someone@127.0.0.1:1/none?connect_timeout=soon", "：登记库地址中的连接选项有误", "connect_timeout"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(openRegister({c.url, (root_ / "app").string()}, &err));
        if (c.url.rfind("postgresql:", 0) == 0) {
            EXPECT_EQ(err.find("连不上数据库服务器") != std::string::npos, c.url.find('?') == std::string::npos) << err;
        }
        const auto chinese = err.find(c.chinese), then = err.find(c.then, chinese);
        EXPECT_NE(chinese, std::string::npos) << err;
        EXPECT_NE(then, std::string::npos) << err;
    }
    StartupOptions create{bare.string(), (root_ / "app").string()};
    create.create = true;
    create.demo = true;
    EXPECT_FALSE(createNewRegister(create, &err));
    EXPECT_NE(err.find("sqlite:FILE（此处即 sqlite:" + bare.string() + "）"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(bare));

    // The host setting names the register when no option does.
    files::setProfileString(root_ / "app" / "tovu.ini", "host", "database", "sqlite:" + file.string());
    EXPECT_FALSE(openRegister({"", (root_ / "app").string()}, &err));
    EXPECT_NE(err.find("99"), std::string::npos) << err;
}

namespace {

long count(Transaction& t, const std::string& fromWhere)
{
    std::vector<Value> n;
    if (t.selectInto("SELECT count(*) FROM " + fromWhere, {}, n) != kSqlOk) return -1;
    return static_cast<long>(n.at(0).toLong().value_or(-1));
}

} // namespace

// A SQLite file that does not exist is made only by --create-register; a
// refused or failed creation leaves no file behind.
TEST_F(StartupTest, NewSqliteRegisterOnlyOnRequest)
{
    const std::string app = (root_ / "app").string();
    const fs::path file = root_ / "shared.db";
    const std::string url = "sqlite:" + file.string();
    std::string err;

    EXPECT_FALSE(openRegister({url, app}, &err));
    EXPECT_NE(err.find("不存在"), std::string::npos) << err;
    EXPECT_NE(err.find("--create-register"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(file));

    // A failing script: nothing left.
    const fs::path broken = root_ / "broken-data";
    fs::create_directories(broken / "schema");
    std::ofstream(broken / "schema" / "01.sql") << "CREATE TABLE schema_version (version integer);\nbogus;\n";
    fs::create_directories(broken / "install");
    std::ofstream(broken / "install" / "01.sql") << "-- nothing to install\n";
    StartupOptions failing{url, app};
    failing.create = true;
    failing.unitCode = "370";
    failing.dataDir = broken.string();
    EXPECT_FALSE(createNewRegister(failing, &err));
    EXPECT_NE(err.find("01.sql"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + "-journal"));

    for (bool demo : {false, true}) {
        const fs::path f = root_ / (demo ? "demo.db" : "plain.db");
        StartupOptions create{"sqlite:" + f.string(), app};
        create.create = true;
        create.demo = demo;
        if (!demo) create.unitCode = "120";
        ASSERT_TRUE(createNewRegister(create, &err)) << err;
        auto opened = openRegister({"sqlite:" + f.string(), app}, &err);
        ASSERT_TRUE(opened) << err;
        EXPECT_FALSE(opened->created);
        EXPECT_EQ(count(*opened->sqlca, "tovu") > 0, demo);
        EXPECT_GT(count(*opened->sqlca, "zdxx"), 0);  // the installation data comes with either
        std::vector<Value> mode;
        ASSERT_EQ(opened->sqlca->selectInto("PRAGMA journal_mode", {}, mode), kSqlOk);
        EXPECT_EQ(mode.at(0).str(), "wal");  // a file on a local disk
        opened->sqlca->disconnect();

        // Asked again: refused, the register kept.
        EXPECT_FALSE(createNewRegister(create, &err));
        EXPECT_NE(err.find("已有成果登记库"), std::string::npos) << err;
        EXPECT_TRUE(openRegister({"sqlite:" + f.string(), app}, &err)) << err;
    }
}

// An older register is upgraded at open once the clerk has been told; for
// SQLite a copy of the old file stays beside it.
class StartupUpgradeDbTest : public test::DbTest {
protected:
    tovu::testing::TempDir root_;
};

TEST_P(StartupUpgradeDbTest, OlderRegisterIsUpgradedAfterTheClerkIsTold)
{
    // The program's data folder with one more step.
    const fs::path data = root_ / "data";
    fs::copy(TOVU_DATA_DIR, data, fs::copy_options::recursive);
    fs::create_directories(data / "schema" / "steps");
    std::vector<SchemaStep> shipped;
    ASSERT_TRUE(loadSchemaSteps(data.string(), db().dialect(), shipped, nullptr));
    const int target = schemaVersionOf(shipped) + 1;
    char name[32];
    std::snprintf(name, sizeof name, "%03d_probe.sql", target);
    const fs::path step = data / "schema" / "steps" / name;
    std::ofstream(step) << "CREATE INDEX upgrade_probe ON tovu (no_such_column);\n";

    // A register of the first layout.
    {
        std::ifstream in(std::string(TOVU_TEST_SOURCE_DIR) + "/fixtures/register_v1.sql");
        std::stringstream v1;
        v1 << in.rdbuf();
        ASSERT_EQ(runScript(db(), v1.str()), kSqlOk) << db().sqlErrText();
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_3) VALUES ('2021000001', '370', 'x')"),
                  kSqlOk);
        ASSERT_EQ(db().commit(), kSqlOk);
    }
    StartupOptions options{url(), (root_ / "app").string()};
    options.dataDir = data.string();
    const std::string backup = isPg() ? std::string() : url().substr(7) + ".v1.bak";
    std::string err, told;

    EXPECT_FALSE(openRegister(options, &err, [&](const std::string& m) { return told = m, false; }));
    EXPECT_NE(told.find("版本是 1，将升级到版本 " + std::to_string(target)), std::string::npos) << told;
    EXPECT_EQ(told.find("保存为 " + backup) != std::string::npos, !isPg()) << told;
    EXPECT_EQ(registerVersion(db()), 1);

    // A failing step: named, the database's text in the log only; the
    // register (and its folder) as they were.
    std::string logged;
    EXPECT_FALSE(openRegister(options, &err,
                              StartupPrompts{[&](const std::string&) { return true; }, {},
                                             [&](const std::string& line) { logged += line; }}));
    EXPECT_NE(err.find(name), std::string::npos) << err;
    EXPECT_EQ(err.find("no_such_column"), std::string::npos) << err;
    EXPECT_NE(logged.find("no_such_column"), std::string::npos) << logged;
    EXPECT_EQ(registerVersion(db()), 1);
    EXPECT_TRUE(isPg() || !fs::exists(backup));

    std::ofstream(step) << "CREATE TABLE upgrade_probe (a integer);\n";
    auto opened = openRegister(options, &err, [&](const std::string&) { return true; });
    ASSERT_TRUE(opened) << err;
    EXPECT_EQ(opened->upgradedFrom, 1);
    EXPECT_EQ(registerVersion(*opened->sqlca), target);
    EXPECT_EQ(count(*opened->sqlca, "upgrade_probe"), 0);
    EXPECT_EQ(count(*opened->sqlca, "tovu"), 1);
    if (!isPg()) {
        auto copy = Transaction::connect("sqlite:" + backup);
        EXPECT_EQ(registerVersion(*copy), 1);
        EXPECT_EQ(count(*copy, "tovu"), 1);
    }
}

// A program starting while another clerk's upgrade runs tells the clerk it
// waits, waits for that upgrade, and opens the upgraded register without
// offering the upgrade again.
TEST_P(StartupUpgradeDbTest, AStartDuringAnotherUpgradeWaitsAndIsNotOfferedItAgain)
{
    {
        std::ifstream in(std::string(TOVU_TEST_SOURCE_DIR) + "/fixtures/register_v1.sql");
        std::stringstream v1;
        v1 << in.rdbuf();
        ASSERT_EQ(runScript(db(), v1.str()), kSqlOk) << db().sqlErrText();
        ASSERT_EQ(db().commit(), kSqlOk);
    }
    std::vector<SchemaStep> steps;
    ASSERT_TRUE(loadSchemaSteps(defaultDataDir(), db().dialect(), steps, nullptr));
    const StartupOptions options{url(), (root_ / "app").string()};
    std::atomic<bool> waiting{false};
    bool offered = false;
    std::optional<OpenedRegister> second;
    std::string firstErr, secondErr;
    std::thread starting;
    const int from = upgradeRegister(
        db(), steps,
        [&](int, std::string*) {
            starting = std::thread([&] {
                second = openRegister(options, &secondErr,
                                      StartupPrompts{[&](const std::string&) { return offered = true; },
                                                     [&](const std::string& text) {
                                                         if (text == kOtherUpgradeText) waiting = true;
                                                     },
                                                     {}});
            });
            for (int i = 0; i < 1000 && !waiting; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return true;
        },
        &firstErr);
    starting.join();
    EXPECT_EQ(from, 1) << firstErr;
    EXPECT_TRUE(waiting);
    ASSERT_TRUE(second) << secondErr;
    EXPECT_FALSE(offered);
    EXPECT_EQ(second->upgradedFrom, 0);
    EXPECT_EQ(registerVersion(*second->sqlca), schemaVersionOf(steps));
}

// A register that lost tables is not opened, and the message names them.
TEST_P(StartupUpgradeDbTest, MissingTablesAreNamedAtOpen)
{
    std::string err;
    ASSERT_TRUE(createRegister(db(), false, &err)) << err;
    const StartupOptions options{url(), (root_ / "app").string()};
    ASSERT_TRUE(openRegister(options, &err)) << err;
    ASSERT_EQ(db().execute("DROP TABLE tovu_dmtj"), kSqlOk) << db().sqlErrText();
    ASSERT_EQ(db().execute("DROP TABLE cgwcr"), kSqlOk) << db().sqlErrText();
    ASSERT_EQ(db().commit(), kSqlOk);
    EXPECT_FALSE(openRegister(options, &err));
    EXPECT_NE(err.find("缺少数据表：cgwcr、tovu_dmtj"), std::string::npos) << err;
}

TOVU_INSTANTIATE_DB_TEST(StartupUpgradeDbTest);

// A SQLite register on a disk that has filled up since it was last closed:
// it opens for reading and says that saving is not possible; one whose log
// still holds commits (its program was killed) cannot be read so, and the
// message says the disk is full.
TEST_F(StartupTest, ARegisterOnAFullDiskOpensForReadingOrSaysTheDiskIsFull)
{
    tovu::test::SmallDisk disk(8 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const fs::path file = disk.path() / "reg.db", killed = disk.path() / "killed.db";
    std::string err;
    {
        auto t = Transaction::connect("sqlite:" + file.string());
        ASSERT_TRUE(createRegister(*t, true, &err)) << err;
        ASSERT_EQ(t->execute("UPDATE userid SET unit_name = 'x'"), kSqlOk);
        ASSERT_EQ(t->commit(), kSqlOk);
        // A copy as a killed program leaves it: the last commit in the log only.
        ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
        fs::copy_file(file, killed);
        fs::copy_file(file.string() + "-wal", killed.string() + "-wal");
    }
    disk.fill();
    StartupOptions options{"sqlite:" + file.string(), (root_ / "app").string()};
    auto opened = openRegister(options, &err);
    ASSERT_TRUE(opened) << err;
    EXPECT_EQ(opened->readOnly, "磁盘空间已满，登记库只能查阅，不能存盘（腾出磁盘空间后重新打开本程序即可存盘）");
    Transaction& t = *opened->sqlca;
    std::vector<Value> row;
    ASSERT_EQ(t.selectInto("SELECT unit_name FROM userid", {}, row), kSqlOk) << t.sqlErrText();
    EXPECT_EQ(row[0].str(), "x");
    EXPECT_EQ(t.execute("UPDATE userid SET unit_name = 'y'"), kSqlError);
    EXPECT_EQ(t.sqlErrText().rfind("数据库只读，不能写入：", 0), 0u) << t.sqlErrText();
    t.rollback();

    options.dbUrl = "sqlite:" + killed.string();
    EXPECT_FALSE(openRegister(options, &err));
    EXPECT_NE(err.find("磁盘空间已满，登记库文件打不开"), std::string::npos) << err;
}
