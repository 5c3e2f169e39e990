// The full set of lines the K-line chart computes (MA 5/10/20/30 of the close and of the volume, MACD
// 12/26/9, KDJ 9/3/3, RSI 6/12/24, BIAS 6/12/24, CCI 14, BOLL 26/2, WR 14/28, DMA 10/50/10), timed against two
// general indicator libraries computing the nearest same set on the same bars in the same run: TA-Lib's C
// library and Tulip Indicators, compiled from the sources scripts/fetch-bench-peers puts into the build folder.
// They serve as a yardstick only. Their set: SMA x8, MACD, STOCH 9/3/3 (SMA smoothing), RSI x3, BIAS from
// SMA x3, CCI, BBANDS 26/2, WILLR x2, DMA from SMA 10, SMA 50 and SMA 10 of the difference.
//
// The peers get the bars as the arrays of doubles they take, made once outside the timing; ours reads the
// bars as the chart holds them and writes the results the drawing reads. The runs of the three alternate in
// rounds (--rounds=N, default 5) so that a busy machine slows them alike; the table at the end gives each
// one's CPU time per pass over the bars and our time over each peer's (1 or less: ours is not slower).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_bars.h"
#include "chart/TechIndex.h"
#include "indicators.h"
#include "ta_libc.h"

namespace {

struct Columns {
    explicit Columns(const KLineBars& bars) {
        for (const auto& b : bars) {
            high.push_back(b->highprice);
            low.push_back(b->lowprice);
            close.push_back(b->closeprice);
            vol.push_back(b->vol);
        }
    }
    std::vector<double> high, low, close, vol;
    int size() const { return int(close.size()); }
};

// Our set, one calculator per line family as the chart keeps them.
struct Ours {
    explicit Ours(std::shared_ptr<const KLineBars> bars) {
        ma.setM_klines(bars);
        vma.setM_klines(bars);
        const int types[] = {TechIndex::MACD, TechIndex::KDJ, TechIndex::RSI, TechIndex::BIAS,
                             TechIndex::CCI,  TechIndex::BOLL, TechIndex::WR, TechIndex::DMA};
        for (size_t i = 0; i < kinds.size(); ++i) {
            kinds[i].setTechType(types[i]);
            kinds[i].setM_klines(bars);
        }
    }
    void run() {
        ma.calculate();
        vma.calculate();
        for (auto& k : kinds) k.calculate();
        benchmark::DoNotOptimize(kinds.back().getItem(0));
    }
    CMA ma;
    CVOLMA vma;
    std::array<TechIndex, 8> kinds;
};

// Percent distance of the close from an average that starts at index `from` of the bars.
void bias(const double* close, const double* ma, int from, int n, double* out) {
    for (int i = from; i < n; ++i) out[i] = ma[i - from] == 0 ? 0 : (close[i] - ma[i - from]) / ma[i - from] * 100;
}

struct TaLib {
    explicit TaLib(const Columns& c) : c(c), n(c.size()) {
        for (auto& o : out) o.resize(size_t(n));
    }
    void sma(const std::vector<double>& in, int period, double* to, int* begin = nullptr) {
        int b = 0, m = 0;
        TA_SMA(0, n - 1, in.data(), period, &b, &m, to);
        if (begin) *begin = b;
    }
    void run() {
        int b = 0, m = 0;
        const int days[] = {5, 10, 20, 30};
        for (int d : days) sma(c.close, d, o(0));
        for (int d : days) sma(c.vol, d, o(0));
        TA_MACD(0, n - 1, c.close.data(), 12, 26, 9, &b, &m, o(0), o(1), o(2));
        TA_STOCH(0, n - 1, c.high.data(), c.low.data(), c.close.data(), 9, 3, TA_MAType_SMA, 3, TA_MAType_SMA, &b, &m,
                 o(0), o(1));
        for (int d : {6, 12, 24}) TA_RSI(0, n - 1, c.close.data(), d, &b, &m, o(0));
        for (int d : {6, 12, 24}) {
            sma(c.close, d, o(0), &b);
            bias(c.close.data(), o(0), b, n, o(1));
        }
        TA_CCI(0, n - 1, c.high.data(), c.low.data(), c.close.data(), 14, &b, &m, o(0));
        TA_BBANDS(0, n - 1, c.close.data(), 26, 2, 2, TA_MAType_SMA, &b, &m, o(0), o(1), o(2));
        for (int d : {14, 28}) TA_WILLR(0, n - 1, c.high.data(), c.low.data(), c.close.data(), d, &b, &m, o(0));
        // DMA: SMA 10 - SMA 50 aligned on the bars of the longer one, then its SMA 10.
        int b10 = 0, b50 = 0;
        sma(c.close, 10, o(0), &b10);
        sma(c.close, 50, o(1), &b50);
        const int len = n - b50;
        for (int i = 0; i < len; ++i) o(2)[i] = o(0)[i + b50 - b10] - o(1)[i];
        TA_SMA(0, len - 1, o(2), 10, &b, &m, o(3));
        benchmark::DoNotOptimize(o(3)[0]);
    }
    double* o(int i) { return out[size_t(i)].data(); }
    const Columns& c;
    int n;
    std::array<std::vector<double>, 4> out;
};

struct Tulip {
    explicit Tulip(const Columns& c) : c(c), n(c.size()) {
        for (auto& o : out) o.resize(size_t(n));
    }
    static void call(int (*fn)(int, const TI_REAL* const*, const TI_REAL*, TI_REAL* const*), int n,
                     std::initializer_list<const double*> in, std::initializer_list<double> options,
                     std::initializer_list<double*> to) {
        fn(n, in.begin(), options.begin(), to.begin());
    }
    void run() {
        const double *h = c.high.data(), *l = c.low.data(), *cl = c.close.data(), *v = c.vol.data();
        const double days[] = {5, 10, 20, 30};
        for (double d : days) call(ti_sma, n, {cl}, {d}, {o(0)});
        for (double d : days) call(ti_sma, n, {v}, {d}, {o(0)});
        call(ti_macd, n, {cl}, {12, 26, 9}, {o(0), o(1), o(2)});
        call(ti_stoch, n, {h, l, cl}, {9, 3, 3}, {o(0), o(1)});
        for (double d : {6.0, 12.0, 24.0}) call(ti_rsi, n, {cl}, {d}, {o(0)});
        for (double d : {6.0, 12.0, 24.0}) {
            call(ti_sma, n, {cl}, {d}, {o(0)});
            bias(cl, o(0), int(d) - 1, n, o(1));
        }
        call(ti_cci, n, {h, l, cl}, {14}, {o(0)});
        call(ti_bbands, n, {cl}, {26, 2}, {o(0), o(1), o(2)});
        for (double d : {14.0, 28.0}) call(ti_willr, n, {h, l, cl}, {d}, {o(0)});
        call(ti_sma, n, {cl}, {10}, {o(0)});
        call(ti_sma, n, {cl}, {50}, {o(1)});
        const int len = n - 49;
        for (int i = 0; i < len; ++i) o(2)[i] = o(0)[i + 40] - o(1)[i];
        call(ti_sma, len, {o(2)}, {10}, {o(3)});
        benchmark::DoNotOptimize(o(3)[0]);
    }
    double* o(int i) { return out[size_t(i)].data(); }
    const Columns& c;
    int n;
    std::array<std::vector<double>, 4> out;
};

const char* const kNames[] = {"ours", "TA-Lib", "Tulip"};

template <class Impl>
void measure(benchmark::State& state, Impl& impl) {
    for (auto _ : state) impl.run();
}

// Prints the runs as usual and keeps each one's CPU time (µs per pass) for the table.
class Collector : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context& context) override {
        if (contextShown_) return true;
        contextShown_ = true;
        return ConsoleReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times_[r.benchmark_name()].push_back(r.GetAdjustedCPUTime());
    }
    void table(const std::vector<int>& sizes) const {
        std::printf("\nCPU time per pass over the bars, in µs: min..max over %zu rounds (median)\n", rounds());
        std::printf("%8s %-24s %-24s %-24s %-22s %-22s\n", "bars", "ours", "TA-Lib", "Tulip", "ours/TA-Lib",
                    "ours/Tulip");
        for (int n : sizes) {
            std::vector<double> t[3];
            for (int k = 0; k < 3; ++k) t[k] = get(name(kNames[k], n));
            std::printf("%8d", n);
            for (auto& v : t) std::printf(" %-24s", range(v).c_str());
            for (int k = 1; k < 3; ++k) {
                std::vector<double> ratio;
                for (size_t r = 0; r < std::min(t[0].size(), t[k].size()); ++r) ratio.push_back(t[0][r] / t[k][r]);
                std::printf(" %-22s", range(ratio, "%.2f").c_str());
            }
            std::printf("\n");
        }
    }
    static std::string name(const char* lib, int n) { return std::string("indicators/") + lib + "/" + std::to_string(n); }

private:
    size_t rounds() const { return times_.empty() ? 0 : times_.begin()->second.size(); }
    std::vector<double> get(const std::string& key) const {
        auto it = times_.find(key);
        return it == times_.end() ? std::vector<double>{} : it->second;
    }
    static std::string range(std::vector<double> v, const char* fmt = "%.1f") {
        if (v.empty()) return "-";
        std::sort(v.begin(), v.end());
        char a[32], b[32], m[32], out[112];
        std::snprintf(a, sizeof a, fmt, v.front());
        std::snprintf(b, sizeof b, fmt, v.back());
        std::snprintf(m, sizeof m, fmt, v[v.size() / 2]);
        std::snprintf(out, sizeof out, "%s..%s (%s)", a, b, m);
        return out;
    }
    bool contextShown_ = false;
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TA_Initialize();

    const std::vector<int> sizes = {2000, 20000};
    struct Set {
        std::shared_ptr<KLineBars> bars;
        Columns columns;
        Ours ours;
        TaLib talib;
        Tulip tulip;
        explicit Set(std::shared_ptr<KLineBars> b)
            : bars(std::move(b)), columns(*bars), ours(bars), talib(columns), tulip(columns) {}
    };
    std::vector<std::unique_ptr<Set>> sets;
    for (int n : sizes) {
        auto& s = *sets.emplace_back(std::make_unique<Set>(benchbars::makeBars(n)));
        benchmark::RegisterBenchmark(Collector::name(kNames[0], n).c_str(), [&s](benchmark::State& st) { measure(st, s.ours); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(Collector::name(kNames[1], n).c_str(), [&s](benchmark::State& st) { measure(st, s.talib); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(Collector::name(kNames[2], n).c_str(), [&s](benchmark::State& st) { measure(st, s.tulip); })
            ->Unit(benchmark::kMicrosecond);
    }
    Collector reporter;
    for (int r = 0; r < rounds; ++r) benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.table(sizes);
    TA_Shutdown();
    benchmark::Shutdown();
    return 0;
}
