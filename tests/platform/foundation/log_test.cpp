// The operator's log: the two levels, and a failure that repeats logged once with its count.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/log.h"

namespace {

// The lines printed while it lives.
struct Lines {
    std::vector<std::string> lines;
    Lines() {
        ns::setLogObserver([this](const std::string& l) { lines.push_back(l); });
    }
    ~Lines() { ns::setLogObserver(nullptr); }
};

TEST(Log, TheReleaseLevelLeavesTheDevelopersTraceOut) {
    const bool was = ns::debugLogEnabled();
    Lines seen;
    ns::setDebugLogEnabled(false);
    ns::Log("operator %d", 1);
    ns::DebugLog("trace %d", 2);
    ns::setDebugLogEnabled(true);
    ns::DebugLog("trace %d", 3);
    ns::setDebugLogEnabled(was);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"operator 1", "trace 3"}));
}

// Forty refused connections in a row are one line and its count; the count comes when the text changes
// or the failure ends, and a new failure is logged afresh.
TEST(Log, ARepeatedFailureIsLoggedOnceWithItsCount) {
    Lines seen;
    ns::RepeatedLog failure;
    for (int i = 0; i < 40; ++i) failure.log("connect: %s", "Connection refused");
    EXPECT_EQ(seen.lines, std::vector<std::string>{"connect: Connection refused"});
    failure.log("connect: %s", "No route to host");
    failure.log("connect: %s", "No route to host");
    failure.done();
    failure.done();  // nothing more to tell
    failure.log("connect: %s", "Connection refused");
    failure.done();  // once only: no count
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"connect: Connection refused",
                                                    "connect: Connection refused (40 times in all)",
                                                    "connect: No route to host",
                                                    "connect: No route to host (2 times in all)",
                                                    "connect: Connection refused"}));
}

TEST(Log, ARepeatedLogIsSharedSafelyBetweenThreads) {
    Lines seen;
    ns::RepeatedLog failure;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) failure.log("same");
        });
    for (auto& t : threads) t.join();
    failure.done();
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"same", "same (1000 times in all)"}));
}

}  // namespace
