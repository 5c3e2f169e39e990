// The instrument search, one keystroke at a time, over 20,000 instruments in eight markets: codes typed
// digit by digit and pinyin initials letter by letter (each keystroke searches the whole text typed so
// far, as the popup does 0.3 s after the last key).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "popups/StockSearch.h"

namespace {

std::vector<ns::Ref<MarketCodeEntry>> Markets() {
    static std::vector<ns::Ref<MarketCodeEntry>> markets = [] {
        const char* titles[] = {"SH", "SZ", "SF", "SC", "DC", "ZC", "HK", "OF"};
        const int sizes[] = {5000, 5000, 1000, 1500, 1500, 1000, 3000, 2000};  // 20,000 in all
        uint64_t x = 88172645463325252ull;
        auto next = [&x] {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            return x;
        };
        std::vector<ns::Ref<MarketCodeEntry>> out;
        for (int m = 0; m < 8; ++m) {
            CodeTable t;
            for (int i = 0; i < sizes[m]; ++i) {
                char code[16];
                std::snprintf(code, sizeof code, "%06d", int(next() % 1000000));
                std::string py;
                for (int k = 0, n = 2 + int(next() % 3); k < n; ++k) py += char('A' + next() % 26);
                t.push_back({code, "名称", py});
            }
            auto e = std::make_shared<MarketCodeEntry>();
            e->title = titles[m];
            e->Lib = std::make_shared<const CodeTable>(std::move(t));
            out.push_back(e);
        }
        return out;
    }();
    return markets;
}

void Keystroke(benchmark::State& state, const std::string& typed) {
    auto markets = Markets();
    StockSearcher searcher;
    searcher.Search(markets, "0");  // the upper-cased copies are made once per table
    size_t total = 0;
    for (auto _ : state) {
        auto r = searcher.Search(markets, typed);
        total = r.total;
        benchmark::DoNotOptimize(r);
    }
    state.counters["matches"] = double(total);
}

}  // namespace

BENCHMARK_CAPTURE(Keystroke, code_6, std::string("6"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, code_60, std::string("60"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, code_600, std::string("600"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, code_600036, std::string("600036"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, pinyin_Z, std::string("Z"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, pinyin_zg, std::string("zg"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, pinyin_ZGY, std::string("ZGY"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, dollar_SH000001, std::string("$SH000001"))->Unit(benchmark::kMicrosecond);
