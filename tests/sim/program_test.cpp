// quote-sim as a program: ports and seed from the command line, stops on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <regex>

#include "test_peer.h"

// POSIX leaves it to the program to declare environ; posix_spawn gets it below so that the child
// runs with the test's own environment.
extern char** environ;

namespace {

using namespace simtest;

// Owns one running program and the read end of a pipe on its stdout. The destructor kills and
// reaps whatever is still running, so a failed assertion leaves no process behind.
struct Child {
    pid_t pid = -1;
    int out = -1;

    explicit Child(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        args.insert(args.begin(), QUOTE_SIM_PATH);
        std::vector<char*> argv;
        // argv borrows the strings' buffers, so the program path has to be inserted first: growing
        // args afterwards could move them.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, QUOTE_SIM_PATH, &fa, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        // With the parent's copy of the write end closed, read() reports the end of the stream
        // once the child is gone, instead of blocking.
        close(fds[1]);
        out = fds[0];
    }
    ~Child() {
        // wait() sets pid back to -1 after reaping. Without this test, kill(-1, ...) would signal
        // every process the user may signal.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(out);
    }
    std::string line(std::chrono::milliseconds timeout = 10s) {
        std::string s;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        char c;
        while (s.empty() || s.back() != '\n') {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{out, POLLIN, 0};
            // One byte at a time, so nothing after the newline is taken from the pipe. On a
            // timeout or end of stream the caller gets the partial line.
            if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0 || read(out, &c, 1) != 1) break;
            s += c;
        }
        return s;
    }
    // Exit status, waiting at most `timeout`; -1 when it did not end.
    int wait(std::chrono::milliseconds timeout = 10s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                pid = -1;
                // A death by signal maps to 128 plus its number, as shells do: SIGKILL (9) gives
                // 137, so it cannot pass for a clean 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            pollfd none{-1, 0, 0};
            poll(&none, 0, 10);  // child exit is not pollable here; look again shortly
        }
        return -1;
    }
};

TEST(QuoteSimProgram, ServesOnThePortsItPrintsAndStopsOnSigterm) {
    Child c({"--nav", "0", "--pool", "0", "--news", "0", "--seed", "42", "--trade", "127.0.0.1:9200", "--open-since",
             "1765503000"});
    ASSERT_GT(c.pid, 0);
    std::smatch m;
    std::string first = c.line();
    ASSERT_TRUE(std::regex_search(
        first, m,
        std::regex("navigation 127\\.0\\.0\\.1:(\\d+) pool 127\\.0\\.0\\.1:(\\d+) news 127\\.0\\.0\\.1:(\\d+) seed 42")))
        << first;
    uint16_t nav = uint16_t(std::stoi(m[1])), pool = uint16_t(std::stoi(m[2]));
    Peer p(nav);
    p.send(request(1000));
    ns::Data reply = p.frame();
    Fields f{reply};
    // Skips the frame header: one marker byte and three 16-bit fields, 1 + 3 * 2 = 7.
    f.pos = 7;
    ASSERT_EQ(f.u16(), 1);
    EXPECT_EQ(f.str(), "127.0.0.1:" + std::to_string(pool));
    ASSERT_EQ(f.u16(), 1);
    EXPECT_EQ(f.str(), "127.0.0.1:9200");
    kill(c.pid, SIGTERM);
    EXPECT_EQ(c.wait(), 0);
}

TEST(QuoteSimProgram, RejectsBadArguments) {
    for (auto args : {std::vector<std::string>{"--nav"}, {"--pool", "70000"}, {"--what", "1"}, {"--size", "x"},
                      {"--news", "-1"}, {"--open-since", "x"}, {"--open-since", "0"}, {"--real-hours", "--size"}}) {
        Child c(args);
        EXPECT_EQ(c.wait(), 2) << args[0];
    }
}

}  // namespace
