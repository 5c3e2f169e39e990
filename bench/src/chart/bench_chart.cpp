// Chart costs on the main thread: every indicator over 2,000 bars (all together and one kind at a time), a
// full redraw of the K-line chart with 2,000 cached bars (at the default bar width and zoomed out to all of
// them), a full redraw of the minute chart over a whole day, and one step of a two-finger scroll (rebuild of
// bars and lines, then redraw).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_bars.h"
#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "foundation/clock.h"
#include "graphics/context.h"
#include "uikit/gesture.h"

namespace {

using benchbars::makeBars;

void BM_AllIndicators2000(benchmark::State& state) {
    auto bars = makeBars(2000);
    CMA ma;
    CVOLMA vma;
    TechIndex t;
    ma.setM_klines(bars);
    vma.setM_klines(bars);
    t.setM_klines(bars);
    const int kinds[] = {2, 3, 4, 5, 6, 12, 13, 14};
    for (auto _ : state) {
        ma.calculate();
        vma.calculate();
        for (int k : kinds) {
            t.setTechType(k);
            t.calculate();
        }
        benchmark::DoNotOptimize(t.count());
    }
}
BENCHMARK(BM_AllIndicators2000)->Unit(benchmark::kMicrosecond);

// One indicator kind over the same 2,000 bars (the argument is its TechIndex type), to see where the time of
// the whole set goes.
void BM_Indicator2000(benchmark::State& state) {
    TechIndex t;
    t.setM_klines(makeBars(2000));
    t.setTechType(int(state.range(0)));
    state.SetLabel(TechIndex::getTechName(int(state.range(0))));
    for (auto _ : state) {
        t.calculate();
        benchmark::DoNotOptimize(t.count());
    }
}
BENCHMARK(BM_Indicator2000)->DenseRange(2, 6)->DenseRange(12, 14)->Unit(benchmark::kMicrosecond);

struct KLineFixture {
    ns::Ref<KLineCtrl> chart = KLineCtrl::create();
    std::unique_ptr<cg::Context> ctx = cg::Context::createBitmap(1024, 748, cg::Origin::TopLeft);
    explicit KLineFixture(float ksize) {
        auto s = std::make_shared<StockBasicInf>();
        s->code = "SH600000";
        s->decimal = 2;
        chart->view();
        chart->SetHorOrVer(cg::Rect(0, 0, 1024, 748));
        chart->ChangeStock(s);
        chart->UpdateLock = true;
        auto list = ns::Array::create();
        const auto bars = makeBars(2000);
        for (auto& b : *bars) list->addObject(b);
        chart->StkKLineDict->setObject("klist7", list);
        chart->m_ksize[0] = ksize;
        chart->RedrawView(true);
    }
    void draw(bool background = true) {
        const cg::Rect r(0, 0, 1024, 748);
        // The host makes a new context for every redraw; a reused one would keep the bars' switch-off of
        // antialiasing and draw the next round's texts without it.
        ctx->setAllowsAntialiasing(true);
        if (background) chart->drawBackground(*ctx, r);
        chart->drawDetialWin(*ctx, r);
        chart->drawPriceText(*ctx, r);
        chart->drawKVolLine(*ctx, r);
    }
};

// Arguments: zoomed out to every bar (1) or the default width (0); with the background panels (1) or only
// the chart surface that a refresh redraws (0; the compositor keeps the background's picture).
void BM_KLineRedraw2000(benchmark::State& state) {
    KLineFixture f(state.range(0) == 0 ? 8.0f : 0.47f);
    state.counters["visible"] = f.chart->m_nIndexTo - f.chart->m_nIndexFrom + 1;
    for (auto _ : state) f.draw(state.range(1) != 0);
}
BENCHMARK(BM_KLineRedraw2000)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMicrosecond);

// One step of a two-finger scroll by one bar width: the offset changes, bars and lines are rebuilt from the
// cache (adjustment, every indicator), then the chart surface is redrawn.
void BM_PanStep(benchmark::State& state) {
    KLineFixture f(8.0f);
    f.chart->panOnChart(ui::GestureState::Began, {500, 300}, 2);
    float x = 500;
    for (auto _ : state) {
        x = x > 5000 ? 500 : x + 12;
        f.chart->panOnChart(ui::GestureState::Changed, {x, 300}, 2);
        f.draw(false);
    }
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMicrosecond);

void BM_MinLineRedrawFullDay(benchmark::State& state) {
    auto chart = MinLineCtrl::create();
    auto ctx = cg::Context::createBitmap(1024, 748, cg::Origin::TopLeft);
    auto s = std::make_shared<StockBasicInf>();
    s->code = "SH600000";
    s->decimal = 2;
    s->closeprice = 1000;
    chart->view();
    chart->SetHorOrVer(cg::Rect(0, 0, 1024, 748));
    chart->ChangeStock(s);
    double p = 1000;
    for (int m = 0; m < 241; ++m) {
        const int minutes = m <= 120 ? 9 * 60 + 30 + m : 13 * 60 + (m - 120);
        auto item = std::make_shared<StkMinLineItem>();
        item->time = minutes / 60 * 100 + minutes % 60;
        p += 4 * std::sin(m / 9.0);
        item->price = int32_t(p);
        item->ave = int32_t(p) - 3;
        item->vol = 500 + (m * 4513) % 3000;
        chart->m_mlineList->addObject(item);
    }
    chart->RedrawView(true);
    const cg::Rect r(0, 0, 1024, 748);
    for (auto _ : state) {
        if (state.range(0)) chart->drawBackground(*ctx, r);
        chart->drawDetialWin(*ctx, r);
        chart->drawMinVolLine(*ctx, r);
        chart->drawPriceText(*ctx, r);
    }
}
BENCHMARK(BM_MinLineRedrawFullDay)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
