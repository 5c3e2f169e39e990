// Round trip of a small request through the trade engine, its socket thread and the trade test server
// on loopback: from the request call on the main thread to the observer hearing the reply.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTDataEngineObserver.h"
#include "trade/session.h"
#include "trade/socket_thread.h"

namespace {

namespace st = sim::trade;

// Counts replies instead of setting flags, so a waiter can tell a new reply from one heard earlier
// by comparing the count with a saved value.
struct Heard : WTDataEngineOberverInterface {
    int d = 0, c = 0;
    void responseD(int32_t, void*) override { ++d; }
    void responseC(int32_t, void*) override { ++c; }
};

// Runs the main loop until pred holds, for at most 10 seconds. Callers treat a false result as a
// missing reply.
template <class Pred> bool pump(Pred pred) { return ns::RunLoop::Main().runUntil(pred, 10.0); }

void BM_TradeRoundTrip(benchmark::State& state) {
    auto docs = std::filesystem::temp_directory_path() / "qel-bench-trade";
    std::filesystem::create_directories(docs);
    ns::setDocumentsPath(docs.string());
    WT_Timing timing;
    timing.waitMs = 5;
    WT_setTiming(timing);

    sim::TradeSim server;
    uint16_t port = server.start(sim::TradeSimOptions{});
    auto engine = std::make_shared<TradeDataEngine>();
    std::string address = "127.0.0.1:" + std::to_string(port);
    engine->serverAddressSource = [address] { return std::vector<std::string>{address}; };
    engine->InitSockServerList();
    engine->MobileAccountArray.push_back(std::make_shared<MobileAccountList>(st::kDemoCell, st::kDemoPhonePassword, "券商"));
    engine->selectVerifiedPhone(engine->MobileAccountArray.front());
    auto heard = std::make_shared<Heard>();
    engine->observer->attachObserver(heard);

    engine->call(nullptr, [&] { return engine->requestD("券商", 0, st::kDemoCell, 2); });
    // A reply alone is not enough: Judgekey must also be 1, otherwise the second request is
    // skipped and the run ends with an error.
    bool ready = pump([&] { return heard->d == 1; }) && engine->Judgekey == 1;
    if (ready) {
        engine->call(nullptr, [&] { return engine->request11100(st::kDemoTradePassword, st::kDemoBranch, st::kDemoAccount, "15", st::kDemoCell,
                             st::kCapitalAccountType, "", "", "-1", "", "", 2); });
        ready = pump([&] { return heard->c == 1; }) && engine->isTradeLogin();
    }
    if (!ready) {
        state.SkipWithError("no trade session with the test server");
    } else {
        for (auto _ : state) {
            // The login reply has already raised c to 1, so the first pass saves 1 and waits for
            // 2. A fixed target would hold at once on later passes.
            int before = heard->c;
            engine->call(nullptr, [&] { return engine->request12064(); });
            if (!pump([&] { return heard->c > before; })) {
                state.SkipWithError("reply timed out");
                break;
            }
        }
    }
    engine->tradeLogout();
    // Reached on failure too. The main loop then turns in slices of 0.01 s, its predicate never
    // true, until the thread status clears. Only after that does the server stop, so the socket
    // thread does not lose its peer while still running.
    WT_EndInstance();
    while (WT_getThreadStatus()) ns::RunLoop::Main().runUntil([] { return false; }, 0.01);
    server.stop();
}
// Wall time is reported because the main thread mostly waits for other threads, which its own CPU
// time would not show.
BENCHMARK(BM_TradeRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
