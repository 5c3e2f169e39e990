#pragma once
// Shared set-up for the UI framework tests, on the view tests' own (clock, window, run-loop passes): clock
// steps that land exactly on delays, touches in screen coordinates, and rendering the screen to an image.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "../../platform/uikit/fixture.h"
#include "graphics/image.h"

namespace uifwtest {

// What test pages and owners were told, in order.
using Log = std::vector<std::string>;
struct Journal {
    Log lines;
    void add(const std::string& s) { lines.push_back(s); }
    Log take() { return std::exchange(lines, {}); }
};

// A file name of this test process in the scratch folder (QEL_TEST_TMP, which the test main sets to the
// build's when ctest does not): test processes running side by side never share a file.
inline std::string scratchPath(const std::string& name) {
    const char* tmp = std::getenv("QEL_TEST_TMP");
    std::string folder = tmp ? tmp : "/tmp/qel-test";  // (the test main always sets it)
    std::system(("mkdir -p '" + folder + "'").c_str());
    return folder + "/" + std::to_string(getpid()) + "_" + name;
}

class UiTest : public uitest::UiTest {
protected:
    // Each step lands exactly on start + seconds * k / n, so a delay of d is due after advance(d).
    void advance(double seconds, double step = 0.01) {
        double start = clock->now();
        int n = seconds <= 0 ? 0 : int(seconds / step + 0.999);
        for (int k = 1; k <= n; ++k) {
            double target = k == n ? start + seconds : start + seconds * k / n;
            clock->advance(target - clock->now());
            pumpAll();
        }
    }
    void pumpAll() {
        for (int i = 0; i < 50 && ns::RunLoop::Current().runOnce(0); ++i) {
        }
    }
    void touch(uint64_t finger, ui::TouchPhase phase, ui::Point p) {
        window->sendTouches({{finger, phase, p}});
        pumpAll();
    }
    void tap(ui::Point p) {
        touch(1, ui::TouchPhase::Began, p);
        touch(1, ui::TouchPhase::Ended, p);
    }
    cg::ImageRef render() {
        uitest::UiTest::render();
        return cg::Image::fromSurface(surface);
    }
};

}  // namespace uifwtest
