/*
 * Turns an order form into a request in steps that share plain values. A look-up reply gives the
 * security's market and exchange, the configured types give the choices for that market, and the
 * form is checked against the look-up before an order is copied out of it. The confirmation text
 * and the request both read that copy, so later edits of the form change neither. Whether the type
 * is the limit order decides at each step if a price counts.
 */
#include "trade_kit/WTStockOrder.h"

#include "foundation/number.h"
#include "foundation/encoding.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTConfigLoader.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"

WTStockLookUp WTStockLookUp::of(const std::string& code, const WTOutcome& reply) {
    std::string price = WTReplyText(reply, 1181);
    // A last price under 0.001, such as "0.00", counts as no trade yet: with "12.34" in 1178 the
    // form then starts at "12.34".
    if (ns::doubleValue(price) < 0.001) price = WTReplyText(reply, 1178);
    return {code, WTReplyText(reply, 1021), WTReplyText(reply, 1003), WTReplyText(reply, 1037), price};
}

std::string WTEntrustTypes::limitTitle() { return WTLocalized("限价委托"); }

WTEntrustTypes WTEntrustTypes::configured() { return WTEntrustTypes(WTConfigLoader().entrustTypes()); }

WTEntrustTypes::WTEntrustTypes(const ns::Ref<ns::Array>& entries) {
    if (!entries) return;
    for (const ns::Value& v : *entries) {
        auto entry = v.dictionary();
        if (!entry || entry->stringForKey("Title").empty()) continue;
        const WTEntrustType type{entry->stringForKey("Title"), entry->intForKey("Value")};
        const int markets = entry->intForKey("Market");
        // The full list takes the entry whatever its markets, so valueOf knows titles that no
        // market offers. Market 3 has both bits set and goes into both market lists, 2 into
        // Shanghai's only, 0 into neither.
        all_.push_back(type);
        if (markets & 1) shenzhen_.push_back(type);
        if (markets & 2) shanghai_.push_back(type);
    }
}

// The reference points into this object, so it must not be kept beyond it, for instance when taken
// from a temporary returned by configured().
const std::vector<WTEntrustType>& WTEntrustTypes::ofMarket(const std::string& market) const {
    const int m = ns::intValue(market);
    return m == 3 || m == 5 || m == 7 ? shanghai_ : shenzhen_;
}

std::vector<std::string> WTEntrustTypes::titlesOf(const std::string& market) const {
    std::vector<std::string> titles;
    for (const auto& t : ofMarket(market)) titles.push_back(t.title);
    return titles;
}

int WTEntrustTypes::valueOf(const std::string& title) const {
    for (const auto& t : all_)
        if (t.title == title) return t.value;
    // Falling back to the limit order is the stricter choice, since check then insists on a price.
    return kLimit;
}

std::string WTStockOrder::sideName(int side) { return WTLocalized(side == 1 ? "卖出" : "买入"); }

// Call this before of(), with the same form and look-up. The order of the tests matters: emptiness
// comes before length and value, so a blank field gets its own message, and a refused price
// returns before the quantity is asked for its refusal.
std::optional<std::string> WTStockOrder::check(const WTStockOrderForm& f, const WTStockLookUp& lookedUp) {
    const std::string code = f.code->text();
    const bool limit = f.entrustType == WTEntrustTypes::kLimit;  // the other types trade at the market's price
    const char* refusal = nullptr;
    if (f.account->text().empty()) refusal = "没有股东账号不能交易。";
    else if (code.empty()) refusal = "  股票代码必须填写。";
    else if (ns::utf16Length(code) != kCodeLength) refusal = "  股票代码须为完整 6 位。";
    else if (limit && f.price->text().empty()) refusal = "  委托价格必须填写。";
    if (refusal) return WTLocalized(refusal);
    // Malformed ("10.5.0"), zero or absurd prices and quantities: the field's own message.
    if (limit)
        if (auto why = f.price->valueRefusal()) return "  " + *why;
    if (f.quantity->text().empty()) return WTLocalized("  委托数量必须填写。");
    if (auto why = f.quantity->valueRefusal()) return "  " + *why;
    // Catches a code edited after its look-up: with "000001" looked up and "600000" now typed, the
    // old market and exchange would otherwise go out with the new code.
    if (lookedUp.code.empty() || code != lookedUp.code) return WTLocalized("  股票代码尚未查询成功，不能交易。");
    return std::nullopt;
}

// Checks nothing itself. Price and type title exclude each other: a limit order keeps "10.50" and
// drops the title, another type keeps its title and drops whatever the price field still holds.
// The values are positional and must follow the struct's member order.
WTStockOrder WTStockOrder::of(const WTStockOrderForm& f, const WTStockLookUp& lookedUp, int side) {
    const bool limit = f.entrustType == WTEntrustTypes::kLimit;
    return {side,
            f.account->text(),
            f.name,
            f.code->text(),
            limit ? f.price->text() : std::string(),
            f.quantity->text(),
            lookedUp.market,
            lookedUp.exchange,
            f.entrustType,
            limit ? std::string() : f.entrustTitle};
}

// An order without a price names its type where a limit order names its price.
std::string WTStockOrder::confirmationText() const {
    const std::string priceLine = isLimit() ? WTLocalized("委托价格：") + price : WTLocalized("委托方式：") + entrustTitle;
    return WTLocalized("买卖方向：") + sideName(side) + "\n" + WTLocalized("股东帐号：") + account + "\n" +
           WTLocalized("股票名称：") + name + "\n" + WTLocalized("股票代码：") + code + "\n" + WTLocalized("委托数量：") +
           quantity + "\n" + priceLine + "\n" + WTLocalized("   是否交易？") + "\n";
}

std::string WTStockOrder::placedWords(const WTOutcome& reply) {
    return WTLocalized("  委托请求提交成功。合同号为：") + WTReplyText(reply, 1042);
}

WTConfirmedKind WTStockOrder::kind() {
    return {.functions = {11116, 12014},
            .what = WTLocalized("委托"),
            .lookIn = WTLocalized(WTResultPage::TodayOrders),
            .successWords = placedWords};
}

WTRequest WTStockOrder::request(int tag) const {
    // The send closures run later and capture this copy, so they stay valid after the order they
    // came from is gone.
    WTStockOrder o = *this;
    WTRequest r;
    r.onReply = [](const WTOutcome& reply) { WTShowAlert(WTLocalized("提示信息"), placedWords(reply), WTLocalized("返回")); };
    if (!isLimit()) {
        // The type's number stands here where 11116 carries the price, and the caller's tag is not
        // used.
        r.send = [o] {
            return WTEngine().request12014(o.side == 1 ? "1" : "0", WTGB20(o.market), WTGB20(o.account),
                                           WTGB20(o.exchange), WTGB20(o.code), WTIntText(o.entrustType), "1",
                                           WTGB20(o.quantity), kTypedOrderTag);
        };
        return r;
    }
    r.send = [o, tag] {
        return WTEngine().request11116(o.side == 1 ? "1" : "0", WTGB20(o.market), WTGB20(o.account), WTGB20(o.exchange),
                                       WTGB20(o.code), WTGB20(o.price), "1", WTGB20(o.quantity), tag);
    };
    return r;
}
