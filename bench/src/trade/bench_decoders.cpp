// Cost of decoding a page of the largest table replies through the dispatcher, in the fixed-column
// branch and with a column layout.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "trade/TradeDataEngine.h"

namespace {

// Builds a reply of tag=value fields, each ended by byte 1. The record count appears twice in the
// head and once in the closing 21001 field; record i lies between 21002=i and 21003=i.
std::string holdingsPage(int records) {
    // The literals are split after each \x01 because a hex escape takes in all hex digits that
    // follow it, so "\x0121004" would be read as one character.
    std::string t = "8=QEL1.0\x01" "21004=11147\x01" "1289=" + std::to_string(records) + "\x01" "21000=" +
                    std::to_string(records) + "\x01";
    for (int i = 0; i < records; ++i) {
        std::string n = std::to_string(i);
        t += "21002=" + n + "\x01" "1036=" + std::to_string(600000 + i) + "\x01" "1037=证券名称\x01" "1060=1000\x01"
             "1061=900\x01" "1062=12.345\x01" "1064=12345.00\x01" "1181=12.50\x01" "1320=160.00\x01" "21003=" + n +
             "\x01";
    }
    t += "21001=" + std::to_string(records) + "\x01";
    return t;
}

void BM_DecodeHoldings(benchmark::State& state) {
    ns::setDocumentsPath("/tmp/qel-bench-trade/Documents");
    ns::RunLoop::Main();
    auto engine = std::make_shared<TradeDataEngine>();
    // A filled header list selects the column-layout branch; left empty, the fixed-column branch
    // runs.
    if (state.range(1)) engine->Headers11147 = {"代码", "名称"};
    std::string text = holdingsPage(int(state.range(0)));
    for (auto _ : state) {
        engine->ExplanFixString(text);
        benchmark::DoNotOptimize(engine->CGMX11146.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(state.range(1) ? "layout" : "fixed");
}
// Pairs of record count and layout flag.
BENCHMARK(BM_DecodeHoldings)->Args({20, 0})->Args({20, 1})->Args({500, 0})->Args({500, 1});

}  // namespace
