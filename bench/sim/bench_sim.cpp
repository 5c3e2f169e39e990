// The quote test server's side of a code-table load: generating markets, and five tables of
// 4,000 instruments over loopback from request to last byte, beside inflating them alone.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include "sim/quote/quote_sim.h"

namespace {

void BM_MakeMarkets(benchmark::State& state) {
    for (auto _ : state) {
        auto ms = sim::makeMarkets({.seed = 1, .marketSize = int(state.range(0))});
        benchmark::DoNotOptimize(ms.data());
    }
}
BENCHMARK(BM_MakeMarkets)->Arg(0)->Arg(4000)->Unit(benchmark::kMillisecond);

// Both the request builder and the filters over market titles use this list, so the loopback and
// inflate runs cover the same tables. Each entry needs two characters, as the request takes t[0]
// and t[1].
const std::vector<std::string> kFive = {"SH", "SZ", "SC", "DC", "ZC"};

void BM_CodeTablesOverLoopback(benchmark::State& state) {
    sim::QuoteSim server;
    auto ports = server.start({.marketSize = 4000});
    ns::Data req;
    uint8_t k = 1;
    for (const auto& t : kFive) {
        // Thirteen bytes per request: k numbers them 1 to 5 and the title fills offsets 7 and 8.
        // All five are joined into one 65-byte send.
        ns::Data f{k++, 0x8C, 0x0B, 4, 0, 6, 0, uint8_t(t[0]), uint8_t(t[1]), 0, 0, 0, 0};
        req.insert(req.end(), f.begin(), f.end());
    }
    size_t expected = 0;
    // Each matching market adds its compressed size plus 19 bytes. The total is the only sign that
    // a reply is complete, because TCP keeps no message boundaries.
    for (const auto& m : server.markets())
        if (std::find(kFive.begin(), kFive.end(), m.title) != kFive.end()) expected += 19 + m.compressed.size();

    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(ports.pool);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        state.SkipWithError("connect");
        return;
    }
    std::vector<uint8_t> buf(1 << 16);
    for (auto _ : state) {
        if (send(fd, req.data(), req.size(), 0) != ssize_t(req.size())) break;
        size_t got = 0;
        while (got < expected) {
            // The socket blocks, and one recv may return any part of the five replies, so pieces
            // are added up until the expected total is reached.
            ssize_t n = recv(fd, buf.data(), buf.size(), 0);
            if (n <= 0) break;
            got += size_t(n);
        }
        if (got != expected) state.SkipWithError("short reply");
    }
    close(fd);
    // Throughput counts bytes as sent over the socket, that is compressed, not the inflated
    // tables.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(expected));
}
BENCHMARK(BM_CodeTablesOverLoopback)->Unit(benchmark::kMillisecond);

void BM_InflateFiveTables(benchmark::State& state) {
    auto ms = sim::makeMarkets({.seed = 1, .marketSize = 4000});
    // Points into ms, which must stay alive and unchanged while the loop runs.
    std::vector<const sim::Market*> five;
    for (const auto& m : ms)
        if (std::find(kFive.begin(), kFive.end(), m.title) != kFive.end()) five.push_back(&m);
    ns::Data out;
    for (auto _ : state) {
        for (const auto* m : five) {
            out.resize(m->table.size());
            // uncompress reads len as the room available and overwrites it with the size produced,
            // so it is set afresh for each table.
            uLongf len = uLongf(out.size());
            uncompress(out.data(), &len, m->compressed.data(), uLong(m->compressed.size()));
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_InflateFiveTables)->Unit(benchmark::kMillisecond);

}  // namespace
