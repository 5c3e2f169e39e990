/*
 * Builds and arranges the parts of a login form: drop-down fields, the popovers that list their
 * choices, and the check-code rows under the password. The configured kinds of check code fill a
 * list through ConfigureCheckCodeKinds, and a title picked from it is turned back into its id by
 * SelectCheckCodeKind. That id, held by the caller, steers both LayoutCheckCodeRows and the value
 * CheckCodeKindValue gives for a request.
 */
#include "trade_login/WTLoginForm.h"

#include "trade/WTConfigLoader.h"
#include "trade_login/WTLoginSupport.h"
#include "uikit/label.h"
#include "trade_kit/WTTableViewPopoverController.h"
#include "trade_kit/WTTextField.h"

namespace wtlogin {

ns::Ref<WTTextField> DropDownField(const cg::Rect& frame, const cg::FontRef& font,
                                   ns::Weak<WTTextFieldDelegate> delegate) {
    auto field = WTTextField::create(frame, WTTextField::kRightButton);
    field->setRightButtonImage(TradeImage("Btn_Down_Normal.png"), TradeImage("Btn_Down_Down.png"));
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setBackgroundColor(cg::kWhite);
    field->setTextAlignment(cg::TextAlignment::Left);
    field->setFont(font);
    field->setDelegate(std::move(delegate));
    return field;
}

// Only the y changes; x and size stay. With `above` at y 100 and 30 high, the view lands at 130 +
// kLineSpace. Both frames must be in the same superview's coordinates, and `above` must already be
// in its final place.
void PlaceBelow(ui::View& view, const ui::View& above) {
    cg::Rect f = view.frame();
    view.setFrame(cg::Rect(f.origin.x, above.frame().maxY() + kLineSpace, f.width(), f.height()));
}

StringList MakeStringList(double width, ns::Weak<WTTableViewPopoverDelegate> delegate) {
    StringList s;
    s.list = std::make_shared<WTTableViewPopoverController>();
    s.list->setDelegate(std::move(delegate));
    s.popover = std::make_shared<ui::PopoverController>(s.list);
    s.popover->setPopoverContentSize(cg::Size(width, 180));
    return s;
}

void OpenStringList(const StringList& list, ui::View& field, unsigned arrows) {
    // A StringList not yet made by MakeStringList has no popover, so opening it does nothing.
    if (!list.popover) return;
    list.popover->presentPopoverFromRect(field.bounds(), &field, arrows, true);
}

void CloseStringList(const StringList& list, bool animated) {
    if (list.popover && list.popover->isPopoverVisible()) list.popover->dismissPopoverAnimated(animated);
}

// Each row is placed from the frame of the one above it, so the order runs downwards: password,
// kind, code, button. Picking another kind does not move or hide anything by itself; this has to
// run again with the new checkCodeType.
void LayoutCheckCodeRows(const CheckCodeRows& r, int loginType, int checkCodeType, const std::string& randomCode) {
    auto show = [](std::initializer_list<ui::View*> views, bool on) {
        for (auto* v : views) v->setHidden(!on);
    };
    switch (loginType) {
        case 1:
            show({r.typeLabel, r.typeField, r.codeLabel, r.codeField, r.randomCode}, false);
            // Hidden rows keep their frames, so the button is measured from the password and
            // closes the gap they would leave.
            PlaceBelow(*r.button, *r.password);
            return;
        case 2:
        case 3:
            show({r.codeLabel, r.codeField}, true);
            show({r.typeLabel, r.typeField, r.randomCode}, false);
            for (auto* v : {r.codeLabel, r.codeField}) PlaceBelow(*v, *r.password);
            PlaceBelow(*r.button, *r.codeField);
            return;
        case 4:
            show({r.typeLabel, r.typeField, r.codeLabel, r.codeField}, true);
            for (auto* v : {r.typeLabel, r.typeField}) PlaceBelow(*v, *r.password);
            for (auto* v : {r.codeLabel, r.codeField}) PlaceBelow(*v, *r.typeField);
            PlaceBelow(*r.button, *r.codeField);
            r.randomCode->setHidden(checkCodeType != 0);
            if (checkCodeType == 0) {
                // Placed under the kind field like the code row, so it shares that row's top edge.
                PlaceBelow(*r.randomCode, *r.typeField);
                r.randomCode->setText(randomCode);
            }
            return;
        default: return;
    }
}

void ConfigureCheckCodeKinds(const StringList& list, ui::TextField& field, int& checkCodeType) {
    auto kinds = WTConfigLoader().checkCodeTypes();
    auto titles = CheckCodeTitles(kinds);
    if (list.list) list.list->setContentData(titles);
    // With no kinds configured the list is emptied, but the caller's id and the field's text stay
    // as they were.
    if (titles.empty()) return;
    checkCodeType = kinds->dictionaryAtIndex(0)->intForKey("id");
    field.setText(titles.front());
}

bool SelectCheckCodeKind(const std::string& title, ui::TextField& field, int& checkCodeType) {
    auto id = CheckCodeIdOf(WTConfigLoader().checkCodeTypes(), title);
    // An unknown title changes neither the id nor the text, so the two keep matching.
    if (!id) return false;
    checkCodeType = *id;
    field.setText(title);
    return true;
}

std::vector<std::string> CheckCodeTitles(const ns::Ref<ns::Array>& kinds) {
    std::vector<std::string> titles;
    if (!kinds) return titles;
    for (const ns::Value& v : *kinds)
        if (auto d = v.dictionary()) titles.push_back(d->stringForKey("title"));
    return titles;
}

std::optional<int> CheckCodeIdOf(const ns::Ref<ns::Array>& kinds, const std::string& title) {
    if (!kinds) return std::nullopt;
    // Of two kinds with the same title, the first one's id is taken.
    for (const ns::Value& v : *kinds)
        if (auto d = v.dictionary(); d && d->stringForKey("title") == title) return d->intForKey("id");
    return std::nullopt;
}

std::string CheckCodeKindValue(int loginType, int checkCodeType) {
    if (loginType != 4) return "-1";
    // Login type 4 with id 1 gives "2", and any other id gives "1".
    return checkCodeType == 1 ? "2" : "1";
}

std::string CheckCodeValue(int loginType, const std::string& typed) {
    if (loginType < 2 || loginType > 4) return "-1";
    return GBField(typed, 100);
}

}  // namespace wtlogin
