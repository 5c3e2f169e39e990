#pragma once
// On-exchange fund orders through a shareholder account: purchase ("IFundEntrustSG"), subscription
// ("IFundEntrustRG") and redemption ("IFundAtone"), on the kit's form page without a grid. The customer
// steps through the session's shareholder accounts, types a fund code and an amount; a complete code is
// looked up as a security (11102), which gives the fund's name and market and chooses the account of that
// market; the purchase and subscription pages then ask for the available funds (11104). The order (12018)
// goes out after a confirmation, exactly as the confirmation showed it, with a wait alert until its
// answer; while it is being sent the button is off and a second submit is refused with words (after a
// time-out the customer is told the result is unknown and where to look). Its outcome is told after the
// page closed as well. The amount is a typed amount field: a malformed, zero or absurd amount gets a
// message instead of a confirmation. Requests go through the trade page kit.
//
// The redemption page's fourth row shows the shares the account can redeem (the maximum query, 11110, after
// each look-up), which its confirmation names "可赎份额"; after a redemption is placed the page looks its
// fund up again, so the row shows what is left.
//
// The name, the fourth row and the exchange code sent with an order belong to the latest successful
// look-up of the code in the field: every change of the code empties and forgets them at once, and no
// order goes until the look-up of the current code has answered. Nor does one go without a shareholder
// account. The account chosen stays chosen when the page shows again (the accounts are read again then), or
// none is chosen when the session's accounts lack it: the order never goes from another.
#include <optional>
#include <string>
#include <vector>

#include "trade_kit/WTChoice.h"
#include "trade_kit/WTFormPage.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTStockOrder.h"
#include "uikit/alert_view.h"

// What tells the three pages apart.
struct WTIFundKind {
    const char* title;
    const char* amountTitle;
    const char* button;
    const char* emptyMessage;
    const char* confirmTitle;
    const char* amountLine;      // second line of the confirmation
    const char* availableLine;   // third line
    int lookupKind;              // SearchHQType of its look-ups
    int capitalTag;              // TYPE11104 of its capital query; -1 for none (then the redeemable shares)
    const char* direction;       // tag 1026 of its orders
    int orderTag;                // TYPE12018 of its orders
};

// An on-exchange fund order (12018) as confirmed: the request's texts.
struct WTIFundOrder {
    std::string accountMarket, account, exchange, code, amount;
};

class WTIFundEntrustViewController : public WTFormPage {
public:
    static constexpr double kPanelSize = 600, kButtonY = 240;
    static const WTIFundKind kPurchase, kSubscription, kRedemption;
    // The caller tag of the redemption page's maximum query.
    static constexpr int kSharesTag = 3;

    explicit WTIFundEntrustViewController(const WTIFundKind& kind);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // An index past either end wraps around; nothing without accounts.
    void setShareholdAccountOfIndex(int index);
    void stopEditing() override;
    void submitAction() override;
    void cleanAllData() override;

    void textField(WTTextField& field, int clickedButton) override;

    const WTIFundKind& kind() const { return kind_; }
    // The account chosen; null while none is.
    const WTShareholderAccount* chosenAccount() const { return accounts_.chosen(); }
    // The exchange code an order would carry now: none until the current code was looked up.
    const std::optional<std::string>& market() const { return market_; }
    WTTextField* accountField() const { return _ShareholdAccountField.get(); }
    WTTextField* fundCodeField() const { return _FundCodeField.get(); }
    WTTextField* amountField() const { return _AmountField.get(); }
    WTTextField* availableFundsField() const { return _AvailableFundsField.get(); }
    WTTextField* fundNameField() const { return _FundNameField.get(); }
    // The order the latest confirmation shows (tests).
    const WTIFundOrder* confirmedOrder() const { return order_.shown(); }

private:
    // The session's accounts taken: the first time the first is chosen, later the one chosen stays (or none).
    void takeAccounts(std::vector<WTShareholderAccount> accounts);
    void lookUp(const std::string& code);
    void takeLookUp(const std::string& code, const WTOutcome& reply);
    WTRequest orderRequest(const WTIFundOrder& order);
    void dismissWaitAlert();

    const WTIFundKind& kind_;
    ns::Ref<WTTextField> _ShareholdAccountField, _FundCodeField, _AmountField, _AvailableFundsField, _FundNameField;
    // The session's accounts, by account and market.
    using AccountKey = std::pair<std::string, std::string>;
    static AccountKey key(const WTShareholderAccount& a) { return {a.account, a.market}; }
    WTChoice<WTShareholderAccount, AccountKey> accounts_;
    std::string lookingUp_;               // the code of the latest look-up asked
    std::optional<std::string> market_;   // the exchange code of the current code's look-up
    WTStockLookUp lookedUp_;              // what that look-up answered
    ns::Weak<ui::AlertView> message;
    WTStep lookUpStep_, capitalStep_, sharesStep_;
    // What it sends, and how the customer's words name it.
    static WTConfirmedKind orderKind();
    WTConfirmedStep<WTIFundOrder> order_{trade_, orderKind(), [this](const WTIFundOrder& o) { return orderRequest(o); }};
};

class WTIFundEntrustSGViewController : public WTIFundEntrustViewController {
public:
    WTIFundEntrustSGViewController() : WTIFundEntrustViewController(kPurchase) {}
};

class WTIFundEntrustRGViewController : public WTIFundEntrustViewController {
public:
    WTIFundEntrustRGViewController() : WTIFundEntrustViewController(kSubscription) {}
};

class WTIFundAtoneViewController : public WTIFundEntrustViewController {
public:
    WTIFundAtoneViewController() : WTIFundEntrustViewController(kRedemption) {}
};
