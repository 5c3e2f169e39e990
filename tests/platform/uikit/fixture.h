#pragma once
// Shared set-up for the view tests: a manual clock, a window, and rendering to pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "graphics/color.h"
#include "graphics/context.h"
#include "uikit/application.h"
#include "uikit/text_field.h"
#include "uikit/window.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<ns::ManualClock>();
        ns::setClock(clock);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The keyboard is one for the whole program: each test leaves it down and at rest, its did-hide
        // delivered on this test's clock, so that none of its notifications reaches a later test.
        if (window) ui::endEditing(*window, true);
        pump();
        advance(1);
        window.reset();
        pump();
        ns::setClock(nullptr);
    }
    // Runs every pass that is due now.
    void pump() {
        for (int i = 0; i < 20 && ns::RunLoop::Current().runOnce(0); ++i) {
        }
    }
    void advance(double seconds) {
        clock->advance(seconds);
        pump();
    }
    // Renders the screen as seen and keeps the pixels.
    void render() {
        ui::Size s = window->screenSize();
        if (surface) cairo_surface_destroy(surface);
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(s.width), int(s.height));
        cairo_t* cr = cairo_create(surface);
        window->render(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    // Opaque pixel at screen point (x, y) as 0xRRGGBB.
    uint32_t rgbAt(int x, int y) const {
        auto* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        uint32_t px = *reinterpret_cast<uint32_t*>(data + y * stride + x * 4);
        return px & 0xFFFFFF;
    }
    ~UiTest() override {
        // Views a test fixture still held die only now, after the clock went back to the system's: the
        // run-loop passes they leave (the end of their animations) run here, not in the next test of the
        // process, whose own clock would never reach them.
        pump();
        if (surface) cairo_surface_destroy(surface);
    }

    std::shared_ptr<ns::ManualClock> clock;
    std::shared_ptr<ui::Window> window;
    cairo_surface_t* surface = nullptr;
};

// Fills its bounds with one colour (and counts its redraws through drawCount()).
class Painted : public ui::View {
public:
    Painted(ui::Rect frame, ui::Color c) : View(frame), color(c) {}
    void drawRect(cg::Context& ctx, const ui::Rect& rect) override {
        ctx.setFillColor(color);
        ctx.fillRect(rect);
    }
    ui::Color color;
};

// Channel distance, for colours that went through blending.
inline bool near(uint32_t a, uint32_t b, int tolerance = 3) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

}  // namespace uitest
