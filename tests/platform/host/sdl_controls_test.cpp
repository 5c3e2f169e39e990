// Controls driven through the SDL host's own input path: mouse clicks and SDL text input events
// (Chinese as an input method commits it), on SDL's off-screen driver whatever the machine offers (a desktop's
// window manager could place and size the window as it likes).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "host/sdl_host.h"
#include "uikit/button.h"
#include "uikit/text_field.h"
#include "uikit/window.h"
#include "x_server.h"

using namespace ui;

namespace {
void click(double x, double y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(x), e.button.y = int(y);
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
}
void text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
}
void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}
}  // namespace

TEST(SdlHost, TypesIntoATextFieldAndPressesAButton) {
    const hosttest::VideoDriver offscreen("offscreen");
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    window->setBackgroundColor(cg::rgb(0xC8, 0xCE, 0xD6));
    auto field = std::make_shared<TextField>(Rect(40, 100, 400, 40));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setFont(cg::Font::systemFont(20));
    field->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    field->setPlaceholder("股票代码");
    window->addSubview(field);
    auto button = Button::buttonWithType(ButtonType::RoundedRect, Rect(40, 160, 160, 40));
    button->setTitle("查询", ControlStateNormal);
    window->addSubview(button);
    int changes = 0, presses = 0;
    ns::NotificationCenter::Default().addObserver(&changes, kTextFieldTextDidChangeNotification, field.get(),
                                                  [&](const ns::Notification&) { ++changes; });
    button->addTarget(&presses, [&](Control&) { ++presses; }, ControlEventTouchUpInside);

    host::SdlHost sdl;
    ASSERT_TRUE(sdl.open("controls")) << sdl.error();
    click(200, 120);
    text("600036");
    text("岚湾银行");
    key(SDLK_BACKSPACE);
    sdl.dispatch();
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->text(), "600036岚湾银");
    EXPECT_EQ(changes, 3);
    click(120, 180);
    sdl.dispatch();
    EXPECT_EQ(presses, 1);
    ns::RunLoop::Current().runOnce(0);
    sdl.dispatch();
    const char* dir = std::getenv("QEL_TEST_TMP");
    std::filesystem::create_directories(dir ? dir : "/tmp");
    EXPECT_TRUE(sdl.screenshot(std::string(dir ? dir : "/tmp") + "/sdl-controls.png"));
    ns::NotificationCenter::Default().removeObserver(&changes);
    field->resignFirstResponder();
    ns::RunLoop::Current().runOnce(0);
}

// An amount on the decimal pad through SDL text input: an input method's commit with its own point and
// full-width digits goes in as what it means; a key the pad has none for is refused whole, with the note.
TEST(SdlHost, ADecimalPadTakesAnInputMethodsPointAndRefusesAComma) {
    const hosttest::VideoDriver offscreen("offscreen");
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto field = std::make_shared<TextField>(Rect(40, 100, 400, 40));
    field->setKeyboardType(KeyboardType::DecimalPad);
    window->addSubview(field);
    host::SdlHost sdl;
    ASSERT_TRUE(sdl.open("amount")) << sdl.error();
    click(200, 120);
    text("100。5");
    text("０");
    sdl.dispatch();
    EXPECT_EQ(field->text(), "100.50");
    EXPECT_EQ(field->refusalNote(), nullptr);
    key(SDLK_BACKSPACE);
    text(",");
    text("1,5");
    sdl.dispatch();
    EXPECT_EQ(field->text(), "100.5");
    EXPECT_EQ(field->refusedInput(), "只能输入数字和小数点");
    ASSERT_NE(field->refusalNote(), nullptr);
    field->resignFirstResponder();
    window.reset();
    ns::RunLoop::Current().runOnce(0);
}

// A lifted finger is free again: each touch of a finger with the same id presses the button, as the first did.
TEST(SdlHost, AFingerPressesAgainWithTheIdItWasLiftedWith) {
    const hosttest::VideoDriver offscreen("offscreen");
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto button = Button::buttonWithType(ButtonType::RoundedRect, Rect(40, 160, 160, 40));
    button->setTitle("查询", ControlStateNormal);
    window->addSubview(button);
    int presses = 0;
    button->addTarget(&presses, [&](Control&) { ++presses; }, ControlEventTouchUpInside);
    host::SdlHost sdl;
    ASSERT_TRUE(sdl.open("fingers")) << sdl.error();
    for (int touch = 1; touch <= 3; ++touch) {
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.fingerId = 3;
            e.tfinger.x = 120.f / 768, e.tfinger.y = 180.f / 1024;  // fractions of the window
            SDL_PushEvent(&e);
        }
        sdl.dispatch();
        EXPECT_EQ(presses, touch);
    }
}
