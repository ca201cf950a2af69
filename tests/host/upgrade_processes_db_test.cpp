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

std::string firstText(Transaction& t, const std::string& sql)
{
    std::vector<Value> row;
    if (t.selectInto(sql, {}, row) != kSqlOk) return "error: " + t.sqlErrText();
    return row.at(0).str();
}

std::set<long> probeRows(Transaction& t)
{
    ResultSet rs;
    EXPECT_EQ(t.query("SELECT n FROM probe", {}, rs), kSqlOk) << t.sqlErrText();
    std::set<long> out;
    for (const auto& r : rs.rows) out.insert(static_cast<long>(r.at(0).toLong().value_or(-1)));
    return out;
}

TEST(UpgradeProcessesDbTest, UpgradeBesideAWriterAndASecondInstanceKeepsEverything)
{
    std::ifstream in(std::string(TOVU_TEST_SOURCE_DIR) + "/fixtures/register_v1.sql");
    std::stringstream v1;
    v1 << in.rdbuf();
    const int current = currentSchemaVersion();
    ASSERT_GT(current, 1);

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
        Helper writer({"write", file.string(), stop.string()});
        std::set<long> acknowledged;
        std::string line;
        while (acknowledged.size() < 5 && writer.line(line)) acknowledged.insert(std::stol(line));
        ASSERT_EQ(acknowledged.size(), 5u);
        std::thread reader([&] {
            while (writer.line(line)) acknowledged.insert(std::stol(line));
        });

        // Two instances open the old register at once: one upgrades, the
        // other waits and opens the upgraded one.
        Helper second({"open", file.string(), defaultDataDir(), (dir / "app2").string()});
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 2 ? 150 : 0));
        std::string err;
        StartupOptions options{"sqlite:" + file.string(), (dir / "app1").string()};
        auto opened = openRegister(options, &err, [](const std::string&) { return true; });
        EXPECT_TRUE(opened) << err;
        std::string secondSaid;
        second.line(secondSaid);
        EXPECT_EQ(second.finish(), 0) << secondSaid;
        const bool firstUpgraded = opened && opened->upgradedFrom == 1;
        EXPECT_EQ(secondSaid, firstUpgraded ? "from 0" : "from 1");
        if (opened) opened->sqlca->disconnect();

        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ofstream{stop};
        reader.join();
        EXPECT_EQ(writer.finish(), 0);

        auto t = Transaction::connect("sqlite:" + file.string());
        EXPECT_EQ(firstText(*t, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(registerVersion(*t), current);
        const std::set<long> stored = probeRows(*t);
        EXPECT_TRUE(std::includes(stored.begin(), stored.end(), acknowledged.begin(), acknowledged.end()))
            << acknowledged.size() << " acknowledged, " << stored.size() << " stored";

        std::vector<fs::path> copies;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().extension() == ".bak") copies.push_back(e.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].filename(), "reg.db.v1.bak");
        auto copy = Transaction::connect("sqlite:" + copies[0].string());
        EXPECT_EQ(firstText(*copy, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(registerVersion(*copy), 1);
        const std::set<long> kept = probeRows(*copy);
        EXPECT_TRUE(std::includes(stored.begin(), stored.end(), kept.begin(), kept.end()));
        EXPECT_GE(kept.size(), 5u);
    }
}

} // namespace
