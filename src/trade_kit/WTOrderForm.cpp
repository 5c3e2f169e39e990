/*
 * Runs a stock order form on two queued server queries and one confirmed request. A look-up reply
 * fills the name, price, account and order type, then queues the query for the maximum, which
 * reads the fields only when its turn comes. The chosen account lives in accounts_ and reaches its
 * field through the change handler, while lookedUp_ ties a submitted order to the code the server
 * answered for. Replies are compared with the code now shown, so they have no effect before
 * setFields has run.
 */
#include "trade_kit/WTOrderForm.h"

#include <cstdio>

#include "foundation/encoding.h"
#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTEntrustTypeChooser.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"
#include "uikit/button.h"
#include "uikit/label.h"

WTOrderForm::WTOrderForm(WTPageRequester& trade, int side, int lookUpTag, int quantityTag)
    : trade_(trade),
      side_(side),
      lookUpTag_(lookUpTag),
      quantityTag_(quantityTag),
      accounts_([](const std::string& account) { return account; }, Accounts::noItem),
      order_(trade, WTStockOrder::kind(), [this](const WTStockOrder& o) { return orderRequest(o); }) {
    // The account field follows the choice through this handler alone; a null account, meaning
    // none is chosen, empties it.
    accounts_.onChange([this](const std::string* account, bool) {
        if (fields_.account) fields_.account->setText(account ? *account : "");
    });
    // The requester keeps the steps and reply handlers, which may outlive the form. Each tests
    // this weak pointer before touching a member, since the captured this may dangle by then.
    std::weak_ptr<int> alive = alive_;
    lookUpStep_ = trade_.defineStep("requestQueueGetStockInfo:", [this, alive](const std::optional<ns::Value>& code) {
        if (alive.expired()) return;
        const std::string asked = code ? code->stringValue() : std::string();
        // Copied so that building the request needs no form: the requester can build a query again
        // after its link was lost.
        const int tag = lookUpTag_;
        trade_.ask({.send = [asked, tag] { return WTEngine().request11102("0", wtToGB18030(asked, 9), tag); },
                     .onReply = [this, alive, asked](const WTOutcome& reply) {
                         if (!alive.expired()) takeLookUp(asked, reply);
                     }});
    });
    maximumStep_ = trade_.defineStep("requestQueueGetMaxQuantity", [this, alive](const std::optional<ns::Value>&) {
        // Returning without a request does not block the queue: the requester goes on to its next
        // step when a step sent nothing.
        if (alive.expired() || !fields_.code) return;
        const std::string code = fields_.code->text(), account = fields_.account->text();
        const int tag = quantityTag_;
        if (side_ == 0) {
            // The market and exchange of the code shown when it was looked up, else none.
            const WTStockLookUp s = showsLookedUpCode() ? lookedUp_ : WTStockLookUp{};
            const std::string price = fields_.price->text();
            trade_.ask({.send = [=] {
                             return WTEngine().request11110(WTGB20(s.market), WTGB20(account), WTGB20(s.exchange),
                                                            WTGB20(code), WTGB20(price), "0", "0", tag);
                         },
                         .onReply = [this, alive, code](const WTOutcome& reply) {
                             // The code may have been edited while the query was out; a maximum
                             // for the former code must not appear beside the new one.
                             if (alive.expired() || !fields_.code || fields_.code->text() != code) return;
                             if (hooks_.showMaximum) hooks_.showMaximum(WTReplyText(reply, 1061));
                         }});
            return;
        }
        trade_.ask({.send = [=] { return WTEngine().request11146(WTGB20(account), WTGB20(code), "0", "1", tag); },
                     .onReply = [this, alive, code](const WTOutcome& reply) {
                         if (!alive.expired()) takePosition(code, reply);
                     }});
    });
}

void WTOrderForm::setFields(const Fields& fields, ns::Ref<ui::Button> submit) {
    fields_ = fields;
    order_.setButton(std::move(submit));
}

// ---- shareholder account --------------------------------------------------------------------------------

void WTOrderForm::setAccounts(std::vector<std::string> accounts) {
    // The session's first list chooses its first account; the accounts a look-up brings choose by the code's market.
    const bool first = accounts_.items().empty();
    // The test for an empty list has to come before this call, which fills it.
    accounts_.take(std::move(accounts));
    if (first) accounts_.chooseAt(0);
}

void WTOrderForm::chooseAccount(int index) {
    if (auto i = WTWrappedIndex(index, accounts_.items().size())) accounts_.chooseAt(size_t(*i));
}

void WTOrderForm::chooseAccountOf(const std::string& account) {
    if (!accounts_.choose(account)) accounts_.chooseAt(0);
}

// ---- the server -------------------------------------------------------------------------------------------

void WTOrderForm::lookUp(const std::string& code) { trade_.addStep(lookUpStep_, ns::Value(code)); }

// Asking again while this step still waits replaces the waiting one, so quick repeated calls end
// in one query with the latest field texts.
void WTOrderForm::askMaximum() { trade_.addStep(maximumStep_); }

// An empty looked-up code never matches, so a blank form does not pass for one that was answered.
bool WTOrderForm::showsLookedUpCode() const {
    return fields_.code && !lookedUp_.code.empty() && fields_.code->text() == lookedUp_.code;
}

void WTOrderForm::takeLookUp(const std::string& asked, const WTOutcome& reply) {
    // The answer to a code the form no longer shows describes another security.
    if (!fields_.code || fields_.code->text() != asked) return;
    lookedUp_ = WTStockLookUp::of(asked, reply);
    if (fields_.name) fields_.name->setText(lookedUp_.name);
    // A price already typed is kept; only an empty field takes the looked-up one.
    if (fields_.price && fields_.price->text().empty()) fields_.price->setText(lookedUp_.price);
    // Without the login's accounts and their markets only the name and the price are shown.
    const auto accounts = WTShareholderAccounts();
    if (accounts.empty()) return;
    std::vector<std::string> numbers;
    for (const auto& a : accounts) numbers.push_back(a.account);
    // The take comes first because choose can only find accounts in the list. Searching from the
    // back, accounts A, B, C with markets 1, 2, 1 give C for a code of market 1; without a match
    // the choice take left stands.
    accounts_.take(std::move(numbers));
    // The last account of the code's market.
    for (auto a = accounts.rbegin(); a != accounts.rend(); ++a)
        if (!a->market.empty() && a->market == lookedUp_.market && accounts_.choose(a->account)) break;
    if (fields_.type) fields_.type->setStockType(lookedUp_.market);
    if (hooks_.didLookUp) hooks_.didLookUp(lookedUp_);
    // Last, so that the step reads the account and look-up set above. It runs only after this
    // reply's handler returns, as the look-up step still counts as running.
    askMaximum();
}

// The reply also names the account of the position, and a non-empty one moves the choice to it.
void WTOrderForm::takePosition(const std::string& asked, const WTOutcome& reply) {
    if (!fields_.code || fields_.code->text() != asked) return;
    if (hooks_.showMaximum) hooks_.showMaximum(WTReplyText(reply, 1061));
    const std::string account = WTReplyText(reply, 1019);
    if (!account.empty()) chooseAccountOf(account);
}

// ---- arrows -----------------------------------------------------------------------------------------------

void WTOrderForm::stepAccount(int button) {
    accounts_.step(button == 1 ? -1 : 1);
}

void WTOrderForm::stepPrice(int button) {
    if (!fields_.price) return;
    const double p = ns::doubleValue(fields_.price->text()) + (button == 1 ? -kPriceStep : kPriceStep);
    // Half a step of tolerance absorbs rounding: 0.01 less a step may land a hair below 0 and
    // still becomes 0.00, while 0.00 less a step gives -0.01 and leaves the field alone.
    if (p < -kPriceStep / 2) return;
    char text[48];
    // Clamping before formatting keeps "-0.00" out of the field.
    std::snprintf(text, sizeof text, "%.2f", p < 0 ? 0.0 : p);
    fields_.price->setText(text);
}

void WTOrderForm::stepQuantity(int button, int most) {
    if (!fields_.quantity) return;
    int q = ns::intValue(fields_.quantity->text()) + (button == 1 ? -kQuantityStep : kQuantityStep);
    // The upper limit goes first so that a negative one still ends at 0. With a most of 320, 300
    // steps up to 320, and the next step down gives 220, not a round hundred.
    if (q > most) q = most;
    if (q < 0) q = 0;
    fields_.quantity->setText(WTIntText(q));
}

// ---- submit -----------------------------------------------------------------------------------------------

void WTOrderForm::submit(std::function<void(const WTStockOrder&)> accepted, std::function<void()> cancelled) {
    if (!fields_.code || !order_.mayConfirm()) return;
    const WTStockOrderForm form{fields_.account,
                                fields_.code,
                                fields_.price,
                                fields_.quantity,
                                fields_.name ? fields_.name->text() : std::string(),
                                fields_.type ? fields_.type->entrustType() : WTEntrustTypes::kLimit,
                                fields_.type ? fields_.type->title() : WTEntrustTypes::limitTitle()};
    // A refused form ends here: neither accepted nor cancelled is called.
    if (auto refusal = WTStockOrder::check(form, lookedUp_)) {
        WTShowAlert(WTLocalized("提示信息"), *refusal, WTLocalized("取消"));
        return;
    }
    WTStockOrder order = WTStockOrder::of(form, lookedUp_, side_);
    // Taken before the order is moved into confirm; built inside that call, the text could be read
    // from an order already moved from.
    const std::string text = order.confirmationText();
    order_.confirm("委托信息", text, std::move(order), {.accepted = std::move(accepted), .cancelled = std::move(cancelled)});
}

// Wraps the order's request so that orderEnded follows a reply, a refusal or a missing answer. The
// requester skips these handlers when the page is off screen or the customer logs out.
WTRequest WTOrderForm::orderRequest(const WTStockOrder& order) {
    WTRequest r = order.request(side_);
    std::weak_ptr<int> alive = alive_;
    auto ended = [this, alive] {
        if (!alive.expired() && hooks_.orderEnded) hooks_.orderEnded();
    };
    // The capture copies the order's own reply handler before the assignment replaces it, and it
    // runs first, so the hook comes after its work.
    r.onReply = [shown = r.onReply, ended](const WTOutcome& reply) {
        shown(reply);
        ended();
    };
    r.onRefusal = [ended](const WTOutcome&) { ended(); };
    r.onNoAnswer = ended;
    return r;
}
