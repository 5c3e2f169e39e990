/*
 * Places form rows in a fixed-size panel: the caller gives a row's y, while column positions and
 * sizes come from the panel's constants. The panel's add methods put the new control into the
 * panel and hand back a reference, so a page can keep those it reads later. WTMakeSelectorField
 * only builds a field; addSelector gives it its background and its place in the panel. Separate
 * helpers add the page's spinner, list the currency names and bring a stepped position back into a
 * list's range.
 */
#include "trade_kit/WTFormPanel.h"

#include "graphics/font.h"
#include "trade/WTConfigLoader.h"
#include "trade_kit/WTButtonFactroy.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"

ns::Ref<WTTextField> WTMakeSelectorField(const cg::Rect& frame, double fontSize, ns::Weak<WTTextFieldDelegate> delegate) {
    auto field = WTTextField::create(frame, WTTextField::kLeftButton | WTTextField::kRightButton);
    field->setLeftButtonImage(WTTradeImage("Btn_Left_Normal.png"), WTTradeImage("Btn_Left_Down.png"));
    field->setRightButtonImage(WTTradeImage("Btn_Right_Normal.png"), WTTradeImage("Btn_Rigth_Down.png"));
    field->setFont(cg::Font::systemFont(fontSize));
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setDelegate(std::move(delegate));
    return field;
}

// The spinner lies over the views the page holds at this moment, so call this after they have been
// added.
ns::Ref<ui::ActivityIndicatorView> WTAddSpinner(ui::View& page) {
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
    spinner->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                 ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    spinner->setCenter(cg::Point(page.bounds().midX(), page.bounds().midY()));
    page.addSubview(spinner);
    return spinner;
}

// Names are taken in list order with none skipped, so a position stays equal to the currency code.
// Without a configured list the result is empty: check the size before indexing.
std::vector<std::string> WTConfiguredCurrencies() {
    std::vector<std::string> names;
    if (auto list = WTConfigLoader().currency())
        for (const ns::Value& v : *list) names.push_back(v.stringValue());
    return names;
}

ns::Ref<WTFormPanel> WTFormPanel::create(ui::View& page, cg::Size size) {
    // A page 1024 wide and a panel 600 wide give x 212; the flexible margins on both sides then
    // share later changes of width.
    auto panel = std::make_shared<WTFormPanel>(cg::Rect((page.bounds().width() - size.width) / 2, 0, size.width, size.height));
    panel->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    page.addSubview(panel);
    return panel;
}

ns::Ref<ui::Label> WTFormPanel::addTitle(double y, std::string_view title) {
    auto label = std::make_shared<ui::Label>(cg::Rect(kTitleX, y, kTitleWidth, kRowHeight));
    label->setBackgroundColor(cg::kClear);
    label->setTextColor(kWTLightText);
    label->setTextAlignment(cg::TextAlignment::Center);
    label->setFont(cg::Font::boldSystemFont(kFontSize));
    label->setText(WTLocalized(title));
    addSubview(label);
    return label;
}

ns::Ref<WTTextField> WTFormPanel::addField(double y) {
    auto field = WTTextField::create(cg::Rect(kFieldX, y, kFieldWidth, kRowHeight));
    field->setFont(cg::Font::systemFont(kFontSize));
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    addSubview(field);
    return field;
}

ns::Ref<WTTextField> WTFormPanel::addPasswordField(double y) {
    auto field = addField(y);
    field->setSecureTextEntry(true);
    field->setPlaceholder(WTLocalized("无需填写"));
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    return field;
}

ns::Ref<WTTextField> WTFormPanel::addSelector(double y, ns::Weak<WTTextFieldDelegate> delegate) {
    auto field = WTMakeSelectorField(cg::Rect(kFieldX, y, kFieldWidth, kRowHeight), kFontSize, std::move(delegate));
    field->setBackgroundColor(kWTLightText);
    addSubview(field);
    return field;
}

ns::Ref<ui::Button> WTFormPanel::addButton(double x, double y, std::string_view title, std::function<void()> action) {
    // 0 is a real position at the left edge, hence the test for below 0. In a panel 600 wide, x
    // becomes (600 - 80) / 2 = 260.
    if (x < 0) x = (bounds().width() - kButtonWidth) / 2;
    auto button = WTButtonFactroy::newButtonWithTitle(
        WTLocalized(title), this, [action = std::move(action)](ui::Control&) { if (action) action(); },
        cg::Rect(x, y, kButtonWidth, kRowHeight), WTTradeImage("Btn_Submit_Normal.png"),
        WTTradeImage("Btn_Submit_Down.png"), true);
    addSubview(button);
    return button;
}

std::optional<int> WTWrappedIndex(int index, size_t n) {
    if (n == 0) return std::nullopt;
    // The count is made a signed int first, because a negative index mixed with size_t would turn
    // into a huge unsigned number. With 5 entries, index -1 leaves remainder -1 and ends as 4, and
    // index 5 ends as 0.
    const int count = int(n);
    return ((index % count) + count) % count;
}
