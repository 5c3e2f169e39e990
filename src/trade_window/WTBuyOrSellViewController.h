#pragma once
// The buy form (type 0) or the sell form (type 1) of the quick order popover. A six-digit code is looked
// up at the trade server (request 11102, marker 3); the reply fills the name and a price, chooses the
// shareholder account of the security's market and asks how many shares can be bought (11110) or sold
// (11146). Steppers move the price by 0.01 and the quantity by 100. The order type offered for the
// security's market is chosen in a list under its field; a type other than the limit order hides the
// price. After the checks and a confirmation the order leaves as request 11116, or as 12014 without a
// price for the other types (WTStockOrder, shared with the order pages). The look-up and the quantity
// query run as steps of the page kit's requester, one after the other; the order is sent at once.
//
// The order carries the market and exchange of the code that was looked up, and is refused while the
// code field shows another code: an order never pairs one security's code with another's market.
#include <string>
#include <vector>

#include "trade_window/WTConfirmation.h"
#include "trade_window/WTEntrustTypeChooser.h"
#include "trade_window/WTPageRequester.h"
#include "trade_window/WTStockOrder.h"
#include "trade_window/WTTextField.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"
#include "uikit/label.h"
#include "uikit/view_controller.h"

class WTBuyOrSellViewController : public ui::ViewController,
                                  public WTTextFieldDelegate,
                                  public ui::AlertViewDelegate {
public:
    static constexpr int kLookUpMarker = 3;

    explicit WTBuyOrSellViewController(int type = 0);
    ~WTBuyOrSellViewController() override;

    int viewType() const { return _ViewType; }

    // Shows the code and, for exactly six characters, looks it up.
    void setSecuritiesCode(const std::string& code);
    void setEntrustPrice(const std::string& price);
    // The decimals of the prices of the security of that code, where the opener knows them: the price field
    // takes no more while the code field shows that code.
    void setPriceDecimals(const std::string& code, int decimals);
    void setSecuritiesName(const std::string& name);
    void setQuantityCouldBuyOrSell(int quantity);
    void setQuantityToBuyOrSell(int quantity);
    // Chooses an account; an index outside the list wraps around (-1 is the last).
    void setShareHoderAccountOfIndex(int index);
    // Chooses the first account with that number, or the first account.
    void setShareHoderAccountOfCode(const std::string& account);
    // Empties code, name, price and quantities and shows the limit order without a list of types; the
    // accounts stay.
    void cleanData();

    void buyAction(ui::Control* sender);
    void sellAction(ui::Control* sender);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void textField(WTTextField& field, int clickedButton) override;
    bool textFieldShouldBeginEditing(ui::TextField& field) override;

    // ---- state --------------------------------------------------------------------------------------
    std::vector<std::string> shareHoderAccountList;
    int selectedShareHoder = 0;
    std::string securitiesCode;
    std::string securitiesName;
    std::string entrustPrice;
    int quantityCouldBuyOrSell = 0;
    int quantityToBuyOrSell = 0;

    // The controls (for tests and the popover's layout).
    WTTextField* shareHolderAccountField() const { return _ShareHolderAccountField.get(); }
    WTTextField* securitiesCodeField() const { return _SecuritiesCodeField.get(); }
    ui::Label* securitiesNameField() const { return _SecuritiesNameField.get(); }
    WTTextField* entrustPriceField() const { return _EntrustPriceField.get(); }
    ui::Label* entrustPriceTitle() const { return priceTitle_.get(); }
    WTEntrustTypeChooser* entrustTypeChooser() const { return entrustType_.get(); }
    ui::Label* quantityCouldBuyOrSellField() const { return _QuantityCouldBuyOrSellField.get(); }
    WTTextField* quantityToBuyOrSellField() const { return _QuantityToBuyOrSellField.get(); }
    ui::Button* submitButton() const { return _ViewType == 0 ? buyButton_.get() : sellButton_.get(); }
    // The code whose look-up answered last, with its market (1021) and exchange (1003).
    const std::string& lookedUpCode() const { return lookedUpCode_; }

private:
    void observeTextChanges();
    void textDidChange(ui::TextField* field);
    void lookUp();
    void takeLookUp(const std::string& asked);
    void queryQuantity();
    void takeHoldings();
    void submitCheck();
    void showQuantityLabel();
    // The price shows only for the limit order.
    void entrustTypeDidChange();

    int _ViewType = 0;
    ns::Ref<WTTextField> _ShareHolderAccountField;
    ns::Ref<WTTextField> _SecuritiesCodeField;
    ns::Ref<ui::Label> _SecuritiesNameField;
    ns::Ref<WTTextField> _EntrustPriceField;
    ns::Ref<ui::Label> priceTitle_;
    ns::Ref<WTEntrustTypeChooser> entrustType_;
    ns::Ref<ui::Label> _QuantityCouldBuyOrSellField;
    ns::Ref<WTTextField> _QuantityToBuyOrSellField;
    ns::Ref<ui::Button> buyButton_, sellButton_;
    ns::Ref<ui::AlertView> AlertMsg;

    WTPageRequester trade_;                 // look-up, quantity query and order
    WTConfirmation<WTStockOrder> confirm_;  // what the confirmation shows is what is sent
    std::string lookedUpCode_, lookedUpMarket_, lookedUpExchange_;
    std::string priceDecimalsCode_;
    int priceDecimals_ = -1;
};
