// The SDL host on a real display when there is one, else on SDL's off-screen video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>

#include "foundation/run_loop.h"
#include "graphics/image.h"
#include "host/sdl_host.h"
#include "uikit/application.h"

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

// SDL's video driver while it lives; the environment's again afterwards, for the tests that follow.
struct VideoDriver {
    explicit VideoDriver(const char* name) {
        if (const char* d = std::getenv("SDL_VIDEODRIVER")) was = d;
        setenv("SDL_VIDEODRIVER", name, 1);
    }
    ~VideoDriver() {
        if (was) setenv("SDL_VIDEODRIVER", was->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }
    std::optional<std::string> was;
};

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
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RecordedScreen screen;
    auto& window = screen.window;
    auto& view = screen.view;
    host::SdlHost sdl;
    if (!sdl.open("test")) GTEST_SKIP() << "no SDL video: " << sdl.error();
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

// Under a real X display only (e.g. xvfb-run): the demonstration scene on the real clock, a page
// pushed by a touch, and an idle loop that sleeps on the display connection.
#include "demo_scene.h"

TEST(SdlHost, DemoSceneOnARealDisplay) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto demo = std::make_shared<demo::DemoController>();
    window->setRootViewController(demo);
    host::SdlHost sdl;
    if (!sdl.open("demo")) GTEST_SKIP() << sdl.error();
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

// A window manager that keeps the window's size at a turn (a tiling one keeps its tile, and SDL goes on
// holding the size it asked for): the whole turned screen shows in the window as it is, between bars, and
// a click lands on what is drawn under it. The test stands in for the display's word on the window's size,
// on SDL's off-screen window whatever the machine offers (a real display would say another size).
TEST(SdlHost, AWindowThatKeepsItsSizeAtATurnShowsTheWholeTurnedScreenAndTakesClicksOnIt) {
    const VideoDriver offscreen("offscreen");
    RecordedScreen recorded;
    auto& window = recorded.window;
    auto& view = recorded.view;
    host::SdlHost sdl;
    if (!sdl.open("kept")) GTEST_SKIP() << "no SDL video: " << sdl.error();
    SDL_Window* sdlWindow = SDL_GetWindowFromID(sdl.windowID());
    auto& loop = ns::RunLoop::Current();
    auto turn = [&] {
        const uint64_t before = sdl.renders();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        push(e);
        sdl.dispatch();
        loop.runUntil([&] { return sdl.renders() > before && !View::hasRunningAnimations(); }, 5);
        sdl.dispatch();
    };
    const char* dir = std::getenv("QEL_TEST_TMP");
    const std::string path = std::string(dir ? dir : "/tmp") + "/sdl-kept.png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());

    // The window's size before the turn and kept through it; where the turned screen is drawn in it; a screen
    // point near the far corner, in the part a picture at the asked size loses, and the view's point shown
    // there (turned right, the screen's (x, y) is the window's (768 - y, x)). Worked out by hand.
    struct Case {
        bool fromLandscape;
        int width, height;
        cg::Rect picture;
        Point far;
        const char* reached;
    };
    for (const Case& c : {Case{false, 768, 1024, {0, 224, 768, 576}, {1000, 700}, "(68,1000)"},
                          Case{true, 1024, 768, {224, 0, 576, 768}, {700, 1000}, "(700,1000)"}}) {
        SCOPED_TRACE(c.fromLandscape ? "landscape window kept" : "portrait window kept");
        sdl.setWindowSizeSource(nullptr);
        if (isLandscape(window->orientation()) != c.fromLandscape) turn();
        ASSERT_EQ(isLandscape(window->orientation()), c.fromLandscape);
        SDL_SetWindowSize(sdlWindow, c.width, c.height);
        sdl.setWindowSizeSource([&] { return cg::Size(c.width, c.height); });
        turn();
        ASSERT_NE(isLandscape(window->orientation()), c.fromLandscape);

        ASSERT_TRUE(sdl.screenshot(path));
        auto shot = cg::Image::fromPNGFile(path);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->size(), Size(c.width, c.height));
        const cg::Rect& p = c.picture;
        const int midX = int(p.midX()), midY = int(p.midY());
        const int right = int(p.maxX()) - 1, bottom = int(p.maxY()) - 1;
        for (auto [x, y] : {std::pair{int(p.origin.x), midY}, {right, midY}, {midX, int(p.origin.y)}, {midX, bottom}})
            EXPECT_NE(shot->pixel(x, y) & 0xFFFFFF, 0u) << "picture at " << x << "," << y;
        for (auto [x, y] : {std::pair{int(p.origin.x) - 1, midY}, {right + 1, midY}, {midX, int(p.origin.y) - 1},
                            {midX, bottom + 1}})
            if (x >= 0 && y >= 0 && x < c.width && y < c.height) {
                EXPECT_EQ(shot->pixel(x, y) & 0xFFFFFF, 0u) << "bar at " << x << "," << y;
            }

        // A click where the far point is drawn reaches the view at that screen point.
        view->log.clear();
        const Size screen = window->screenSize();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(p.origin.x + c.far.x * p.width() / screen.width);
        e.button.y = int(p.origin.y + c.far.y * p.height() / screen.height);
        push(e);
        e.type = SDL_MOUSEBUTTONUP;
        push(e);
        sdl.dispatch();
        EXPECT_EQ(view->log, std::string("B") + c.reached + "E" + c.reached);
    }
    sdl.setWindowSizeSource(nullptr);
}
