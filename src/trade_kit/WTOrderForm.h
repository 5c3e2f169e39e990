#pragma once
// What both stock order forms do with the trade server and their fields (the buy and sell pages, the
// quick form of the order popover), whichever view lays the fields out:
//
//   a code       its look-up (11102): the name, a price when none is typed, the shareholder account of its
//                market and the order types of that market; then the most that can be traded: the buy
//                side asks 11110 for the price shown, the sell side its position (11146);
//   arrows       the account steps through the session's accounts; the price by 0.01 (never below 0); the
//                quantity by 100, between 0 and the most shown;
//   submit       the checks of WTStockOrder, a confirmation naming the side, then exactly the confirmed
//                order, in its turn after the look-up and the maximum (the requester's steps). From "确定"
//                until its outcome the submit button is off and says the order is being sent; a second
//                submit is refused with words; after an unknown result the next confirmation names it.
//
// An order always names a shareholder account and the market and exchange of the code it sends, as the
// code's own look-up answered them, and is refused while the code field shows another code.
#include <functional>
#include <string>
#include <vector>

#include "trade_kit/WTChoice.h"
#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTStockOrder.h"

class WTTextField;
class WTEntrustTypeChooser;
namespace ui {
class Label;
class Button;
}

class WTOrderForm {
public:
    static constexpr int kQuantityStep = 100;
    static constexpr double kPriceStep = 0.01;

    // The form's controls; the owner keeps them alive while the form is on screen.
    struct Fields {
        WTTextField* account = nullptr;
        WTTextField* code = nullptr;
        ui::Label* name = nullptr;
        WTEntrustTypeChooser* type = nullptr;
        WTTextField* price = nullptr;
        WTTextField* quantity = nullptr;
    };
    // How the form shows what the server answers, beside the fields.
    struct Hooks {
        std::function<void(const std::string& most)> showMaximum{};  // "" before it is known
        std::function<void(const WTStockLookUp&)> didLookUp{};       // the page's extras (chart, bid and ask)
        std::function<void()> orderEnded{};                          // an order's outcome came (holdings again)
    };

    // side: 0 buy, 1 sell. lookUpTag and quantityTag are the caller tags of the look-up (11102) and of the
    // quantity queries (11110, 11146).
    WTOrderForm(WTPageRequester& trade, int side, int lookUpTag, int quantityTag);

    void setFields(const Fields& fields, ns::Ref<ui::Button> submit);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // ---- shareholder account ------------------------------------------------------------------------
    // The accounts of the session. The first list chooses its first account; a later one (the page shown
    // again) keeps the account chosen, wherever it stands, or none when it lacks it or is empty: never another.
    void setAccounts(std::vector<std::string> accounts);
    // An index outside the list wraps around; nothing with an empty list.
    void chooseAccount(int index);
    // The first account equal to the text, else the first account.
    void chooseAccountOf(const std::string& account);

    // ---- the server ---------------------------------------------------------------------------------
    // Looks the code up (and then asks for the most), in the requester's turn.
    void lookUp(const std::string& code);
    void askMaximum();
    const WTStockLookUp& lookedUp() const { return lookedUp_; }
    // The code the form shows is the one the last look-up answered for.
    bool showsLookedUpCode() const;
    // Forgets the look-up (the form was emptied).
    void forgetLookUp() { lookedUp_ = {}; }

    // ---- arrows (button 1 the left one) ------------------------------------------------------------
    void stepAccount(int button);
    void stepPrice(int button);
    void stepQuantity(int button, int most);

    // ---- submit -------------------------------------------------------------------------------------
    // Checks the form, confirms the order, and sends what the confirmation showed. `accepted` runs on the
    // confirmation's "确定" (the quick form empties itself), `cancelled` on its other button.
    void submit(std::function<void(const WTStockOrder&)> accepted = {}, std::function<void()> cancelled = {});
    // The order the latest confirmation shows (tests).
    const WTStockOrder* confirmedOrder() const { return order_.shown(); }

private:
    void takeLookUp(const std::string& asked, const WTOutcome& reply);
    void takePosition(const std::string& asked, const WTOutcome& reply);
    WTRequest orderRequest(const WTStockOrder& order);

    WTPageRequester& trade_;
    const int side_, lookUpTag_, quantityTag_;
    Fields fields_;
    Hooks hooks_;
    // The shareholder accounts, by number (WTChoice: one the list lacks is chosen no more, never another).
    using Accounts = WTChoice<std::string, std::string>;
    Accounts accounts_;
    WTStockLookUp lookedUp_;
    WTStep lookUpStep_, maximumStep_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    WTConfirmedStep<WTStockOrder> order_;
};
