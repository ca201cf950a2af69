// A second program beside the test: the register helper (tests/helpers)
// run as a process of its own, its output read line by line through a pipe.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace tovu::test {

// A helper process whose output is read through a pipe.
class Helper {
public:
    // Starts the helper with these arguments.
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
    // Waits for its end; its exit code (-1 when it did not exit).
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

    // Ends it at once, as a kill -9 does.
    void kill()
    {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    int code_ = -1;
};

} // namespace tovu::test
