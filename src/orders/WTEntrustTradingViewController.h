#pragma once
// The stock order pages' common base: the order form (WTEntrustTradingView) and a bid/ask list without
// price fields in place of the page kit's, and the layout for portrait and landscape. What both pages do
// with the trade server and the form's fields is the kit's order form (WTOrderForm, shared with the quick
// form): the code's look-up, the most that can be traded (the buy page asks 11110, the sell page its
// position), the shareholder account, the steppers and the confirmed order in its turn. The page adds its
// extras as the form's hooks:
//
//   appearing    the holdings page (11146, caller tag 1), the first shareholder account shown;
//   a look-up    the bid/ask list and the chart of the code;
//   an order     the form emptied on "确定"; the holdings again once the order's outcome came.
//
// From "确定" until its outcome the submit button is off and says the order is being sent; a second submit
// is refused with words, and after an unknown result the next confirmation names it.
#include <string>
#include <vector>

#include "orders/WTEntrustTradingView.h"
#include "trade_kit/WTOrderForm.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTStockOrder.h"
#include "orders/WTTradeViewController.h"
#include "uikit/alert_view.h"

class WTEntrustTradingViewController : public WTTradeViewController,
                                       public WTTextFieldDelegate,
                                       public WTStockCodePage {
public:
    static constexpr double kFormHeight = 280;
    static constexpr int kHoldingsTag = 1;  // caller tag of the holdings grid's queries (11146)
    static constexpr int kLookUpTag = 0;    // of the look-up (11102)
    static constexpr int kQuantityTag = 0;  // of the maximum (11110) and the position (11146)

    explicit WTEntrustTradingViewController(int tradingType);

    int tradingType() const { return tradingType_; }
    WTEntrustTradingView* entrustTradingView() const { return form_.get(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    // The form, the bid/ask list, the holdings and the chart for the page's size and orientation.
    void layoutSubviews() override;

    void setStockCode(const std::string& code) override;
    void setPrice(const std::string& price);
    void setSellBuyPriceView(const ns::Ref<WTSellBuyListView>& list);

    // ---- shareholder account ----------------------------------------------------------------------
    // Replaces the accounts offered and shows the first.
    void setShareHolderAccountList(std::vector<std::string> accounts) { order_.setAccounts(std::move(accounts)); }
    // An index outside the list wraps around; nothing with an empty list.
    void setShareHoderAccountOfIndex(int index) { order_.chooseAccount(index); }
    // The first account equal to the code, else the first account.
    void setShareHoderAccountOfCode(const std::string& code) { order_.chooseAccountOf(code); }
    // Button 1 the previous account, any other the next.
    void shareHoderAccountChanges(int button) { order_.stepAccount(button); }

    // ---- steppers ---------------------------------------------------------------------------------
    // Button 1 subtracts 100, any other adds 100; kept between 0 and the maximum shown.
    void quantityToBuyOrSellStepChanges(int button);
    // Button 1 subtracts 0.01, any other adds 0.01; a result below 0 is dropped. The buy page asks the
    // maximum at the new price.
    // The price stepped is a price set: the buy page asks the most it buys.
    void entrustPriceStepChanges(int button);

    // ---- requests ---------------------------------------------------------------------------------
    void getHoldingStock();
    void getStockInfo(const std::string& code) { order_.lookUp(code); }
    void getMaxQuantity() { order_.askMaximum(); }
    WTRows setupStockData();

    // ---- page kit hooks ---------------------------------------------------------------------------
    void stockCodeDidFinishSetting(const std::string& code) override;
    void getSearchResult() override;
    void onSubmitAction() override;

    // ---- delegates --------------------------------------------------------------------------------
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) override;
    void textField(WTTextField& field, int clickedButton) override;

    // The code whose look-up answered last on this page, with its market and exchange.
    const std::string& lookedUpCode() const { return order_.lookedUp().code; }
    WTPageRequester& requester() { return trade_; }

private:
    void takeHoldings();
    void showLookUp(const WTStockLookUp& security);

    int tradingType_ = 0;
    WTPageRequester trade_;
    WTOrderForm order_;
    WTStep holdingsStep_;
    ns::Ref<WTEntrustTradingView> form_;
};

class WTEntrustBuyViewController : public WTEntrustTradingViewController {
public:
    WTEntrustBuyViewController();
    // After the price was typed, the maximum is asked for again.
    void priceDidFinishSetting(const std::string& price) override;
};

class WTEntrustSellViewController : public WTEntrustTradingViewController {
public:
    WTEntrustSellViewController();
};
