/*
 * Answers the fund requests of a logged-in customer: a handler checks the login, reads tagged
 * fields, works on the customer's ledger and builds a reply numbered one above the request. Orders
 * from fundOrder, conversion and listedFundOrder meet in placeFundOrder, which freezes cash or
 * shares and adds an entry to the ledger's fundOrders. fundCancel takes that freeze back, and the
 * order and trade tables read the same entries. Cash is kept in cents, shares in hundredths and
 * net values in ten-thousandths, which is why the formulas use 10000.
 */
#include "sim/trade/fund_functions.h"

#include <cstdio>

#include "sim/trade/reply_blocks.h"
#include "sim/trade/trade_service.h"

namespace sim::trade {

namespace {

using Context = TradeService::Context;

const char* kYuan = "0";

// Turns ten-thousandths into text with four decimals: 12345 gives "1.2345". The zero padding
// matters for values such as 10050, which must read "1.0050".
std::string netValue(int64_t v) {
    char out[24];
    std::snprintf(out, sizeof out, "%lld.%04lld", (long long)(v / 10000), (long long)(v % 10000));
    return out;
}

std::string companyName(const std::string& code) {
    for (const auto& c : fundCompanies())
        if (c.code == code) return c.name;
    return "";
}

// The digit is the index into the names, so their order must match the kinds placeFundOrder
// stores, "3" being a conversion. Any other kind comes back unchanged.
std::string kindName(const std::string& kind) {
    static const char* names[] = {"认购", "申购", "赎回", "转换"};
    return kind.size() == 1 && kind[0] >= '0' && kind[0] <= '3' ? names[kind[0] - '0'] : kind;
}

std::string unknownFund(int fn, const std::string& code) {
    return errorReply(fn, kRefusedUnknownCode, "基金代码" + code + "不存在");
}

// The customer's risk level, 0 when never assessed.
int riskLevel(Context& ctx) {
    const std::string& level = TradeService::customer(ctx).riskLevel;
    return level.size() == 1 && level[0] >= '0' && level[0] <= '9' ? level[0] - '0' : 0;
}

// A warning instead of an order when the customer asked for the check and the fund's risk is
// above the customer's level.
std::optional<std::string> riskWarning(Context& ctx, const Fund& f, const std::string& check) {
    // An equal level passes: a fund of risk 3 warns at level 2 but not at level 3. Without "1" in
    // the check nothing is compared, so the same order sent again without it goes through.
    if (check != "1" || f.risk <= riskLevel(ctx)) return std::nullopt;
    return "风险提示:" + f.name + "的风险等级(" + std::to_string(f.risk) + ")高于您的风险承受能力" + ctx.riskQuestion;
}

// A placed order's contract number, or the error reply that refused it.
struct Placed {
    std::string contract, refusal;
};

// Places a fund order. Subscription and purchase freeze cash, redemption and conversion freeze
// shares; orders stay open (cancellable) until the fund company confirms them.
Placed placeFundOrder(Context& ctx, int fn, const Fund& f, const std::string& kind, const std::string& value,
                           const Fund* into) {
    Ledger& l = TradeService::ledger(ctx);
    FundOrder o;
    o.date = ctx.quotes.today();
    o.code = f.code;
    o.kind = kind;
    if (kind == "0" || kind == "1") {
        // Kind and fund state must agree: a subscription needs a fund in its subscription period,
        // a purchase one outside it. A purchase of a subscribing fund gives false != true and is
        // refused.
        if ((kind == "0") != f.subscribing)
            return {"", errorReply(fn, kRefusedState, f.name + (f.subscribing ? "处于认购期" : "不在认购期"))};
        auto amount = parseMoney(value);
        // parseMoney takes no sign, so zero is the one amount left to refuse. fundCancel relies on
        // this, as it reads an amount of 0 as an order that froze shares.
        if (!amount || *amount == 0) return {"", errorReply(fn, kRefusedBadValue, "委托金额不正确")};
        Capital& cash = *l.capitalIn(kYuan);
        if (cash.available() < *amount) return {"", errorReply(fn, kRefusedFunds, "可用资金不足")};
        cash.frozen += *amount;
        o.amount = *amount;
    } else {
        auto shares = parseMoney(value);
        if (!shares || *shares == 0) return {"", errorReply(fn, kRefusedBadValue, "委托份额不正确")};
        FundHolding* h = l.fund(f.code);
        // Shares frozen by open orders do not count: with 500.00 held and 200.00 frozen, 300.00
        // passes and 300.01 is refused.
        if (!h || h->shares - h->frozen < *shares) return {"", errorReply(fn, kRefusedShares, "可用份额不足")};
        h->frozen += *shares;
        o.shares = *shares;
        if (into) o.into = into->code;
    }
    // The number is drawn after the last check, so a refused order uses none and leaves the ledger
    // as it was.
    o.contract = l.nextNumber();
    l.fundOrders.push_back(o);
    return {o.contract, ""};
}

// 11900 -> 11901: subscription ("1088=0"), purchase ("1") or redemption ("2").
std::string fundOrder(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    std::string kind = q.value("1088");
    if (kind != "0" && kind != "1" && kind != "2") return errorReply(11900, kRefusedBadValue, "业务类别不正确");
    const Fund* f = findFund(q.value("1090"));
    if (!f) return unknownFund(11900, q.value("1090"));
    // Redemptions skip the risk check. A warning goes out as a normal 11901 with 1208 instead of
    // the contract number in 1042, and no order exists at that point.
    if (kind != "2")
        if (auto warning = riskWarning(ctx, *f, q.value("1396"))) return resultReply(11901, "1208", *warning);
    // A redemption is stated in shares (1092), the other two kinds in cash (1093); placeFundOrder
    // reads the value by the same kind.
    Placed p = placeFundOrder(ctx, 11900, *f, kind, kind == "2" ? q.value("1092") : q.value("1093"), nullptr);
    return p.refusal.empty() ? resultReply(11901, "1042", p.contract) : p.refusal;
}

// 11904 -> 11905: converts shares of one fund into another of the same company.
std::string conversion(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    const Fund* from = findFund(q.value("1090"));
    if (!from) return unknownFund(11904, q.value("1090"));
    const Fund* into = findFund(q.value("1095"));
    if (!into) return unknownFund(11904, q.value("1095"));
    if (into == from || into->company != from->company || into->subscribing)
        return errorReply(11904, kRefusedState, "不能转换为" + into->name);
    // The risk of the target fund counts here. In the reply 1396 tells how to read 1208: "1" for a
    // warning with nothing placed, "0" for the contract number.
    if (auto warning = riskWarning(ctx, *into, q.value("1396")))
        return numberedReply(11905, {{{"1396", "1"}, {"1208", *warning}}});
    Placed p = placeFundOrder(ctx, 11904, *from, "3", q.value("1092"), into);
    return p.refusal.empty() ? numberedReply(11905, {{{"1396", "0"}, {"1208", p.contract}}}) : p.refusal;
}

// 11902 -> 11903: cancels an open fund order of today and releases what it froze.
std::string fundCancel(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    Ledger& l = TradeService::ledger(ctx);
    std::string contract = ctx.request.value("1042");
    for (auto& o : l.fundOrders) {
        if (o.contract != contract) continue;
        // fundOrders uses the same condition for its cancellable list; keep the two in step, or
        // the list would offer orders that are refused here.
        if (!o.open() || o.date != ctx.quotes.today()) return errorReply(11902, kRefusedState, "该委托不能撤单");
        o.cancelled = true;
        // placeFundOrder sets either the amount or the shares, so an amount other than 0 means
        // that cash was frozen. The order stays in the ledger, marked as cancelled.
        if (o.amount) l.capitalIn(kYuan)->frozen -= o.amount;
        else if (FundHolding* h = l.fund(o.code)) h->frozen -= o.shares;
        return resultReply(11903, "1208", "撤单成功");
    }
    return errorReply(11902, kRefusedState, "委托编号" + contract + "不存在");
}

// Any mode but "4" reads as cash dividends, an empty one included.
std::string dividendName(const std::string& mode) { return mode == "4" ? "红利再投" : "现金分红"; }

// 11914 -> 11915: chooses cash dividends ("1096=1") or reinvestment ("4") for a held fund.
std::string dividendMode(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::string mode = ctx.request.value("1096");
    if (mode != "1" && mode != "4") return errorReply(11914, kRefusedBadValue, "分红方式不正确");
    FundHolding* h = TradeService::ledger(ctx).fund(ctx.request.value("1090"));
    if (!h) return errorReply(11914, kRefusedShares, "未持有该基金");
    h->dividendMode = mode;
    return resultReply(11915, "1208", "分红方式已设为" + dividendName(mode));
}

// 11906 -> 11907: fund holdings, of one fund when the request names it.
std::string fundHoldings(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::string code = ctx.request.value("1090");
    std::vector<Record> out;
    for (const auto& h : TradeService::ledger(ctx).funds) {
        const Fund* f = findFund(h.code);
        if (!f || h.shares == 0 || (!code.empty() && code != h.code)) continue;
        // 1098 is what can still be redeemed or converted. 1065 is the value in cents: 1000.00
        // shares are 100000, and at a net value of 12345 that gives 100000 * 12345 / 10000 =
        // 123450, sent as "1234.50".
        out.push_back({{"1090", h.code},
                       {"1091", f->name},
                       {"1092", money(h.shares)},
                       {"1098", money(h.shares - h.frozen)},
                       {"1065", money(h.shares * f->netValue / 10000)},
                       {"1123", f->status},
                       {"1271", dividendName(h.dividendMode)},
                       {"1028", kYuan}});
    }
    return pagedReply(11907, out, ctx.request);
}

// An order holds an amount or shares, so the other one shows as "0.00". If the fund is not found
// the row stays, with a blank name, whereas fundTrades drops it.
Record fundOrderRecord(const FundOrder& o) {
    const Fund* f = findFund(o.code);
    return {{"1042", o.contract},
            {"1090", o.code},
            {"1091", f ? f->name : ""},
            {"1027", kindName(o.kind)},
            {"1026", o.kind},
            {"1111", money(o.shares)},
            {"1092", money(o.shares)},
            {"1093", money(o.amount)},
            {"1043", o.cancelled ? "已撤" : o.confirmed ? "已确认" : "已报"},
            {"1038", o.date}};
}

// 11908 -> 11909: fund orders in a range; "1214=1" asks for the cancellable ones only.
std::string fundOrders(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    bool cancellable = ctx.request.value("1214") == "1";
    std::string day = ctx.quotes.today();
    std::vector<Record> out;
    // The cancellable list ignores the date range of the request and covers today alone; otherwise
    // the range decides, and cancelled orders are listed too.
    for (const auto& o : TradeService::ledger(ctx).fundOrders)
        if (cancellable ? o.open() && o.date == day : inDateRange(o.date, ctx.request)) out.push_back(fundOrderRecord(o));
    return pagedReply(11909, out, ctx.request);
}

// 11912 -> 11913: confirmed fund orders.
std::string fundTrades(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::vector<Record> out;
    for (const auto& o : TradeService::ledger(ctx).fundOrders) {
        const Fund* f = findFund(o.code);
        if (!o.confirmed || !f || !inDateRange(o.date, ctx.request)) continue;
        // Cash orders get their shares from the net value at the time of the request: 1000.00 yuan
        // is 100000 cents, and at 12500 that makes 100000 * 10000 / 12500 = 80000, or 800.00
        // shares. For share orders 1287 is worked out the other way round. Both divisions drop the
        // remainder.
        int64_t shares = o.amount ? o.amount * 10000 / f->netValue : o.shares;
        out.push_back({{"1045", o.date},
                       {"1090", o.code},
                       {"1091", f->name},
                       {"1027", kindName(o.kind)},
                       {"1112", money(shares)},
                       {"1287", money(o.amount ? o.amount : o.shares * f->netValue / 10000)}});
    }
    return pagedReply(11913, out, ctx.request);
}

// 11916 -> 11917: fund information, of one fund or a page of all; "1395" narrows the list to the
// funds open for subscription ("1") or purchase ("2").
std::string fundInformation(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    std::string code = q.value("1090"), only = q.value("1395");
    // An unknown code is an error, while a known one that 1395 filters out gives a reply without
    // records.
    if (!code.empty() && !findFund(code)) return unknownFund(11916, code);
    std::vector<Record> out;
    for (const auto& f : funds()) {
        if (!code.empty() && f.code != code) continue;
        if ((only == "1" && !f.subscribing) || (only == "2" && f.subscribing)) continue;
        out.push_back({{"1089", companyName(f.company)},
                       {"1090", f.code},
                       {"1091", f.name},
                       {"1094", netValue(f.netValue)},
                       {"1123", f.status},
                       {"1115", std::to_string(f.risk)}});
    }
    return pagedReply(11917, out, q);
}

// 11924 -> 11925: the fund companies, as a value list with its total first.
std::string companies(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::vector<Record> out;
    for (const auto& c : fundCompanies()) out.push_back({{"1089", c.name}, {"1115", c.code}});
    return pagedReply(11925, out, ctx.request);
}

// 11926 -> 11927: the fund accounts opened at fund companies.
std::string openedAccounts(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::vector<Record> out;
    for (const auto& a : TradeService::ledger(ctx).openedFundAccounts)
        out.push_back({{"1089", companyName(a.company)}, {"1020", a.account}, {"1114", a.date}, {"1288", "正常"}});
    return pagedReply(11927, out, ctx.request);
}

// 11918 -> 11919: opens a fund account at a company (one per company).
std::string openAccount(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::string company = ctx.request.value("1115");
    if (companyName(company).empty()) return errorReply(11918, kRefusedUnknownCode, "基金公司不存在");
    Ledger& l = TradeService::ledger(ctx);
    for (const auto& a : l.openedFundAccounts)
        if (a.company == company) return errorReply(11918, kRefusedState, "已在该基金公司开户");
    const std::string& capital = TradeService::customer(ctx).capitalAccount;
    // The company code goes in after the first four characters of the capital account: "12345678"
    // and "90" give "1234905678". The capital account needs at least four characters, as substr(4)
    // throws on a shorter one.
    l.openedFundAccounts.push_back({company, capital.substr(0, 4) + company + capital.substr(4), ctx.quotes.today()});
    return resultReply(11919, "1042", l.nextNumber());
}

// 12052 -> 12053: the customer data the opening form starts from: name (1018), identity document (1183)
// and its kind (1184), and the contact details the form shows.
std::string customerData(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const Customer& c = TradeService::customer(ctx);
    std::string cell;
    // The match compares addresses, so customer(ctx) has to refer into ctx.book.customers; a copy
    // would never match. With several phones the last one wins, and with none the cell stays
    // empty.
    for (const auto& p : ctx.book.phones)
        if (&ctx.book.customers[p.customer] == &c) cell = p.cell;
    return numberedReply(12053, {{{"1018", c.name},
                                  {"1025", "zs@example.com"},
                                  {"1182", "北京市东城区示范路1号"},
                                  {"1183", "110101199001011234"},
                                  {"1184", "0"},
                                  {"1185", "100010"},
                                  {"1290", "010-12345678"},
                                  {"2002", cell}}});
}

// Why an order on a listed fund cannot go under the request's shareholder account and exchange: the
// account must be the customer's, of the fund's exchange, and 1003 must name that exchange.
std::optional<std::string> listedAccountRefusal(Context& ctx, int fn, const Fund& f) {
    const RequestText& q = ctx.request;
    // Exchange "1" asks for a Shanghai account and any other value for a Shenzhen one, so both
    // callers turn away funds without an exchange first.
    const std::string type = f.exchange == "1" ? kShanghaiAType : kShenzhenAType;
    bool own = false;
    for (const auto& s : TradeService::customer(ctx).shareholders) own |= s.account == q.value("1019") && s.type == type;
    // 1021 may be left out, but when sent it must name the same account type.
    if (!own || (q.find("1021") && q.value("1021") != type)) return errorReply(fn, kRefusedBadValue, "股东账号不正确");
    if (q.value("1003") != f.exchange) return errorReply(fn, kRefusedBadValue, "交易所代码不正确");
    return std::nullopt;
}

// 12018 -> 12019: exchange-listed fund orders under a shareholder account: "1026=2"
// subscription, "0" purchase, "1" redemption.
std::string listedFundOrder(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    // This request numbers the kinds differently: its "2" is order kind "0", its "0" is "1" and
    // its "1" is "2".
    static const std::map<std::string, std::string> kinds = {{"2", "0"}, {"0", "1"}, {"1", "2"}};
    auto kind = kinds.find(q.value("1026"));
    if (kind == kinds.end()) return errorReply(12018, kRefusedBadValue, "业务类别不正确");
    const Fund* f = findFund(q.value("1036"));
    if (!f) return unknownFund(12018, q.value("1036"));
    if (f->exchange.empty()) return errorReply(12018, kRefusedState, f->name + "不在交易所交易");
    if (auto refused = listedAccountRefusal(ctx, 12018, *f)) return *refused;
    // 1040 is read as cash for subscription and purchase and as shares for redemption. The order
    // joins the same list as the others, so fundOrders shows it and fundCancel can find it.
    Placed p = placeFundOrder(ctx, 12018, *f, kind->second, q.value("1040"), nullptr);
    return p.refusal.empty() ? resultReply(12019, "1042", p.contract) : p.refusal;
}

}  // namespace

// After the checks this just draws a number: no shares are frozen or moved and no FundOrder is
// added, so fundOrders does not show it and fundCancel does not find it.
std::string mergeOrSplit(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    const Fund* f = findFund(q.value("1036"));
    if (!f || f->exchange.empty()) return unknownFund(11116, q.value("1036"));
    if (auto refused = listedAccountRefusal(ctx, 11116, *f)) return *refused;
    auto shares = parseMoney(q.value("1040"));
    if (!shares || *shares == 0) return errorReply(11116, kRefusedBadValue, "委托份额不正确");
    Ledger& l = TradeService::ledger(ctx);
    const FundHolding* h = l.fund(f->code);
    if (!h || h->shares - h->frozen < *shares) return errorReply(11116, kRefusedShares, "可用份额不足");
    return resultReply(11117, "1042", l.nextNumber());
}

// 11116 is not registered here; mergeOrSplit is offered through the header instead.
void addFundFunctions(TradeService& service) {
    service.handle(11900, fundOrder);
    service.handle(11902, fundCancel);
    service.handle(11904, conversion);
    service.handle(11906, fundHoldings);
    service.handle(11908, fundOrders);
    service.handle(11912, fundTrades);
    service.handle(11914, dividendMode);
    service.handle(11916, fundInformation);
    service.handle(11918, openAccount);
    service.handle(11924, companies);
    service.handle(11926, openedAccounts);
    service.handle(12018, listedFundOrder);
    service.handle(12052, customerData);
}

}  // namespace sim::trade
