#pragma once
// The customer's banks from the latest bank list (reply 11131), as the transfer, transfer-records and
// balance pages choose among them. Each bank is taken from its own record, so the name shown and the id
// sent always belong to the same bank, and so does the password rule of each use.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "trade_kit/WTChoice.h"
#include "trade_kit/WTTextField.h"

// Tags of the password-need masks: bank to broker, broker to bank, balance query. Bit 0 (1) asks for the
// bank password, bit 1 (2) for the fund password.
inline constexpr int kWTMaskBankToBroker = 1303, kWTMaskBrokerToBank = 1339, kWTMaskBalance = 1340;
inline constexpr int kWTNeedsBankPassword = 1, kWTNeedsFundPassword = 2;

struct WTBank {
    std::string id;    // tag 1186, sent back with a transfer or query
    std::string name;  // tag 1187
    // The mask texts of the record by tag; a tag missing from the record is missing here.
    std::map<int, std::string> masks;
    // Masks of the list that cannot be told apart by bank (their tag is on some records only, and the
    // record keeps no copy): such a bank needs both passwords for that use.
    std::map<int, bool> unknownMasks;

    // The mask of a use: the record's value, the page's default when the record has none, both
    // passwords when the list cannot tell.
    int passwordMask(int maskTag, int defaultMask) const;
};

// The banks of the latest bank list, in record order; a record without a bank id is left out (nothing
// could be sent for it).
std::vector<WTBank> WTBanksOfLatestList();

// The bank and currency selectors of the transfer, balance and transfer-records pages: the banks of the
// latest bank list and the configured currency names (position n is currency code n), one of each
// chosen and shown in its field; indexes wrap around at either end.
//
// The bank chosen is held by its id (WTChoice): a bank list that comes again (the page shown again, a list asked
// again) keeps it chosen wherever the new list puts it, and one the new list lacks, or an empty list, leaves no
// bank chosen: the field is empty and nothing names a bank until the customer steps to one. Only the first list
// of the page chooses for him, its first bank.
struct WTBankChoice {
    using Banks = WTChoice<WTBank, std::string>;
    WTBankChoice();
    WTBankChoice(const WTBankChoice&) = delete;
    WTBankChoice& operator=(const WTBankChoice&) = delete;

    ns::Ref<WTTextField> bankField, currencyField;
    Banks banks;
    std::vector<std::string> currencies;
    int selectedCurrency = 0;
    // The page's part of a change of bank, after the field shows it: the bank now (null: none), and whether it
    // is another bank than before (a secret typed for the one before is not sent for it; the first list's bank
    // is no other bank: WTChoice::Told).
    Banks::Told didChange;

    // False, changing nothing, when the list is empty.
    bool setBankOfIndex(int index);
    bool setCurrencyOfIndex(int index);
    // The bank one step on (-1 back, 1 forward); from no bank, forward is the first and back the last.
    bool stepBank(int step);
    // A bank list come (as above).
    void takeBanks(std::vector<WTBank> list) { banks.take(std::move(list)); }
    // The chosen bank, or null before a bank list came and while none is chosen.
    const WTBank* bank() const { return banks.chosen(); }
    std::string currencyCode() const;
};
