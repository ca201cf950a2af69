// Upgrading one SQLite register while other programs use it: a writer that
// commits all the time, and a second instance of the program opening the
// same old register at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "host/startup.h"
#include "runtime/db/script.h"
#include "runtime/files_tempdir.h"
#include "shared/install.h"
#include "support/helper_process.h"

using namespace tovu;
using tovu::test::Helper;
namespace fs = std::filesystem;

namespace {

// A failed select comes back as "error: " plus the SQL error text, so a comparison with "ok" or
// "60000" fails and prints the reason without a separate status check.
std::string firstText(Transaction& t, const std::string& sql)
{
    std::vector<Value> row;
    if (t.selectInto(sql, {}, row) != kSqlOk) return "error: " + t.sqlErrText();
    return row.at(0).str();
}

// The set is sorted, which std::includes needs further down. A value that does not convert to a
// number becomes -1.
std::set<long> probeRows(Transaction& t)
{
    ResultSet rs;
    EXPECT_EQ(t.query("SELECT n FROM probe", {}, rs), kSqlOk) << t.sqlErrText();
    std::set<long> out;
    for (const auto& r : rs.rows) out.insert(static_cast<long>(r.at(0).toLong().value_or(-1)));
    return out;
}

TEST(UpgradeProcessesDbTest, UpgradeBesideAWriterAndTwoMoreInstancesKeepsEverything)
{
    std::ifstream in(std::string(TOVU_TEST_SOURCE_DIR) + "/fixtures/register_v1.sql");
    std::stringstream v1;
    v1 << in.rdbuf();
    const int current = currentSchemaVersion();
    // The register made from the fixture is taken to be at version 1, so the count of upgraders
    // below only makes sense if the program's own version is higher.
    ASSERT_GT(current, 1);

    // Who gets to the register first depends on timing, so the race is run twelve times, each in a
    // fresh directory.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        tovu::testing::TempDir dir;
        const fs::path file = dir / "reg.db";
        {
            auto t = Transaction::connect("sqlite:" + file.string());
            ASSERT_EQ(runScript(*t, v1.str()), kSqlOk) << t->sqlErrText();
            ASSERT_EQ(t->execute("CREATE TABLE probe (n integer)"), kSqlOk);
            ASSERT_EQ(t->commit(), kSqlOk);
        }
        const fs::path stop = dir / "stop";
        // Each line the writer prints is taken as the number of a row it has committed. A number
        // read here must still be in the register at the end.
        Helper writer({"write", file.string(), stop.string()});
        std::set<long> acknowledged;
        std::string line;
        while (acknowledged.size() < 5 && writer.line(line)) acknowledged.insert(std::stol(line));
        // Five rows are in before any instance starts to upgrade, which is why the copy can be
        // asked for at least five below.
        ASSERT_EQ(acknowledged.size(), 5u);
        // Until join(), acknowledged and line belong to this thread, so the main thread must not
        // touch them. The checks before join() are EXPECT and not ASSERT: an early return would
        // destroy a joinable std::thread, which ends the whole program.
        std::thread reader([&] {
            while (writer.line(line)) acknowledged.insert(std::stol(line));
        });

        // Three instances open the old register at once: one upgrades, the
        // others wait and open the upgraded one. Each one asked is told of
        // the copy that is made.
        Helper second({"open", file.string(), defaultDataDir(), (dir / "app2").string()});
        Helper third({"open", file.string(), defaultDataDir(), (dir / "app3").string()});
        // Odd rounds give the two helpers a 150 ms start, even rounds none, so this process meets
        // the register at different stages of the upgrade.
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 2 ? 150 : 0));
        std::string err, told;
        StartupOptions options{"sqlite:" + file.string(), (dir / "app1").string()};
        // The comma expression stores the message and then returns true, the answer to the
        // question. A later message would replace an earlier one.
        auto opened = openRegister(options, &err, [&](const std::string& m) { return told = m, true; });
        EXPECT_TRUE(opened) << err;
        int upgraders = opened && opened->upgradedFrom == 1;
        // An empty told is accepted, since this process may find the register already upgraded and
        // have nothing to announce.
        if (!told.empty()) {
            EXPECT_NE(told.find("保存为 " + (dir / "reg.db.v1.bak").string() + "。"), std::string::npos) << told;
        }
        for (Helper* h : {&second, &third}) {
            std::string said;
            h->line(said);
            EXPECT_EQ(h->finish(), 0) << said;
            // rfind with position 0 can only match at the start, so this is a test for a prefix.
            EXPECT_EQ(said.rfind("from ", 0), 0u) << said;
            upgraders += said.rfind("from 1", 0) == 0;
            // The text " told " is six characters long. In "from 1 told /x/reg.db.v1.bak" it is
            // found at 6, and the path starts at 12.
            if (const auto at = said.find(" told "); at != std::string::npos) {
                EXPECT_EQ(said.substr(at + 6), (dir / "reg.db.v1.bak").string()) << said;
            }
        }
        EXPECT_EQ(upgraders, 1);
        if (opened) opened->sqlca->disconnect();

        // The writer gets a little time to commit to the upgraded register too, before the stop
        // file is created.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ofstream{stop};
        // After join() the set is complete and may be read here again.
        reader.join();
        EXPECT_EQ(writer.finish(), 0);

        auto t = Transaction::connect("sqlite:" + file.string());
        EXPECT_EQ(firstText(*t, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(registerVersion(*t), current);
        const std::set<long> stored = probeRows(*t);
        // The register may hold more rows than were acknowledged, but an acknowledged row that is
        // missing is a lost commit.
        EXPECT_TRUE(std::includes(stored.begin(), stored.end(), acknowledged.begin(), acknowledged.end()))
            << acknowledged.size() << " acknowledged, " << stored.size() << " stored";

        std::vector<fs::path> copies;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            if (e.path().extension() == ".bak") copies.push_back(e.path());
            // The extension is only the last part of the name: "reg.db.v1.bak.part" gives ".part",
            // so an unfinished copy is caught here and not counted as a .bak.
            EXPECT_NE(e.path().extension(), ".part") << e.path();
        }
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].filename(), "reg.db.v1.bak");
        auto copy = Transaction::connect("sqlite:" + copies[0].string());
        EXPECT_EQ(firstText(*copy, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(registerVersion(*copy), 1);
        const std::set<long> kept = probeRows(*copy);
        // The copy is taken while the writer runs, so it may lack later rows, but it must hold
        // none that the register does not.
        EXPECT_TRUE(std::includes(stored.begin(), stored.end(), kept.begin(), kept.end()));
        EXPECT_GE(kept.size(), 5u);
    }
}

// A program killed while it copies the register before upgrading leaves no
// file under the copy's name (the name the clerk was told holds a whole
// copy or nothing), and the next start upgrades and makes it.
TEST(UpgradeProcessesDbTest, AKillDuringTheCopyLeavesNoFileUnderItsName)
{
    std::ifstream in(std::string(TOVU_TEST_SOURCE_DIR) + "/fixtures/register_v1.sql");
    std::stringstream v1;
    v1 << in.rdbuf();
    tovu::testing::TempDir dir;
    const fs::path file = dir / "reg.db", copy = dir / "reg.db.v1.bak", part = dir / "reg.db.v1.bak.part";
    {
        auto t = Transaction::connect("sqlite:" + file.string());
        ASSERT_EQ(runScript(*t, v1.str()), kSqlOk) << t->sqlErrText();
        // Enough pages that the copy takes a while.
        ASSERT_EQ(t->execute("CREATE TABLE ballast (b blob)"), kSqlOk);
        // 60000 blobs of 1000 bytes make about 60 MB. The last check of this test expects the same
        // count, so change both together.
        ASSERT_EQ(t->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                             "INSERT INTO ballast SELECT randomblob(1000) FROM n"),
                  kSqlOk)
            << t->sqlErrText();
        ASSERT_EQ(t->commit(), kSqlOk);
    }
    bool killed = false;
    {
        Helper upgrading({"open", file.string(), defaultDataDir(), (dir / "app").string()});
        // The sleeps add up to at least ten seconds, after which the loop gives up and the ASSERT
        // on killed reports it.
        for (int i = 0; i < 100000 && !killed; ++i) {
            std::error_code ec;
            // The file can vanish between the two calls. file_size then returns a huge value and
            // sets ec instead of throwing, so ec has to be tested last.
            if (fs::exists(part, ec) && fs::file_size(part, ec) > 0 && !ec) {
                upgrading.kill();
                killed = true;
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        upgrading.finish();
    }
    ASSERT_TRUE(killed);
    EXPECT_FALSE(fs::exists(copy));
    {
        auto t = Transaction::connect("sqlite:" + file.string());
        // The kill came during the copy, so the register itself must still be at the old version.
        EXPECT_EQ(registerVersion(*t), 1);
    }
    std::string err;
    auto opened = openRegister({"sqlite:" + file.string(), (dir / "app").string()}, &err,
                               [](const std::string&) { return true; });
    ASSERT_TRUE(opened) << err;
    EXPECT_EQ(opened->upgradedFrom, 1);
    opened->sqlca->disconnect();
    EXPECT_FALSE(fs::exists(part));
    auto kept = Transaction::connect("sqlite:" + copy.string());
    EXPECT_EQ(firstText(*kept, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(registerVersion(*kept), 1);
    EXPECT_EQ(firstText(*kept, "SELECT count(*) FROM ballast"), "60000");
}

} // namespace
