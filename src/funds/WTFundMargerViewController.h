#pragma once
// Fund merge (WTFundMargerViewController) and split (WTFundSplitViewController): a six-character fund
// code is looked up as a security (11102), which gives its name; the quantity available follows (11110)
// when the customer has a shareholder account of the fund's market. The shares typed go out at once as
// an order with direction "70" (11116), with the market and exchange the code's own look-up answered; its
// outcome is told after the page closed as well, and while it is being sent a second is refused with
// words (WTConfirmedStep). No page name of the trade window leads here.
//
// Requests go through the page kit: the spinner turns while an answer is awaited, a refusal shows the
// server's words and the page can send again; an answer about a code the field no longer holds fills
// nothing.
#include <optional>
#include <string>

#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTStockOrder.h"
#include "trade_kit/WTViewController.h"

// What tells the two pages apart.
struct WTFundShareKind {
    const char* title;
    const char* amountTitle;
    const char* emptyMessage;
};

class WTFundMargerViewController : public WTViewController, public WTTextFieldDelegate {
public:
    static constexpr double kPanelSize = 600, kFirstRowY = 30, kRowPitch = 42;
    static const WTFundShareKind kMerge, kSplit;

    WTFundMargerViewController() : WTFundMargerViewController(kMerge) {}
    ~WTFundMargerViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void textFiedDidEdited();
    void getFundInfo(const std::string& code);
    void getMaxAmount();
    void submitAction();
    void cleanAllData();
    // The session's shareholder account for the market of the page's look-up; nothing when it has none.
    std::optional<std::string> shareholderAccount() const;

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    const WTFundShareKind& kind() const { return kind_; }
    ns::Ref<WTFormPanel> tradeView;
    ns::Ref<WTTextField> fundCodeField, fundNameField, maxAmountField, amountField;
    ns::Ref<ui::ActivityIndicatorView> indicatorView;

protected:
    explicit WTFundMargerViewController(const WTFundShareKind& kind);

private:
    // An order as submitted (11116 with direction "70"): the request's texts.
    struct Order {
        std::string market, account, exchange, code, price, shares;
    };
    WTRequest orderRequest(const Order& order);

    const WTFundShareKind& kind_;
    WTPageRequester trade_;
    WTStockLookUp lookedUp_;  // of the code shown, once its look-up answered
    WTStep lookUpStep_, maximumStep_;
    // What it sends, and how the customer's words name it.
    static WTConfirmedKind orderKind();
    WTConfirmedStep<Order> order_{trade_, orderKind(), [this](const Order& o) { return orderRequest(o); }};
};

class WTFundSplitViewController : public WTFundMargerViewController {
public:
    WTFundSplitViewController() : WTFundMargerViewController(kSplit) {}
};
