#pragma once
// A text field with an optional image button at each end: bit 2 of the button style shows the left
// button (minus by default), bit 4 the right one (plus by default); a press reports 1 (left) or 2
// (right) to the delegate. White background, text centred both ways.
//
// A field given its request field (setWireField, see WTWireField.h) offers the keyboard of its kind,
// refuses an edit that would not fit, answers its text as the request's bytes and checks its value.
#include <optional>

#include "trade_kit/WTWireField.h"
#include "uikit/button.h"
#include "uikit/text_field.h"

class WTTextField;

// Whether a field's text, with `replacement` in place of the range the user edits, still fits a
// zero-filled request field of `size` bytes in GB18030 (or UTF-8). For fields without a WTWireField.
bool WTEditFitsField(const ui::TextField& field, const ui::TextRange& range, const std::string& replacement,
                     size_t size = 20, bool gb18030 = true);

class WTTextFieldDelegate : public ui::TextFieldDelegate {
public:
    virtual void textField(WTTextField& field, int clickedButton) { (void)field, (void)clickedButton; }
};

class WTTextField : public ui::TextField {
public:
    static constexpr int kLeftButton = 2, kRightButton = 4;

    static ns::Ref<WTTextField> create(const cg::Rect& frame, int buttonStyle = 0);
    explicit WTTextField(const cg::Rect& frame);

    int buttonStyle() const { return buttonStyle_; }
    void setButtonStyle(int style);
    // Only with that button's bit in the style: the button's normal and pressed images.
    void setLeftButtonImage(cg::ImageRef image, cg::ImageRef pressedImage);
    void setRightButtonImage(cg::ImageRef image, cg::ImageRef pressedImage);

    // Also the field's text delegate.
    void setDelegate(ns::Weak<WTTextFieldDelegate> d);
    void leftButtonAction(ui::Control* button);
    void rightButtonAction(ui::Control* button);

    // The request field this field fills: sets the keyboard of its kind.
    void setWireField(WTWireField field);
    const std::optional<WTWireField>& wireField() const { return wire_; }
    // The text as the request's bytes in the field's encoding (the plain text without a request field);
    // empty when it does not fit (which only text set by code can do).
    std::string wireText() const;
    // Why the text cannot be sent: the field refused keys of the customer's (ui::TextField::refusedInput: told
    // at every submit until he changes the text), too long for the request field, or not a valid number of the
    // kind (an empty text is refused only for the number kinds). Nothing when it can.
    std::optional<std::string> valueRefusal();
    // The checked number of a price, amount or quantity field.
    std::optional<WTNumber> number() const;

    ui::Button* leftButton() const { return _leftBtn.get(); }
    ui::Button* rightButton() const { return _rightBtn.get(); }

protected:
    bool acceptsEdit(ui::TextRange range, const std::string& replacement) override;

private:
    void makeButtons();
    static void setImages(ui::Button& button, cg::ImageRef image, cg::ImageRef pressed);

    int buttonStyle_ = 0;
    ns::Ref<ui::Button> _leftBtn, _rightBtn;
    ns::Weak<WTTextFieldDelegate> wtDelegate_;
    std::optional<WTWireField> wire_;
};
