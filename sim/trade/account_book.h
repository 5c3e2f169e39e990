#pragma once
// The trade server's customers, made deterministically from a seed. Customer 0 is the demo
// customer with fixed values whatever the seed, so that `make run` and integration tests can log
// in without reading the book first; the others vary with the seed.
#include <cstdint>
#include <string>
#include <vector>

namespace sim::trade {

// Account type codes (tag 1021): the capital account, and the market of a shareholder account.
inline constexpr const char* kCapitalAccountType = "Z";
inline constexpr const char* kShanghaiAType = "1";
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
};

// A verified phone: the handshake's cell number and its communication password, which keys
// the session.
struct Phone {
    std::string cell;
    std::string password;
    size_t customer = 0;
};

struct AccountBook {
    std::vector<Customer> customers;
    std::vector<Phone> phones;  // phones[i] belongs to customers[i]

    // `customers` at least 1 (the demo customer).
    static AccountBook generate(uint64_t seed, int customers);

    const Phone* phone(const std::string& cell) const;
    // The customer whose capital account (type "Z" or empty) or shareholder account (its own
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

}  // namespace sim::trade
