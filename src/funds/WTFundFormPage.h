#pragma once
// What the open-end fund order pages (subscription, purchase, redemption, conversion, dividend mode) have of
// their own on the kit's form page (WTFormPage: the panel over a grid, typed rows, the requester):
//
// - The fund order (11900) as confirmed (WTConfirmedStep). It goes in its turn after the page's queries, with
//   the broker's risk check; a risk warning the customer accepts sends the same order again without the
//   check. Its outcome is told even after the page closed, naming the contract number or the server's words.
// - The query steps every fund page has: the holdings, a fund's information, a holding's redeemable shares.
// - What the form shows beside a code belongs to that code: a change of the code empties it at once, a
//   reply about a code the field no longer holds fills nothing, and no order is confirmed before the
//   information of the code shown came.
#include <functional>
#include <string>
#include <vector>

#include "trade_kit/WTFormPage.h"

// An open-end fund order (11900) as confirmed: the request's texts.
struct WTFundOrder {
    std::string kind{};             // 1088: "0" subscription, "1" purchase, "2" redemption
    std::string code{};             // 1090
    std::string amount{};           // 1093: money, for subscription and purchase
    std::string shares{};           // 1092: shares, for redemption
    std::string largeRedemption{};  // 1583: "0" cancel, "1" defer (redemption)
};

// A fund order as it goes: the order confirmed, and whether the broker's risk check is asked for (not after
// the customer accepted its risk warning).
template <class Order> struct WTRiskChecked {
    Order order;
    bool withRiskCheck = true;
};

class WTFundFormPage : public WTFormPage {
public:
    // The order the latest confirmation shows (tests).
    const WTFundOrder* confirmedOrder() const { return order_.shown() ? &order_.shown()->order : nullptr; }
    // Whether the information of the code the field shows came (the form may confirm an order for it).
    bool informed(const WTTextField& code) const;

protected:
    WTFundFormPage();

    // Shows the fund information of the reply being handled (11917) in the three lines; false (nothing
    // shown) for a reply with a layout and no record.
    static bool showFundInformation(WTTextField& name, WTTextField& netValue, WTTextField& status);

    // ---- what belongs to a code ----------------------------------------------------------------------
    // The fields that show what belongs to the code of `code` (its name, net value, shares...).
    void showsOfCode(WTTextField& code, std::vector<WTTextField*> shown);
    // The code field's text may have changed: when it is not the code whose information is shown, what is
    // shown of the earlier code goes at once.
    void codeChanged(WTTextField& code);
    // Whether the information of the code shown came; when not, the customer is told with `words`.
    bool checkInformed(const WTTextField& code, const char* words = "  基金代码未查询成功，不能交易。");

    // ---- the common query steps ---------------------------------------------------------------------
    // A reply about a code its field no longer holds fills nothing.
    // Every holding (11906 of kind 0) into the grid, from the grid's first index.
    WTStep defineHoldingsStep(const std::string& name);
    // The fund information (11916) of the code the step is given, in the given kind; `take` shows it and
    // answers whether there was any (then the code counts as informed).
    WTStep defineFundInfoStep(const std::string& name, int kind, const ns::Ref<WTTextField>& code,
                              std::function<bool(const std::string& code)> take);
    // The redeemable shares (11906 of the kind) of the code the step is given, into `shares`.
    WTStep defineSharesStep(const std::string& name, int kind, const ns::Ref<WTTextField>& code,
                            const ns::Ref<WTTextField>& shares);

    // ---- orders --------------------------------------------------------------------------------------
    // Shows the confirmation of the order (nothing while one is being sent: the customer is told); "确定"
    // empties the form and sends that order in its turn, with the broker's risk check.
    void confirmOrder(const std::string& title, const std::string& message, WTFundOrder order);
    // The order (11900): a risk warning in its answer asks the customer, whose "确定" sends the same order
    // without the check; else the contract number shows, after which orderPlaced runs.
    WTRequest orderRequest(const WTRiskChecked<WTFundOrder>& order);
    virtual void orderPlaced() {}

    // What it sends, and how the customer's words name it.
    static WTConfirmedKind orderKind();
    WTConfirmedStep<WTRiskChecked<WTFundOrder>> order_{trade_, orderKind(), [this](const auto& o) { return orderRequest(o); }};

private:
    struct CodeShown {
        WTTextField* code;
        std::vector<WTTextField*> shown;
        std::string informed;  // the code whose information the form shows
    };
    CodeShown* codeShown(const WTTextField& code);
    void informedOf(const WTTextField& code, const std::string& asked);

    std::vector<CodeShown> codes_;
};
