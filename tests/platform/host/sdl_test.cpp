// The SDL host on a real display when there is one, else on SDL's off-screen video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace

// The display's session bus and font libraries keep allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

TEST(SdlHost, MapsInputRendersAndRotates) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto view = std::make_shared<Recorder>(Rect(0, 0, 768, 1024));
    view->setBackgroundColor(cg::rgb(0, 128, 255));
    window->addSubview(view);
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
