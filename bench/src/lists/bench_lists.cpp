// Quote list costs on the main thread: a 2955 page of 78 rows parsed, turned into rows and drawn (the rows in
// view redrawn in their three parts, the window composited), and one scroll step of the table (the body
// moved, the rows coming into view drawn, the pull feedback worked out, the window composited).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>

#include "foundation/clock.h"
#include "foundation/paths.h"
#include "lists/HQListCtrl.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/StockBasicInf.h"
#include "sim/common/wire.h"
#include "toolkit/global.h"
#include "ui/LoadingCtrl.h"
#include "uikit/window.h"

namespace {

constexpr int kRows = 78;

// A 2955 reply of 78 records with every optional group (mask 0xFFF); `shift` moves the prices so that the
// texts change from one page to the next, as they do on a refresh.
ns::Data page(int shift) {
    sim::BodyWriter w;
    w.u16(102).u16(0xFFF).u16(1700).u16(kRows);
    for (int i = 0; i < kRows; ++i) {
        const int32_t close = 1000 + i * 37, last = close + ((i * 13 + shift) % 41) - 20;
        w.str("SH6" + std::to_string(10000 + i)).str("测试股票" + std::to_string(i)).u8(2).u8(1);
        w.i32(close).i32(close - 3).i32(last).i32(last + 9).i32(last - 11).i32(123456 + i * 999 + shift);
        w.u16(100).i32(500000 + i * 777 + shift);                 // 0x001
        w.i32(250000 + i);                                         // 0x002
        w.i32(300 + i);                                            // 0x004
        w.u16(uint32_t(120 + i));                                  // 0x008
        w.u16(uint32_t(300 + i));                                  // 0x010
        w.u16(uint32_t((i * 7 + shift) % 200));                    // 0x020
        w.u16(uint32_t(i * 31 % 500));                             // 0x040
        w.u8(uint32_t(i % 4));                                     // 0x080
        w.i32(1500 + i).i32(220 + i);                              // 0x100
        w.i32(last + 1).i32(last);                                 // 0x200
        w.i32(i * 11).i32(i * 17).i32(i * 19).i32(i * 23);         // 0x400
        w.u16(uint32_t(i)).u16(uint32_t(i * 2)).i32(i * 3).i32(i * 4).i32(i * 5).u8(uint32_t(i % 10)).u8(uint32_t(i % 5));
    }
    return sim::frame(2955, w.data());
}

// A list page of 78 rows in a window on a manual clock, its requests caught instead of sent.
struct ListFixture {
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ui::Window> window;
    ns::Ref<DataPool> pool;
    ns::Ref<HQListCtrl> list;
    ns::Ref<RequestDescriptor> last;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    ListFixture() {
        const auto docs = std::filesystem::temp_directory_path() / "bench_lists";
        std::filesystem::create_directories(docs);
        ns::setDocumentsPath(docs.string());
        ns::setClock(clock);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        pool = DataPool::create();
        // The bundle's columns of a market list.
        auto cfg = ns::Array::create();
        const char* cols[][4] = {{"$1", "L", "20", "C"},   {"代码", "L", "80", "L"},  {"名称", "L", "110", "L"},
                                 {"最新", "C", "80", "R"}, {"涨幅", "C", "80", "R"},  {"涨跌", "C", "75", "R"},
                                 {"成交量", "C", "85", "R"}, {"成交额", "C", "85", "R"}, {"今开", "C", "75", "R"},
                                 {"最高", "C", "75", "R"}, {"最低", "C", "75", "R"},  {"换手", "C", "70", "R"},
                                 {"详情", "R", "64", "C"}};
        for (const auto& c : cols)
            cfg->addObject(ns::Dictionary::create({{"listType", "COMM"}, {"title", c[0]}, {"order", "1"}, {"statu", "0"},
                                                   {"showLR", c[1]}, {"width", c[2]}, {"align", c[3]}}));
        pool->IO_StockListConfig = cfg;
        pool->IO_NetDataCenter->roleOverride = 2;
        pool->IO_NetDataCenter->requestSink = [this](const ns::Ref<RequestDescriptor>& d) { last = d; };
        Global::Instance()->IO_AppDPool = pool;
        list = HQListCtrl::create();
        list->ChangeCMDType(0, 102, "涨跌排行");
        list->PageSize = kRows;
        list->view()->setFrame(cg::Rect(0, 20, 768, 1004));
        window->addSubview(list->viewRef());
        list->SetHorOrVer(cg::Rect(0, 20, 768, 1004));
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
        cr = cairo_create(surface);
        show(page(0));
        show(page(1));
    }
    ~ListFixture() {
        list->killObject();
        list.reset();
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        Global::Instance(true);
        pool.reset();
        window.reset();
        ns::setClock(nullptr);
    }
    // The reply of the list's request: parsed, handed to the list, rows built and drawn.
    void show(const ns::Data& frame) {
        auto ndc = pool->IO_NetDataCenter;
        FindQuoteMessage(2955)->parse(*pool, frame, last ? last->reqParams : nullptr);
        if (auto who = last ? last->delegate.lock() : nullptr)
            who->OnQuoteReply(QuoteReply{2955, last->reqParams, *ndc});
        render();
    }
    void render() { window->render(cr); }
};

void BM_Page78ParsedAndDrawn(benchmark::State& state) {
    ListFixture f;
    // Pages whose prices differ from one to the next, so that every refresh brings new texts to lay out.
    std::vector<ns::Data> pages;
    for (int shift = 2; shift < 34; ++shift) pages.push_back(page(shift));
    size_t k = 0;
    for (auto _ : state) {
        f.show(pages[k++ % pages.size()]);
        benchmark::DoNotOptimize(f.list->ListData->size());
    }
}
BENCHMARK(BM_Page78ParsedAndDrawn)->Unit(benchmark::kMillisecond);

void BM_TableScrollStep(benchmark::State& state) {
    ListFixture f;
    ui::ScrollView& body = *f.list->theMarketList->BottomScroll;
    f.list->theMarketList->DragStatu = true;  // the finger is on the body: the pull feedback runs too
    double y = 100;
    double step = 7;
    for (auto _ : state) {
        if (y > 2500 || y < 50) step = -step;
        y += step;
        body.setContentOffset(cg::Point(0, y));
        f.render();
    }
}
BENCHMARK(BM_TableScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace

