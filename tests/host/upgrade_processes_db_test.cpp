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

extern char** environ;

using namespace tovu;
namespace fs = std::filesystem;

namespace {

// A helper process whose output is read through a pipe.
class Helper {
public:
    explicit Helper(std::vector<std::string> args)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        args.insert(args.begin(), TOVU_REGISTER_HELPER);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, TOVU_REGISTER_HELPER, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
    }
    ~Helper() { finish(); }

    // The next line it printed, without its newline; false at its end.
    bool line(std::string& into)
    {
        char buf[4096];
        if (!out_ || !std::fgets(buf, sizeof buf, out_)) return false;
        into = buf;
        if (!into.empty() && into.back() == '\n') into.pop_back();
        return true;
    }
    int finish()
    {
        if (out_) std::fclose(out_), out_ = nullptr;
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return code_;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    int code_ = -1;
};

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
