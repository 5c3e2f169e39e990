// Expanding coded replies as the charts receive them: a K-line reply of 300 bars with open interest
// and a minute line of 511 points with open interest (a night session and three day sessions), each
// into the 10,240-byte buffer. Reports the time per reply and per bar or point, and the allocations
// made per reply (there should be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "quote/qelbitstream.h"
#include "sim/common/rng.h"
#include "sim/common/wire.h"
#include "sim/quote/bitstream_encoder.h"

namespace {
std::atomic<long> allocations{0};
}

[[gnu::noinline]] void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Not inlined: GCC would pair the free with the allocation it sees as the built-in new.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

ns::Data codedFrame(uint16_t type, const ns::Data& body) {
    sim::BodyWriter w;
    w.u8(0x7B).u16(type).u16(sim::kAttrCoded).u16(uint32_t(body.size())).bytes(body);
    return w.take();
}

// Prices moving a few ticks a bar, volumes and amounts of realistic size.
ns::Data klineReply(int bars) {
    sim::Rng rng(42);
    std::vector<sim::KLineBar> v;
    sim::KLineBar b;
    b.close = 352000;
    b.openInterest = 180000;
    for (int i = 0; i < bars; ++i) {
        b.time = sim::packedBarTime(2012, 3, 14, 9 + i / 60, i % 60);
        b.open = b.close + int32_t(rng.range(-20, 20));
        b.high = b.open + int32_t(rng.range(0, 60));
        b.low = b.open - int32_t(rng.range(0, 60));
        b.close = b.low + int32_t(rng.range(0, b.high - b.low));
        b.volume = int32_t(rng.range(50, 9000));
        b.amount = b.volume * 35;
        b.openInterest += int32_t(rng.range(-400, 400));
        v.push_back(b);
    }
    return codedFrame(2944, sim::codedKLineBody(true, 1, v));
}

ns::Data minuteReply(int points) {
    sim::Rng rng(43);
    sim::CodedMinuteLine line;
    line.hold = true;
    line.sessions = {{2100, 230}, {900, 1015}, {1030, 1130}, {1330, 1500}};
    sim::MinutePoint p{352000, 0, 352000, 180000};
    for (int i = 0; i < points; ++i) {
        p.price += int32_t(rng.range(-12, 12));
        p.volume += int32_t(rng.range(0, 3000));
        p.average += int32_t(rng.range(-2, 2));
        p.openInterest += int32_t(rng.range(-300, 300));
        line.points.push_back(p);
    }
    return codedFrame(2942, sim::codedMinuteBody(line));
}

template <class Expand>
void run(benchmark::State& state, const ns::Data& packet, int records, Expand expand) {
    std::vector<uint8_t> out(kBitExpandBufferSize, 0);
    long before = allocations.load();
    int32_t n = 0;
    for (auto _ : state) {
        uint16_t size = kBitExpandBufferSize;
        n = expand(packet, out.data(), size);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    long allocated = allocations.load() - before;
    if (n != records) state.SkipWithError("reply did not expand whole");
    state.counters["coded_bytes"] = double(packet.size());
    state.counters["per_record"] =
        benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_reply"] = double(allocated) / double(state.iterations());
}

void BM_ExpandKLine300(benchmark::State& state) {
    const ns::Data packet = klineReply(300);
    run(state, packet, 300, [](const ns::Data& p, uint8_t* out, uint16_t& size) {
        return NewExpandKLineData(p.data(), p.size(), out, size);
    });
}
BENCHMARK(BM_ExpandKLine300);

void BM_ExpandMinute511(benchmark::State& state) {
    const ns::Data packet = minuteReply(511);
    run(state, packet, 511, [](const ns::Data& p, uint8_t* out, uint16_t& size) {
        const uint8_t* sessions = nullptr;
        return ExpandMinData2012(p.data(), p.size(), out, size, &sessions);
    });
}
BENCHMARK(BM_ExpandMinute511);

}  // namespace
