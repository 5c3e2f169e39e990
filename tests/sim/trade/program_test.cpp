// trade-sim as a program: port and seed from the command line, stops on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <regex>

#include "sim/trade/account_book.h"
#include "trade_client.h"

// The built trade-sim runs here as a child process and is judged from outside: by the line it
// prints, its replies over the port named there, and its exit status. The first test reads that
// line through a pipe, talks to the server as a client, then stops and reaps it. Once a child is
// running, the checks are EXPECT and not ASSERT, so a failed one still goes on to the kill and the
// wait.
extern char** environ;

namespace {

using namespace tradetest;

TEST(TradeSimProgram, ServesOnThePortItPrintsAndStopsOnSigterm) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard output becomes the write end of the pipe.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    // Port 0 lets the system choose a free port, so the printed line is the way to learn it.
    std::vector<std::string> args = {TRADE_SIM_PATH, "--port", "0", "--seed", "42", "--customers", "3",
                                     "--refuse", "11104:-9:系统维护:请稍后", "--delay", "10:400:1"};
    // posix_spawn wants writable pointers and a null at the end. They point into the strings of
    // args, which must stay unchanged until the spawn is done.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, TRADE_SIM_PATH, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    // While the parent holds a write end, the pipe never reports its end, and a child that died
    // early would be noticed only at the deadline.
    close(fds[1]);

    std::string line;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    char ch;
    while (line.empty() || line.back() != '\n') {
        // The time left is worked out anew for each byte, so the 10 seconds hold for the whole
        // line and not for each read.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0 || read(fds[0], &ch, 1) != 1) break;
        line += ch;
    }
    close(fds[0]);
    std::smatch m;
    // The port is captured from the line. If the line does not match, the client's part is
    // skipped, the child is still stopped, and the check at the end reports the failure.
    bool printed = std::regex_search(line, m, std::regex("127\\.0\\.0\\.1:(\\d+) seed 42, 3 customers"));
    if (printed) {
        Client c(uint16_t(std::stoi(m[1])));
        EXPECT_TRUE(c.handshake(sim::trade::kDemoCell, sim::trade::kDemoPhonePassword));
        // The first heartbeat's answer comes 400 ms late (never early); the next ones at once.
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(c.ask(fields({"8=CTRL1.0", "21004=10"})), fields({"8=CTRL1.0", "21004=11"}));
        EXPECT_GE(std::chrono::steady_clock::now() - asked, 400ms);
        EXPECT_EQ(c.ask(fields({"8=CTRL1.0", "21004=10"})), fields({"8=CTRL1.0", "21004=11"}));
        // The text after the second colon is the refusal's, colons and all.
        EXPECT_EQ(c.ask(fields({"8=QEL1.0", "21004=11104"})),
                  fields({"8=QEL1.0", "21004=11104", "21008=-9", "21009=系统维护:请稍后", "1459=-9"}));
    }
    // The first line names every credential of the demo road: phone and its code, account, trade, fund and bank
    // passwords.
    namespace st = sim::trade;
    for (const char* credential : {st::kDemoCell, st::kDemoPhonePassword, st::kDemoAccount, st::kDemoTradePassword,
                                   st::kDemoFundPassword, "333333"})
        EXPECT_NE(line.find(credential), std::string::npos) << credential << " in " << line;
    // The search above would also pass with two passwords swapped; these lines tie each value to
    // its label.
    EXPECT_NE(line.find("trade password 111111"), std::string::npos) << line;
    EXPECT_NE(line.find("fund password 222222"), std::string::npos) << line;
    EXPECT_NE(line.find("bank password 333333"), std::string::npos) << line;
    kill(pid, SIGTERM);
    int status = -1;
    // waitpid with WNOHANG returns at once, and -1 in status stands for a child that has not ended
    // yet.
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        pollfd none{-1, 0, 0};
        poll(&none, 0, 10);  // child exit is not pollable here; look again shortly
        status = -1;
    }
    // After 10 seconds the child is killed and reaped so that it does not outlive the test. status
    // keeps its -1, which WIFEXITED does not take for a normal exit, so the test fails.
    if (status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(printed) << line;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(TradeSimProgram, RejectsABadRefusal) {
    // In turn: no code and no text, no text, a function that is not a number, a code that is not a
    // number.
    for (const char* given : {"11104", "11104:-9", "x:1:text", "11104:y:text"}) {
        std::vector<std::string> args = {TRADE_SIM_PATH, "--port", "0", "--refuse", given};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The program's complaint goes to /dev/null to keep it out of the test's output.
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, TRADE_SIM_PATH, &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        int status = -1;
        waitpid(pid, &status, 0);
        // Status 2 exactly, so a crash or a program that could not be started does not pass for a
        // refusal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << given;
    }
}

}  // namespace
