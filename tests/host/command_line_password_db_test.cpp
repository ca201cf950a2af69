// A password given with --db leaves the program's own command line, which
// the process list shows to every user of the machine, once it is read.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

// /proc/self/cmdline of the helper after it hid the passwords of `args`,
// its NULs shown as "|".
std::string cmdlineAfterHiding(std::vector<std::string> args)
{
    args.insert(args.begin(), {TOVU_REGISTER_HELPER, "hide"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, TOVU_REGISTER_HELPER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    // Only what follows the helper's own path and mode.
    const std::string head = std::string(TOVU_REGISTER_HELPER) + "|hide|";
    return out.rfind(head, 0) == 0 ? out.substr(head.size()) : out;
}

} // namespace

TEST(CommandLinePasswordDb, APasswordGivenWithDbIsGoneFromTheProcessCommandLine)
{
    struct Case {
        std::vector<std::string> args;
        std::string shown;  // the command line afterwards, "|" between arguments
        const char* secret;
    };
    const std::vector<Case> cases = {
        {{"--db", "postgresql://clerk:s3cr3tpw@dbhost/tovu", "--app-dir", "/tmp/a"},
         std::string("--db|postgresql://clerk:***@dbhost/tovu") + std::string(5, '|') + "|--app-dir|/tmp/a|", "s3cr3tpw"},
        {{"--db=postgresql://clerk@dbhost/tovu?password=s3cr3tpw&sslmode=disable"},
         std::string("--db=postgresql://clerk@dbhost/tovu?password=***&sslmode=disable") + std::string(5, '|') + "|", "s3cr3tpw"},
        {{"--db", "host=dbhost password=s3cr3tpw dbname=tovu"},
         std::string("--db|host=dbhost password=*** dbname=tovu") + std::string(5, '|') + "|", "s3cr3tpw"},
        // Too short for its mask: the whole text goes.
        {{"--db", "postgresql://u:pw@h/d"}, std::string("--db|***") + std::string(18, '|') + "|", "pw@"},
        // Nothing to hide: as it was.
        {{"--db", "sqlite:/tmp/reg.db", "--app-dir", "/tmp/a"}, "--db|sqlite:/tmp/reg.db|--app-dir|/tmp/a|", nullptr},
        {{"--app-dir", "postgresql://clerk:notadb@h/d"}, "--app-dir|postgresql://clerk:notadb@h/d|", nullptr},
    };
    for (const Case& c : cases) {
        const std::string shown = cmdlineAfterHiding(c.args);
        EXPECT_EQ(shown, c.shown) << c.args.back();
        if (c.secret) {
            EXPECT_EQ(shown.find(c.secret), std::string::npos) << shown;
        }
    }
}
