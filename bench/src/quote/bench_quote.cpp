// Loading the code tables of 5 markets x 4,000 instruments from the quote test server over loopback, from
// connect to loading done, without cache (cold) and with it (warm); beside it the cost of inflating and of
// parsing the same tables alone.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "net/proxy.h"
#include "quote/DataPool.h"
#include "sim/common/wire.h"
#include "sim/quote/quote_sim.h"

namespace {

constexpr int kInstruments = 4000;

// Steps the load forward each time state 2 is reported: without quote servers in IO_IndexServerINF
// it asks for their addresses, otherwise it requests the menu and the stock lists. Other states
// are ignored.
class MainFrame : public ns::Object, public DataPoolProtocol {
public:
    // Weak, so the delegate does not keep its pool alive; once the pool is gone lock() gives null
    // and the notification is dropped.
    std::weak_ptr<DataPool> pool;
    void OnNetState(int32_t state) override {
        auto p = pool.lock();
        if (state != 2 || !p) return;
        // shared_from_this() needs an object already owned by a shared_ptr, which is why loadOnce
        // creates the frame with make_shared.
        auto self = std::static_pointer_cast<MainFrame>(shared_from_this());
        if (!p->IO_IndexServerINF->hasQuoteServers()) {
            p->IO_NetDataCenter->RequestServerAddress(self,
                                                      ns::Dictionary::create({{"ServerINF", p->IO_IndexServerINF}}));
        } else {
            p->IO_NetDataCenter->RequestMerchandiseMenu(self);
            p->IO_NetDataCenter->RequestMarketStockList(self);
        }
    }
};

struct Env {
    sim::QuoteSim server;
    sim::QuoteSimPorts ports;
    std::string root = "/tmp/bench_quote";
    Env() {
        sim::QuoteSimOptions o;
        o.marketSize = kInstruments;
        ports = server.start(o);
        // Files left by an earlier run are removed first, so the cache starts empty.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/Documents");
        std::filesystem::create_directories(root + "/bundle/res_FuturesHalvora");
        std::ifstream in(std::string(QUOTE_FIXTURES) + "/Config.xml");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        // Both placeholders get the same port. Each search restarts at the beginning and ends
        // because the digits put in never contain a key.
        for (const char* key : {"@NAVPORT2@", "@NAVPORT@"})
            for (size_t p; (p = text.find(key)) != std::string::npos;)
                text.replace(p, std::strlen(key), std::to_string(ports.nav));
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before the bundle path is set.
        std::ofstream(root + "/bundle/res_FuturesHalvora/Config.xml") << text;
        ns::setDocumentsPath(root + "/Documents");
        ns::setBundlePath(root + "/bundle");
        cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(std::nullopt));
    }
    ~Env() { server.stop(); }
};

// Built on first use and shared by the benchmarks here; the server stops when the static is
// destroyed at exit.
Env& env() {
    static Env e;
    return e;
}

// Makes a new pool for each load, so only files on disk can carry over. The delegate is set before
// StartMainData so that it is there for the first state change, and EndMainData runs after a
// timeout too.
void loadOnce(benchmark::State& state) {
    auto pool = DataPool::create();
    auto frame = std::make_shared<MainFrame>();
    frame->pool = pool;
    pool->setIO_Delegate(frame);
    pool->StartMainData();
    bool ok = ns::RunLoop::Current().runUntil([&] { return pool->loadingDone() && pool->isNetIdle(); }, 30);
    if (!ok) state.SkipWithError("loading did not finish");
    pool->EndMainData();
}

void BM_LoadCold(benchmark::State& state) {
    auto& e = env();
    for (auto _ : state) {
        // Deleting the cached tables is kept out of the measured time.
        state.PauseTiming();
        std::filesystem::remove_all(e.root + "/Documents/code");
        state.ResumeTiming();
        loadOnce(state);
    }
    state.counters["instruments"] = 5 * kInstruments;
}

void BM_LoadWarm(benchmark::State& state) {
    // Must come before loadOnce: building Env starts the server and sets the paths, and nothing
    // else does so when this benchmark runs alone.
    auto& e = env();
    loadOnce(state);  // fills the cache
    for (auto _ : state) loadOnce(state);
    (void)e;
}

// The five markets' code tables as the server sends them.
std::vector<const sim::Market*> benchMarkets() {
    std::vector<const sim::Market*> out;
    for (const char* t : {"SH", "SZ", "SC", "DC", "SF"})
        for (auto& m : env().server.markets())
            if (m.title.substr(0, 2) == t) out.push_back(&m);
    return out;
}

void BM_InflateOnly(benchmark::State& state) {
    auto markets = benchMarkets();
    for (auto _ : state) {
        for (auto* m : markets) {
            ns::Data out(m->table.size());
            // uncompress reads n as the buffer's capacity and overwrites it with the length
            // produced, so it is set anew for each table.
            uLongf n = out.size();
            uncompress(out.data(), &n, m->compressed.data(), m->compressed.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
}

void BM_ParseOnly(benchmark::State& state) {
    auto markets = benchMarkets();
    for (auto _ : state) {
        for (auto* m : markets) {
            // A new table each time, so growing and freeing it is part of the measured cost.
            CodeTable t;
            DecodeCodeEntries(m->table.data(), m->table.size(), m->instruments.size(), t);
            benchmark::DoNotOptimize(t.data());
        }
    }
}

}  // namespace

// Wall time, because a load mostly waits for sockets, which the CPU time of this thread would not
// show.
BENCHMARK(BM_LoadCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
