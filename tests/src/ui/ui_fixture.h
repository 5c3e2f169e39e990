#pragma once
// Shared set-up for the UI framework tests: a hand-driven clock, the window, touches in screen
// coordinates, and rendering the screen to pixels or to a PNG under the build folder.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "graphics/image.h"
#include "uikit/application.h"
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
        window.reset();
        pump();
        ns::setClock(nullptr);
    }
    // Runs every pass that is due now.
    void pump() {
        for (int i = 0; i < 50 && ns::RunLoop::Current().runOnce(0); ++i) {
        }
    }
    // Moves the clock in small steps so animations and delayed calls fire in order.
    // Each step lands exactly on start + seconds * k / n, so a delay of d is due after advance(d).
    void advance(double seconds, double step = 0.01) {
        double start = clock->now();
        int n = seconds <= 0 ? 0 : int(seconds / step + 0.999);
        for (int k = 1; k <= n; ++k) {
            double target = k == n ? start + seconds : start + seconds * k / n;
            clock->advance(target - clock->now());
            pump();
        }
    }
    void touch(uint64_t finger, ui::TouchPhase phase, ui::Point p) {
        window->sendTouches({{finger, phase, p}});
        pump();
    }
    void tap(ui::Point p) {
        touch(1, ui::TouchPhase::Began, p);
        touch(1, ui::TouchPhase::Ended, p);
    }
    cg::ImageRef render() {
        ui::Size s = window->screenSize();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(s.width), int(s.height));
        cairo_t* cr = cairo_create(surface);
        window->render(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cg::ImageRef image = cg::Image::fromSurface(surface);
        cairo_surface_destroy(surface);
        return image;
    }
    // Writes the screen to <build>/gallery/<name>.png for a person to look at.
    void snapshot(const std::string& name) {
        const char* tmp = std::getenv("QEL_TEST_TMP");
        std::string folder = tmp ? std::string(tmp) + "/../gallery" : std::string("gallery");
        std::string cmd = "mkdir -p '" + folder + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        ASSERT_TRUE(render()->writePNG(folder + "/" + name + ".png"));
    }

    std::shared_ptr<ns::ManualClock> clock;
    std::shared_ptr<ui::Window> window;
};

}  // namespace uitest
