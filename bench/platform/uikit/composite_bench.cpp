// What a frame costs: compositing cached views (moving or fading them) against redrawing them.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "graphics/context.h"
#include "graphics/text.h"
#include "uikit/window.h"

namespace {

class Cell : public ui::View {
public:
    using View::View;
    void drawRect(cg::Context& ctx, const ui::Rect& r) override {
        cg::Gradient g(cg::rgb(30, 40, 80), cg::rgb(60, 90, 160));
        ctx.drawLinearGradient(g, ui::Point(0, 0), ui::Point(0, r.size.height), cg::kGradientNone);
        ctx.setFillColor(cg::kWhite);
        cg::drawText(ctx, "沪深 300 IF1401 2345.6", ui::Rect(4, 4, r.size.width - 8, 20), *cg::Font::systemFont(14),
                     cg::LineBreakMode::TailTruncation, cg::TextAlignment::Left);
    }
};

// Member initialisers create the surface before the constructor body runs, so its closing render()
// has a target. That first frame also draws the cells before timing starts.
struct Scene {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::vector<std::shared_ptr<Cell>> cells;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    Scene() {
        for (int i = 0; i < 100; ++i) {
            // Four columns by 25 rows. The last cell, i = 99, sits at x = 8 + 3 * 190 = 578 and y
            // = 24 + 24 * 40 = 984, so it ends at 758 by 1020, inside the 768 by 1024 surface.
            auto c = std::make_shared<Cell>(ui::Rect(8 + (i % 4) * 190, 24 + (i / 4) * 40, 180, 36));
            window->addSubview(c);
            cells.push_back(c);
        }
        render();
    }
    ~Scene() { cairo_surface_destroy(surface); }
    void render() {
        // A new cairo context for each frame keeps clip, transform and other drawing state from
        // carrying over to the next one.
        cairo_t* cr = cairo_create(surface);
        window->render(cr);
        cairo_destroy(cr);
    }
};

// 100 cells move and fade each frame: composited from their cached surfaces.
void BM_FrameMovingCachedViews(benchmark::State& state) {
    Scene s;
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (auto& c : s.cells) {
            // Odd frames step right and even ones step back, so the cells never drift however many
            // iterations run. Alpha alternates with them between 0.9 and 1.0, which makes every
            // frame differ from the one before.
            c->setCenter(ui::Point(c->center().x + (n % 2 ? 1 : -1), c->center().y));
            c->setAlpha(n % 2 ? 0.9 : 1.0);
        }
        s.render();
    }
}
BENCHMARK(BM_FrameMovingCachedViews)->Unit(benchmark::kMillisecond);

// The same frame when every cell is marked for display.
void BM_FrameRedrawingViews(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        // Marking happens inside the timed loop, since the marks must be set again for each frame.
        for (auto& c : s.cells) c->setNeedsDisplay();
        s.render();
    }
}
BENCHMARK(BM_FrameRedrawingViews)->Unit(benchmark::kMillisecond);

}  // namespace
