// Side panels of the instrument screen: big orders of a stock (2931) and of a market (2932), ticks (2970)
// and index contribution (2929). Each reply is a page appended to the panel's list.
#include <algorithm>
#include <cstdlib>

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "quote/MessageReader.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/QuoteRequests.h"
#include "quote/StockBasicInf.h"

using namespace QuoteReq;  // the keys of the requests' parameters

namespace {


// A null dictionary counts as lacking the keys. Presence is tested and nothing more, so callers
// still check what arrayForKey or objectAs hands back before they use it.
bool hasKeys(const ns::Ref<ns::Dictionary>& d, std::initializer_list<const char*> keys) {
    if (!d) return false;
    for (const char* k : keys)
        if (!d->contains(k)) return false;
    return true;
}

}  // namespace

// Asks for one page of a stock's big orders: the code, the position to start from and the page
// size. The list and the stock object are not sent; they are demanded because ParseStockDDDetail
// fills them from the same dictionary, which travels with the request.
void NetDataCenter::RequestStockDDDetail(const ns::Weak<DataPoolProtocol>& delegate, const std::string& code,
                                         const ns::Ref<ns::Dictionary>& reqParams) {
    if (GetNetUser() != 2 || !hasKeys(reqParams, {kDataPos, kPageSize, kBigOrderList, kBasicInf})) return;
    ns::Data body;
    Util::WriteString(body, code);
    Util::WriteShort(body, reqParams->intForKey(kDataPos));
    Util::WriteShort(body, reqParams->intForKey(kPageSize));
    SendMessage(QuoteMsg::StockDDDetail, body, delegate, "StockDetail" + code, reqParams);
}

// Fills two targets from one reply: ten summary figures go into the stock object, then the page's
// orders go to the end of the list. The position in the dictionary moves on, so the next request
// with it continues after this page.
void NetDataCenter::ParseStockDDDetail(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (IsEmptyPack(frame) || !hasKeys(reqParams, {kBigOrderList, kDataPos, kBasicInf})) return;
    auto list = reqParams->arrayForKey(kBigOrderList);
    auto s = reqParams->objectForKey(kBasicInf).objectAs<StockBasicInf>();
    if (!list || !s) return;
    MessageReader r(frame);
    // The order of this array is the order of the fields in the reply. Moving an entry would put
    // figures into the wrong fields without any error.
    int16_t* figures[] = {&s->buyZDRate,  &s->buyDDRate,  &s->buyTDDRate,    &s->sellZDRate,    &s->sellDDRate,
                          &s->sellTDDRate, &s->buyDDVol, &s->sellDDVol, &s->organBuyDDVol, &s->organSellDDVol};
    for (int16_t* f : figures) *f = int16_t(r.i16());
    int32_t pos = r.i16();
    int32_t n = r.i16();
    // A reply cut before this point leaves the position and the list as they were.
    if (!r.ok()) return;
    // With pos 40 and n 20 the next request starts from 60.
    reqParams->setObject(kDataPos, pos + n);
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto item = std::make_shared<StockDDDetailItem>();
        item->type = int8_t(r.i8());
        item->time = int16_t(r.i16());
        item->vol = r.i32();
        // Reads past the end answer zeros, so an order cut in the middle would look complete.
        // Testing after the last field and before the append keeps it out of the list.
        if (!r.ok()) break;
        list->addObject(item);
    }
    ns::DebugLog("NDC:[2931]个股大单交易信息解析完毕!pos:%d count:%d  all:%d.", pos, n, int(list->count()));
}

// Works like RequestStockDDDetail but for a whole market: only the first two characters of the
// code are sent, so "SH000001" asks for "SH". The full code still goes into the request's appID.
void NetDataCenter::RequestIndexDDDetail(const ns::Weak<DataPoolProtocol>& delegate, const std::string& code,
                                         const ns::Ref<ns::Dictionary>& reqParams) {
    if (GetNetUser() != 2 || !hasKeys(reqParams, {kDataPos, kPageSize, kBigOrderList, kBasicInf})) return;
    ns::Data body;
    Util::WriteString(body, ns::utf16Substring(code, 0, 2));
    Util::WriteShort(body, reqParams->intForKey(kDataPos));
    Util::WriteShort(body, reqParams->intForKey(kPageSize));
    SendMessage(QuoteMsg::IndexDDDetail, body, delegate, "StockDetail" + code, reqParams);
}

// Unlike the stock's reply this one has no summary figures, and each order names its own stock by
// code and name, since a page covers a market.
void NetDataCenter::ParseIndexDDDetail(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (IsEmptyPack(frame) || !hasKeys(reqParams, {kBigOrderList, kDataPos, kBasicInf})) return;
    auto list = reqParams->arrayForKey(kBigOrderList);
    if (!list) return;
    MessageReader r(frame);
    int32_t pos = r.i16();
    int32_t n = r.i16();
    if (!r.ok()) return;
    reqParams->setObject(kDataPos, pos + n);
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto item = std::make_shared<IndexDDDetailItem>();
        item->code = r.str();
        item->name = r.str();
        item->type = int8_t(r.i8());
        item->time = int16_t(r.i16());
        item->vol = r.i32();
        // Checked once per order after all five fields; a cut order is dropped and the ones before
        // it stay.
        if (!r.ok()) break;
        list->addObject(item);
    }
    ns::DebugLog("NDC:[2932]大盘大单交易信息解析完毕!pos:%d count:%d  all:%d.", pos, n, int(list->count()));
}

// The code is taken from the stock object, not from an argument, and the caller chooses the appID.
// The position is written as a 32-bit value, while the big order requests use a short.
void NetDataCenter::RequestStkStrikeDetail(const ns::Weak<DataPoolProtocol>& delegate,
                                           const ns::Ref<ns::Dictionary>& reqParams,
                                           const std::optional<std::string>& appID) {
    if (GetNetUser() != 2 || !hasKeys(reqParams, {kTickPos, kPageSize, kBasicInf, kTickList})) return;
    auto s = reqParams->objectForKey(kBasicInf).objectAs<StockBasicInf>();
    if (!s) return;
    ns::Data body;
    Util::WriteString(body, s->code);
    Util::WriteInt(body, reqParams->intForKey(kTickPos));
    Util::WriteShort(body, reqParams->intForKey(kPageSize));
    SendMessage(QuoteMsg::StkStrikeDetail, body, delegate, appID, reqParams);
}

// Derives the opened and closed parts of a trade from its volume and the change in open positions.
// Their sum is volume and their difference is inc, so open is (volume + inc) / 2. Volume 10 with
// inc 4 gives open 7 and close 3: result 1 when outer, 3 when not. With inc -10 open is 0 and
// close is 10, which gives 6 on either side.
int8_t NetDataCenter::ClassifyDeal(int32_t volume, int32_t inc, bool outer) {
    // A change larger than the volume cannot be split and yields 0. Past this test volume is not
    // negative and open lies between 0 and volume. The 64-bit arithmetic keeps the absolute value
    // and the sum from overflowing.
    if (std::abs(int64_t(inc)) > volume) return 0;
    int32_t open = int32_t((int64_t(volume) + inc) / 2);
    int32_t close = volume - open;
    if (open == 0 && close > 0) return 6;
    if (open > 0 && close == 0) return 5;
    if (outer) return open > close ? 1 : open < close ? 4 : 7;
    return open > close ? 3 : open < close ? 2 : 8;
}

// Merges a page of ticks into a list that can grow at both ends: newer ticks go to the back, older
// ones to the front. When the reply carries holdings, each tick's change is worked out from the
// tick before it and classified by ClassifyDeal.
void NetDataCenter::ParseStkStrikeDetail(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (IsEmptyPack(frame) || !hasKeys(reqParams, {kTickList, kTickPos})) return;
    auto list = reqParams->arrayForKey(kTickList);
    if (!list) return;
    MessageReader r(frame);
    // The value 1 means that each tick has one more 32-bit field, its holding. Reading it under
    // any other value would shift all later ticks.
    int32_t hold = r.u8();
    int32_t pos = r.i32();
    int32_t n = r.i16();
    // An empty page returns here, so neither the position nor the list changes.
    if (n <= 0 || !r.ok()) return;
    reqParams->setObject(kTickPos, pos + n);
    auto tick = [&](size_t i) { return list->objectAtIndex(i).objectAs<StkStrikeDetailItem>(); };
    // The two times describe the list as it was before this page and are not updated in the loop,
    // so all ticks of the page are placed against the same bounds. For an empty list both are 0,
    // and ticks with a time of 0 or more are appended.
    int32_t prevHold = 0, firstTime = 0, lastTime = 0;
    if (!list->empty()) {
        if (hold == 1) prevHold = tick(list->count() - 1)->holdVol;
        firstTime = tick(0)->time;
        lastTime = tick(list->count() - 1)->time;
    }
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto t = std::make_shared<StkStrikeDetailItem>();
        t->time = r.i32();
        // One word carries two values: the top bit is the outer flag and the lower 31 bits are the
        // price. 0x800003E8 is an outer tick at 1000.
        uint32_t word = uint32_t(r.i32());
        t->isOuterPan = (word >> 31) ? 1 : 0;
        t->dealPrice = int32_t(word & 0x7FFFFFFF);
        t->dealVol = r.i32();
        if (hold == 1) t->holdVol = r.i32();
        if (!r.ok()) break;
        if (hold == 1) {
            int32_t inc = 0;
            // With no earlier holding the page's first tick counts its whole volume as newly
            // opened, which ClassifyDeal turns into 5 for a positive volume. Otherwise the change
            // is the difference of the holdings: 100 before and 104 now gives 4. A later tick
            // whose predecessor had no holding keeps 0.
            if (i == 0 && prevHold <= 0)
                inc = t->dealVol;
            else if (prevHold > 0)
                inc = int32_t(int64_t(t->holdVol) - prevHold);
            t->incVol = inc;
            t->dealType = ClassifyDeal(t->dealVol, inc, t->isOuterPan != 0);
            // Carried on even when the tick itself ends up in neither branch below, because the
            // next change is measured from it.
            prevHold = t->holdVol;
        }
        // Ticks not older than the list's last one are appended. Those not newer than its first go
        // in at index i, so an older page lands at the front in its own order: 0, 1, 2. Ticks
        // strictly between the two times are left out, as the list already covers that span.
        if (t->time >= lastTime)
            list->addObject(t);
        else if (t->time <= firstTime)
            list->insertObject(t, std::min(size_t(i), list->count()));
    }
}

// The sort order and count come from the arguments; the dictionary's own kGXOrder and kCount are
// merely required to be there.
void NetDataCenter::RequestIndexGX(const ns::Weak<DataPoolProtocol>& delegate, const ns::Ref<ns::Dictionary>& reqParams,
                                   const std::string& index, int8_t orderType, int16_t reqCount) {
    if (GetNetUser() != 2 || !hasKeys(reqParams, {kBasicInf, kGXOrder, kCount, kGXPos, kGXList})) return;
    ns::Data body;
    // The index is sent as exactly two bytes without a length, padded with zeros when the string
    // is shorter.
    Util::WriteByte(body, index.size() > 0 ? uint8_t(index[0]) : 0);
    Util::WriteByte(body, index.size() > 1 ? uint8_t(index[1]) : 0);
    Util::WriteByte(body, orderType);
    Util::WriteShort(body, 0);
    Util::WriteShort(body, reqCount);
    SendMessage(QuoteMsg::IndexGX, body, delegate, "StockDetail" + index, reqParams);
}

// The reply has a count but no position, so kGXPos is not moved. Rows are appended, and a second
// reply with the same dictionary adds its rows after the first's.
void NetDataCenter::ParseIndexGX(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (IsEmptyPack(frame) || !hasKeys(reqParams, {kGXList, kGXPos, kBasicInf})) return;
    auto list = reqParams->arrayForKey(kGXList);
    if (!list) return;
    MessageReader r(frame);
    int32_t n = r.i16();
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto item = std::make_shared<IndexGXItem>();
        item->code = r.str();
        item->name = r.str();
        item->digit = r.i32();
        item->risefall = int16_t(r.i16());
        // Drops a row that was cut short; a negative count does not enter the loop at all.
        if (!r.ok()) break;
        list->addObject(item);
    }
    ns::DebugLog("NDC:指数贡献数据解析完毕!");
}
