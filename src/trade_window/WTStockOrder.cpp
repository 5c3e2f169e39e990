/*
 * Turns the fields of an order form into a checked order, its confirmation text and its engine
 * request. A caller keeps the WTStockLookUp taken when a code's reply arrived, passes it to check,
 * and only after that succeeds builds the order with of. The order holds copies, so what is
 * confirmed and what is sent stay the same even if the fields change in between.
 */
#include "trade_window/WTStockOrder.h"

#include "foundation/number.h"
#include "foundation/encoding.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTTextField.h"
#include "trade_window/WTTexts.h"

// The engine's fields hold the latest reply only, so take this when the reply for `code` has
// arrived; otherwise the code is paired with another security's market.
WTStockLookUp WTStockLookUp::latest(const std::string& code) { return {code, WTR11103Field(0), WTR11103Field(1)}; }

std::string WTStockLookUp::latestPrice() {
    std::string price = WTR11103Field(2);
    // A last price such as "0.00" counts as none and gives way to field 3, which is returned
    // without a further test.
    if (ns::doubleValue(price) < 0.001) price = WTR11103Field(3);
    return price;
}

std::string WTStockLookUp::latestName() { return WTR11103Field(4); }

std::string WTStockOrder::sideName(int side) { return WTLocalized(side == 1 ? "卖出" : "买入"); }

std::optional<std::string> WTStockOrder::check(const WTStockOrderForm& f, const WTStockLookUp& lookedUp) {
    const std::string code = f.code->text();
    const char* refusal = nullptr;
    if (f.account->text().empty()) refusal = "没有股东账号不能交易。";
    else if (code.empty()) refusal = "  股票代码必须填写。";
    else if (ns::utf16Length(code) != kCodeLength) refusal = "  股票代码须为完整 6 位。";
    else if (f.price->text().empty()) refusal = "  委托价格必须填写。";
    if (refusal) return WTLocalized(refusal);
    // Malformed ("10.5.0"), zero or absurd prices and quantities: the field's own message.
    if (auto why = f.price->valueRefusal()) return "  " + *why;
    if (f.quantity->text().empty()) return WTLocalized("  委托数量必须填写。");
    if (auto why = f.quantity->valueRefusal()) return "  " + *why;
    // If the look-up answered for 600000 and the field now reads 600001, the order is refused
    // until the new code has been looked up.
    if (lookedUp.code.empty() || code != lookedUp.code) return WTLocalized("  股票代码尚未查询成功，不能交易。");
    return std::nullopt;
}

WTStockOrder WTStockOrder::of(const WTStockOrderForm& f, const WTStockLookUp& lookedUp, int side) {
    return {side, f.account->text(), f.name, f.code->text(), f.price->text(), f.quantity->text(), lookedUp.market,
            lookedUp.exchange};
}

std::string WTStockOrder::confirmationText() const {
    return WTLocalized("买卖方向：") + sideName(side) + "\n" + WTLocalized("股东帐号：") + account + "\n" +
           WTLocalized("股票名称：") + name + "\n" + WTLocalized("股票代码：") + code + "\n" + WTLocalized("委托数量：") +
           quantity + "\n" + WTLocalized("委托价格：") + price + "\n" + WTLocalized("   是否交易？") + "\n";
}

WTRequest WTStockOrder::request(int tag) const {
    // The send closure can run after this order is gone, so it captures a copy instead of `this`.
    WTStockOrder o = *this;
    WTRequest r;
    r.function = 11116;
    r.send = [o, tag] {
        return WTEngine().request11116(o.side == 1 ? "1" : "0", WTGB20(o.market), WTGB20(o.account), WTGB20(o.exchange),
                                       WTGB20(o.code), WTGB20(o.price), "1", WTGB20(o.quantity), tag);
    };
    // Replies are matched by the caller's tag, so forms that send with different tags do not take
    // each other's answers.
    r.isMine = [tag] { return WTEngine().TYPE11116 == tag; };
    r.onReply = [] {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized("  委托请求提交成功。合同号为：") + WTEngine().GPWT1042,
                    WTLocalized("返回"));
    };
    r.what = WTLocalized("委托");
    r.lookIn = WTLocalized("当日委托");
    return r;
}
