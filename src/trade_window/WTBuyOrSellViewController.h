#pragma once
// The buy form (type 0) or the sell form (type 1) of the quick order popover: the order form both order
// forms share (WTOrderForm: look-up with marker 3, the most that can be traded, arrows, the confirmed order)
// in the popover's layout. A six-digit code typed is looked up at once; the order type offered for the
// security's market is chosen in a list under its field, and a type other than the limit order hides the
// price. The form empties itself on the confirmation's answer; after a placed order it shows the ordered
// code again, unless another code was typed meanwhile.
#include <string>
#include <vector>

#include "trade_kit/WTConfirmation.h"
#include "trade_kit/WTEntrustTypeChooser.h"
#include "trade_kit/WTOrderForm.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTStockOrder.h"
#include "trade_kit/WTTextField.h"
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
    const std::string& lookedUpCode() const { return form_.lookedUp().code; }

private:
    void observeTextChanges();
    void textDidChange(ui::TextField* field);
    void lookUp();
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

    WTPageRequester trade_;  // look-up, quantity query and order
    WTOrderForm form_;
    std::string orderedCode_;  // the code of the order confirmed last
};
