/*
 * Answers stock trading requests from two sources: the ledger of the logged-in customer and the
 * current quotes. The handlers defined here first ask for a login, then read the request's tags
 * and build a reply, or refuse under the request's own function number. An order freezes cash or
 * shares in the ledger before it is filled or left resting, and a cancellation gives back the
 * unfilled part of that freeze. The tables and the capital reply read the same ledger, so they
 * show what orders have changed. Amounts stay in whole cents until they are written as text.
 */
#include "sim/trade/stock_functions.h"

#include <algorithm>

#include "sim/trade/fund_functions.h"
#include "sim/trade/order_book.h"
#include "sim/trade/reply_blocks.h"
#include "sim/trade/trade_service.h"

namespace sim::trade {

namespace {

using Context = TradeService::Context;

// The currency code of everything bought and sold here. Stock orders draw on the ledger's capital
// entry with this code, and only that entry counts the holdings among its assets.
const char* kYuan = "0";

// The number passed in is that of the request, not of the reply, as in the other refusals here.
std::string unknownCode(int fn, const std::string& code) {
    return errorReply(fn, kRefusedUnknownCode, "证券代码" + code + "不存在");
}

// 11102 -> 11103: the security's quote, five levels around its price.
std::string lookUp(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::string code = ctx.request.value("1036");
    std::optional<Security> s = ctx.quotes.find(code);
    // The quotes find only stocks and turn fund codes down, so a listed fund has to be looked for
    // separately.
    if (!s) s = listedFund(code);
    if (!s) return unknownCode(11102, code);
    int64_t step = 1;
    // The two limits are a tenth above and below the previous close. Multiplying before dividing
    // keeps the cents, and the division drops the rest: a close of 1005 gives 1105 and 904,
    // written as 11.05 and 9.04.
    Record r = {{"1021", s->accountType}, {"1003", s->exchange},          {"1037", s->name},
                {"1181", money(s->price)}, {"1178", money(s->previousClose)},
                {"1172", money(s->previousClose * 11 / 10)}, {"1173", money(s->previousClose * 9 / 10)}};
    // The tags are listed because the bid tags skip 1159; the quantity tags run on without a gap
    // and are computed in the loop.
    const char* bids[] = {"1156", "1157", "1158", "1160", "1161"};
    const char* asks[] = {"1167", "1168", "1169", "1170", "1171"};
    // The best bid is the price itself and the best ask one cent above it. At 1000 cents the bids
    // run from 10.00 down to 9.96 and the asks from 10.01 up to 10.05.
    for (int i = 0; i < 5; ++i) {
        r.push_back({bids[i], money(s->price - step * i)});
        r.push_back({std::to_string(1151 + i), std::to_string(100 * (i + 1))});
        r.push_back({asks[i], money(s->price + step * (i + 1))});
        r.push_back({std::to_string(1162 + i), std::to_string(200 * (i + 1))});
    }
    return numberedReply(11103, {r});
}

// Adds up price times quantity in cents, frozen shares included. A holding whose code the quotes
// do not know adds nothing.
int64_t marketValue(const Ledger& l, const StockQuotes& quotes) {
    int64_t v = 0;
    for (const auto& h : l.holdings)
        if (const auto s = quotes.find(h.code)) v += s->price * h.quantity;
    return v;
}

// 11104 -> 11105: one record per currency.
std::string capital(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const Ledger& l = TradeService::ledger(ctx);
    std::vector<Record> out;
    for (const auto& c : l.capital) {
        // Freezing leaves the balance as it is, so a resting buy order does not lower the assets.
        // With a balance of 1000000 cents and 100 shares at 1050, the assets are 1105000 cents, or
        // 11050.00.
        int64_t assets = c.balance + (c.currency == kYuan ? marketValue(l, ctx.quotes) : 0);
        out.push_back({{"1028", c.currency},
                       {"1415", "1"},
                       {"1065", money(c.balance)},
                       {"1078", money(c.available())},
                       {"1077", money(c.available())},
                       {"1087", money(assets)}});
    }
    return numberedReply(11105, out);
}

// Finds the account among the customer's own, so an order cannot name somebody else's. An empty
// type accepts the first account with that number; null means there is none.
const ShareholderAccount* ownAccount(const Customer& c, const std::string& account, const std::string& type) {
    for (const auto& s : c.shareholders)
        if (s.account == account && (type.empty() || s.type == type)) return &s;
    return nullptr;
}

// 11110 -> 11111: how many shares the capital buys at the price, or how many can be sold.
std::string maxQuantity(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    Ledger& l = TradeService::ledger(ctx);
    // A listed fund: the shares held, which a merge or split can take.
    if (listedFund(q.value("1036"))) {
        const FundHolding* h = l.fund(q.value("1036"));
        // The difference is written with two decimals, unlike the whole numbers of the stock
        // answers below: 12345 becomes 123.45. No holding gives zero.
        return resultReply(11111, "1061", money(h ? h->shares - h->frozen : 0));
    }
    const std::optional<Security> s = ctx.quotes.find(q.value("1036"));
    if (!s) return unknownCode(11110, q.value("1036"));
    // For a sale the answer is what the named account holds less what open orders have frozen, the
    // same difference placeOrder checks.
    if (q.value("1026") == "1") {
        const Holding* h = l.holding(q.value("1019"), s->code);
        return resultReply(11111, "1061", std::to_string(h ? h->quantity - h->frozen : 0));
    }
    auto price = parseMoney(q.value("1041"));
    // A price that is missing, malformed or zero is replaced by the current one, which also keeps
    // a typed zero out of the divisor below.
    if (!price || *price == 0) price = s->price;
    // Dividing by the price of 100 shares rounds down to whole lots, the only quantities
    // placeOrder accepts for buying. With 1000000 cents at a price of 1234, 1000000 / 123400 gives
    // 8 lots, so 800 shares.
    int64_t lots = l.capitalIn(kYuan)->available() / (*price * 100);
    return resultReply(11111, "1061", std::to_string(lots * 100));
}

}  // namespace

// 11116 -> 11117: an order. Buying freezes its price times its quantity, selling freezes the shares; an
// order priced through the market fills at once at the market price, the others rest until the market
// reaches their price or they are cancelled (order_book.h).
std::string placeOrder(Context& ctx, int fn, int reply, bool atMarket, const char* buyOrSell) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    Ledger& l = TradeService::ledger(ctx);
    std::string direction = buyOrSell ? buyOrSell : q.value("1026");
    // Only a 1213 that is present but empty is refused; a request that leaves it out goes on.
    if (atMarket && q.find("1213") && q.value("1213").empty()) return errorReply(fn, kRefusedBadValue, "报价方式不正确");
    // Direction "70" of function 11116 has been sent elsewhere before this point; under any other
    // function it is refused here. The code below can therefore treat whatever is not "0" as a
    // sale.
    if (direction != "0" && direction != "1") return errorReply(fn, kRefusedBadValue, "委托类别不正确");
    // Where the price path stands before the price is read: a resting order watches the points from there on,
    // so that none published meanwhile goes unseen.
    const PathMark seen = ctx.quotes.mark(q.value("1036"));
    const std::optional<Security> s = ctx.quotes.find(q.value("1036"));
    if (!s) return unknownCode(fn, q.value("1036"));
    const ShareholderAccount* account = ownAccount(TradeService::customer(ctx), q.value("1019"), q.value("1021"));
    // The account must also be of the type the security trades under, so a Shanghai stock cannot
    // be booked on a Shenzhen account.
    if (!account || account->type != s->accountType) return errorReply(fn, kRefusedBadValue, "股东账号不正确");
    auto price = atMarket ? std::optional<int64_t>(s->price) : parseMoney(q.value("1041"));
    if (!price || *price == 0) return errorReply(fn, kRefusedBadValue, "委托价格不正确");
    auto quantity = parseQuantity(q.value("1040"));
    // Buying takes whole lots of 100, while a sale may be of any whole number: 150 shares are
    // refused for a buy and accepted for a sale.
    if (!quantity || (direction == "0" && *quantity % 100)) return errorReply(fn, kRefusedBadValue, "委托数量不正确");

    Order o;
    o.date = ctx.quotes.today();
    o.time = ctx.quotes.timeNow();
    o.account = account->account;
    o.accountType = account->type;
    o.exchange = s->exchange;
    o.code = s->code;
    o.direction = direction;
    o.price = *price;
    o.quantity = *quantity;
    if (direction == "0") {
        Capital& cash = *l.capitalIn(kYuan);
        // Dividing the cash instead of multiplying price by quantity avoids an overflow with very
        // large typed numbers, and gives the same answer. With 100050 cents available and 100
        // shares the quotient is 1000, so a price of 1000 passes and 1001 is refused.
        if (*price > cash.available() / *quantity) return errorReply(fn, kRefusedFunds, "可用资金不足");
        cash.frozen += *price * *quantity;
    } else {
        Holding* h = l.holding(o.account, o.code);
        // Shares frozen by other open orders cannot be promised a second time.
        if (!h || h->quantity - h->frozen < *quantity) return errorReply(fn, kRefusedShares, "可用股份不足");
        h->frozen += *quantity;
    }
    // The number is drawn after the last refusal, so a refused order uses none up and leaves the
    // ledger unchanged.
    o.contract = l.nextNumber();
    // A buy at or above the market, or a sale at or below it, fills at the market price and not at
    // its own limit. With the market at 1000, a buy at 1010 fills at 1000 and a buy at 990 rests.
    // An order at market carries the quote's price itself, so it meets this test in both
    // directions.
    if (direction == "0" ? *price >= s->price : *price <= s->price) fillOrder(l, o, s->price, o.date, o.time);
    else o.placed = seen;
    // The ledger gets a copy, so the fill or the path mark has to be in the order before this
    // line.
    l.orders.push_back(o);
    return resultReply(reply, "1042", o.contract);
}

// 11114 -> 11115: cancels an open order of today and releases what it froze.
std::string cancelOrder(Context& ctx, int fn, int reply) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    Ledger& l = TradeService::ledger(ctx);
    std::string contract = ctx.request.value("1042");
    for (auto& o : l.orders) {
        if (o.contract != contract) continue;
        // Refused before anything is released, so an order that is finished or of an earlier day
        // leaves the frozen amounts alone.
        if (!o.open() || o.date != ctx.quotes.today()) return errorReply(fn, kRefusedState, "该委托不能撤单");
        o.cancelled = true;
        // Releases only the unfilled part, at the order's own price, which is the price it was
        // frozen at. A buy of 300 at 1000 with 100 filled gives back 200 * 1000 = 200000 cents.
        if (o.direction == "0") l.capitalIn(kYuan)->frozen -= o.price * (o.quantity - o.filled);
        else if (Holding* h = l.holding(o.account, o.code)) h->frozen -= o.quantity - o.filled;
        return resultReply(reply, "1208", "撤单成功");
    }
    return errorReply(fn, kRefusedState, "委托编号" + contract + "不存在");
}

namespace {

// Cancellation is tested first because a cancelled order may have been partly filled. With 100 of
// 300 shares filled, the order reads 部撤 once cancelled and 部成 while it is not.
std::string statusText(const Order& o) {
    if (o.cancelled) return o.filled ? "部撤" : "已撤";
    if (o.filled == o.quantity) return "已成";
    return o.filled ? "部成" : "已报";
}

// Builds the row shared by all order tables; the date leads it only in the history. The name stays
// empty when the quotes do not know the code, and the fill price is 0.00 until something has
// filled.
Record orderRecord(const Order& o, bool withDate, const StockQuotes& quotes) {
    const std::optional<Security> s = quotes.find(o.code);
    Record r;
    if (withDate) r.push_back({"1038", o.date});
    r.insert(r.end(), {{"1042", o.contract},
                       {"1036", o.code},
                       {"1037", s ? s->name : ""},
                       {"1026", o.direction},
                       {"1041", money(o.price)},
                       {"1040", std::to_string(o.quantity)},
                       {"1047", std::to_string(o.filled)},
                       {"1048", o.filled ? money(o.fillPrice) : "0.00"},
                       {"1043", statusText(o)},
                       {"1039", o.time},
                       {"1019", o.account},
                       {"1003", o.exchange},
                       {"1028", kYuan}});
    return r;
}

// An empty or absent filter tag lets everything through; when both are given, both must match.
bool matches(const RequestText& q, const std::string& code, const std::string& direction) {
    std::string c = q.value("1036"), d = q.value("1026");
    return (c.empty() || c == code) && (d.empty() || d == direction);
}

}  // namespace

std::string orderTable(Context& ctx, int reply, Period period) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const Ledger& l = TradeService::ledger(ctx);
    std::string day = ctx.quotes.today();
    bool history = period == Period::Earlier;
    std::vector<Record> out;
    for (const auto& o : l.orders) {
        // Today is left out of the history even when the requested range includes it, so no order
        // appears in both tables. For today, Period::Today keeps filled and cancelled orders too,
        // while Period::Open takes only open ones.
        bool take = history ? o.date != day && inDateRange(o.date, ctx.request)
                            : o.date == day && (period == Period::Today || o.open());
        if (take && matches(ctx.request, o.code, o.direction)) out.push_back(orderRecord(o, history, ctx.quotes));
    }
    // Filtering comes before paging because the total sent ahead of the page counts the records
    // passed in.
    return pagedReply(reply, out, ctx.request);
}

std::string tradeTable(Context& ctx, int reply, Period period) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const Ledger& l = TradeService::ledger(ctx);
    std::string day = ctx.quotes.today();
    bool history = period == Period::Earlier;
    std::vector<Record> out;
    for (const auto& t : l.trades) {
        // Only Period::Earlier is told apart here; the other two values both give today's trades.
        bool take = history ? t.date != day && inDateRange(t.date, ctx.request) : t.date == day;
        if (!take || !matches(ctx.request, t.code, t.direction)) continue;
        const std::optional<Security> s = ctx.quotes.find(t.code);
        Record r;
        if (history) r.push_back({"1045", t.date});
        r.insert(r.end(), {{"1046", t.time},
                           {"1036", t.code},
                           {"1037", s ? s->name : ""},
                           {"1026", t.direction},
                           {"1027", t.direction},
                           {"1048", money(t.price)},
                           {"1047", std::to_string(t.quantity)},
                           {"1294", t.number},
                           {"1042", t.contract}});
        out.push_back(r);
    }
    return pagedReply(reply, out, ctx.request);
}

std::string holdingTable(Context& ctx, int reply) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const Ledger& l = TradeService::ledger(ctx);
    std::string account = ctx.request.value("1019"), code = ctx.request.value("1036");
    std::vector<Record> out;
    for (const auto& h : l.holdings) {
        // An entry with no shares left is not shown, even if the request names its code.
        if (h.quantity == 0 || (!account.empty() && h.account != account) || (!code.empty() && h.code != code)) continue;
        const std::optional<Security> s = ctx.quotes.find(h.code);
        // Without a quote the cost stands in for the price, which makes the profit zero.
        int64_t price = s ? s->price : h.cost;
        // Profit and value are for the whole holding, frozen shares included: 200 shares with a
        // cost of 1000 and a price of 1050 give 100.00 under 1064 and 2100.00 under 1320.
        out.push_back({{"1019", h.account},
                       {"1036", h.code},
                       {"1037", s ? s->name : ""},
                       {"1060", std::to_string(h.quantity)},
                       {"1061", std::to_string(h.quantity - h.frozen)},
                       {"1062", money(h.cost)},
                       {"1181", money(price)},
                       {"1064", money((price - h.cost) * h.quantity)},
                       {"1320", money(price * h.quantity)},
                       {"1028", kYuan}});
    }
    return pagedReply(reply, out, ctx.request);
}

namespace {

// 11148 -> 11149: no new issue was subscribed, so no allotment numbers.
std::string allotments(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    return pagedReply(11149, {}, ctx.request);
}

}  // namespace

std::string flowTable(Context& ctx, int reply) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const Ledger& l = TradeService::ledger(ctx);
    std::string currency = ctx.request.value("1028");
    // Trades and bank transfers in the order they happened (by time, then by their numbers, which the ledger
    // hands out in turn), each with the balance it left.
    auto when = [](const std::string& date, const std::string& time, const std::string& number) {
        // The keys are compared as text, so the number is padded with zeros to 12 characters.
        // Without that "10" would sort before "9".
        return date + time + std::string(number.size() < 12 ? 12 - number.size() : 0, '0') + number;
    };
    std::vector<std::pair<std::string, Record>> flows;
    for (const auto& t : l.trades) {
        // Trades are all in yuan, so asking for another currency drops every one of them.
        if (!inDateRange(t.date, ctx.request) || (!currency.empty() && currency != kYuan)) continue;
        // Signed from the customer's side: 100 shares at 1000 are -100000 cents when bought and
        // 100000 when sold.
        int64_t amount = t.price * t.quantity * (t.direction == "0" ? -1 : 1);
        flows.push_back({when(t.date, t.time, t.number),
                         {{"1045", t.date},
                          {"1083", t.direction == "0" ? "证券买入" : "证券卖出"},
                          {"1080", money(amount)},
                          {"1081", money(t.balance)},
                          {"1047", std::to_string(t.quantity)},
                          {"1028", kYuan}}});
    }
    for (const auto& t : l.transfers) {
        if (!inDateRange(t.date, ctx.request) || (!currency.empty() && currency != t.currency)) continue;
        flows.push_back({when(t.date, t.time, t.serial),
                         {{"1045", t.date},
                          {"1083", t.kind == "0" ? "银行转证券" : "证券转银行"},
                          {"1080", money(t.kind == "0" ? t.amount : -t.amount)},
                          {"1081", money(t.balance)},
                          {"1047", "0"},
                          {"1028", t.currency}}});
    }
    // Transfers were appended after all trades, so the two lists are merged by sorting here,
    // before the page is cut. Equal keys keep the trade first.
    std::stable_sort(flows.begin(), flows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Record> out;
    for (auto& f : flows) out.push_back(std::move(f.second));
    return pagedReply(reply, out, ctx.request);
}

// Ties each request number to its handler. The shared functions get their reply number from here,
// one above the request's, which lets several requests use the same code: 12074 and 11134 both
// list today's orders, under 12075 and 11135.
void addStockFunctions(TradeService& service) {
    service.handle(11102, lookUp);
    service.handle(11104, capital);
    service.handle(11110, maxQuantity);
    // Direction "70" merges or splits shares of a listed fund.
    service.handle(11116, [](Context& ctx) {
        return ctx.request.value("1026") == "70" ? mergeOrSplit(ctx) : placeOrder(ctx, 11116, 11117, false);
    });
    // 12014 names a price type (1213) instead of a price: it trades at the market price.
    service.handle(12014, [](Context& ctx) { return placeOrder(ctx, 12014, 12015, true); });
    // 12020 carries no direction: it buys (exercising a right to buy at the given price).
    service.handle(12020, [](Context& ctx) { return placeOrder(ctx, 12020, 12021, false, "0"); });
    service.handle(12072, [](Context& ctx) { return placeOrder(ctx, 12072, 12073, false); });
    service.handle(12074, [](Context& ctx) { return orderTable(ctx, 12075, Period::Today); });
    service.handle(11114, [](Context& ctx) { return cancelOrder(ctx, 11114, 11115); });
    service.handle(11132, [](Context& ctx) { return orderTable(ctx, 11133, Period::Open); });
    service.handle(11134, [](Context& ctx) { return orderTable(ctx, 11135, Period::Today); });
    service.handle(11136, [](Context& ctx) { return orderTable(ctx, 11137, Period::Earlier); });
    service.handle(11140, [](Context& ctx) { return tradeTable(ctx, 11141, Period::Today); });
    service.handle(11142, [](Context& ctx) { return tradeTable(ctx, 11143, Period::Earlier); });
    service.handle(11146, [](Context& ctx) { return holdingTable(ctx, 11147); });
    service.handle(11148, allotments);
    service.handle(11150, [](Context& ctx) { return flowTable(ctx, 11151); });
}

}  // namespace sim::trade
