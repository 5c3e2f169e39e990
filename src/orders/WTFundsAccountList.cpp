/*
 * Copies the engine's latest 12093 records into plain accounts and picks the default among them,
 * for the pages' account choices to work on.
 */
#include "orders/WTFundsAccountList.h"

#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"

std::vector<WTFundsAccount> WTFundsAccountsOfLatestList() {
    std::vector<WTFundsAccount> accounts;
    for (const auto& r : WTEngine().ZJDB12093) {
        // A null record is skipped, so an account's index here can be lower than its record's.
        if (!r) continue;
        auto text = [](const std::optional<std::string>& v) { return v.value_or(""); };
        accounts.push_back({text(r->Str1017), text(r->Str1028), text(r->Str1078), text(r->Str1079), text(r->Str1187),
                            text(r->Str1415)});
    }
    return accounts;
}

std::optional<size_t> WTDefaultFundsAccount(const std::vector<WTFundsAccount>& accounts) {
    std::optional<size_t> yuan;
    for (size_t i = 0; i < accounts.size(); ++i) {
        if (accounts[i].flag == "1") return i;
        // Kept only as a fallback while the search for a flag goes on: currencies "0", "0", "2"
        // with only the third flagged "1" give index 2, and index 0 without that flag.
        if (!yuan && accounts[i].currency == "0") yuan = i;
    }
    return yuan;
}

WTFundsAccountChoice WTFundsAccountChoiceOf(WTChosenBy chosenBy) {
    return WTFundsAccountChoice([](const WTFundsAccount& a) { return WTFundsAccountKey(a.account, a.currency); },
                                [](const std::vector<WTFundsAccount>& l) { return WTDefaultFundsAccount(l).value_or(0); },
                                chosenBy);
}

bool WTFundsNeedPassword() { return ns::intValue(WTEngine().RETURN11101_1563) == 1; }
