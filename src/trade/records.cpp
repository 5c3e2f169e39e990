/*
 * Grows a record's tag and value lists together, keeping indexes paired.
 */
#include "trade/records.h"

void WTRecord::appendField(const std::string& tag, const std::string& value) {
    if (!WTHead) WTHead.emplace();
    if (!WTField) WTField.emplace();
    WTHead->push_back(tag);
    WTField->push_back(value);
}
