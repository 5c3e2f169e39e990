#pragma once
// The order form of the stock buy and sell pages: one column of labelled rows (shareholder account,
// security code with its name, order type, order price, the most that can be bought or sold, the
// quantity) and the submit button. Labels and the button's title follow the trading type (0 buy, 1 sell).
// An order type other than the limit order trades at the market's price: the price row hides while it is
// chosen.
//
// The form ends the code entry itself: each change of the code empties what depends on the code (price,
// quantity, name, maximum), and the sixth character closes the keyboard and reports the code to the
// delegate once (a longer text is cut to its first six). Looking the code up and filling the rest is the
// page's.
#include <array>
#include <string>

#include "foundation/notification_center.h"
#include "trade_kit/WTEntrustTypeChooser.h"
#include "trade_kit/WTTextField.h"
#include "orders/WTTradeView.h"
#include "uikit/button.h"
#include "uikit/label.h"

class WTEntrustTradingView : public WTTradeView {
public:
    static constexpr double kRowHeight = 28, kRowGap = 10, kFirstRow = 15, kTitleX = 10, kTitleWidth = 80,
                            kControlX = 90, kNameWidth = 80, kButtonWidth = 80;
    static constexpr int kCodeLength = 6;
    // Rows top to bottom; the submit button sits one row below the last.
    enum Row { kAccountRow, kCodeRow, kEntrustTypeRow, kPriceRow, kMaxQuantityRow, kQuantityRow, kRowCount };

    static ns::Ref<WTEntrustTradingView> create(const cg::Rect& frame, int tradingType);
    WTEntrustTradingView(const cg::Rect& frame, int tradingType);
    ~WTEntrustTradingView() override;

    int tradingType() const { return tradingType_; }

    // Empties the form, writes the code and reports it to the delegate.
    void setStockCode(const std::string& code) override;
    // Writes the price; nothing is reported.
    void setPrice(const std::string& price) override;
    // Empties code, price, quantity, name and maximum and shows the limit order without a list of types;
    // the account and the titles stay.
    void cleanAllData();
    void closeKeyBoard();
    void stockCodeDidEndSetting();
    void submitAction();
    // The code entry rule, on each change of the code field's text.
    void textFiedDidEdited(const ns::Notification& note);
    void layoutSubviews() override;

    WTTextField* shareHolderAccountField() const { return _ShareHolderAccountField.get(); }
    WTTextField* securitiesCodeField() const { return _SecuritiesCodeField.get(); }
    ui::Label* securitiesNameField() const { return _SecuritiesNameField.get(); }
    WTTextField* priceField() const { return _PriceField.get(); }
    ui::Label* priceTitleLab() const { return titles_[kPriceRow].get(); }
    WTTextField* entrustTypeField() const { return entrustType_->field(); }
    WTEntrustTypeChooser* entrustTypeChooser() const { return entrustType_.get(); }
    ui::Label* maxQuantityTitleLab() const { return _MaxQuantityTitleLab.get(); }
    ui::Label* maxQuantityLab() const { return _MaxQuantityLab.get(); }
    ui::Label* quantityTitleLab() const { return _QuantityTitleLab.get(); }
    WTTextField* quantityField() const { return _QuantityField.get(); }
    ui::Button* submitBtn() const { return _SubmitBtn.get(); }

private:
    void build();
    // The price row shows only for the limit order.
    void entrustTypeDidChange();

    int tradingType_ = 0;
    ns::Ref<WTTextField> _ShareHolderAccountField, _SecuritiesCodeField, _PriceField, _QuantityField;
    ns::Ref<ui::Label> _SecuritiesNameField, _MaxQuantityTitleLab, _MaxQuantityLab, _QuantityTitleLab;
    ns::Ref<ui::Button> _SubmitBtn;
    ns::Ref<WTEntrustTypeChooser> entrustType_;
    std::array<ns::Ref<ui::Label>, kRowCount> titles_;  // the row titles, top to bottom
};
