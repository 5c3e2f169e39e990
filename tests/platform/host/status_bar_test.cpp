// The status bar's network activity indicator: it shows at the left end of the bar on the screen as seen, in
// both orientations, turns while it shows, and leaves nothing behind when it goes; the screen's content
// beneath the bar stays clean.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "demo_scene.h"
#include "host/headless_host.h"
#include "uikit/application.h"

using namespace ui;

namespace {

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<Window>();
        host = std::make_unique<host::HeadlessHost>(window);
        window->makeKeyAndVisible();
        window->setRootViewController(std::make_shared<demo::DemoController>());
        host->pump();
    }
    void TearDown() override {
        host.reset();
        window.reset();
    }
    // Pixels of a square on the screen (screen points) that are not the bar's dark grey.
    int lit(int x0, int y0, int side) {
        int n = 0;
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x)
                if ((host->pixel(x, y) & 0xFF) > 0x60) ++n;
        return n;
    }
    // The pixels of the screen's three corners other than the top-left one.
    std::vector<uint32_t> corners() {
        const Size s = window->screenSize();
        const int w = int(s.width), h = int(s.height);
        std::vector<uint32_t> px;
        for (auto [x0, y0] : {std::pair{w - 30, 0}, std::pair{0, h - 30}, std::pair{w - 30, h - 30}})
            for (int y = y0; y < y0 + 30; ++y)
                for (int x = x0; x < x0 + 30; ++x) px.push_back(host->pixel(x, y));
        return px;
    }
    // The square where the spinner belongs: the bar's left end.
    int atTheBarsLeftEnd() { return lit(6, 0, 20); }

    std::shared_ptr<Window> window;
    std::unique_ptr<host::HeadlessHost> host;
};

TEST_F(StatusBarTest, TheNetworkSpinnerShowsAtTheBarsLeftEndInEitherOrientation) {
    EXPECT_EQ(atTheBarsLeftEnd(), 0);
    // The screen's corners without the spinner, in each orientation.
    const int orientations[] = {OrientationLandscapeRight, OrientationPortraitUpsideDown, OrientationLandscapeLeft,
                                OrientationPortrait};
    std::map<int, std::vector<uint32_t>> without;
    for (int o : orientations) {
        host->rotate(o, 0.4);
        host->advance(0.5);
        without[o] = corners();
    }
    Application::shared().setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(Application::shared().isNetworkActivityIndicatorVisible());
    host->advance(0.2);
    EXPECT_GT(atTheBarsLeftEnd(), 10);

    for (int o : orientations) {
        host->rotate(o, 0.4);
        host->advance(0.5);
        EXPECT_GT(atTheBarsLeftEnd(), 10) << o;
        // Nothing of it in the screen's other corners.
        EXPECT_EQ(corners(), without[o]) << o;
    }

    // It turns: two moments a few twelfths of a turn apart differ in the bar.
    const auto a = host->snapshot();
    host->advance(0.25);
    const auto b = host->snapshot();
    bool moved = false;
    for (int y = 0; y < 20 && !moved; ++y)
        for (int x = 6; x < 26 && !moved; ++x) moved = a->pixel(x, y) != b->pixel(x, y);
    EXPECT_TRUE(moved);

    Application::shared().setNetworkActivityIndicatorVisible(false);
    host->advance(0.2);
    EXPECT_EQ(atTheBarsLeftEnd(), 0);
}

}  // namespace
