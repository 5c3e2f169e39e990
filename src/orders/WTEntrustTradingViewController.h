#pragma once
// The stock order pages' common base: the order form (WTEntrustTradingView) and a bid/ask list without
// price fields in place of the page kit's, the shareholder account chosen with the form's arrows, the
// price and quantity steppers, and the layout for portrait and landscape. It also runs what both order
// pages do with the trade server, one request at a time through the page's queue:
//
//   appearing    the holdings page (11146, caller tag 1), the first shareholder account shown;
//   a code       its look-up (11102): name, a price when none is typed, the account of its market, the
//                bid/ask list, then the most that can be traded (the buy or sell page's own step);
//   submit       the checks, a confirmation naming the side, then the order with exactly what the
//                confirmation showed (WTStockOrder, shared with the quick form: a limit order as 11116,
//                another type of the form's chooser as 12014 without a price), the contract number or the
//                server's refusal, the holdings again.
//
// An order always names a shareholder account and the market and exchange of the code it sends, as the
// code's own look-up answered them; every order the user confirmed is sent, one after the other, or the
// user is told it was not (the page closed before its turn). The steps run through the page kit's
// requester: a step whose reply never comes ends after the reply time-out, so an order never waits behind
// it for ever.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "orders/WTEntrustTradingView.h"
#include "trade_window/WTConfirmation.h"
#include "trade_window/WTPageProtocols.h"
#include "trade_window/WTPageRequester.h"
#include "trade_window/WTStockOrder.h"
#include "trade_window/WTTradeViewController.h"
#include "uikit/alert_view.h"

class WTEntrustTradingViewController : public WTTradeViewController,
                                       public WTTextFieldDelegate,
                                       public WTStockCodePage {
public:
    static constexpr double kFormHeight = 280;
    static constexpr int kQuantityStep = 100;
    static constexpr float kPriceStep = 0.01f;
    static constexpr int kHoldingsTag = 1;  // caller tag of the holdings grid's queries (11146)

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
    std::vector<std::string> shareHolderAccountList;
    int selectedShareHoder = 0;
    // An index outside the list wraps around; nothing with an empty list.
    void setShareHoderAccountOfIndex(int index);
    // The first account equal to the code, else the first account.
    void setShareHoderAccountOfCode(const std::string& code);
    // Button 1 the previous account, any other the next.
    void shareHoderAccountChanges(int button);

    // ---- steppers ---------------------------------------------------------------------------------
    // Button 1 subtracts 100, any other adds 100; kept between 0 and the maximum shown.
    void quantityToBuyOrSellStepChanges(int button);
    // Button 1 subtracts 0.01, any other adds 0.01; a result below 0 is dropped.
    void entrustPriceStepChanges(int button);

    // ---- requests ---------------------------------------------------------------------------------
    void getHoldingStock();
    void getStockInfo(const std::string& code);
    void getMaxQuantity();
    void onSubmitTrade();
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
    const std::string& lookedUpCode() const { return lookedUp_.code; }
    size_t ordersWaiting() const { return confirmed_.size(); }
    WTPageRequester& requester() { return trade_; }

protected:
    // The most that can be traded: the buy page asks 11110, the sell page its position of the code.
    virtual void requestQueueGetMaxQuantity() = 0;
    // The code the form shows is the one the last look-up answered for.
    bool formShowsLookedUpCode() const;

    WTStockLookUp lookedUp_;
    std::string lookingUp_;  // the code of the look-up sent last
    WTPageRequester trade_;

private:
    void requestQueueGetHoldingStock();
    void requestQueueGetStockInfo(const std::string& code);
    void requestQueueSubmitTrade();
    void takeSecurity();
    void takeHoldings();

    int tradingType_ = 0;
    ns::Ref<WTEntrustTradingView> form_;
    WTConfirmation<WTStockOrder> confirm_;
    std::deque<WTStockOrder> confirmed_;  // accepted, each waiting for its turn
};

class WTEntrustBuyViewController : public WTEntrustTradingViewController {
public:
    WTEntrustBuyViewController();
    // After the price was stepped or typed, the maximum is asked for again.
    void priceDidFinishSetting(const std::string& price) override;

protected:
    void requestQueueGetMaxQuantity() override;

private:
    std::string maxCode_;  // the code of the maximum asked for last
};

class WTEntrustSellViewController : public WTEntrustTradingViewController {
public:
    static constexpr int kPositionTag = 0;  // caller tag of the position query (11146)
    WTEntrustSellViewController();

protected:
    void requestQueueGetMaxQuantity() override;

private:
    void takePosition();
    std::string maxCode_;
};
