// The SDL host on an X server of the test's own where a test is about the display (its window manager, its
// picture, its connection), else on SDL's off-screen video driver: whatever the machine offers, the same.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/run_loop.h"
#include "graphics/image.h"
#include "host/sdl_host.h"
#include "uikit/application.h"
#include "x_server.h"

using namespace ui;

namespace {

class Recorder : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet& t, const Event&) override { log += "B" + pos(t); }
    void touchesMoved(const TouchSet& t, const Event&) override { log += "M" + pos(t); }
    void touchesEnded(const TouchSet& t, const Event&) override { log += "E" + pos(t); }
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& t) override { log += "T" + t; }
    void keyPressed(Key k) override { log += k == Key::Return ? "K" : "?"; }
    void scrollWheel(const WheelEvent& w) override {
        log += "W" + std::to_string(int(w.dx)) + "," + std::to_string(int(w.dy)) + "@" +
               std::to_string(int(w.location.x)) + "," + std::to_string(int(w.location.y));
    }
    std::string log;

private:
    std::string pos(const TouchSet& t) {
        Point p = t.front()->locationInView(this);
        return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    }
};

void push(SDL_Event e) { SDL_PushEvent(&e); }

// The key window, covered by a blue view that records what reaches it.
struct RecordedScreen {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<Recorder> view = std::make_shared<Recorder>(Rect(0, 0, 768, 1024));
    RecordedScreen() {
        window->makeKeyAndVisible();
        view->setBackgroundColor(cg::rgb(0, 128, 255));
        window->addSubview(view);
    }
};

}  // namespace

// The display's session bus and font libraries keep allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

TEST(SdlHost, MapsInputRendersAndRotates) {
    const hosttest::VideoDriver offscreen("offscreen");
    RecordedScreen screen;
    auto& window = screen.window;
    auto& view = screen.view;
    host::SdlHost sdl;
    ASSERT_TRUE(sdl.open("test")) << sdl.error();
    ns::RunLoop::Current().runOnce(0);
    EXPECT_GE(sdl.renders(), 1u);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100, e.button.y = 200;
    push(e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 110, e.motion.y = 210;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 110, e.button.y = 210;
    push(e);
    ASSERT_TRUE(view->becomeFirstResponder());
    e = {};
    e.type = SDL_TEXTINPUT;
    strcpy(e.text.text, "行");
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    push(e);
    sdl.dispatch();
    EXPECT_EQ(view->log, "B(100,200)M(110,210)E(110,210)T行K");

    // The wheel, at the pointer: a step up, then one down with Shift held, which goes to the right.
    view->log.clear();
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    e.wheel.preciseY = 1;
    e.wheel.mouseX = 300, e.wheel.mouseY = 400;
    push(e);
    sdl.dispatch();
    SDL_SetModState(KMOD_LSHIFT);
    e.wheel.y = -1;
    e.wheel.preciseY = -1;
    push(e);
    sdl.dispatch();
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(view->log, "W0,1@300,400W1,0@300,400");

    // Nothing changed: no render. F11 turns the screen, which renders once.
    ns::RunLoop::Current().runOnce(0);
    uint64_t before = sdl.renders();
    ns::RunLoop::Current().runOnce(0);
    EXPECT_EQ(sdl.renders(), before);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    push(e);
    sdl.dispatch();
    EXPECT_EQ(window->orientation(), OrientationLandscapeRight);
    ns::RunLoop::Current().runUntil([&] { return sdl.renders() > before && !View::hasRunningAnimations(); }, 5);
    const char* dir = std::getenv("QEL_TEST_TMP");
    std::string path = std::string(dir ? dir : "/tmp") + "/sdl-host.png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(sdl.screenshot(path));
    auto shot = cg::Image::fromPNGFile(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), Size(1024, 768));
    EXPECT_EQ(shot->pixel(500, 400) & 0xFFFFFF, 0x0080FFu);

    // Back in portrait, the window sized square by a window manager: the picture at 750 x 1000 between bars
    // 125 wide (125 window points for 128 screen points), and every position read back through that fit.
    push(e);
    sdl.dispatch();
    ns::RunLoop::Current().runUntil([&] { return !View::hasRunningAnimations(); }, 5);
    SDL_SetWindowSize(SDL_GetWindowFromID(sdl.windowID()), 1000, 1000);
    sdl.dispatch();
    ns::RunLoop::Current().runOnce(0);
    ASSERT_TRUE(sdl.screenshot(path));
    shot = cg::Image::fromPNGFile(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), Size(1000, 1000));
    for (auto [x, y, colour] : {std::tuple{60, 500, 0u}, {124, 500, 0u}, {125, 500, 0x0080FFu}, {874, 990, 0x0080FFu},
                                {875, 990, 0u}, {940, 500, 0u}})
        EXPECT_EQ(shot->pixel(x, y) & 0xFFFFFF, colour) << x << "," << y;
    view->log.clear();
    auto mouse = [&](Uint32 type, int x, int y) {
        e = {};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        if (type == SDL_MOUSEMOTION) e.motion.x = x, e.motion.y = y;
        else e.button.x = x, e.button.y = y;
        push(e);
    };
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        e = {};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        push(e);
    };
    auto wheel = [&](int x, int y) {
        e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = 1, e.wheel.preciseY = 1;
        e.wheel.mouseX = x, e.wheel.mouseY = y;
        push(e);
    };
    mouse(SDL_MOUSEBUTTONDOWN, 60, 500);  // on a bar: nothing
    mouse(SDL_MOUSEMOTION, 250, 250);
    mouse(SDL_MOUSEBUTTONUP, 250, 250);
    wheel(940, 500);
    finger(SDL_FINGERDOWN, 7, 0.06f, 0.5f);
    finger(SDL_FINGERUP, 7, 0.25f, 0.25f);
    sdl.dispatch();
    EXPECT_EQ(view->log, "");
    mouse(SDL_MOUSEBUTTONDOWN, 250, 250);
    mouse(SDL_MOUSEMOTION, 375, 500);
    mouse(SDL_MOUSEBUTTONUP, 60, 500);  // followed off the picture
    wheel(375, 500);
    finger(SDL_FINGERDOWN, 8, 0.375f, 0.5f);
    finger(SDL_FINGERUP, 8, 0.25f, 0.25f);
    sdl.dispatch();
    EXPECT_EQ(view->log, "B(128,256)M(256,512)E(-66,512)W0,1@256,512B(256,512)E(128,256)");
}

// On the test's own X server: the demonstration scene on the real clock, a page pushed by a touch, and an idle
// loop that sleeps on the display connection.
#include "demo_scene.h"

TEST(SdlHost, DemoSceneOnARealDisplay) {
    const hosttest::XServer x;
    ASSERT_TRUE(x.started()) << x.error();
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto demo = std::make_shared<demo::DemoController>();
    window->setRootViewController(demo);
    host::SdlHost sdl;
    ASSERT_TRUE(sdl.open("demo", true)) << sdl.error();
    auto& loop = ns::RunLoop::Current();
    loop.runUntil([&] { return sdl.renders() > 0; }, 5);
    Point button(demo::kPageButton.midX(), demo::kPageButton.midY() + 20);
    window->sendTouches({{1, TouchPhase::Began, button}});
    window->sendTouches({{1, TouchPhase::Ended, button}});
    ASSERT_TRUE(loop.runUntil([&] { return !demo->log.empty(); }, 5));
    loop.runUntil([&] { return !window->needsUpdate(); }, 5);
    // Idle: the loop waits on the display connection, waking a few times at most.
    uint64_t wakes = loop.wakeUps(), renders = sdl.renders();
    loop.runUntil([] { return false; }, 0.5);
    EXPECT_LE(loop.wakeUps() - wakes, 15u);
    EXPECT_EQ(sdl.renders(), renders);
    const char* dir = std::getenv("QEL_TEST_TMP");
    std::string path = std::string(dir ? dir : "/tmp") + "/sdl-demo.png";
    ASSERT_TRUE(sdl.screenshot(path));
    auto shot = cg::Image::fromPNGFile(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixel(int(demo::kPageArea.origin.x) + 100, int(demo::kPageArea.origin.y) + 170) & 0xFFFFFF,
              0x3CA03Cu);
}

namespace {

// A square of one colour that records touches, and where one reached it unless at its centre (within two points:
// a pixel of a picture at three quarters of the screen's size spans one and a third, and the square's edge pixels
// blend with what is beside it).
class Marker : public View {
public:
    Marker(Rect frame, uint32_t colour) : View(frame), colour(colour) {
        setBackgroundColor(cg::rgb(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
    }
    void touchesBegan(const TouchSet& t, const Event&) override { log += "B" + offCentre(t); }
    void touchesEnded(const TouchSet& t, const Event&) override { log += "E" + offCentre(t); }
    const uint32_t colour;
    std::string log;

private:
    std::string offCentre(const TouchSet& t) {
        const Point p = t.front()->locationInView(this);
        if (std::abs(p.x - bounds().midX()) <= 2 && std::abs(p.y - bounds().midY()) <= 2) return "";
        return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    }
};

std::string describe(const cg::Rect& r) {
    return std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)) + " " +
           std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height));
}

// The recorded screen with a marker in each corner (no status bar over them): wherever the picture goes, each
// corner of the screen is found in what the display shows by its colour.
struct MarkedScreen : RecordedScreen {
    std::vector<std::shared_ptr<Marker>> markers;
    MarkedScreen() {
        window->setStatusBarHidden(true);
        constexpr double side = 48;
        for (auto [x, y, colour] : {std::tuple{0.0, 0.0, 0xFF0000u}, {768 - side, 0.0, 0x00C000u},
                                    {0.0, 1024 - side, 0xFFFF00u}, {768 - side, 1024 - side, 0xFF00FFu}}) {
            markers.push_back(std::make_shared<Marker>(Rect(x, y, side, side), colour));
            view->addSubview(markers.back());
        }
    }
};

// The smallest rectangle holding every pixel for which `is` holds; empty when none does.
template <typename Is>
cg::Rect boxOf(const cg::Image& image, Is is) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (is(image.pixel(x, y) & 0xFFFFFF)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? cg::Rect() : cg::Rect(left, top, right - left + 1, bottom - top + 1);
}

}  // namespace

// A window manager that keeps the window's size at a turn (a tiling one keeps its tile), on the test's own X
// server: the host asks for the turned size, the manager refuses it, and SDL goes on holding the size it asked
// for. What the server shows in the window is the whole turned screen at the largest size with its shape that
// fits the window as it is, centred between bars, and a click at a corner's marker, where the server shows it,
// reaches that marker.
TEST(SdlHost, AWindowThatKeepsItsSizeAtATurnShowsTheWholeTurnedScreenAndTakesClicksOnIt) {
    const hosttest::XServer x;
    ASSERT_TRUE(x.started()) << x.error();
    MarkedScreen screen;
    host::SdlHost sdl;
    ASSERT_TRUE(sdl.open("kept", true)) << sdl.error();
    SDL_Window* sdlWindow = SDL_GetWindowFromID(sdl.windowID());
    const hosttest::XWindowID xwindow = hosttest::x11Window(sdlWindow);
    ASSERT_NE(xwindow, 0u);
    auto& loop = ns::RunLoop::Current();
    auto shown = [&](uint64_t rendersBefore) {
        return loop.runUntil(
            [&] { return sdl.renders() > rendersBefore && !View::hasRunningAnimations() && !screen.window->needsUpdate(); },
            30);
    };
    ASSERT_TRUE(shown(0));
    auto turn = [&] {
        const uint64_t before = sdl.renders();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        push(e);
        sdl.dispatch();
        return shown(before);
    };
    std::filesystem::create_directories(HOST_SNAPSHOTS);

    // The tile, the orientation before the turn, and where the turned screen must show in the tile (worked out by
    // hand). The window is made at the screen's size in portrait, so that the first turn asks for a size the
    // window had; the square tile is no size the host ever asks for.
    struct Case {
        const char* name;
        bool fromLandscape;
        int width, height;
        cg::Rect picture;
    };
    for (const Case& c : {Case{"kept-portrait-window-turned-to-landscape", false, 768, 1024, {0, 224, 768, 576}},
                          Case{"kept-landscape-window-turned-to-portrait", true, 1024, 768, {224, 0, 576, 768}},
                          Case{"kept-square-tile-turned-to-landscape", false, 1000, 1000, {0, 125, 1000, 750}},
                          Case{"kept-square-tile-turned-to-portrait", true, 1000, 1000, {125, 0, 750, 1000}}}) {
        SCOPED_TRACE(c.name);
        // With no window manager the window takes the size the host asks for at a turn.
        if (isLandscape(screen.window->orientation()) != c.fromLandscape) {
            ASSERT_TRUE(turn());
        }
        ASSERT_EQ(isLandscape(screen.window->orientation()), c.fromLandscape);

        hosttest::SizeKeepingWindowManager manager(x);
        ASSERT_TRUE(manager.managing());
        manager.tile(xwindow, c.width, c.height);
        ASSERT_TRUE(loop.runUntil([&] {
            int w = 0, h = 0;
            SDL_GetWindowSize(sdlWindow, &w, &h);
            return w == c.width && h == c.height;
        }, 30)) << "SDL never heard of the tile";
        const int refusedBefore = manager.answer();
        ASSERT_TRUE(turn());
        ASSERT_NE(isLandscape(screen.window->orientation()), c.fromLandscape);
        EXPECT_GT(manager.answer(), refusedBefore) << "the host asked for no other size at the turn";

        auto picture = x.picture(xwindow);
        ASSERT_TRUE(picture) << "the window is not on the server's screen";
        picture->writePNG(std::string(HOST_SNAPSHOTS "/") + c.name + ".png");
        ASSERT_EQ(picture->size(), Size(c.width, c.height)) << "the window manager did not keep the tile";
        // The screen is drawn edge to edge (the blue view and the markers): all that is not black is the picture.
        EXPECT_EQ(describe(boxOf(*picture, [](uint32_t rgb) { return rgb != 0; })), describe(c.picture));

        for (const auto& marker : screen.markers) {
            char name[16];
            std::snprintf(name, sizeof name, "marker %06X", marker->colour);
            SCOPED_TRACE(name);
            const cg::Rect at = boxOf(*picture, [&](uint32_t rgb) { return rgb == marker->colour; });
            ASSERT_FALSE(at.isEmpty()) << "the marker is not shown: the turned screen is cut";
            // In a corner of the picture (a pixel of the marker's edge may blend with the blue beside it).
            const cg::Rect& p = c.picture;
            EXPECT_TRUE(std::abs(at.minX() - p.minX()) <= 1 || std::abs(at.maxX() - p.maxX()) <= 1) << describe(at);
            EXPECT_TRUE(std::abs(at.minY() - p.minY()) <= 1 || std::abs(at.maxY() - p.maxY()) <= 1) << describe(at);
            for (const auto& m : screen.markers) m->log.clear();
            screen.view->log.clear();
            x.click(xwindow, int(at.midX()), int(at.midY()));
            auto ended = [](const std::string& log) { return log.find('E') != std::string::npos; };
            ASSERT_TRUE(loop.runUntil([&] { return ended(marker->log) || ended(screen.view->log); }, 30))
                << "the click reached nothing";
            EXPECT_EQ(marker->log, "BE");
            ASSERT_EQ(screen.view->log, "") << "the click reached the view beside the marker";
        }
    }
}
