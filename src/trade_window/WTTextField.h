#pragma once
// A text field with an optional image button at each end: bit 2 of the button style shows the left
// button (minus by default), bit 4 the right one (plus by default); a press reports 1 (left) or 2
// (right) to the delegate. White background, text centred both ways.
#include "uikit/button.h"
#include "uikit/text_field.h"

class WTTextField;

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

    ui::Button* leftButton() const { return _leftBtn.get(); }
    ui::Button* rightButton() const { return _rightBtn.get(); }

private:
    void makeButtons();
    static void setImages(ui::Button& button, cg::ImageRef image, cg::ImageRef pressed);

    int buttonStyle_ = 0;
    ns::Ref<ui::Button> _leftBtn, _rightBtn;
    ns::Weak<WTTextFieldDelegate> wtDelegate_;
};
