/*
 * Builds and reads the dictionaries that travel with quote requests. The Complete functions add
 * only absent entries, so they can run again on a dictionary that already holds results, while the
 * Set and Reset functions overwrite. One dictionary can hold the K-line data of several periods
 * side by side.
 */
#include "quote/QuoteRequests.h"

#include "quote/QuoteMessages.h"
#include "quote/StockBasicInf.h"
#include "toolkit/hq_util.h"

namespace QuoteReq {

namespace {

// A key that is present stays whatever its value, so a list and position from earlier pages
// survive a repeated call.
void setIfMissing(ns::Dictionary& d, const char* key, ns::Value v) {
    if (!d.contains(key)) d.setObject(key, std::move(v));
}

// Prefix "klist" and period 7 give "klist7".
std::string periodKey(const char* prefix, int32_t ktype) { return prefix + std::to_string(ktype); }

}  // namespace

ns::Ref<ns::Dictionary> Instrument(const ns::Ref<StockBasicInf>& s) { return ns::Dictionary::create({{kBasicInf, s}}); }

ns::Ref<StockBasicInf> InstrumentOf(const ns::Ref<ns::Dictionary>& d) {
    return d ? d->objectForKey(kBasicInf).objectAs<StockBasicInf>() : nullptr;
}

uint16_t StaticInfoType(const std::string& code) {
    return HQUtil::belongToMarket("OF", code) ? QuoteMsg::FundBaseInfo : QuoteMsg::StkBaseInfo;
}

bool IsStaticInfo(int32_t reqType) { return reqType == QuoteMsg::StkBaseInfo || reqType == QuoteMsg::FundBaseInfo; }

// Once filled, a dictionary keeps its record and page size: a later call with another instrument
// or pageSize does not change them.
void CompleteBigOrders(ns::Dictionary& d, const ns::Ref<StockBasicInf>& s, int32_t pageSize) {
    setIfMissing(d, kBasicInf, s);
    setIfMissing(d, kBigOrderList, ns::Array::create());
    setIfMissing(d, kPageSize, pageSize);
    setIfMissing(d, kDataPos, 0);
}

ns::Ref<ns::Array> BigOrders(const ns::Dictionary& d) { return d.arrayForKey(kBigOrderList); }

void ResetIndexGX(ns::Dictionary& d, const ns::Ref<StockBasicInf>& s, int32_t count, int32_t orderType) {
    d.removeAllObjects();
    d.setObject(kBasicInf, s);
    d.setObject(kCount, count);
    d.setObject(kGXPos, 0);
    // A new array, not the old one emptied: a caller still holding the old list keeps its members.
    d.setObject(kGXList, ns::Array::create());
    d.setObject(kGXOrder, orderType);
}

ns::Ref<ns::Array> IndexGXMembers(const ns::Dictionary& d) { return d.arrayForKey(kGXList); }

// The position has its own key here, apart from the one big orders and the minute line use, but
// the page size key is the big orders' one.
void CompleteTicks(ns::Dictionary& d, const ns::Ref<StockBasicInf>& s, int32_t pageSize) {
    setIfMissing(d, kBasicInf, s);
    setIfMissing(d, kTickList, ns::Array::create());
    setIfMissing(d, kPageSize, pageSize);
    setIfMissing(d, kTickPos, 0);
}

void ClearTicks(ns::Dictionary& d) {
    // Emptied in place, so other holders of this list see it empty too. The position is untouched;
    // SetTickPos changes that.
    if (auto ticks = d.arrayForKey(kTickList))
        ticks->removeAllObjects();
    else
        d.setObject(kTickList, ns::Array::create());
}

ns::Ref<ns::Array> Ticks(const ns::Dictionary& d) { return d.arrayForKey(kTickList); }
int32_t TickPos(const ns::Dictionary& d) { return d.intForKey(kTickPos); }
void SetTickPos(ns::Dictionary& d, int32_t pos) { d.setObject(kTickPos, pos); }
void SetTickPageSize(ns::Dictionary& d, int32_t pageSize) { d.setObject(kPageSize, pageSize); }

void CompleteMinuteLine(ns::Dictionary& d, const ns::Ref<StockBasicInf>& s, const ns::Ref<ns::Array>& list) {
    setIfMissing(d, kBasicInf, s);
    setIfMissing(d, kMinuteList, list);
    setIfMissing(d, kDataPos, 0);
}

void SetMinuteLinePos(ns::Dictionary& d, int32_t pos) { d.setObject(kDataPos, pos); }

ns::Ref<ns::Array> KLineBars(const ns::Dictionary& d, int32_t ktype) {
    return d.arrayForKey(periodKey(kKListPrefix, ktype));
}

void SetKLineBars(ns::Dictionary& d, int32_t ktype, const ns::Ref<ns::Array>& bars) {
    d.setObject(periodKey(kKListPrefix, ktype), bars);
}

void CompleteKLineInfo(ns::Dictionary& d, int32_t ktype, const std::string& code, bool firstBarHeld) {
    const std::string key = periodKey(kKInfoPrefix, ktype);
    // The flag passed counts only when the period has no entry yet; a later call with true does
    // not raise a stored false.
    if (!d.contains(key)) d.setObject(key, ns::Dictionary::create({{kInfoCode, code}, {kInfoFirstBar, firstBarHeld}}));
}

bool KLineFirstBarHeld(const ns::Dictionary& d, int32_t ktype) {
    auto info = d.dictionaryForKey(periodKey(kKInfoPrefix, ktype));
    // A period without information, or without the flag in it, counts as not held.
    return info && info->contains(kInfoFirstBar) && info->boolForKey(kInfoFirstBar);
}

// These keys carry no period, so a page set for one period replaces the page set for another.
void SetKLinePage(ns::Dictionary& d, int32_t ktype, int32_t count, int32_t date) {
    d.setObject(kKType, ktype);
    d.setObject(kCount, count);
    d.setObject(kReqDate, date);
}

void CompleteExrights(ns::Dictionary& kline) { setIfMissing(kline, kExrightList, ns::Array::create()); }
// Tells whether the list exists, not whether it has events: it is true right after
// CompleteExrights.
bool HasExrights(const ns::Dictionary& kline) { return kline.contains(kExrightList); }
ns::Ref<ns::Array> Exrights(const ns::Dictionary& kline) { return kline.arrayForKey(kExrightList); }

ns::Ref<ns::Dictionary> ExrightRequest(const ns::Ref<ns::Dictionary>& kline, int32_t ktype) {
    // The period goes in the outer dictionary, so the K-line dictionary's own page settings stay
    // as they are.
    return ns::Dictionary::create({{kKLineParams, kline}, {kKType, ktype}});
}

}  // namespace QuoteReq
