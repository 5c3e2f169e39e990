#pragma once
// Values of the engine's reply records and rows by tag, and the session's shareholder accounts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trade/records.h"
#include "trade_kit/WTListSupport.h"

// The row's value of the tag ("" when the row or the tag is missing).
std::string WTRowValue(const WTRow& row, std::string_view tag);
// The value of a tag in a record of a reply with a column layout (its WTHead and WTField lists); nothing
// when the record does not carry it. A tag given twice reads as its last value, as in a row.
std::optional<std::string> WTRecordValue(const WTRecord& record, std::string_view tag);

// One shareholder account of the session with the market type it trades under.
struct WTShareholderAccount {
    std::string account;  // tag 1019
    std::string market;   // tag 1021
};
// The session's shareholder accounts: the account and market lists of the login paired by position;
// an account without a market type (the market list is shorter) is kept with an empty market.
std::vector<WTShareholderAccount> WTShareholderAccounts();
