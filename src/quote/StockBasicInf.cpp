/*
 * Resets a quote record in place, so that holders of the object see the change, and tests its
 * type. Since several replies fill the same record, a field left out of clear would carry the
 * previous instrument's value into the next one.
 */
#include "quote/StockBasicInf.h"

#include <cstring>

void StockBasicInf::clear() {
    // Every scalar and the order book go back to 0; code and name to none.
    std::string().swap(code);
    std::string().swap(name);
    decimal = type = 0;
    closeprice = openprice = newprice = highprice = lowprice = amount = 0;
    chengfenID = sellVolUnit = 0;
    npSellVol = xianshou = 0;
    liangbi = huanshou = IncreaseSPD = weibi = 0;
    noteCount = 0;
    shiyingRate = shijingRate = riseRate7 = transpRate7 = riseRate30 = transpRate30 = 0;
    ddx1 = ddy1 = 0;
    ddz1 = ddx60 = ddy60 = 0;
    redCount = redEvenCount = 0;
    upStopPrice = downStopPrice = totalCapital = circulatedCapital = vol = avePrice = 0;
    bombCount = 0;
    star = minLinePos = 0;
    riseCount = planeCount = fallCount = 0;
    weightingAvePrice = circulatedMarketValue = totalMarketValue = 0;
    buyZDRate = buyDDRate = buyTDDRate = sellZDRate = sellDDRate = sellTDDRate = 0;
    buyDDVol = sellDDVol = organBuyDDVol = organSellDDVol = 0;
    settlement = ysettlement = position = yposition = incPosition = yesDate = sevenDYRate = 0;
    // These are true array members, so sizeof covers all ten levels.
    std::memset(buyPrice, 0, sizeof buyPrice);
    std::memset(buyVol, 0, sizeof buyVol);
    std::memset(sellPrice, 0, sizeof sellPrice);
    std::memset(sellVol, 0, sizeof sellVol);
}

bool StockBasicInf::CheckStkType(int32_t stkType) const {
    // The argument is narrowed like the stored type: 200 becomes -56 and matches a type byte of
    // -56.
    return !code.empty() && type == static_cast<int8_t>(stkType);
}
