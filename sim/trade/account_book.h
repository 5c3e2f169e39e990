#pragma once
// The trade server's customers, made deterministically from a seed. Customer 0 is the demo
// customer with fixed values whatever the seed, so that `make run` and integration tests can log
// in without reading the book first; the others vary with the seed. Customer 1 has not enabled
// entrust trading from a phone yet.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim::trade {

// Account type codes (tag 1021), as the client names them: the capital account, and the market of a
// shareholder account.
inline constexpr const char* kCapitalAccountType = "0";
inline constexpr const char* kShanghaiAType = "3";
inline constexpr const char* kShenzhenAType = "2";

struct ShareholderAccount {
    std::string account;  // tag 1019
    std::string type;     // tag 1021: kShanghaiAType or kShenzhenAType
};

struct Customer {
    std::string name;
    std::string capitalAccount;  // login account (tag 1016) with type kCapitalAccountType; tag 1017
    std::string branch;          // tag 1005
    std::string tradePassword;   // tag 1030
    std::string fundPassword;    // tag 1031
    std::vector<ShareholderAccount> shareholders;  // one or two per exchange
    bool fundPasswordForTransfers = false;  // tag 1563 "1"
    bool riskAssessed = false;              // tag 1580 "1"
    std::string riskLevel;                  // tag 1322, empty when not assessed
    std::string riskScore;                  // tag 1393, empty when not assessed
    // Entrust trading from a phone is enabled (request 12120 enables it); a login without it is refused
    // with error code 1. Every customer has it but customer 1, whatever the seed.
    bool mobileEntrust = true;
};

// A verified phone: the handshake's cell number and its communication password, which keys
// the session.
struct Phone {
    std::string cell;
    std::string password;
    size_t customer = 0;
};

// What a customer owns and did, changed by the trade functions. Amounts are in cents, prices in
// cents per share, so that sums stay exact.
struct Capital {
    std::string currency;  // tag 1028: "0" yuan, "1" US dollar, "2" Hong Kong dollar
    int64_t balance = 0;   // what the account holds, frozen part included
    int64_t frozen = 0;    // held for open buy orders
    int64_t available() const { return balance - frozen; }
};

struct Holding {
    std::string account;  // shareholder account
    std::string code;
    int64_t quantity = 0;
    int64_t frozen = 0;  // held for open sell orders
    int64_t cost = 0;    // cents per share
};

// Where a stock's price path stood at a moment (StockQuotes::mark): its trading day and the number of that
// day's price points published by then.
struct PathMark {
    int day = 0;
    int points = 0;
};

struct Order {
    std::string contract;  // tag 1042
    std::string date;      // yyyyMMdd, on the market's clock
    std::string time;      // HHmmss, on the market's clock
    std::string account, accountType, exchange, code;
    std::string direction;  // "0" buy, "1" sell
    int64_t price = 0;      // the limit
    int64_t quantity = 0;
    int64_t filled = 0;
    int64_t fillPrice = 0;  // cents a share it filled at
    bool cancelled = false;
    PathMark placed;  // the price path when it was placed: a resting order fills at a later point reaching its limit
    bool open() const { return !cancelled && filled < quantity; }
};

struct Trade {
    std::string number;  // tag 1294
    std::string contract, date, time, code, direction;
    int64_t price = 0, quantity = 0;
    int64_t balance = 0;  // the yuan capital's balance right after it
};

struct Bank {
    std::string id;  // tag 1186
    std::string name;
    std::string currency;
    std::string password;
    int64_t balance = 0;
    // Which passwords each direction asks for: bit 1 the bank's, bit 2 the fund password.
    int bankToBroker = 1, brokerToBank = 2, balanceQuery = 1;
};

struct Transfer {
    std::string serial, date, time, bankId, bankName;
    std::string kind;  // tag 1193: "0" bank to broker, "1" broker to bank
    std::string currency;
    int64_t amount = 0;
    int64_t balance = 0;  // the capital's balance in the currency right after it
};

// A further fund account at another bank, between which cash moves inside the broker.
struct FundAccount {
    std::string account;  // tag 1017
    std::string currency, bankName;
    int64_t balance = 0;  // not used by the main account, whose cash is the capital's
    bool main = false;
};

struct InternalTransfer {
    std::string date, currency, from, to;
    int64_t amount = 0;
};

// Open-end funds: net values in ten-thousandths, shares in hundredths.
struct FundHolding {
    std::string code;
    int64_t shares = 0;
    int64_t frozen = 0;  // held for redemptions and conversions not yet confirmed
    std::string dividendMode = "1";  // tag 1096: "1" cash, "4" reinvested
};

struct FundOrder {
    std::string contract, date, code;
    std::string kind;  // tag 1027: "0" subscription, "1" purchase, "2" redemption, "3" conversion
    std::string into;  // conversion: the fund converted into
    int64_t amount = 0;  // cents, subscription and purchase
    int64_t shares = 0;  // redemption and conversion
    bool confirmed = false, cancelled = false;
    bool open() const { return !confirmed && !cancelled; }
};

struct OpenedFundAccount {
    std::string company;  // tag 1115
    std::string account;  // tag 1020
    std::string date;
};

struct Ledger {
    std::vector<Capital> capital;
    std::vector<Holding> holdings;
    std::vector<Order> orders;  // today's and earlier ones
    std::vector<Trade> trades;
    std::vector<Bank> banks;
    std::vector<Transfer> transfers;
    std::vector<FundAccount> fundAccounts;
    std::vector<InternalTransfer> internalTransfers;
    std::vector<FundHolding> funds;
    std::vector<FundOrder> fundOrders;  // confirmed ones are the fund trades
    std::vector<OpenedFundAccount> openedFundAccounts;
    int serial = 0;  // numbers contracts, trades and transfers

    Capital* capitalIn(const std::string& currency);
    Holding* holding(const std::string& account, const std::string& code);
    std::string nextNumber();
    FundHolding* fund(const std::string& code);
};

// A security as the server trades it at one moment (stock_quotes.h).
struct Security {
    std::string code, name;
    std::string exchange;     // tag 1003: "1" Shanghai, "0" Shenzhen
    std::string accountType;  // tag 1021: the shareholder account type it trades under
    int64_t price = 0, previousClose = 0;
};
class StockQuotes;

struct FundCompany {
    std::string code, name;
};
struct Fund {
    std::string code, name, company;  // company: FundCompany::code
    int64_t netValue = 0;             // ten-thousandths
    std::string status;               // tag 1123
    int risk = 1;                     // 1 lowest .. 5, compared with the customer's level
    bool subscribing = false;         // still in its subscription period
    std::string exchange;             // tag 1003 where the fund is also traded on an exchange, else empty
};
const std::vector<FundCompany>& fundCompanies();
const std::vector<Fund>& funds();
// The banks that customers transfer with: the demo's own bank first, then made-up ones.
const std::vector<std::string>& bankNames();
const Fund* findFund(const std::string& code);
// An exchange-listed fund as the exchange quotes it: at its net value in cents, under the shareholder
// account type of its exchange; nothing for a fund that is not listed.
std::optional<Security> listedFund(const std::string& code);

struct AccountBook {
    std::vector<Customer> customers;
    std::vector<Phone> phones;  // phones[i] belongs to customers[i]
    std::vector<Ledger> ledgers;  // ledgers[i] belongs to customers[i]
    // Self-selected instruments by "phone/account": market type ("0" Shenzhen, "1" Shanghai), code.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> selfLists;

    // `customers` at least 1 (the demo customer). Holdings and past trades are priced at the quotes' closes
    // of their days.
    static AccountBook generate(uint64_t seed, int customers, const StockQuotes& quotes);

    const Phone* phone(const std::string& cell) const;
    // The customer whose capital account (type kCapitalAccountType or empty) or shareholder account (its own
    // type or empty) is `account`; nothing when none is.
    const Customer* byLogin(const std::string& account, const std::string& type) const;
};

// The demo customer's fixed values.
inline constexpr const char* kDemoCell = "13800000000";
inline constexpr const char* kDemoPhonePassword = "123456";
inline constexpr const char* kDemoAccount = "880000001";
inline constexpr const char* kDemoTradePassword = "111111";
inline constexpr const char* kDemoFundPassword = "222222";
inline constexpr const char* kDemoBranch = "0001";
inline constexpr const char* kDemoBankPassword = "333333";  // both of the demo customer's banks

}  // namespace sim::trade
