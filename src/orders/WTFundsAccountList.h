#pragma once
// The multi-bank fund accounts of the latest account list (reply 12092 -> 12093), as the collection and
// internal-transfer pages read them: each account from its own record, so the number sent, the bank
// shown, the currency and the amounts always belong to one account.
#include <optional>
#include <string>
#include <vector>

#include "trade_kit/WTChoice.h"

struct WTFundsAccount {
    std::string account;       // tag 1017, sent back as the account of a collection or transfer
    std::string currency;      // tag 1028
    std::string transferable;  // tag 1078: what an internal transfer can move out
    std::string collectable;   // tag 1079: what a collection can take
    std::string bankName;      // tag 1187
    std::string flag;          // tag 1415: "1" marks the default account

    // As the user sees it: "<bank>(<account>)".
    std::string shownText() const { return bankName + "(" + account + ")"; }
};

// An account of the list is named by its account and its currency.
using WTFundsAccountKey = std::pair<std::string, std::string>;
using WTFundsAccountChoice = WTChoice<WTFundsAccount, WTFundsAccountKey>;

// The accounts in reply order.
std::vector<WTFundsAccount> WTFundsAccountsOfLatestList();

// The default (collection) account: the first flagged "1", else the first in currency "0"; nothing when
// neither exists.
std::optional<size_t> WTDefaultFundsAccount(const std::vector<WTFundsAccount>& accounts);
// A choice among the accounts, by account and currency; its first list chooses the default account, else its
// first account. The selectors of the internal transfer are his to choose; the collection account the lists
// alone choose (WTChosenBy).
WTFundsAccountChoice WTFundsAccountChoiceOf(WTChosenBy chosenBy = WTChosenBy::Customer);

// Whether the multi-bank forms ask for the fund password (the login's 1563 reads as 1).
bool WTFundsNeedPassword();
