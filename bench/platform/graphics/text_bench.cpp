// Text measuring with the layout cache on and off: the cells of a quote list are measured and
// drawn every refresh with a small set of fonts and mostly repeated texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graphics/text.h"

namespace {

std::vector<std::string> cells() {
    std::vector<std::string> out;
    for (int i = 0; i < 64; ++i) {
        out.push_back(std::to_string(3000 + i * 7) + "." + std::to_string(i % 100));
        out.push_back(i % 2 ? "恒生指数" : "沪深300");
    }
    return out;
}

void measureCells(benchmark::State& state, size_t capacity) {
    cg::setTextLayoutCacheCapacity(capacity);
    auto font = cg::Font::withName("Arial-BoldMT", 16);
    auto texts = cells();
    for (auto _ : state)
        for (const auto& t : texts) benchmark::DoNotOptimize(cg::measureText(t, *font));
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
    cg::setTextLayoutCacheCapacity(512);
}

void BM_MeasureCached(benchmark::State& state) { measureCells(state, 512); }
void BM_MeasureUncached(benchmark::State& state) { measureCells(state, 0); }

void BM_DrawCellsCached(benchmark::State& state) {
    auto ctx = cg::Context::createBitmap(200, 40, cg::Origin::TopLeft);
    auto font = cg::Font::withName("Helvetica", 15);
    auto texts = cells();
    for (auto _ : state)
        for (const auto& t : texts)
            cg::drawText(*ctx, t, cg::Rect(0, 0, 120, 30), *font, cg::LineBreakMode::Clip, cg::TextAlignment::Right);
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

}  // namespace

BENCHMARK(BM_MeasureCached);
BENCHMARK(BM_MeasureUncached);
BENCHMARK(BM_DrawCellsCached);
