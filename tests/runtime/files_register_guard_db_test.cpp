// The open SQLite register's files belong to SQLite: the program's own file
// access refuses them, so no descriptor of ours is ever closed on them (which
// would drop SQLite's locks), and a second program beside this one keeps
// seeing this one's commits and leaves the write-ahead log in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "runtime/files/atomic_file.h"
#include "runtime/files/linefile.h"
#include "runtime/files/profile.h"
#include "runtime/files/register_guard.h"
#include "runtime/files_tempdir.h"
#include "runtime/office/atomic_file.h"
#include "runtime/office/writers.h"
#include "support/register_probe.h"

using namespace tovu;
namespace fs = std::filesystem;

TEST(RegisterGuardDb, TheProgramsOwnFileAccessRefusesTheOpenRegistersFilesAndTheLocksHold)
{
    tovu::testing::TempDir dir;
    const fs::path reg = dir / "reg.db";
    auto t = Transaction::connect("sqlite:" + reg.string());
    ASSERT_TRUE(t->connected()) << t->sqlErrText();
    ASSERT_EQ(t->execute("CREATE TABLE probe (n integer)"), kSqlOk);
    ASSERT_EQ(t->commit(), kSqlOk);
    ASSERT_EQ(t->execute("INSERT INTO probe (n) VALUES (0)"), kSqlOk);  // in the log from here
    ASSERT_EQ(t->commit(), kSqlOk);
    ASSERT_TRUE(fs::exists(dir / "reg.db-wal"));
    fs::create_hard_link(reg, dir / "same.db");
    fs::create_symlink(reg, dir / "link.db");
    dir.put("other.txt", "[s]\r\nk=v\r\n");

    // Each way the program opens a file of its own, on one name: "" when it
    // opened it, else what it said.
    const std::vector<std::pair<const char*, std::function<std::string(const fs::path&)>>> openers = {
        {"readFile", [](const fs::path& p) { files::readFile(p); return std::string(); }},
        {"AtomicFile", [](const fs::path& p) { files::AtomicFile f(p); f.discard(); return std::string(); }},
        {"LineFile read", [](const fs::path& p) { files::LineFile(p, files::OpenMode::Read, files::FileEncoding::Gbk); return std::string(); }},
        {"LineFile append", [](const fs::path& p) { files::LineFile(p, files::OpenMode::Append, files::FileEncoding::Gbk); return std::string(); }},
        {"setProfileString", [](const fs::path& p) { return files::setProfileString(p, "s", "k", "w") == 1 ? std::string() : "-1"; }},
        {"office writer", [](const fs::path& p) { return office::writeFileAtomically(p.string(), "x").detail(); }},
        {"text import", [](const fs::path& p) { return office::importText(p.string()).status.detail(); }},
    };
    auto attempt = [](const std::function<std::string(const fs::path&)>& open, const fs::path& p) {
        try {
            return open(p);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    };
    const auto walBefore = fs::file_size(dir / "reg.db-wal");
    for (const char* name : {"reg.db", "reg.db-wal", "reg.db-shm", "reg.db-journal", "REG.DB-WAL", "same.db", "link.db"}) {
        EXPECT_NE(files::databaseFileProblem(dir / name).find("登记库"), std::string::npos) << name;
        for (const auto& [what, open] : openers)
            EXPECT_FALSE(attempt(open, dir / name).empty()) << what << " opened " << name;
    }
    // The message names the file and why.
    EXPECT_EQ(attempt(openers[0].second, dir / "reg.db-shm"),
              "不能使用文件" + (dir / "reg.db-shm").string() + "：它是正在使用的登记库" + reg.string() + "的数据库文件");
    EXPECT_EQ(files::profileString(reg, "s", "k", "def"), "def");
    EXPECT_EQ(fs::file_size(dir / "reg.db-wal"), walBefore);
    EXPECT_FALSE(fs::exists(dir / "reg.db-journal"));
    EXPECT_FALSE(fs::exists(dir / "REG.DB-WAL"));
    // Any other file of the folder is the program's as before.
    for (const auto& [what, open] : openers) {
        if (std::string(what) != "text import") {
            EXPECT_EQ(attempt(open, dir / "other.txt"), "") << what;
        }
    }

    // A second program beside this one sees this one's commits and this one
    // its, and its closing leaves the log to this one.
    EXPECT_EQ(test::probeBeside(reg.string(), 1), "0 1");
    EXPECT_TRUE(fs::exists(dir / "reg.db-wal"));
    EXPECT_TRUE(fs::exists(dir / "reg.db-shm"));
    EXPECT_EQ(test::probeValues(*t), "0 1");
    ASSERT_EQ(t->execute("INSERT INTO probe (n) VALUES (2)"), kSqlOk);
    ASSERT_EQ(t->commit(), kSqlOk);
    EXPECT_EQ(test::probeBeside(reg.string(), 3), "0 1 2 3");
    EXPECT_TRUE(fs::exists(dir / "reg.db-wal"));

    // Closed, the register is a file like any other.
    t->disconnect();
    EXPECT_EQ(files::databaseFileProblem(reg), "");
    EXPECT_EQ(attempt(openers[0].second, reg), "");
}
