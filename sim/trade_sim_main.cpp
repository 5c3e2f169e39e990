// trade-sim: the trade test server as a program, for `make run` and manual tests.
//   trade-sim [--port PORT] [--seed N] [--customers N] [--broker NAME]
// Port 0 picks a free port; the port in use and the demo login are printed on the first line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/common/program.h"
#include "sim/trade/trade_sim.h"

int main(int argc, char** argv) {
    const sim::Program program("trade-sim [--port PORT] [--seed N] [--customers N] [--broker NAME]");
    auto number = [&](const char* v, long lo, long hi) { return program.number(v, lo, hi); };
    sim::TradeSimOptions o;
    o.port = 9100;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) program.usage();
        const char* v = argv[++i];
        if (a == "--port") o.port = uint16_t(number(v, 0, 65535));
        else if (a == "--seed") o.seed = uint64_t(std::strtoull(v, nullptr, 10));
        else if (a == "--customers") o.customers = int(number(v, 1, 10000));
        else if (a == "--broker") o.broker = v;
        else program.usage();
    }

    sim::TradeSim server;
    uint16_t port = 0;
    try {
        port = server.start(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trade-sim: %s\n", e.what());
        return 1;
    }
    std::printf("trade-sim: 127.0.0.1:%u seed %llu, %zu customers; demo phone %s, account %s\n", port,
                (unsigned long long)o.seed, server.book().customers.size(), sim::trade::kDemoCell,
                sim::trade::kDemoAccount);
    std::fflush(stdout);

    program.wait();
    server.stop();
    return 0;
}
