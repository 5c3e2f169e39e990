/*
 * Adds two image buttons to a text field and reports their presses to a delegate. Fields are made
 * through create, which builds the buttons once the object is shared and then applies the style.
 * The field does not change its own text on a press; that is left to the delegate.
 */
#include "trade_window/WTTextField.h"

#include "graphics/font.h"
#include "trade_window/WTButtonFactroy.h"
#include "trade_window/WTCommon.h"

ns::Ref<WTTextField> WTTextField::create(const cg::Rect& frame, int buttonStyle) {
    auto field = std::make_shared<WTTextField>(frame);
    // makeButtons needs a weak reference to the field, which does not exist until a shared pointer
    // owns it, so this cannot move into the constructor.
    field->makeButtons();
    field->setButtonStyle(buttonStyle);
    return field;
}

WTTextField::WTTextField(const cg::Rect& frame) : ui::TextField(frame) {
    setBackgroundColor(cg::kWhite);
    setFont(cg::Font::systemFont(17));
    setTextAlignment(cg::TextAlignment::Center);
    setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
}

void WTTextField::makeButtons() {
    ns::Weak<WTTextField> weak = ns::self(this);
    _leftBtn = WTButtonFactroy::imgButtonWithTarget(
        this, [weak](ui::Control& b) { if (auto f = weak.lock()) f->leftButtonAction(&b); },
        WTTradeImage("Btn_Minus_Normal.png"), WTTradeImage("Btn_Minus_Down.png"));
    _rightBtn = WTButtonFactroy::imgButtonWithTarget(
        this, [weak](ui::Control& b) { if (auto f = weak.lock()) f->rightButtonAction(&b); },
        WTTradeImage("Btn_Plus_Normal.png"), WTTradeImage("Btn_Plus_Down.png"));
    setLeftView(_leftBtn);
    setRightView(_rightBtn);
}

void WTTextField::setButtonStyle(int style) {
    buttonStyle_ = style;
    // Both buttons exist whatever the style, which only decides their visibility: 6 (2 | 4) shows
    // both, 0 neither.
    setLeftViewMode(style & kLeftButton ? ui::TextFieldViewMode::Always : ui::TextFieldViewMode::Never);
    setRightViewMode(style & kRightButton ? ui::TextFieldViewMode::Always : ui::TextFieldViewMode::Never);
}

void WTTextField::setImages(ui::Button& button, cg::ImageRef image, cg::ImageRef pressed) {
    button.setImage(image, ui::ControlStateNormal);
    button.setImage(pressed, ui::ControlStateHighlighted);
    cg::Rect f = button.frame();
    // The button takes the image's size and keeps its origin; a null image leaves the frame as it
    // was.
    if (image) button.setFrame(cg::Rect(f.origin.x, f.origin.y, image->width(), image->height()));
}

void WTTextField::setLeftButtonImage(cg::ImageRef image, cg::ImageRef pressedImage) {
    if (!(buttonStyle_ & kLeftButton)) return;
    if (auto* b = dynamic_cast<ui::Button*>(leftView().get())) setImages(*b, image, pressedImage);
}

void WTTextField::setRightButtonImage(cg::ImageRef image, cg::ImageRef pressedImage) {
    if (!(buttonStyle_ & kRightButton)) return;
    if (auto* b = dynamic_cast<ui::Button*>(rightView().get())) setImages(*b, image, pressedImage);
}

void WTTextField::setDelegate(ns::Weak<WTTextFieldDelegate> d) {
    // The base class knows only the text delegate type, so the wider one is stored here for button
    // presses. Both are weak: the caller must keep the delegate alive.
    wtDelegate_ = d;
    ui::TextField::setDelegate(ns::Weak<ui::TextFieldDelegate>(d.lock()));
}

void WTTextField::leftButtonAction(ui::Control*) {
    // The delegate may drop the field while handling the press; this reference keeps it valid
    // until the call returns.
    auto keep = shared_from_this();
    if (auto d = wtDelegate_.lock()) d->textField(*this, 1);
}

void WTTextField::rightButtonAction(ui::Control*) {
    auto keep = shared_from_this();
    // The reported 2 means the right button, whereas in the style bits 2 is the left one.
    if (auto d = wtDelegate_.lock()) d->textField(*this, 2);
}
