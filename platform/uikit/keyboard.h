#pragma once
// The on-screen keyboard's part in the interface. The host's own keyboard (scripted keys in the
// headless host, SDL text input in the window) does the typing; what the interface sees is that the
// keyboard shows while a text field edits and hides when none does, announced by notifications
// (object null) so that screens can move out of its way:
//   will-show, then did-show once the keyboard has slid in (kAnimationDuration later);
//   will-hide, then did-hide once it has slid out.
// Focus moving straight from one field to another keeps the keyboard up and posts nothing.
// userInfo holds "UIKeyboardFrameEndUserInfoKey" as "{{x, y}, {w, h}}" in screen coordinates and
// "UIKeyboardAnimationDurationUserInfoKey" in seconds.
// Our hosts are desktops: the typing comes from a physical keyboard, and no keyboard covers the screen.
// The keyboard's frame is then empty (no height, at the screen's bottom), so that screens making room
// for it move nothing; setOnScreen(true) models a tablet's on-screen keyboard (tests).
#include "uikit/view.h"

namespace ui {

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

class Keyboard {
public:
    static constexpr double kAnimationDuration = 0.25;
    static constexpr double kPortraitHeight = 264, kLandscapeHeight = 352;

    // Shown (or sliding in) for the text input that took focus in `window`.
    static void inputDidBegin(Window* window);
    // The text input lost focus: unless another takes it before the next loop pass, the
    // keyboard hides.
    static void inputDidEnd(Window* window);
    static bool isVisible();
    // Whether the keyboard covers part of the screen while shown (false unless set).
    static void setOnScreen(bool onScreen);
    static bool onScreen();
    // The keyboard's rectangle on the screen as seen (zero while hidden).
    static Rect frame();
};

}  // namespace ui
