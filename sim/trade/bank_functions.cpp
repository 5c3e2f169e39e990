/*
 * Answers the requests that move cash between a bank and the broker, and between a customer's fund
 * accounts, and that list those moves. Handlers validate the request completely before they touch
 * a balance, so a refusal leaves the ledger unchanged. A completed move changes both sides by the
 * same amount and appends a record, which the listing requests later filter by date and currency.
 * The main fund account has no cash of its own but works on the yuan capital, so bank transfers,
 * trading and internal moves all see one balance. The account confirmation at the end is the
 * exception that works without a login.
 */
#include "sim/trade/bank_functions.h"

#include "sim/trade/reply_blocks.h"
#include "sim/trade/trade_service.h"

namespace sim::trade {

namespace {

using Context = TradeService::Context;

// Bits of the masks stored in Bank: 0 asks for nothing, 3 would ask for both passwords. The same
// numbers are sent to the client in the bank list, so they are part of the protocol.
constexpr int kNeedsBankPassword = 1;
constexpr int kNeedsFundPassword = 2;

// Returns a pointer into the ledger so that the caller can change the bank's balance in place.
Bank* findBank(Ledger& l, const std::string& id) {
    for (auto& b : l.banks)
        if (b.id == id) return &b;
    return nullptr;
}

// The passwords a bank asks for in one direction; nothing when they are right.
std::optional<std::string> checkPasswords(Context& ctx, int fn, const Bank& bank, int mask) {
    // The bank password is tested first, so when both are required and wrong, the reply names the
    // bank's. The function number only decides which request the error answers.
    const RequestText& q = ctx.request;
    if ((mask & kNeedsBankPassword) && q.value("1189") != bank.password)
        return errorReply(fn, kRefusedPassword, "银行密码错误");
    if ((mask & kNeedsFundPassword) && q.value("1031") != TradeService::customer(ctx).fundPassword)
        return errorReply(fn, kRefusedPassword, "资金密码错误");
    return std::nullopt;
}

// 11130 -> 11131: the banks with the passwords each direction needs.
std::string bankList(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::vector<Record> out;
    for (const auto& b : TradeService::ledger(ctx).banks)
        out.push_back({{"1186", b.id},
                       {"1187", b.name},
                       {"1028", b.currency},
                       {"1303", std::to_string(b.bankToBroker)},
                       {"1339", std::to_string(b.brokerToBank)},
                       {"1340", std::to_string(b.balanceQuery)}});
    return numberedReply(11131, out);
}

// 11122 -> 11123: moves cash between the bank ("1193=0": into the broker) and the capital
// account, and keeps a record of it.
std::string transfer(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    Ledger& l = TradeService::ledger(ctx);
    std::string kind = q.value("1193");
    if (kind != "0" && kind != "1") return errorReply(11122, kRefusedBadValue, "转账类型不正确");
    Bank* bank = findBank(l, q.value("1186"));
    if (!bank) return errorReply(11122, kRefusedBadValue, "银行不存在");
    if (q.value("1028") != bank->currency) return errorReply(11122, kRefusedBadValue, "币种不正确");
    // The mask depends on the direction: with the default settings, money coming in needs the bank
    // password and money going out the fund password.
    if (auto bad = checkPasswords(ctx, 11122, *bank, kind == "0" ? bank->bankToBroker : bank->brokerToBank))
        return *bad;
    auto amount = parseMoney(q.value("1192"));
    if (!amount || *amount == 0) return errorReply(11122, kRefusedBadValue, "转账金额不正确");
    Capital* cash = l.capitalIn(bank->currency);
    // A bank's currency needs a matching capital entry; testing here keeps the pointer valid for
    // both branches below.
    if (!cash) return errorReply(11122, kRefusedBadValue, "币种不正确");
    if (kind == "0") {
        if (bank->balance < *amount) return errorReply(11122, kRefusedFunds, "银行余额不足");
        bank->balance -= *amount;
        cash->balance += *amount;
    } else {
        // Measured against what is available rather than the balance: with 10000000 held and
        // 3000000 frozen for open buy orders, at most 7000000 can leave.
        if (cash->available() < *amount) return errorReply(11122, kRefusedFunds, "可取资金不足");
        cash->balance -= *amount;
        bank->balance += *amount;
    }
    // Built after the move, so the record keeps the new capital balance: 10000000 plus a deposit
    // of 50000 is stored as 10050000. The fields are filled by position and must follow the order
    // in Transfer.
    Transfer t{l.nextNumber(), ctx.quotes.today(), ctx.quotes.timeNow(), bank->id, bank->name, kind, bank->currency,
               *amount, cash->balance};
    l.transfers.push_back(t);
    return resultReply(11123, "1208", "转账成功,流水号" + t.serial);
}

// 11124 -> 11125: the transfer records of one bank (or all) in a date range.
std::string transferRecords(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    std::string bank = q.value("1186"), currency = q.value("1028");
    std::vector<Record> out;
    for (const auto& t : TradeService::ledger(ctx).transfers) {
        // An empty bank or currency in the request switches that filter off; the date range
        // applies as well.
        if ((!bank.empty() && t.bankId != bank) || (!currency.empty() && t.currency != currency) ||
            !inDateRange(t.date, q))
            continue;
        out.push_back({{"1083", t.date},
                       {"1274", t.time},
                       {"1187", t.bankName},
                       {"1193", t.kind},
                       {"1192", money(t.amount)},
                       {"1028", t.currency},
                       {"1195", "成功"},
                       {"1042", t.serial}});
    }
    return pagedReply(11125, out, q);
}

// 11126 -> 11127: the bank balance, behind the passwords the bank asks for.
std::string bankBalance(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    Bank* bank = findBank(TradeService::ledger(ctx), ctx.request.value("1186"));
    if (!bank) return errorReply(11126, kRefusedBadValue, "银行不存在");
    // Uses the bank's own mask for balance queries, which is separate from the masks of the two
    // transfer directions.
    if (auto bad = checkPasswords(ctx, 11126, *bank, bank->balanceQuery)) return *bad;
    return resultReply(11127, "1194", money(bank->balance));
}

// The main fund account holds the capital account's cash; the others hold their own.
int64_t& balanceOf(Ledger& l, FundAccount& a) { return a.main ? l.capitalIn(a.currency)->balance : a.balance; }
// For the main account this leaves out cash frozen for buy orders, while balanceOf() includes it;
// checks belong here and changes there. Both dereference the capital entry directly, so a main
// account must have a currency that the ledger's capital lists.
int64_t availableIn(Ledger& l, const FundAccount& a) {
    return a.main ? l.capitalIn(a.currency)->available() : a.balance;
}

FundAccount* fundAccount(Ledger& l, const std::string& account) {
    for (auto& a : l.fundAccounts)
        if (a.account == account) return &a;
    return nullptr;
}

// Asks only customers who have the setting switched on; for the others a missing or wrong fund
// password is ignored.
std::optional<std::string> checkFundPassword(Context& ctx, int fn) {
    const Customer& c = TradeService::customer(ctx);
    if (c.fundPasswordForTransfers && ctx.request.value("1031") != c.fundPassword)
        return errorReply(fn, kRefusedPassword, "资金密码错误");
    return std::nullopt;
}

// 12092 -> 12093: the fund accounts, without a total.
std::string fundAccounts(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    Ledger& l = TradeService::ledger(ctx);
    std::vector<Record> out;
    for (auto& a : l.fundAccounts)
        out.push_back({{"1017", a.account},
                       {"1028", a.currency},
                       {"1187", a.bankName},
                       {"1078", money(availableIn(l, a))},
                       {"1079", money(availableIn(l, a))},
                       {"1415", a.main ? "1" : "0"}});
    return numberedReply(12093, out);
}

// Checks nothing itself: the caller must have made sure that the amount is available and the
// currencies agree. The serial it returns comes from the ledger's common counter and is not kept
// in the record.
std::string moveBetween(Context& ctx, Ledger& l, FundAccount& from, FundAccount& to, int64_t amount,
                        const std::string& currency) {
    balanceOf(l, from) -= amount;
    balanceOf(l, to) += amount;
    l.internalTransfers.push_back({ctx.quotes.today(), currency, from.account, to.account, amount});
    return l.nextNumber();
}

// 12094 -> 12095: moves cash from one fund account to another.
std::string internalTransfer(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    Ledger& l = TradeService::ledger(ctx);
    FundAccount* from = fundAccount(l, q.value("1405"));
    FundAccount* to = fundAccount(l, q.value("1406"));
    // Moving from an account to itself is refused as well; it would leave the balance as it was
    // but still add a record.
    if (!from || !to || from == to) return errorReply(12094, kRefusedBadValue, "资金账号不正确");
    // The requested currency and those of both accounts must all be the same, as no conversion
    // takes place.
    if (q.value("1028") != from->currency || to->currency != from->currency)
        return errorReply(12094, kRefusedBadValue, "币种不正确");
    if (auto bad = checkFundPassword(ctx, 12094)) return *bad;
    auto amount = parseMoney(q.value("1192"));
    if (!amount || *amount == 0) return errorReply(12094, kRefusedBadValue, "调拨金额不正确");
    if (availableIn(l, *from) < *amount) return errorReply(12094, kRefusedFunds, "可用资金不足");
    return resultReply(12095, "1208", "资金调拨成功,流水号" + moveBetween(ctx, l, *from, *to, *amount, from->currency));
}

// 12100 -> 12101: gathers what every other account of the currency holds into one.
std::string gather(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    Ledger& l = TradeService::ledger(ctx);
    FundAccount* to = fundAccount(l, q.value("1406"));
    if (!to || to->currency != q.value("1028")) return errorReply(12100, kRefusedBadValue, "资金账号不正确");
    if (auto bad = checkFundPassword(ctx, 12100)) return *bad;
    int64_t total = 0;
    // Takes the available part only, so frozen cash stays in a main account that is emptied. For
    // the demo customer, gathering into the main account moves 2000000 cents from the second one.
    // The loop may hold references to the accounts because moveBetween() appends to the transfer
    // records, not to this vector. With nothing to move it still reports success, with a total of
    // zero.
    for (auto& a : l.fundAccounts) {
        int64_t amount = availableIn(l, a);
        if (&a == to || a.currency != to->currency || amount <= 0) continue;
        moveBetween(ctx, l, a, *to, amount, a.currency);
        total += amount;
    }
    return resultReply(12101, "1208", "资金归集成功,归集金额" + money(total));
}

// 12096 / 12098 -> 12097 / 12099: transfers between fund accounts, in a range or today.
std::string internalRecords(Context& ctx, int fn) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    const RequestText& q = ctx.request;
    std::string currency = q.value("1028"), day = ctx.quotes.today();
    std::vector<Record> out;
    for (const auto& t : TradeService::ledger(ctx).internalTransfers) {
        // Currency "9" stands for all of them.
        if (!currency.empty() && currency != "9" && currency != t.currency) continue;
        // One handler serves two requests: 12096 filters by the range in the request, 12098 keeps
        // today's moves. The date field is added just for the ranged one, where it can differ
        // between records.
        if (fn == 12096 ? !inDateRange(t.date, q) : t.date != day) continue;
        Record r;
        if (fn == 12096) r.push_back({"1045", t.date});
        r.insert(r.end(), {{"1028", t.currency},
                           {"1405", t.from},
                           {"1406", t.to},
                           {"1192", money(t.amount)},
                           {"1195", "成功"}});
        out.push_back(r);
    }
    return pagedReply(fn + 1, out, q);
}

// 12120 -> 12121: the new-account login confirms the account with its identification fields,
// without a session head; this enables entrust trading from a phone for it.
std::string loginFollowUp(Context& ctx) {
    const RequestText& q = ctx.request;
    // Takes the place of the usual login check, since a customer whose phone trading is not yet
    // enabled cannot log in. The handshake and an encrypted request are still required, because
    // the trading password travels in it.
    if (!ctx.session || !ctx.encrypted) return errorReply(12120, -100, "请先完成通讯握手");
    // An empty type lets a shareholder account identify the customer too. byLogin() returns a
    // const pointer, and the cast is there so that the flag can be set on the customer in the
    // book.
    auto* c = const_cast<Customer*>(ctx.book.byLogin(q.value("1016"), ""));
    // An unknown account and a wrong password get the same reply, so the answer does not tell
    // which of them was at fault.
    if (!c || q.value("1030") != c->tradePassword) return errorReply(12120, kRefusedPassword, "账号或交易密码错误");
    std::string branch = q.value("1005");
    if (!branch.empty() && branch != c->branch) return errorReply(12120, kRefusedBadValue, "营业部不正确");
    // Changes the customer and not the session, so the client still has to log in again, as the
    // reply says. Repeating the request does no harm, since the flag is simply set once more.
    c->mobileEntrust = true;
    return resultReply(12121, "1208", "账户" + c->capitalAccount + "已确认,请重新登录");
}

}  // namespace

void addBankFunctions(TradeService& service) {
    service.handle(11130, bankList);
    service.handle(11122, transfer);
    service.handle(11124, transferRecords);
    service.handle(11126, bankBalance);
    service.handle(12092, fundAccounts);
    service.handle(12094, internalTransfer);
    service.handle(12100, gather);
    // The lambda captures fn by value because it is called long after the loop variable is gone;
    // the number tells internalRecords() which of the two lists to build and which reply number to
    // use.
    for (int fn : {12096, 12098}) service.handle(fn, [fn](Context& ctx) { return internalRecords(ctx, fn); });
    service.handle(12120, loginFollowUp);
}

}  // namespace sim::trade
