#pragma once
// One instrument's static and dynamic quote, filled in place by several replies.
#include <cstdint>
#include <string>

#include "foundation/object.h"

class StockBasicInf : public ns::Object {
public:
    // Prices are integers scaled by 10^decimal.
    std::string code;  // empty stands for none
    std::string name;
    int8_t decimal = 0;
    int8_t type = 0;
    int32_t closeprice = 0;
    int32_t openprice = 0;
    int32_t newprice = 0;
    int32_t highprice = 0;
    int32_t lowprice = 0;
    int32_t amount = 0;
    int16_t chengfenID = 0;
    int16_t sellVolUnit = 0;
    int32_t npSellVol = 0;
    int32_t xianshou = 0;
    int16_t liangbi = 0;
    int16_t huanshou = 0;
    int16_t IncreaseSPD = 0;
    int16_t weibi = 0;
    int8_t noteCount = 0;
    int32_t shiyingRate = 0;
    int32_t shijingRate = 0;
    int32_t riseRate7 = 0;
    int32_t transpRate7 = 0;
    int32_t riseRate30 = 0;
    int32_t transpRate30 = 0;
    int16_t ddx1 = 0;
    int16_t ddy1 = 0;
    int32_t ddz1 = 0;
    int32_t ddx60 = 0;
    int32_t ddy60 = 0;
    int8_t redCount = 0;
    int8_t redEvenCount = 0;
    int32_t upStopPrice = 0;
    int32_t downStopPrice = 0;
    int32_t totalCapital = 0;
    int32_t circulatedCapital = 0;
    int32_t vol = 0;
    int32_t avePrice = 0;
    int8_t bombCount = 0;
    int32_t star = 0;
    int32_t minLinePos = 0;
    int16_t riseCount = 0;
    int16_t planeCount = 0;
    int16_t fallCount = 0;
    int32_t weightingAvePrice = 0;
    int32_t circulatedMarketValue = 0;
    int32_t totalMarketValue = 0;
    int16_t buyZDRate = 0;
    int16_t buyDDRate = 0;
    int16_t buyTDDRate = 0;
    int16_t sellZDRate = 0;
    int16_t sellDDRate = 0;
    int16_t sellTDDRate = 0;
    int16_t buyDDVol = 0;
    int16_t sellDDVol = 0;
    int16_t organBuyDDVol = 0;
    int16_t organSellDDVol = 0;
    int32_t settlement = 0;
    int32_t ysettlement = 0;
    int32_t position = 0;
    int32_t yposition = 0;
    int32_t incPosition = 0;
    int32_t yesDate = 0;
    int32_t sevenDYRate = 0;
    int32_t buyPrice[10] = {};
    int32_t buyVol[10] = {};
    int32_t sellPrice[10] = {};
    int32_t sellVol[10] = {};

    // Screens call it before showing another instrument in the same record.
    void clear();
    // YES when a code is set and the type equals the argument as a signed byte.
    bool CheckStkType(int32_t stkType) const;
};
