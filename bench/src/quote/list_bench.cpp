// Parsing one 2955 list page of 78 rows with every field group (what a quote list screen asks for on each
// refresh): the time per reply, and per row through items processed.
#include <benchmark/benchmark.h>

#include "quote/NetDataCenter.h"
#include "sim/common/wire.h"

namespace {

ns::Data listPage(int rows) {
    sim::BodyWriter w;
    w.u16(12).u16(4095).u16(3000).u16(uint32_t(rows));
    for (int i = 0; i < rows; ++i) {
        w.str("SH" + std::to_string(600000 + i)).str("示范银行").u8(2).u8(1);
        for (int f = 0; f < 6; ++f) w.i32(1000 + i + f);
        w.u16(100).i32(123456);          // 0x001
        w.i32(7);                         // 0x002
        w.i32(8);                         // 0x004
        w.u16(9);                         // 0x008
        w.u16(10);                        // 0x010
        w.u16(11);                        // 0x020
        w.u16(12);                        // 0x040
        w.u8(1);                          // 0x080
        w.i32(13).i32(14);                // 0x100
        w.i32(1001).i32(1000);            // 0x200
        w.i32(1).i32(2).i32(3).i32(4);    // 0x400
        w.u16(1).u16(2).i32(3).i32(4).i32(5).u8(6).u8(7);  // 0x800
    }
    return sim::frame(2955, w.data());
}

void BM_StockListPage78(benchmark::State& state) {
    const ns::Data frame = listPage(78);
    auto ndc = std::make_shared<NetDataCenter>();
    for (auto _ : state) {
        ndc->ParseStockListCom(frame, nullptr);
        benchmark::DoNotOptimize(ndc->IO_StockListData->count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 78);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}
BENCHMARK(BM_StockListPage78);

}  // namespace
