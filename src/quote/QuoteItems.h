/*
 * Carries single rows of parsed quote replies as plain integers and strings that start at zero or
 * empty. Deriving from ns::Object lets a parser append them to an ns::Array, as ParseMarketIndex
 * does with DPIndexItem. RealNews works differently: ParseRealInformation overwrites the one
 * instance NetDataCenter holds. The records neither check nor convert values, so a field means
 * whatever its parser stored.
 */
#pragma once
// Small records the quote parsers put into lists and the charts and screens read.
#include <cstdint>
#include <string>

#include "foundation/object.h"

// One candlestick bar; the o-prices keep the bar as received.
struct KLineItem : ns::Object {
    int32_t time = 0;
    int32_t openprice = 0;
    int32_t highprice = 0;
    int32_t lowprice = 0;
    int32_t closeprice = 0;
    int32_t vol = 0;
    int32_t amount = 0;
    int32_t holdVol = 0;
    int32_t oopenprice = 0;
    int32_t ohighprice = 0;
    int32_t olowprice = 0;
    int32_t ocloseprice = 0;
    int8_t exrightFlag = 0;
};

struct StkMinLineItem : ns::Object {
    int32_t time = 0;  // HHMM
    int32_t price = 0;
    int32_t vol = 0;
    int32_t totalVol = 0;
    int32_t ave = 0;
    int32_t holdVol = 0;
    int32_t posX = 0;
};

struct StkStrikeDetailItem : ns::Object {
    // As an integer it has no leading zero: 09:30:15 is 93015, too large for a 16-bit field.
    int32_t time = 0;  // HHMMSS
    int32_t dealPrice = 0;
    int32_t dealVol = 0;
    int32_t holdVol = 0;
    int8_t isOuterPan = 0;
    int32_t incVol = 0;
    int8_t dealType = 0;
};

struct StockDDDetailItem : ns::Object {
    int8_t type = 0;
    int16_t time = 0;
    int32_t vol = 0;
};

struct IndexDDDetailItem : ns::Object {
    std::string code;
    std::string name;
    int8_t type = 0;
    int16_t time = 0;
    int32_t vol = 0;
};

struct IndexGXItem : ns::Object {
    std::string code;
    std::string name;
    int32_t digit = 0;
    int16_t risefall = 0;
};

struct NewExrightItem : ns::Object {
    int32_t date = 0;
    int32_t give = 0;
    int32_t pei = 0;
    int32_t peiPrice = 0;
    int32_t profit = 0;
};

struct StockExrightItem : ns::Object {
    int32_t date = 0;
    int32_t multi = 0;
    int32_t plus = 0;
};

struct DPIndexItem : ns::Object {
    std::string stockName;
    int32_t dot = 0;
    int32_t price = 0;
    int32_t closeprice = 0;
    int32_t amount = 0;
};

struct RealNews : ns::Object {
    std::string content;
    // When this is zero or negative, the parser reads no text and sets content to "...".
    int32_t lastid = 0;
};
