#include "sim/trade/account_book.h"

#include <algorithm>
#include <cstdio>

#include "sim/common/rng.h"

namespace sim::trade {

namespace {

const std::vector<std::string> kSurnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                            "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "罗", "高"};
const std::vector<std::string> kGiven = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                                         "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "华", "建国"};
const std::vector<std::string> kRiskLevels = {"1", "2", "3", "4", "5"};

std::string digits(Rng& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('0' + rng.below(10));
    return s;
}

}  // namespace

AccountBook AccountBook::generate(uint64_t seed, int customers) {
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

    for (int i = 1; i < std::max(customers, 1); ++i) {
        Rng r = rng.fork(uint64_t(i));
        Customer c;
        c.name = r.pick(kSurnames) + r.pick(kGiven);
        // Serial numbers keep the accounts and phones of different customers apart.
        char serial[16];
        std::snprintf(serial, sizeof serial, "%04d", i);
        c.capitalAccount = "88" + digits(r, 3) + serial;
        c.branch = "00" + std::to_string(10 + r.below(80));
        c.tradePassword = digits(r, 6);
        c.fundPassword = digits(r, 6);
        int perExchange = 1 + int(r.below(2));
        for (int k = 0; k < perExchange; ++k) {
            c.shareholders.push_back({"A" + digits(r, 4) + std::to_string(k) + serial, kShanghaiAType});
            c.shareholders.push_back({"0" + digits(r, 4) + std::to_string(k) + serial, kShenzhenAType});
        }
        c.fundPasswordForTransfers = r.chance(50);
        c.riskAssessed = r.chance(60);
        if (c.riskAssessed) {
            c.riskLevel = r.pick(kRiskLevels);
            c.riskScore = std::to_string(10 + r.below(90));
        }
        book.customers.push_back(c);
        book.phones.push_back(Phone{"139" + digits(r, 4) + serial, digits(r, 6), size_t(i)});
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
        if (c.capitalAccount == account && (type.empty() || type == kCapitalAccountType)) return &c;
        for (const auto& s : c.shareholders)
            if (s.account == account && (type.empty() || type == s.type)) return &c;
    }
    return nullptr;
}

}  // namespace sim::trade
