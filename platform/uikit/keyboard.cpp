/*
 * Keeps one process-wide record of whether the keyboard counts as shown and posts a notification
 * at each change. Text inputs drive it through inputDidBegin and inputDidEnd. The record's address
 * also keys the delayed run loop calls, so either method can cancel what the other left waiting.
 * Hiding is decided in a later loop call, when it is known whether another input took over.
 */
#include "uikit/keyboard.h"

#include <cstdio>

#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "uikit/window.h"

namespace ui {

namespace {

struct State {
    bool visible = false;  // shown or sliding in
    bool onScreen = false;
    Rect frame;
};

State& state() {
    static State s;
    return s;
}

// The height is zero unless setOnScreen(true) was called; then a 1024 by 768 screen gives 352
// points at y = 416.
Rect frameFor(Window* w) {
    Size screen = w ? w->screenSize() : Size(Window::kScreenWidth, Window::kScreenHeight);
    double h = !state().onScreen                ? 0
               : screen.width > screen.height ? Keyboard::kLandscapeHeight
                                              : Keyboard::kPortraitHeight;
    return Rect(0, screen.height - h, screen.width, h);
}

void post(const char* name, const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{{%g, %g}, {%g, %g}}", r.origin.x, r.origin.y, r.size.width, r.size.height);
    auto info = ns::Dictionary::create();
    info->setObject(kKeyboardFrameEndUserInfoKey, std::string(buf));
    info->setObject(kKeyboardAnimationDurationUserInfoKey, Keyboard::kAnimationDuration);
    ns::NotificationCenter::Default().post(name, nullptr, info);
}

const char* const kHideCheck = "keyboardHideCheck";
const char* const kDidShow = "keyboardDidShow";
const char* const kDidHide = "keyboardDidHide";

}  // namespace

void Keyboard::inputDidBegin(Window* window) {
    State& s = state();
    auto& loop = ns::RunLoop::Current();
    // Has to precede the visible test, or the check left by the previous field would hide the
    // keyboard under the new one.
    loop.cancelPerform(&s, kHideCheck);
    if (s.visible) return;
    // Shown again while still sliding out: the waiting did-hide must not follow the new will-show.
    loop.cancelPerform(&s, kDidHide);
    s.visible = true;
    // Fixed until the next show, so a setOnScreen call in between changes nothing yet.
    s.frame = frameFor(window);
    Rect r = s.frame;
    post(kKeyboardWillShowNotification, r);
    loop.performAfter(kAnimationDuration, &s, kDidShow, [r] { post(kKeyboardDidShowNotification, r); });
}

void Keyboard::inputDidEnd(Window*) {
    State& s = state();
    if (!s.visible) return;
    ns::RunLoop::Current().performAfter(0, &s, kHideCheck, [&s] {
        if (!s.visible) return;
        auto& loop = ns::RunLoop::Current();
        // Hidden before the slide-in ended, so did-show is dropped.
        loop.cancelPerform(&s, kDidShow);
        s.visible = false;
        Rect r = s.frame;
        post(kKeyboardWillHideNotification, r);
        loop.performAfter(kAnimationDuration, &s, kDidHide, [r] { post(kKeyboardDidHideNotification, r); });
    });
}

bool Keyboard::isVisible() { return state().visible; }

void Keyboard::setOnScreen(bool onScreen) { state().onScreen = onScreen; }

bool Keyboard::onScreen() { return state().onScreen; }

Rect Keyboard::frame() { return state().visible ? state().frame : Rect(); }

}  // namespace ui
