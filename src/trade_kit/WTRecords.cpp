/*
 * Looks up reply values by tag, giving an empty text or nothing for a missing one, and pairs the
 * login's account lists.
 */
#include "trade_kit/WTRecords.h"

#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"

std::string WTRowValue(const WTRow& row, std::string_view tag) { return row ? row->stringForKey(tag) : std::string(); }

std::optional<std::string> WTRecordValue(const WTRecord& record, std::string_view tag) {
    const WTTextList* head = record.getWTHead();
    const WTTextList* field = record.getWTField();
    std::optional<std::string> value;
    // Stops at the shorter list and has no early exit, so the last match wins: tags 1019, 1021,
    // 1019 with a, b, c give c for 1019.
    for (size_t i = 0; head && field && i < head->size() && i < field->size(); ++i)
        if ((*head)[i] == tag) value = (*field)[i];
    return value;
}

std::vector<WTShareholderAccount> WTShareholderAccounts() {
    const TradeDataEngine& e = WTEngine();
    std::vector<WTShareholderAccount> accounts;
    for (size_t i = 0; i < e.GDYD1019.size(); ++i)
        accounts.push_back({e.GDYD1019[i], i < e.GDYD1021.size() ? e.GDYD1021[i] : std::string()});
    return accounts;
}
