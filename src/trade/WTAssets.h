#pragma once
// Asset totals of an account, as texts. Two names keep the spelling "tatal" that callers use.
#include <string>

#include "foundation/object.h"

class WTAssets : public ns::Object {
public:
    std::string overage;           // balance
    std::string availableAmounts;  // available funds
    std::string freezeAmounts;     // frozen funds
    std::string tatalMarketValue;  // total market value
    std::string tatalAssets;       // total assets
};
