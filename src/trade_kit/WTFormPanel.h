#pragma once
// The form panel of the transfer, balance and multi-bank pages (and of the fund forms built like them):
// a panel of a fixed size at the top of its page, centred across it and keeping its size, holding rows
// of a title on the left (x 130, 80 wide) and a control on the right (x 220, 240 wide), 32 points high,
// and buttons with the submit images. Also the arrow selector these pages step through lists with.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trade_kit/WTTextField.h"
#include "uikit/activity_indicator.h"
#include "uikit/button.h"
#include "uikit/label.h"

// A selector: a text field that cannot be typed into, with the left and right arrow buttons (style 6,
// the arrow images), centred text in the system font of the size, number pad, and the delegate that
// hears the arrows.
ns::Ref<WTTextField> WTMakeSelectorField(const cg::Rect& frame, double fontSize, ns::Weak<WTTextFieldDelegate> delegate);

// A large white spinner at the centre of the page, on top of it, keeping its place as the page resizes.
ns::Ref<ui::ActivityIndicatorView> WTAddSpinner(ui::View& page);

// The currency names of the trade configuration; position n is currency code n.
std::vector<std::string> WTConfiguredCurrencies();

// Selection over a list of n entries: an index before the first or after the last wraps around to the
// other end; nothing for an empty list.
std::optional<int> WTWrappedIndex(int index, size_t n);

class WTFormPanel : public ui::View {
public:
    static constexpr double kTitleX = 130, kTitleWidth = 80, kFieldX = 220, kFieldWidth = 240, kRowHeight = 32,
                            kFontSize = 18, kButtonWidth = 80;

    // Added to the page at its top, centred across it.
    static ns::Ref<WTFormPanel> create(ui::View& page, cg::Size size);
    explicit WTFormPanel(const cg::Rect& frame) : ui::View(frame) {}

    // A title: bold 18-point light text, centred, clear background; the text looked up.
    ns::Ref<ui::Label> addTitle(double y, std::string_view title);
    // A field at the row: system 18-point text centred both ways, white, number pad.
    ns::Ref<WTTextField> addField(double y);
    // A secure field with the placeholder "无需填写" until a password is asked for, the clear button while
    // editing.
    ns::Ref<WTTextField> addPasswordField(double y);
    // A selector at the row (light text colour background).
    ns::Ref<WTTextField> addSelector(double y, ns::Weak<WTTextFieldDelegate> delegate);
    // A button with the submit images and a dark title; x below 0 centres it across the panel.
    ns::Ref<ui::Button> addButton(double x, double y, std::string_view title, std::function<void()> action);
};
