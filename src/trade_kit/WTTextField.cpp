/*
 * Joins two jobs in one text field: end buttons that report presses to a weakly held delegate, and
 * checks against an optional request field. With wire_ set, an edit is first tried on a copy of
 * the text through WTWireBytes, and valueRefusal, wireText and number later judge the current text
 * by the same wire_. Without it edits pass, no value is refused and there is no number.
 */
#include "trade_kit/WTTextField.h"

#include "foundation/string_table.h"
#include "graphics/font.h"
#include "trade_kit/WTButtonFactroy.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTStyle.h"

ns::Ref<WTTextField> WTTextField::create(const cg::Rect& frame, int buttonStyle) {
    auto field = std::make_shared<WTTextField>(frame);
    // Not done in the constructor: makeButtons needs a reference to the field's shared owner,
    // which exists only after make_shared has finished.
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
    // The field owns the buttons and they hold these handlers; a strong reference here would form
    // a cycle and keep the field alive.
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
    // The style is a set of bits: 6 shows both buttons, 2 the left one alone, 0 neither.
    setLeftViewMode(style & kLeftButton ? ui::TextFieldViewMode::Always : ui::TextFieldViewMode::Never);
    setRightViewMode(style & kRightButton ? ui::TextFieldViewMode::Always : ui::TextFieldViewMode::Never);
}

void WTTextField::setImages(ui::Button& button, cg::ImageRef image, cg::ImageRef pressed) {
    button.setImage(image, ui::ControlStateNormal);
    button.setImage(pressed, ui::ControlStateHighlighted);
    cg::Rect f = button.frame();
    // The button takes the size of the normal image and keeps its origin; with no image its frame
    // stays.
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
    wtDelegate_ = d;
    ui::TextField::setDelegate(ns::Weak<ui::TextFieldDelegate>(d.lock()));
}

void WTTextField::leftButtonAction(ui::Control*) {
    auto keep = shared_from_this();
    if (auto d = wtDelegate_.lock()) d->textField(*this, 1);
}

void WTTextField::rightButtonAction(ui::Control*) {
    auto keep = shared_from_this();
    if (auto d = wtDelegate_.lock()) d->textField(*this, 2);
}

// ---- the request field ---------------------------------------------------------------------------------

void WTTextField::setWireField(WTWireField field) {
    switch (field.kind) {
    case WTFieldKind::Digits:
    case WTFieldKind::Quantity: setKeyboardType(ui::KeyboardType::NumberPad); break;
    case WTFieldKind::Price:
    case WTFieldKind::Amount: setKeyboardType(ui::KeyboardType::DecimalPad); break;
    case WTFieldKind::Text: setKeyboardType(ui::KeyboardType::Default); break;
    }
    // Moved last, since the switch still reads field.kind.
    wire_ = std::move(field);
}

bool WTTextField::acceptsEdit(ui::TextRange range, const std::string& replacement) {
    if (!wire_) return true;
    std::string after = text();
    // std::string::replace throws for a start beyond the end, so the start is clamped: text "12"
    // with location 5 gets the replacement appended at 2. A length past the end is cut by replace
    // itself.
    const size_t at = range.location < after.size() ? range.location : after.size();
    after.replace(at, range.length, replacement);
    if (WTWireBytes(after, wire_->size, wire_->encoding)) return true;
    // For a size of 20 the message names 19 bytes.
    refuseInput(ns::localizedString("不能超过") + std::to_string(wire_->size - 1) + ns::localizedString("个字节"));
    return false;
}

std::string WTTextField::wireText() const {
    if (!wire_) return text();
    return WTWireBytes(text(), wire_->size, wire_->encoding).value_or("");
}

std::optional<std::string> WTTextField::valueRefusal() {
    if (!wire_) return std::nullopt;
    // Asked first: after refused keys the text lacks something the customer typed, so it could
    // pass the checks below and be sent as a value he did not mean.
    if (!refusedInput().empty()) {
        refusalTold();
        return WTRefusedKeysMessage(wire_->title, refusedInput());
    }
    if (!WTWireBytes(text(), wire_->size, wire_->encoding)) return WTTooLongMessage(*wire_);
    // These two kinds have no number to check, so fitting is enough.
    if (wire_->kind == WTFieldKind::Text || wire_->kind == WTFieldKind::Digits) return std::nullopt;
    auto check = WTCheckNumber(wire_->kind, text(), wire_->title);
    if (check.value) return std::nullopt;
    return check.refusal;
}

std::optional<WTNumber> WTTextField::number() const {
    // Nothing is also the answer for fields without a number kind, so it does not by itself mean a
    // bad number; valueRefusal tells the reason.
    if (!wire_ || wire_->kind == WTFieldKind::Text || wire_->kind == WTFieldKind::Digits) return std::nullopt;
    return WTCheckNumber(wire_->kind, text(), wire_->title).value;
}

bool WTEditFitsField(const ui::TextField& field, const ui::TextRange& range, const std::string& replacement,
                     size_t size, bool gb18030) {
    // The same trial edit as in acceptsEdit, but it only answers and leaves telling the customer
    // to the caller.
    std::string text = field.text();
    const size_t at = range.location < text.size() ? range.location : text.size();
    text.replace(at, range.length, replacement);
    return WTFitsField(text, size, gb18030);
}
