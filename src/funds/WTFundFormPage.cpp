/*
 * Keeps, for each code field a page registers, the code whose information the form shows, and
 * builds the query and order steps that use this mark. An information reply sets the mark,
 * codeChanged clears it together with the dependent fields, and the shares step and checkInformed
 * read it. Reply data lies in the shared engine, so the steps read it inside onReply. Orders pass
 * from confirmOrder through order_ to orderRequest, which may hand the same order back to order_
 * for a second confirmation.
 */
#include "funds/WTFundFormPage.h"

#include "foundation/number.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"

WTFundFormPage::WTFundFormPage() = default;

bool WTFundFormPage::showFundInformation(WTTextField& name, WTTextField& netValue, WTTextField& status) {
    auto info = WTLatestFundInformation(WTEngine());
    if (!info) return false;
    name.setText(info->name);
    netValue.setText(info->netValue);
    status.setText(info->status);
    return true;
}

// ---- what belongs to a code --------------------------------------------------------------------------

WTFundFormPage::CodeShown* WTFundFormPage::codeShown(const WTTextField& code) {
    // Fields are told apart by address, not by text. The pointer returned goes stale when
    // showsOfCode grows the vector.
    for (CodeShown& c : codes_)
        if (c.code == &code) return &c;
    return nullptr;
}

// Register each code field once: codeShown stops at the first match, so a second entry would never
// be reached. The raw pointers require that the fields live as long as they are used here.
void WTFundFormPage::showsOfCode(WTTextField& code, std::vector<WTTextField*> shown) {
    codes_.push_back({&code, std::move(shown), {}});
}

// An empty mark means no information came, so an empty field is not taken as informed just because
// both texts are empty.
bool WTFundFormPage::informed(const WTTextField& code) const {
    for (const CodeShown& c : codes_)
        if (c.code == &code) return !c.informed.empty() && c.informed == code.text();
    return false;
}

void WTFundFormPage::informedOf(const WTTextField& code, const std::string& asked) {
    if (CodeShown* c = codeShown(code)) c->informed = asked;
}

// With "000001" informed and still in the field, nothing happens. At "00000" the mark and the
// dependent fields are cleared, and typing the last digit again needs a fresh reply, because the
// mark is gone.
void WTFundFormPage::codeChanged(WTTextField& code) {
    CodeShown* c = codeShown(code);
    if (!c || (!c->informed.empty() && c->informed == code.text())) return;
    c->informed.clear();
    for (WTTextField* f : c->shown) f->setText("");
}

bool WTFundFormPage::checkInformed(const WTTextField& code, const char* words) {
    if (informed(code)) return true;
    showMessage(WTLocalized(words));
    return false;
}

// ---- common steps ------------------------------------------------------------------------------------

WTStep WTFundFormPage::defineHoldingsStep(const std::string& name) {
    return trade_.defineStep(name, [this](const std::optional<ns::Value>&) {
        // The range is read when the step runs, not when it is queued, and is then copied into the
        // request.
        auto [first, count] = gridPageArguments();
        trade_.ask(gridQuery({.send = [first, count] { return WTEngine().request11906("-1", first, count, 0); },
                               .onReply =
                                   [this](const WTOutcome&) {
                                       const TradeDataEngine& e = WTEngine();  // holds this very reply now
                                       showGridRows(WTRowsOfRecords(e.FUHO11906), e.COUNT11907);
                                   }}));
    });
}

WTStep WTFundFormPage::defineFundInfoStep(const std::string& name, int kind, const ns::Ref<WTTextField>& code,
                                          std::function<bool(const std::string& code)> take) {
    const ns::Ref<WTTextField>* field = &code;  // a member of the page, filled when the form is built
    return trade_.defineStep(name, [this, kind, field, take = std::move(take)](const std::optional<ns::Value>& param) {
        const std::string asked = param ? param->stringValue() : "";
        trade_.ask({.send = [asked, kind] { return WTEngine().request11916(WTGB20(asked), "0", "1", kind); },
                     .onReply =
                         [this, field, asked, take](const WTOutcome&) {
                             // If "000001" was asked and the field now holds "000002", the reply
                             // is dropped before `take` can touch the form. When `take` returns
                             // false the mark stays unset, so checkInformed goes on refusing.
                             if (!*field || (*field)->text() != asked) return;
                             if (take(asked)) informedOf(**field, asked);
                         }});
    });
}

WTStep WTFundFormPage::defineSharesStep(const std::string& name, int kind, const ns::Ref<WTTextField>& code,
                                        const ns::Ref<WTTextField>& shares) {
    // These are addresses of the Refs, which may still be null when the step is defined. Pass
    // members of the page: a temporary Ref would leave a dangling pointer.
    const ns::Ref<WTTextField>* field = &code;
    const ns::Ref<WTTextField>* into = &shares;
    return trade_.defineStep(name, [this, kind, field, into](const std::optional<ns::Value>& param) {
        const std::string asked = param ? param->stringValue() : "";
        trade_.ask({.send = [asked, kind] { return WTEngine().request11906(WTGB20(asked), "0", "1", kind); },
                     .onReply =
                         [this, field, into, asked](const WTOutcome&) {
                             // Matching text is not enough here: the code must be informed too, so
                             // this step has to follow the information step or its reply is
                             // dropped.
                             if (*field && *into && informed(**field) && (*field)->text() == asked)
                                 (*into)->setText(WTLatestRedeemableShares(WTEngine()));
                         }});
    });
}

// ---- orders ------------------------------------------------------------------------------------------

void WTFundFormPage::confirmOrder(const std::string& title, const std::string& message, WTFundOrder order) {
    // The inner braces set just the order, which leaves withRiskCheck at its default of true.
    order_.confirm(title, message, {std::move(order)}, {.accepted = [this](const auto&) { cleanAllData(); }});
}

WTConfirmedKind WTFundFormPage::orderKind() {
    return {.functions = {11900},
            .what = WTLocalized("委托"),
            .lookIn = WTLocalized(WTResultPage::HistoryOrders),
            .successWords = WTFundOrderWords};
}

WTRequest WTFundFormPage::orderRequest(const WTRiskChecked<WTFundOrder>& checked) {
    const WTFundOrder& order = checked.order;
    const bool withRiskCheck = checked.withRiskCheck;
    return {.send = [order, withRiskCheck] {
                return WTEngine().request11900(order.kind, order.code, order.amount, order.shares, "", order.largeRedemption,
                                               withRiskCheck);
            },
            .onReply =
                [this, order](const WTOutcome& reply) {
                    // The warning is looked for before the contract number, and returning here
                    // keeps orderPlaced from running for an order that still waits for the
                    // customer.
                    if (const std::string risk = WTReplyText(reply, 1208); !risk.empty()) {
                        order_.confirm(WTLocalized("提示信息"), risk, {order, false}, {.cancel = WTLocalized("取消")});
                        return;
                    }
                    const std::string contract = WTReplyText(reply, 1042);
                    // Without a contract number no success message shows and orderPlaced does not
                    // run.
                    if (contract.empty()) return;
                    showMessage(WTLocalized("  委托请求提交成功。合同号为：") + contract);
                    orderPlaced();
                }};
}
