#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/startup.h"
#include "runtime/db/transaction.h"
#include "runtime/files/profile.h"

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
    EXPECT_FALSE(openRegister({"sqlite:" + empty.string(), (root_ / "app").string()}, &err));
    EXPECT_NE(err.find("不是成果登记库"), std::string::npos) << err;

    // A server that refuses: the password never shows in the message.
    EXPECT_FALSE(openRegister({"postgresql://someone:secret@127.0.0.1:1/none", (root_ / "app").string()}, &err));
    EXPECT_EQ(err.find("secret"), std::string::npos) << err;

    // The host setting names the register when no option does.
    files::setProfileString(root_ / "app" / "tovu.ini", "host", "database", "sqlite:" + file.string());
    EXPECT_FALSE(openRegister({"", (root_ / "app").string()}, &err));
    EXPECT_NE(err.find("99"), std::string::npos) << err;
}
