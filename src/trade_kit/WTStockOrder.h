#pragma once
// One stock order as both order forms make it (the buy and sell pages and the quick form of the order
// popover): the security a code's look-up described, the order types offered for its market, the checks
// of the form in their order, the confirmation's text naming the side (and a type other than the limit
// order), and the order request with exactly the confirmed values: a limit order as 11116 with its
// price, any other type as 12014 with the type (tag 1213) and no price, filled at the market's price.
//
//     if (auto refusal = WTStockOrder::check(form, lookedUp)) return WTShowAlert("提示信息", *refusal, "取消");
//     WTStockOrder order = WTStockOrder::of(form, lookedUp, side);
//     m_confirm.show("委托信息", order.confirmationText(), order, [this](const WTStockOrder& o) { ... o.request(...) });
#include <optional>
#include <string>
#include <vector>

#include "foundation/value.h"

#include "trade_kit/WTPageRequester.h"

class WTTextField;

// What the look-up of a code (11102, answered by 11103) said of it.
struct WTStockLookUp {
    std::string code, market, exchange;  // market tag 1021, exchange tag 1003
    std::string name{};                  // tag 1037
    std::string price{};                 // the price a form starts with: the last price, else the previous close
    // What the look-up reply of `code` says.
    static WTStockLookUp of(const std::string& code, const WTOutcome& reply);
};

// The order types of the trade configuration ("WTEntrustTradeTypes"): each a title shown, the value sent
// (0 the limit order) and the markets that offer it (bit 0 Shenzhen, bit 1 Shanghai), in their order.
struct WTEntrustType {
    std::string title;
    int value = 0;
};
class WTEntrustTypes {
public:
    static constexpr int kLimit = 0;
    // The title the form shows before a security's types are known: the limit order's.
    static std::string limitTitle();
    // The types of the application's trade configuration.
    static WTEntrustTypes configured();
    // Entries without a title are not offered.
    explicit WTEntrustTypes(const ns::Ref<ns::Array>& entries = nullptr);

    // The types offered for a security of the market type (tag 1021 of its look-up): the Shanghai list
    // for 3, 5 and 7, the Shenzhen list for any other.
    const std::vector<WTEntrustType>& ofMarket(const std::string& market) const;
    std::vector<std::string> titlesOf(const std::string& market) const;
    // The value of the first type with the title; the limit order for an empty or unknown title.
    int valueOf(const std::string& title) const;

private:
    std::vector<WTEntrustType> all_, shenzhen_, shanghai_;
};

// The fields of an order form; the price and quantity fields carry their WTWireField.
struct WTStockOrderForm {
    const WTTextField* account;
    const WTTextField* code;
    WTTextField* price;  // (asking their values marks their refused keys told)
    WTTextField* quantity;
    std::string name;  // as shown beside the code
    int entrustType = WTEntrustTypes::kLimit;  // the order type chosen and its title
    std::string entrustTitle{};
};

struct WTStockOrder {
    int side = 0;  // 0 buy, 1 sell
    std::string account, name, code, price, quantity, market, exchange;
    int entrustType = WTEntrustTypes::kLimit;  // not the limit order: no price, sent as 12014
    std::string entrustTitle{};

    // The caller tag of the orders without a price (12014).
    static constexpr int kTypedOrderTag = 0;
    // The words of a placed order, on its page and apart from it: "  委托请求提交成功。合同号为：…".
    static std::string placedWords(const WTOutcome& reply);

    static constexpr size_t kCodeLength = 6;
    // The side's name: "买入" or "卖出".
    static std::string sideName(int side);
    // The first check the form fails, as its message; nothing when it can be ordered. The code must be the
    // one `lookedUp` answered for, so that an order never pairs a code with another security's market. An
    // order type other than the limit order needs no price.
    static std::optional<std::string> check(const WTStockOrderForm& form, const WTStockLookUp& lookedUp);
    // The order the form holds now.
    static WTStockOrder of(const WTStockOrderForm& form, const WTStockLookUp& lookedUp, int side);

    bool isLimit() const { return entrustType == WTEntrustTypes::kLimit; }
    std::string confirmationText() const;
    // What an order is as a confirmed request: 11116 or 12014, a "委托" whose result "当日委托" shows, told
    // placed with its contract number.
    static WTConfirmedKind kind();
    // The order request as the kit's request; success shows the contract number. A limit order goes as
    // 11116 with the caller tag `tag`, any other type as 12014 with kTypedOrderTag.
    WTRequest request(int tag) const;
};
