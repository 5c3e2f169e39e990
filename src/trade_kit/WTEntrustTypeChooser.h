#pragma once
// The order-type field of the stock order forms and the list it opens. The field shows the type chosen
// and cannot be typed into; its right button opens the types offered for the security looked up last
// (a list of titles in a popover under the field), and a tapped title becomes the type. Before a look-up,
// and after clear(), the field shows the limit order and has no list.
//
//     chooser_ = WTEntrustTypeChooser::create(cg::Rect(...));
//     chooser_->setOnChange([this] { priceRow->setHidden(!chooser_->isLimit()); });
//     form->addSubview(chooser_->fieldRef());
//     ...
//     chooser_->setStockType(lookedUp.market);           // after the code's look-up
//     WTStockOrderForm{..., chooser_->entrustType(), chooser_->title()};
#include <functional>
#include <string>

#include "trade_kit/WTStockOrder.h"
#include "trade_kit/WTTableViewPopoverController.h"
#include "trade_kit/WTTextField.h"
#include "uikit/popover.h"

class WTEntrustTypeChooser : public ns::Object, public WTTextFieldDelegate, public WTTableViewPopoverDelegate {
public:
    static constexpr double kListWidth = 280, kListHeight = 180;

    static ns::Ref<WTEntrustTypeChooser> create(const cg::Rect& frame,
                                                WTEntrustTypes types = WTEntrustTypes::configured());
    explicit WTEntrustTypeChooser(WTEntrustTypes types);

    WTTextField* field() const { return field_.get(); }
    ns::Ref<WTTextField> fieldRef() const { return field_; }
    // Runs after the type shown changed (the form hides the price of a type without one).
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // The types of the security's market (tag 1021) become the list; the first is chosen.
    void setStockType(const std::string& market);
    // No list, the limit order shown.
    void clear();
    // The value of the type shown (getEntrustType) and its title.
    int entrustType() const;
    std::string title() const { return field_->text(); }
    bool isLimit() const { return entrustType() == WTEntrustTypes::kLimit; }

    // Opens the list under the field (not while it is empty); closes it.
    void showList();
    void closeList(bool animated);
    WTTableViewPopoverController* list() const { return list_.get(); }
    ui::PopoverController* popover() const { return popover_.get(); }

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textField(WTTextField& field, int clickedButton) override;
    void popoverTableViewController_didSelectString(WTTableViewPopoverController& list,
                                                    const std::string& string) override;

private:
    void show(const std::string& title);

    WTEntrustTypes types_;
    ns::Ref<WTTextField> field_;
    ns::Ref<WTTableViewPopoverController> list_;
    ns::Ref<ui::PopoverController> popover_;
    std::function<void()> onChange_;
};
