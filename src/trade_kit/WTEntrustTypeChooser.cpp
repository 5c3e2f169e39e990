/*
 * Keeps an order form's type field and its popover list in step with the market of the security.
 * The title in the field is the only record of the choice: the order value is looked up from it
 * each time it is asked for. New markets, clearing and taps in the list all go through show(),
 * which reports a change to the form.
 */
#include "trade_kit/WTEntrustTypeChooser.h"

#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"

ns::Ref<WTEntrustTypeChooser> WTEntrustTypeChooser::create(const cg::Rect& frame, WTEntrustTypes types) {
    auto c = std::make_shared<WTEntrustTypeChooser>(std::move(types));
    c->field_ = WTTextField::create(frame, WTTextField::kRightButton);
    c->field_->setRightButtonImage(WTTradeImage("Btn_Down_Normal.png"), WTTradeImage("Btn_Down_Down.png"));
    c->field_->setBackgroundColor(kWTLightGray);
    // The delegates are weak because the chooser itself owns the field and the list. They need a
    // shared owner, which is why this is done here and not in the constructor.
    c->field_->setDelegate(ns::Weak<WTTextFieldDelegate>(c));
    c->list_ = std::make_shared<WTTableViewPopoverController>();
    c->list_->setDelegate(ns::Weak<WTTableViewPopoverDelegate>(c));
    c->popover_ = std::make_shared<ui::PopoverController>(c->list_);
    c->popover_->setPopoverContentSize(cg::Size(kListWidth, kListHeight));
    c->clear();
    return c;
}

WTEntrustTypeChooser::WTEntrustTypeChooser(WTEntrustTypes types) : types_(std::move(types)) {}

void WTEntrustTypeChooser::setStockType(const std::string& market) {
    const auto titles = types_.titlesOf(market);
    // The list is filled before the title is shown, so a change callback already finds the new
    // market's types.
    list_->setContentData(titles);
    show(titles.empty() ? WTEntrustTypes::limitTitle() : titles.front());
}

void WTEntrustTypeChooser::clear() {
    closeList(false);
    list_->setContentData(std::nullopt);
    show(WTEntrustTypes::limitTitle());
}

int WTEntrustTypeChooser::entrustType() const { return types_.valueOf(field_->text()); }

// The callback runs only when the title differs: choosing the same type again is silent. The first
// title is set inside create(), before a callback can be attached, so the form must set up its own
// starting state.
void WTEntrustTypeChooser::show(const std::string& title) {
    const bool changed = field_->text() != title;
    field_->setText(title);
    if (changed && onChange_) onChange_();
}

void WTEntrustTypeChooser::showList() {
    // An empty list would be a tap that leads nowhere: the code's look-up has not answered yet.
    if (list_->contentData().empty() || !field_->window()) return;
    popover_->presentPopoverFromRect(field_->bounds(), field_.get(), ui::PopoverArrowDirectionUp, true);
}

void WTEntrustTypeChooser::closeList(bool animated) {
    if (popover_ && popover_->isPopoverVisible()) popover_->dismissPopoverAnimated(animated);
}

// Refusing to edit keeps the keyboard away; the text changes through show() alone.
bool WTEntrustTypeChooser::textFieldShouldBeginEditing(ui::TextField&) { return false; }

void WTEntrustTypeChooser::textField(WTTextField& field, int clickedButton) {
    if (&field == field_.get() && clickedButton == 2) showList();
}

void WTEntrustTypeChooser::popoverTableViewController_didSelectString(WTTableViewPopoverController& list,
                                                                     const std::string& string) {
    if (&list != list_.get()) return;
    // The form hears of the change while the list is still open; the list closes afterwards.
    show(string);
    closeList(true);
}
