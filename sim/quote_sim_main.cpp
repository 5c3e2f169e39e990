// quote-sim: the quote test server as a program, for `make run` and manual tests.
//   quote-sim [--nav PORT] [--pool PORT] [--news PORT] [--seed N] [--trade HOST:PORT]... [--size N]
//             [--real-hours | --open-since SECONDS]
// Port 0 picks a free port; the ports in use are printed on the first line. The news web pages are
// served only with --news. The markets trade whatever the day and time, from the start (or from the
// wall clock's --open-since second, which trade-sim given the same agrees with); --real-hours keeps the
// exchanges' hours, closed at night and at weekends.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/common/program.h"
#include "sim/quote/quote_sim.h"

int main(int argc, char** argv) {
    const sim::Program program(
        "quote-sim [--nav PORT] [--pool PORT] [--news PORT] [--seed N] [--trade HOST:PORT]... [--size N] "
        "[--real-hours | --open-since SECONDS]");
    auto number = [&](const char* v, long lo, long hi) { return program.number(v, lo, hi); };
    sim::QuoteSimOptions o;
    o.navPort = 9000;
    o.poolPort = 9001;
    bool tradeGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--real-hours") {
            o.hours = sim::MarketHours::Real;
            continue;
        }
        if (i + 1 >= argc) program.usage();
        const char* v = argv[++i];
        if (a == "--nav") o.navPort = uint16_t(number(v, 0, 65535));
        else if (a == "--pool") o.poolPort = uint16_t(number(v, 0, 65535));
        else if (a == "--news") o.newsPort = int(number(v, 0, 65535));
        else if (a == "--seed") o.seed = uint64_t(std::strtoull(v, nullptr, 10));
        else if (a == "--size") o.marketSize = int(number(v, 0, 4500));
        else if (a == "--open-since") o.openSince = number(v, 1, LONG_MAX);
        else if (a == "--trade") {
            if (!tradeGiven) o.tradeServers.clear();
            tradeGiven = true;
            o.tradeServers.push_back(v);
        } else program.usage();
    }

    sim::QuoteSim server;
    sim::QuoteSimPorts ports;
    try {
        ports = server.start(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quote-sim: %s\n", e.what());
        return 1;
    }
    size_t instruments = 0;
    for (const auto& m : server.markets()) instruments += m.instruments.size();
    std::string news = ports.news ? " news 127.0.0.1:" + std::to_string(ports.news) : std::string();
    // The service user of the login popup, whose number pad types digits only.
    std::printf("quote-sim: navigation 127.0.0.1:%u pool 127.0.0.1:%u%s seed %llu, %zu markets, %zu instruments; "
                "service user %s, password %s\n",
                ports.nav, ports.pool, news.c_str(), (unsigned long long)o.seed, server.markets().size(), instruments,
                sim::kServiceDigitUser, sim::kServicePassword);
    std::fflush(stdout);

    program.wait();
    server.stop();
    return 0;
}
