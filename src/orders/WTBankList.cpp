/*
 * Builds the bank choices from the engine's latest list and keeps the selector fields in step with
 * what is chosen. WTBanksOfLatestList copies the texts out of the engine's records, so a WTBank
 * stays valid when the engine takes a new list. WTBankChoice passes each change of bank first to
 * its field and then to the page's didChange.
 */
#include "orders/WTBankList.h"

#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTTexts.h"

int WTBank::passwordMask(int maskTag, int defaultMask) const {
    // An unknown mask is looked up first and overrides any default: both bits are set, 1 | 2 = 3,
    // so the customer is asked for both passwords.
    auto unknown = unknownMasks.find(maskTag);
    if (unknown != unknownMasks.end() && unknown->second) return kWTNeedsBankPassword | kWTNeedsFundPassword;
    auto text = masks.find(maskTag);
    return text == masks.end() ? defaultMask : ns::intValue(text->second);
}

std::vector<WTBank> WTBanksOfLatestList() {
    const TradeDataEngine& e = WTEngine();
    const size_t n = e.CXBA11130.size();
    // The records keep 1186, 1187 and 1303 themselves; 1339 and 1340 only stand in the engine's lists, one
    // value per record that carries the tag: a full list runs parallel to the records, a short one cannot
    // be matched to them, an empty one means no record has the tag.
    auto spread = [n](const WTTextList& values, int tag, std::vector<WTBank>& banks, const std::vector<size_t>& rows) {
        // rows[k] is the record that bank k came from. If record 1 of three is left out, rows is
        // {0, 2}, and bank 1 must read values[2], not values[1].
        for (size_t k = 0; k < banks.size(); ++k) {
            if (values.size() == n) banks[k].masks[tag] = values[rows[k]];
            else if (!values.empty()) banks[k].unknownMasks[tag] = true;
        }
    };
    std::vector<WTBank> banks;
    std::vector<size_t> rows;
    for (size_t i = 0; i < n; ++i) {
        const auto& r = e.CXBA11130[i];
        if (!r || !r->str1186) continue;
        WTBank bank;
        bank.id = *r->str1186;
        bank.name = r->str1187.value_or("");
        if (r->str1303) bank.masks[kWTMaskBankToBroker] = *r->str1303;
        banks.push_back(std::move(bank));
        // Pushed together with the bank, so that banks and rows stay parallel for spread.
        rows.push_back(i);
    }
    spread(e.Array1339, kWTMaskBrokerToBank, banks, rows);
    spread(e.Array1340, kWTMaskBalance, banks, rows);
    return banks;
}

WTBankChoice::WTBankChoice() : banks([](const WTBank& b) { return b.id; }) {
    // The callback holds this, which is why the struct cannot be copied: a copy's callback would
    // still write to the first one's fields.
    banks.onChange([this](const WTBank* bank, bool another) {
        if (bankField) bankField->setText(bank ? bank->name : "");
        if (didChange) didChange(bank, another);
    });
}

bool WTBankChoice::setBankOfIndex(int index) {
    auto i = WTWrappedIndex(index, banks.items().size());
    return i && banks.chooseAt(size_t(*i));
}

bool WTBankChoice::stepBank(int step) { return banks.step(step); }

bool WTBankChoice::setCurrencyOfIndex(int index) {
    auto i = WTWrappedIndex(index, currencies.size());
    // No index comes back for an empty list, and the earlier choice and field text stay.
    if (!i) return false;
    selectedCurrency = *i;
    if (currencyField) currencyField->setText(currencies[size_t(*i)]);
    return true;
}

std::string WTBankChoice::currencyCode() const { return WTIntText(selectedCurrency); }
