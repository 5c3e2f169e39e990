#pragma once
// What the test-server programs share: the usage line, range-checked numeric options and the
// wait for SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstdlib>

namespace sim {

class Program {
public:
    explicit Program(const char* usage) : usage_(usage) {
        // Block the stop signals before any server thread starts, so that only wait() takes them.
        sigemptyset(&stop_);
        sigaddset(&stop_, SIGINT);
        sigaddset(&stop_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stop_, nullptr);
    }

    [[noreturn]] void usage() const {
        std::fprintf(stderr, "usage: %s\n", usage_);
        std::exit(2);
    }

    // A decimal number within [lo, hi]; anything else ends the program with the usage line.
    long number(const char* s, long lo, long hi) const {
        char* end = nullptr;
        long v = std::strtol(s, &end, 10);
        if (!*s || *end || v < lo || v > hi) usage();
        return v;
    }

    void wait() const {
        int sig = 0;
        sigwait(&stop_, &sig);
    }

private:
    const char* usage_;
    sigset_t stop_;
};

}  // namespace sim
