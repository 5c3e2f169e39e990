// Taps through the SDL host's own input path on the running application (SDL's off-screen video driver, mouse
// and text events pushed as a display delivers them), in windows a window manager sized other than the
// tablet's screen asks for, in both orientations, and in windows that keep their size at a turn: a tap at the
// drawn centre of a control on the order page, or of an order's confirmation, reaches that control.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "common/running_app.h"
#include "common/trade_engine.h"
#include "graphics/image.h"
#include "host/headless_host.h"
#include "host/sdl_host.h"
#include "orders/WTEntrustTradingViewController.h"
#include "sim/trade/trade_sim.h"
#include "trade_window/WTContainerViewController.h"
#include "trade_window/WTHeaderMenu.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"
#include "uikit/toolbar.h"

namespace {

// The window's size as the window manager gave it, and where the picture must show in it: the largest size
// with the screen's shape that fits, centred (worked out by hand). A kept size is the window's before the turn
// to the case's orientation, which the window manager refuses to change.
struct WindowCase {
    const char* name;
    bool landscape;
    int width, height;
    cg::Rect picture;
    bool kept = false;
};

// Two sets, each a test of its own in one window (a turn between each case and the next): the window at the screen's
// size or smaller, and larger or of another shape.
const WindowCase kSmallerCases[] = {
    {"portrait_768x1024", false, 768, 1024, {0, 0, 768, 1024}},
    {"landscape_1024x768", true, 1024, 768, {0, 0, 1024, 768}},
    {"portrait_600x800", false, 600, 800, {0, 0, 600, 800}},
    {"landscape_600x800", true, 600, 800, {0, 175, 600, 450}},
};
const WindowCase kLargerCases[] = {
    {"portrait_960x1280", false, 960, 1280, {0, 0, 960, 1280}},
    {"landscape_1280x960", true, 1280, 960, {0, 0, 1280, 960}},
    {"portrait_1000x1000", false, 1000, 1000, {125, 0, 750, 1000}},
    {"landscape_1280x720", true, 1280, 720, {160, 0, 960, 720}},
};

// A tiling window manager keeps its tile at a turn, and SDL goes on holding the size it asked for.
const WindowCase kKeptCases[] = {
    {"landscape_in_a_kept_768x1024", true, 768, 1024, {0, 224, 768, 576}, true},
    {"portrait_in_a_kept_1024x768", false, 1024, 768, {224, 0, 576, 768}, true},
};

// The smallest rectangle holding every pixel that is not the bars' black, as "x,y wxh".
std::string drawnArea(const cg::Image& shot) {
    const int w = int(shot.size().width), h = int(shot.size().height);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (shot.pixel(x, y) & 0xFFFFFF) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return "nothing";
    return std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1 - x0 + 1) + "x" +
           std::to_string(y1 - y0 + 1);
}

class TapsInAnyWindow : public testsupport::RunningAppTest {
public:
    TapsInAnyWindow()
        : RunningAppTest({.folder = "orders-window-taps", .trade = true, .snapshots = ORDERS_SNAPSHOTS "/app"}) {}

protected:
    std::unique_ptr<host::SdlHost> sdl;
    cg::Rect picture;  // the case's, in window coordinates

    void TearDown() override {
        sdl.reset();
        RunningAppTest::TearDown();
    }
    // Hands the host what was pushed and lets the screens answer, drawn a tenth of a second apart (every
    // drawing is scaled into the window).
    void deliver(double seconds) {
        sdl->dispatch();
        host->advance(seconds, 0.1);
    }
    void push(SDL_Event e, double seconds) {
        SDL_PushEvent(&e);
        deliver(seconds);
    }
    // The screen point of a rectangle's centre in window points (the views' own), as it is drawn on the screen.
    cg::Point onScreen(const ui::View& v, cg::Rect r) {
        r = v.convertRectTo(r, nullptr);
        return cg::apply(host->window()->windowToScreen(), cg::Point(r.midX(), r.midY()));
    }
    // A click of the left button where the screen point is drawn in the window, in whole window points as a
    // mouse reports them.
    void click(cg::Point screenPoint) {
        const cg::Size screen = host->window()->screenSize();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(std::lround(picture.origin.x + screenPoint.x * picture.width() / screen.width));
        e.button.y = int(std::lround(picture.origin.y + screenPoint.y * picture.height() / screen.height));
        push(e, 0.05);
        e.type = SDL_MOUSEBUTTONUP;
        push(e, 0.5);
    }
    void click(const ui::View& v) { click(onScreen(v, v.bounds())); }
    // The header menu's item of that title.
    void clickHeader(const std::string& title) {
        auto window = tradeWindow();
        ASSERT_TRUE(window);
        ui::Toolbar* bar = window->traderTopMenu->menuBar();
        for (auto* item : window->traderTopMenu->items())
            if (item->title() == title) return click(onScreen(*bar, bar->frameForItem(item)));
        FAIL() << "no header item " << title;
    }
    // The visible alert's button of that title.
    void clickAlertButton(const std::string& title) {
        auto* a = ui::AlertView::current();
        ASSERT_TRUE(a) << "no alert for " << title;
        for (int i = 0; i < a->numberOfButtons(); ++i)
            if (a->buttonTitleAtIndex(i) == title) {
                const cg::Rect r = a->buttonFrame(i);
                return click(cg::Point(r.midX(), r.midY()));
            }
        FAIL() << "no button " << title << " on " << a->message();
    }
    // Key by key, as an input method commits each.
    void typeThroughTheHost(const std::string& text) {
        for (const std::string& key : keysOf(text)) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            SDL_strlcpy(e.text.text, key.c_str(), sizeof e.text.text);
            push(e, 0.05);
        }
    }
    void turn() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        push(e, 1);
    }
    // The screen turned by F11 when it is not as the case wants it, then the window sized as a window manager
    // sizes it; the picture rendered into it. A kept size is given to the window before the turn, and the
    // test then says it is the window's whatever the host asks for.
    void shape(const WindowCase& c) {
        sdl->setWindowSizeSource(nullptr);
        SDL_Window* window = SDL_GetWindowFromID(sdl->windowID());
        if (c.kept) {
            if (ui::isLandscape(host->window()->orientation()) == c.landscape) turn();
            SDL_SetWindowSize(window, c.width, c.height);
            deliver(0.5);
            sdl->setWindowSizeSource([size = cg::Size(c.width, c.height)] { return size; });
        }
        if (ui::isLandscape(host->window()->orientation()) != c.landscape) turn();
        ASSERT_EQ(ui::isLandscape(host->window()->orientation()), c.landscape);
        if (!c.kept) SDL_SetWindowSize(window, c.width, c.height);
        deliver(0.5);
        picture = c.picture;
    }
    void openTheWindow() {
        ASSERT_EQ(logInThroughTheScreens(), "");
        // Whatever the machine offers, the window is SDL's own off-screen one, which no window manager sizes.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        sdl = std::make_unique<host::SdlHost>();
        ASSERT_TRUE(sdl->open("taps")) << sdl->error();
        std::filesystem::create_directories(ORDERS_SNAPSHOTS "/app");
    }
    // The case's window shows the picture where the case says, and taps at the drawn centres of the order page's
    // controls reach them: the header menu, the form's fields, its submit and the confirmation's buttons
    // (confirm: 确定, else 返回).
    void tapsReachTheControls(const WindowCase& c, bool confirm);
    // In one window, each case in turn; the confirmation confirmed in every other case.
    void tapsReachTheControlsIn(std::span<const WindowCase> cases) {
        openTheWindow();
        if (HasFatalFailure()) return;
        bool confirm = false;
        for (const WindowCase& c : cases) {
            confirm = !confirm;
            tapsReachTheControls(c, confirm);
            if (HasFatalFailure()) return;
        }
    }
    size_t ordersSent() { return testsupport::requestsOf(*trade, 11116).size() + testsupport::requestsOf(*trade, 12014).size(); }
};

void TapsInAnyWindow::tapsReachTheControls(const WindowCase& c, bool confirm) {
    SCOPED_TRACE(c.name);
    shape(c);
    if (HasFatalFailure()) return;
    // Drawn where the case says, black bars around it. Read back from this run's own folder (copies of the
    // program side by side share the snapshots folder), then left there for a person to look at.
    const std::string name = "window_taps_" + std::string(c.name) + ".png", path = root + "/" + name;
    ASSERT_TRUE(sdl->screenshot(path));
    auto shot = cg::Image::fromPNGFile(path);
    ASSERT_TRUE(shot);
    std::error_code ignored;
    std::filesystem::copy_file(path, ORDERS_SNAPSHOTS "/app/" + name,
                               std::filesystem::copy_options::overwrite_existing, ignored);
    EXPECT_EQ(shot->size(), cg::Size(c.width, c.height));
    const cg::Rect& p = c.picture;
    EXPECT_EQ(drawnArea(*shot), std::to_string(int(p.origin.x)) + "," + std::to_string(int(p.origin.y)) + " " +
                                    std::to_string(int(p.width())) + "x" + std::to_string(int(p.height())));

    // The header menu's items, each opening its page.
    for (auto [title, page] : {std::pair{"撤单", "WTWithdrawalsController"}, {"卖出", "WTEntrustSellViewController"},
                               {"买入", "WTEntrustBuyViewController"}}) {
        clickHeader(title);
        ASSERT_TRUE(runUntil([&] { return tradeWindow()->currentClassName() == page; }, 10))
            << title << " opened " << tradeWindow()->currentClassName();
    }
    auto buy = tradePage<WTEntrustTradingViewController>();
    ASSERT_TRUE(buy);
    WTEntrustTradingView& form = *buy->entrustTradingView();
    // The order form's fields take the typing once tapped.
    click(*form.securitiesCodeField());
    ASSERT_TRUE(form.securitiesCodeField()->isFirstResponder());
    typeThroughTheHost("600000");
    ASSERT_TRUE(runUntil([&] { return !form.maxQuantityLab()->text().empty(); }));
    click(*form.quantityField());
    ASSERT_TRUE(form.quantityField()->isFirstResponder());
    typeThroughTheHost("100");
    EXPECT_EQ(form.quantityField()->text(), "100");

    // The submit button asks; each of the confirmation's buttons, in turn from case to case, answers.
    const size_t sent = ordersSent();
    click(*form.submitBtn());
    ASSERT_NE(alertText().find("委托信息|买卖方向：买入\n"), std::string::npos) << alertText();
    clickAlertButton(confirm ? "确定" : "返回");
    if (confirm) {
        ASSERT_TRUE(runUntil([&] { return alertText().find("委托请求提交成功") != std::string::npos; })) << alertText();
        EXPECT_EQ(ordersSent(), sent + 1);
        clickAlertButton("返回");
    }
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(ordersSent(), sent + (confirm ? 1 : 0));
}

TEST_F(TapsInAnyWindow, ATapAtTheDrawnCentreOfAControlReachesItInAWindowOfTheScreensSizeOrSmallerInBothOrientations) {
    tapsReachTheControlsIn(kSmallerCases);
}

TEST_F(TapsInAnyWindow, ATapAtTheDrawnCentreOfAControlReachesItInALargerOrOtherShapedWindowInBothOrientations) {
    tapsReachTheControlsIn(kLargerCases);
}

// The whole turned screen shows in the window as it is, between bars, and taps reach what is drawn.
TEST_F(TapsInAnyWindow, AWindowThatKeepsItsSizeAtATurnShowsTheWholeTurnedScreenAndTakesTapsOnIt) {
    tapsReachTheControlsIn(kKeptCases);
}

}  // namespace
