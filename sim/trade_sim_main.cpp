// trade-sim: the trade test server as a program, for `make run` and manual tests.
//   trade-sim [--port PORT] [--seed N] [--customers N] [--broker NAME] [--refuse FUNCTION:CODE:TEXT]...
//             [--delay FUNCTION:MS[:TIMES]]... [--LINK-FAULT FUNCTION[:TIMES]]... [--market-seed N] [--size N]
//             [--real-hours | --open-since SECONDS]
// Port 0 picks a free port; the port in use and every credential of the demo customer are printed on the
// first line. --refuse answers every request of the function with an error reply of that code and text
// (a refused request is not carried out). --delay writes the replies to the function MS milliseconds late
// (the first TIMES of them; all without), the replies after each waiting behind it. The link faults spoil
// the replies to the function (the first TIMES of them; all without), the request itself being carried out:
// --close closes the connection in place of the reply, --reset resets it (TCP RST), --close-after closes it
// after the reply, --drop never answers, --duplicate sends the reply twice, --oversize sends a packet head
// whose length no packet can have, --reorder answers with the records of its lists in another order each
// time (the first moved to the end once more at each answer). Stocks trade at the prices quote-sim shows
// when both are given the same market seed and size (--seed and --size there), hours and --open-since.
#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/common/program.h"
#include "sim/trade/trade_sim.h"

int main(int argc, char** argv) {
    const sim::Program program(
        "trade-sim [--port PORT] [--seed N] [--customers N] [--broker NAME] [--refuse FUNCTION:CODE:TEXT]... "
        "[--delay FUNCTION:MS[:TIMES]]... [--close|--reset|--close-after|--drop|--duplicate|--oversize|--reorder "
        "FUNCTION[:TIMES]]... [--market-seed N] [--size N] [--real-hours | --open-since SECONDS]");
    const std::pair<const char*, sim::TradeFaultKind> linkFaults[] = {
        {"--close", sim::TradeFaultKind::Reset},          {"--reset", sim::TradeFaultKind::Abort},
        {"--close-after", sim::TradeFaultKind::CloseAfter}, {"--drop", sim::TradeFaultKind::Silence},
        {"--duplicate", sim::TradeFaultKind::TwoInOne},   {"--oversize", sim::TradeFaultKind::Oversize},
        {"--reorder", sim::TradeFaultKind::Reorder}};
    auto number = [&](const char* v, long lo, long hi) { return program.number(v, lo, hi); };
    sim::TradeSimOptions o;
    o.port = 9100;
    o.clock = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count());
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--real-hours") {
            o.hours = sim::MarketHours::Real;
            continue;
        }
        if (i + 1 >= argc) program.usage();
        const char* v = argv[++i];
        if (a == "--port") o.port = uint16_t(number(v, 0, 65535));
        else if (a == "--seed") o.seed = uint64_t(std::strtoull(v, nullptr, 10));
        else if (a == "--customers") o.customers = int(number(v, 1, 10000));
        else if (a == "--broker") o.broker = v;
        else if (a == "--market-seed") o.marketSeed = uint64_t(std::strtoull(v, nullptr, 10));
        else if (a == "--size") o.marketSize = int(number(v, 0, 4500));
        else if (a == "--open-since") o.openSince = number(v, 1, LONG_MAX);
        else if (auto fault = std::find_if(std::begin(linkFaults), std::end(linkFaults),
                                           [&](const auto& f) { return a == f.first; });
                 fault != std::end(linkFaults)) {
            const std::string option = v;
            const size_t colon = option.find(':');
            sim::TradeFault f;
            f.kind = fault->second;
            f.functions = {int(number(option.substr(0, colon).c_str(), 1, INT_MAX))};
            if (colon != std::string::npos) f.times = int(number(option.substr(colon + 1).c_str(), 1, INT_MAX));
            o.faults.push_back(f);
        } else if (a == "--refuse" || a == "--delay") {
            // FUNCTION:CODE:TEXT or FUNCTION:MS[:TIMES]; a refusal's text may hold colons of its own: only the
            // first two separate.
            const std::string option = v;
            const size_t c1 = option.find(':'), c2 = c1 == std::string::npos ? c1 : option.find(':', c1 + 1);
            const bool refuse = a == "--refuse";
            if (c1 == std::string::npos || (refuse && c2 == std::string::npos)) program.usage();
            const std::string second = option.substr(c1 + 1, c2 == std::string::npos ? c2 : c2 - c1 - 1);
            sim::TradeFault f;
            f.kind = refuse ? sim::TradeFaultKind::Refuse : sim::TradeFaultKind::Delay;
            f.functions = {int(number(option.substr(0, c1).c_str(), 1, INT_MAX))};
            if (refuse) {
                f.code = int(number(second.c_str(), INT_MIN, INT_MAX));
                f.message = option.substr(c2 + 1);
            } else {
                f.pauseMs = int(number(second.c_str(), 0, 600000));
                if (c2 != std::string::npos) f.times = int(number(option.substr(c2 + 1).c_str(), 1, INT_MAX));
            }
            o.faults.push_back(f);
        } else program.usage();
    }

    sim::TradeSim server;
    uint16_t port = 0;
    try {
        port = server.start(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trade-sim: %s\n", e.what());
        return 1;
    }
    namespace st = sim::trade;
    // Everything the road from phone verification to a bank transfer asks for.
    std::printf("trade-sim: 127.0.0.1:%u seed %llu, %zu customers; demo phone %s (verification code %s), "
                "account %s, trade password %s, fund password %s, bank password %s\n",
                port, (unsigned long long)o.seed, server.book().customers.size(), st::kDemoCell, st::kDemoPhonePassword,
                st::kDemoAccount, st::kDemoTradePassword, st::kDemoFundPassword, st::kDemoBankPassword);
    std::fflush(stdout);

    program.wait();
    server.stop();
    return 0;
}
