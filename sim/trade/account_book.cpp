/*
 * Builds the simulated broker's customers, phones and ledgers from a seed, and looks up accounts,
 * holdings and funds. The book starts with the fixed demo customer, then adds the seeded ones, and
 * each gets a ledger drawn from a random stream separate from the customer's own and priced by the
 * quotes' past closes. Customers, phones and ledgers are appended together, so one index leads
 * from a phone to its customer and its ledger. The bank and fund tables are constant and shared by
 * all customers. Lookups that return a pointer point into the container itself and give null when
 * nothing matches.
 */
#include "sim/trade/account_book.h"

#include <algorithm>
#include <cstdio>

#include "sim/common/rng.h"
#include "sim/trade/stock_quotes.h"

namespace sim::trade {

namespace {

const std::vector<std::string> kSurnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                            "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "罗", "高"};
const std::vector<std::string> kGiven = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                                         "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "华", "建国"};
const std::vector<std::string> kRiskLevels = {"1", "2", "3", "4", "5"};

// Built as text rather than as a number, so leading zeros survive: an account part or password of
// n digits is always n characters long.
std::string digits(Rng& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('0' + rng.below(10));
    return s;
}

// Capital, holdings, last week's orders and trades, two banks and a second fund account. The history lies on
// the five trading days before the market's today, so that it never mixes with today's orders, at the closes
// of its days; holdings cost a little below or above the price when the book is made, so that they show gains
// and a loss.
Ledger makeLedger(Rng& r, const Customer& c, bool demo, const StockQuotes& quotes) {
    Ledger l;
    // The yuan entry must stay first, because the trade balances further down start from
    // capital[0]. Amounts are cents, so the demo's 10000000 is 100,000 yuan. With demo set,
    // nothing in this function draws from r, and the demo ledger depends on the quotes alone.
    l.capital = {{"0", demo ? 10000000 : int64_t(100000 + r.below(5000000)) * 100, 0},
                 {"1", demo ? 500000 : int64_t(r.below(100000)) * 100, 0},
                 {"2", demo ? 300000 : int64_t(r.below(100000)) * 100, 0}};
    const std::vector<Security> all = quotes.demo();
    static const int64_t kGain[] = {20, -50, 240};  // cents a share, of every other demo stock
    // Steps by two, so k / 2 % 3 walks through the gains in turn: k = 0 costs 20 cents below the
    // price, k = 2 costs 50 above it, k = 4 costs 240 below it. The floor of 1 keeps the cost of a
    // very cheap stock positive.
    for (size_t k = 0; k < all.size(); k += 2) {
        const Security& s = all[k];
        // The whole holding goes to the first account of the right market; without the break a
        // customer with two accounts there would get it twice.
        for (const auto& sh : c.shareholders)
            if (sh.type == s.accountType) {
                int64_t q = demo ? 1000 : int64_t(1 + r.below(20)) * 100;
                l.holdings.push_back({sh.account, s.code, q, 0, std::max<int64_t>(1, s.price - kGain[k / 2 % 3])});
                break;
            }
    }
    for (int day = 1; day <= 5 && !all.empty(); ++day) {  // a sized market may list no demo stock
        const Security& s = all[size_t(day) % all.size()];
        std::string account;
        for (const auto& sh : c.shareholders)
            if (sh.type == s.accountType) account = sh.account;
        Order o;
        o.contract = l.nextNumber();
        // Day 1 lies five trading days back and day 5 one day back, so orders and trades are
        // stored oldest first. The balance pass below relies on that order.
        o.date = quotes.tradingDayBefore(6 - day);
        o.time = "093000";
        o.account = account;
        o.accountType = s.accountType;
        o.exchange = s.exchange;
        o.code = s.code;
        o.direction = day % 2 ? "0" : "1";
        o.price = o.fillPrice = quotes.closeOn(s.code, std::stoi(o.date));
        // Filled equals quantity, so open() is false for these orders and no cash or shares need
        // to be frozen for them.
        o.quantity = o.filled = 100 * day;
        l.orders.push_back(o);
        l.trades.push_back({l.nextNumber(), o.contract, o.date, "093001", o.code, o.direction, o.price, o.quantity});
    }
    // The trades led up to the balance the capital holds now: each left what the later ones had not yet moved.
    int64_t after = l.capital[0].balance;
    // Walks from the newest trade to the oldest, undoing each one. If the balance is 10000000 and
    // the last trade bought 500 shares at 1000 cents, that trade shows 10000000 and the one before
    // it 10500000. Testing k before the decrement ends the unsigned loop at zero and also copes
    // with an empty list.
    for (size_t k = l.trades.size(); k-- > 0;) {
        Trade& t = l.trades[k];
        t.balance = after;
        after -= t.price * t.quantity * (t.direction == "0" ? -1 : 1);
    }
    // There must be at least two banks, since the fund accounts below take their bank names from
    // banks[0] and banks[1].
    for (size_t b = 0; b < 2; ++b) {
        Bank bank;
        bank.id = std::to_string(b + 1);
        bank.name = bankNames()[(b + (demo ? 0 : r.below(3))) % bankNames().size()];
        bank.currency = "0";
        bank.password = demo ? kDemoBankPassword : digits(r, 6);
        bank.balance = demo ? 5000000 : int64_t(r.below(1000000)) * 100;
        // 2 asks for the fund password and 0 for none; the other two directions keep their
        // defaults and ask for the bank password.
        bank.brokerToBank = c.fundPasswordForTransfers ? 2 : 0;
        l.banks.push_back(bank);
    }
    l.funds = {{"110011", demo ? 100000 : int64_t(r.below(100000)), 0, "1"},
               {"160505", demo ? 50000 : int64_t(r.below(100000)), 0, "4"}};
    // Puts "01" after the first four digits, so 880000001 becomes 88000100001. substr(4) throws on
    // an account shorter than four characters.
    l.openedFundAccounts = {{"01", c.capitalAccount.substr(0, 4) + "01" + c.capitalAccount.substr(4), "20250301"}};
    for (int day = 1; day <= 2; ++day) {
        FundOrder o;
        o.contract = l.nextNumber();
        o.date = quotes.tradingDayBefore(6 - day);
        o.code = day == 1 ? "110011" : "160505";
        o.kind = "1";
        o.amount = 1000000;
        o.confirmed = true;
        l.fundOrders.push_back(o);
    }
    // The main account's balance stays 0 here because its cash is the yuan capital; a figure in
    // this field would not be read.
    l.fundAccounts = {{c.capitalAccount, "0", l.banks[0].name, 0, true},
                      {c.capitalAccount + "1", "0", l.banks[1].name, demo ? 2000000 : int64_t(r.below(100000)) * 100,
                       false}};
    return l;
}

}  // namespace

const std::vector<std::string>& bankNames() {
    static const std::vector<std::string> all = {"示范银行", "澄峦银行", "沁屿银行", "霓峰银行"};
    return all;
}

const std::vector<FundCompany>& fundCompanies() {
    static const std::vector<FundCompany> all = {{"01", "稳健基金"}, {"02", "远景基金"}, {"03", "长河基金"}};
    return all;
}

const std::vector<Fund>& funds() {
    static const std::vector<Fund> all = {
        {"110011", "稳健成长混合", "01", 23456, "正常", 3, false, "1"},
        {"110022", "稳健优选股票", "01", 15120, "正常", 4, false, ""},
        {"160505", "远景价值股票", "02", 18210, "正常", 4, false, "0"},
        {"000198", "长河货币A", "03", 10000, "正常", 1, false, ""},
        {"519888", "远景新兴产业", "02", 10000, "认购期", 5, true, "1"},
    };
    return all;
}

const Fund* findFund(const std::string& code) {
    for (const auto& f : funds())
        if (f.code == code) return &f;
    return nullptr;
}

// The pointer goes into the ledger's vector, so adding or removing a fund holding can invalidate
// it.
FundHolding* Ledger::fund(const std::string& code) {
    for (auto& f : funds)
        if (f.code == code) return &f;
    return nullptr;
}

std::optional<Security> listedFund(const std::string& code) {
    const Fund* f = findFund(code);
    if (!f || f->exchange.empty()) return std::nullopt;
    // Ten-thousandths of a yuan become cents, with the rest cut off: 23456 gives 234. The same
    // figure serves as previous close, so a listed fund shows no change on the day.
    const int64_t price = f->netValue / 100;
    return Security{f->code, f->name, f->exchange, f->exchange == "1" ? kShanghaiAType : kShenzhenAType, price, price};
}

Capital* Ledger::capitalIn(const std::string& currency) {
    for (auto& c : capital)
        if (c.currency == currency) return &c;
    return nullptr;
}

Holding* Ledger::holding(const std::string& account, const std::string& code) {
    for (auto& h : holdings)
        if (h.account == account && h.code == code) return &h;
    return nullptr;
}

// Orders, trades and fund orders share this counter, so a number occurs once within a ledger,
// starting at 100001. Ledgers of different customers do repeat each other's numbers.
std::string Ledger::nextNumber() { return std::to_string(100001 + serial++); }

AccountBook AccountBook::generate(uint64_t seed, int customers, const StockQuotes& quotes) {
    AccountBook book;
    Rng rng(seed);

    Customer demo;
    demo.name = "张三";
    demo.capitalAccount = kDemoAccount;
    demo.branch = kDemoBranch;
    demo.tradePassword = kDemoTradePassword;
    demo.fundPassword = kDemoFundPassword;
    demo.shareholders = {{"A100000001", kShanghaiAType}, {"0100000001", kShenzhenAType}};
    demo.fundPasswordForTransfers = true;
    demo.riskAssessed = true;
    demo.riskLevel = "3";
    demo.riskScore = "45";
    book.customers.push_back(demo);
    book.phones.push_back(Phone{kDemoCell, kDemoPhonePassword, 0});
    // Ledgers draw from a stream of their own, so the customers stay what they were for a seed.
    Rng ledgerRng(seed ^ 0x1ED6E5);
    {
        Rng r = ledgerRng.fork(0);
        book.ledgers.push_back(makeLedger(r, demo, true, quotes));
    }

    // Index 0 is already taken by the demo customer, so a count of 1 or less adds nobody.
    for (int i = 1; i < std::max(customers, 1); ++i) {
        Rng r = rng.fork(uint64_t(i));
        Customer c;
        c.name = r.pick(kSurnames) + r.pick(kGiven);
        // Serial numbers keep the accounts and phones of different customers apart.
        char serial[16];
        std::snprintf(serial, sizeof serial, "%04d", i);
        // Two fixed digits, three random ones and the four-digit serial make nine characters, the
        // length of the demo account.
        c.capitalAccount = "88" + digits(r, 3) + serial;
        c.branch = "00" + std::to_string(10 + r.below(80));
        c.tradePassword = digits(r, 6);
        c.fundPassword = digits(r, 6);
        int perExchange = 1 + int(r.below(2));
        for (int k = 0; k < perExchange; ++k) {
            // The k before the serial keeps a customer's two accounts on one exchange apart even
            // if their random digits agree.
            c.shareholders.push_back({"A" + digits(r, 4) + std::to_string(k) + serial, kShanghaiAType});
            c.shareholders.push_back({"0" + digits(r, 4) + std::to_string(k) + serial, kShenzhenAType});
        }
        c.mobileEntrust = i != 1;
        c.fundPasswordForTransfers = r.chance(50);
        c.riskAssessed = r.chance(60);
        if (c.riskAssessed) {
            c.riskLevel = r.pick(kRiskLevels);
            c.riskScore = std::to_string(10 + r.below(90));
        }
        book.customers.push_back(c);
        // The stored index equals the phone's position in the vector, which holds only while
        // customers and phones are appended in the same pass.
        book.phones.push_back(Phone{"139" + digits(r, 4) + serial, digits(r, 6), size_t(i)});
        Rng lr = ledgerRng.fork(uint64_t(i));
        book.ledgers.push_back(makeLedger(lr, c, false, quotes));
    }
    return book;
}

const Phone* AccountBook::phone(const std::string& cell) const {
    for (const auto& p : phones)
        if (p.cell == cell) return &p;
    return nullptr;
}

const Customer* AccountBook::byLogin(const std::string& account, const std::string& type) const {
    for (const auto& c : customers) {
        // A shareholder account given with the capital type finds nothing, and neither does a
        // capital account given with a market type.
        if (c.capitalAccount == account && (type.empty() || type == kCapitalAccountType)) return &c;
        for (const auto& s : c.shareholders)
            if (s.account == account && (type.empty() || type == s.type)) return &c;
    }
    return nullptr;
}

}  // namespace sim::trade
