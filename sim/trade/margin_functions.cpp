/*
 * Serves the margin trading requests, passing orders, cancellations and tables to the shared stock
 * functions with the margin reply numbers. The credit figures are worked out here from the yuan
 * capital: credit lists them by currency, and marginMaximum turns what is left into a number of
 * shares. Both rely on the yuan capital being the first in the ledger.
 */
#include "sim/trade/margin_functions.h"

#include "sim/trade/reply_blocks.h"
#include "sim/trade/stock_functions.h"

namespace sim::trade {

namespace {

using Context = TradeService::Context;

// A credit line of twice the yuan balance; what open buy orders froze is taken from it.
int64_t creditLine(const Ledger& l) { return 2 * l.capital[0].balance; }
// In cents. A balance of 100000.00 gives a line of 200000.00; with 30000.00 frozen, 170000.00 is
// left.
int64_t creditAvailable(const Ledger& l) { return creditLine(l) - l.capital[0].frozen; }

// 12124 -> 12125: the quantity the credit buys at the price (1462) and the credit left (1568).
std::string marginMaximum(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const Ledger& l = TradeService::ledger(ctx);
    const std::optional<Security> s = ctx.quotes.find(ctx.request.value("1036"));
    if (!s) return errorReply(12124, kRefusedUnknownCode, "证券代码不存在");
    auto price = parseMoney(ctx.request.value("1041"));
    // A price that cannot be read or is zero gives way to the quoted one, which also keeps a zero
    // sent by the client out of the division below.
    if (!price || *price == 0) price = s->price;
    // Rounds down to whole lots of 100 shares: 17000000 cents at 1050 cents a share give 17000000
    // / 105000 = 161 lots, so 16100 shares.
    int64_t lots = creditAvailable(l) / (*price * 100);
    return numberedReply(12125, {{{"1462", std::to_string(lots * 100)}, {"1568", money(creditAvailable(l))}}});
}

// Credit exists in yuan alone; other currencies show their balance and available cash with both
// credit fields at 0.
Record creditRecord(const Ledger& l, const Capital& c) {
    bool yuan = c.currency == "0";
    return {{"1028", c.currency},
            {"1065", money(c.balance)},
            {"1078", money(c.available())},
            {"1462", money(yuan ? creditLine(l) : 0)},
            {"1568", money(yuan ? creditAvailable(l) : 0)}};
}

// 12122 / 12132 -> 12123 / 12133: credit figures by currency, lists without total; 12126 ->
// 12127: the same paged, with a total.
std::string credit(Context& ctx, int reply, bool paged) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const Ledger& l = TradeService::ledger(ctx);
    std::string currency = ctx.request.value("1028");
    std::vector<Record> out;
    // An empty 1028 takes in every currency; one the ledger lacks gives a reply without records.
    for (const auto& c : l.capital)
        if (currency.empty() || currency == c.currency) out.push_back(creditRecord(l, c));
    return paged ? pagedReply(reply, out, ctx.request) : numberedReply(reply, out);
}

// 12152 / 12154 / 13082: the securities open to margin trading.
std::string securityList(Context& ctx, int reply) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::vector<Record> out;
    for (const auto& s : ctx.quotes.demo())
        out.push_back({{"1036", s.code}, {"1037", s.name}, {"1003", s.exchange}, {"1181", money(s.price)}});
    return pagedReply(reply, out, ctx.request);
}

}  // namespace

// A handler receives just the context, so the lambdas fix the reply number and the period.
// Requests can share a table: 12138 and 12050 both list today's orders, each under its own reply
// number.
void addMarginFunctions(TradeService& service) {
    service.handle(12134, [](Context& ctx) { return placeOrder(ctx, 12134, 12135, false); });
    service.handle(12026, [](Context& ctx) { return placeOrder(ctx, 12026, 12027, false); });
    service.handle(12150, [](Context& ctx) { return placeOrder(ctx, 12150, 12151, true); });
    service.handle(12136, [](Context& ctx) { return cancelOrder(ctx, 12136, 12137); });
    service.handle(12124, marginMaximum);
    service.handle(12140, [](Context& ctx) { return orderTable(ctx, 12141, Period::Open); });
    service.handle(12138, [](Context& ctx) { return orderTable(ctx, 12139, Period::Today); });
    service.handle(12050, [](Context& ctx) { return orderTable(ctx, 12051, Period::Today); });
    service.handle(12144, [](Context& ctx) { return orderTable(ctx, 12145, Period::Earlier); });
    service.handle(12024, [](Context& ctx) { return orderTable(ctx, 12025, Period::Earlier); });
    service.handle(12142, [](Context& ctx) { return tradeTable(ctx, 12143, Period::Today); });
    service.handle(12146, [](Context& ctx) { return tradeTable(ctx, 12147, Period::Earlier); });
    service.handle(12130, [](Context& ctx) { return holdingTable(ctx, 12131); });
    service.handle(12028, [](Context& ctx) { return holdingTable(ctx, 12029); });
    service.handle(12148, [](Context& ctx) { return flowTable(ctx, 12149); });
    service.handle(12122, [](Context& ctx) { return credit(ctx, 12123, false); });
    service.handle(12132, [](Context& ctx) { return credit(ctx, 12133, false); });
    service.handle(12126, [](Context& ctx) { return credit(ctx, 12127, true); });
    for (int fn : {12152, 12154, 13082})
        service.handle(fn, [fn](Context& ctx) { return securityList(ctx, fn + 1); });
}

}  // namespace sim::trade
