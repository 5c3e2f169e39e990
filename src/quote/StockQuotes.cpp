// Data of one instrument by its code: static quote (2939), fund static data (2310), dynamic quote with the
// order book (2940), market breadth (2206), fund net-value line (2311) and ex-rights events (2966).
#include <algorithm>

#include "foundation/log.h"
#include "quote/MessageReader.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteRequests.h"
#include "quote/StockBasicInf.h"
#include "toolkit/hq_util.h"

namespace {

// Finds the record a reply has to fill. The reply is matched through the parameters that travelled
// with its request, so an empty frame, missing parameters or no instrument in them yields null and
// the parsers leave without touching anything.
ns::Ref<StockBasicInf> basicInfOf(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (NetDataCenter::IsEmptyPack(frame) || !reqParams) return nullptr;
    return QuoteReq::InstrumentOf(reqParams);
}

// Code, name, type and decimal count, as the static replies begin.
void readIdentity(MessageReader& r, StockBasicInf& s) {
    // The reads must stay in this order, as each one moves the reader on to the next field.
    s.code = r.str();
    s.name = r.str();
    s.type = int8_t(r.i8());
    s.decimal = int8_t(r.i8());
}

}  // namespace

void NetDataCenter::RequestByStkCode(const ns::Weak<DataPoolProtocol>& delegate, const std::string& code,
                                     int32_t reqType, const ns::Ref<ns::Dictionary>& reqParams) {
    // Any other user state drops the request silently; the delegate is not told.
    if (GetNetUser() != 2) return;
    ns::Data body;
    Util::WriteString(body, code);
    // The text argument carries the code, so requests for different instruments differ in it. The
    // message type is cut to 16 bits.
    SendMessage(uint16_t(reqType), body, delegate, "StockDetail" + code, reqParams);
}

void NetDataCenter::RequestStaticInfo(const ns::Weak<DataPoolProtocol>& delegate,
                                      const ns::Ref<ns::Dictionary>& reqParams) {
    auto stock = QuoteReq::InstrumentOf(reqParams);
    if (!stock) return;
    // The same parameters go along with the request, and ParseStkBaseInfo or ParseFundBaseInfo
    // later finds the record through them.
    RequestByStkCode(delegate, stock->code, QuoteReq::StaticInfoType(stock->code), reqParams);
}

void NetDataCenter::ParseStkBaseInfo(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    auto s = basicInfOf(frame, reqParams);
    if (!s) return;
    MessageReader r(frame);
    readIdentity(r, *s);
    s->sellVolUnit = int16_t(r.i16());
    s->closeprice = r.i32();
    s->upStopPrice = r.i32();
    s->downStopPrice = r.i32();
    // The meaning of the next two integers depends on the type byte read by readIdentity, so they
    // are held until it has been checked.
    int32_t a = r.i32();
    int32_t b = r.i32();
    if (HQUtil::isQHType(s->type)) {
        s->yposition = a;
        s->ysettlement = b;
        // For these types the close read above is replaced, so closeprice and ysettlement end up
        // equal.
        s->closeprice = b;
    } else {
        s->circulatedCapital = a;
        s->totalCapital = b;
    }
    ns::DebugLog("NDC:[2939]证券静态数据解析完毕!");
}

void NetDataCenter::ParseFundBaseInfo(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    auto s = basicInfOf(frame, reqParams);
    if (!s) return;
    MessageReader r(frame);
    // Only the identity is taken from this reply; the other fields of the record keep their
    // values.
    readIdentity(r, *s);
    ns::DebugLog("NDC:[2310]开放式基金静态数据解析完毕!");
}

// Updates prices, totals and the order book in place. It uses the type already stored in the
// record, so the static reply should have been parsed first: a record fresh from clear has type 0.
void NetDataCenter::ParseDynamicInfo(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    auto s = basicInfOf(frame, reqParams);
    if (!s) return;
    MessageReader r(frame);
    int32_t kind = r.i8();
    using S = StockBasicInf;
    quote_msg::readInts(r, *s, &S::newprice, &S::openprice, &S::highprice, &S::lowprice, &S::vol, &S::amount,
                        &S::npSellVol, &S::xianshou);
    // Read in every case to keep the reader aligned, but stored only for a non-zero type; a record
    // of type 0 keeps its earlier average.
    int32_t ave = r.i32();
    if (s->type != 0) s->avePrice = ave;
    // These three integers are present in the frame only for this kind; reading them otherwise
    // would shift everything that follows.
    if (kind == 1) quote_msg::readInts(r, *s, &S::settlement, &S::position, &S::incPosition);
    s->liangbi = int16_t(r.i16());
    int32_t n = r.i16();
    // The first n/2 entries are the sell side, farthest level first; the rest the buy side, nearest first.
    int32_t k = n / 2 - 1;
    bool sell = true;
    // With n = 10, k starts at 4: entries 0 to 4 fill sell levels 4 down to 0, then k restarts at
    // 0 and entries 5 to 9 fill buy levels 0 to 4. At most 20 entries are read, two sides of ten
    // levels.
    for (int32_t i = 0; i < std::min(n, 20); ++i) {
        int32_t price = r.i32();
        int32_t vol = r.i32();
        // A level is stored only when both its numbers were read.
        if (!r.ok()) break;
        if (sell) {
            if (k >= 0 && k < 10) {
                s->sellPrice[k] = price;
                s->sellVol[k] = vol;
            }
            if (--k < 0) {
                sell = false;
                k = 0;
            }
        } else {
            if (k >= 0 && k < 10) {
                s->buyPrice[k] = price;
                s->buyVol[k] = vol;
            }
            ++k;
        }
    }
    ns::DebugLog("NDC:[2940]证券动态数据解析完毕! %s", s->code.c_str());
}

void NetDataCenter::ParseRiseFallCount(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    auto s = basicInfOf(frame, reqParams);
    if (!s) return;
    MessageReader r(frame);
    s->riseCount = int16_t(r.i16());
    s->planeCount = int16_t(r.i16());
    s->fallCount = int16_t(r.i16());
    quote_msg::readInts(r, *s, &StockBasicInf::avePrice, &StockBasicInf::weightingAvePrice,
                        &StockBasicInf::circulatedMarketValue, &StockBasicInf::totalMarketValue);
    ns::DebugLog("NDC:[2206]大盘涨跌家数解析完毕!");
}

void NetDataCenter::ParseFundKLine(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (IsEmptyPack(frame) || !reqParams) return;
    // Bars take precedence; the minute list is looked up only when there is no bar list. With
    // neither, the entries are read and dropped. New entries are appended to what the list already
    // holds.
    auto klist = QuoteReq::KLineBars(*reqParams, QuoteReq::kFundKType);
    auto minlist = klist ? nullptr : reqParams->arrayForKey(QuoteReq::kMinuteList);
    MessageReader r(frame);
    int32_t n = r.i16();
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        int32_t time = r.i32();
        int32_t a = r.i32();
        int32_t b = r.i32();
        if (!r.ok()) break;
        if (klist) {
            auto k = std::make_shared<KLineItem>();
            k->time = time;
            // A net value is a single number per date, so the bar is flat: open, high, low and
            // close are all a, in both sets of prices.
            k->openprice = k->highprice = k->lowprice = k->closeprice = a;
            k->oopenprice = k->ohighprice = k->olowprice = k->ocloseprice = a;
            k->holdVol = b;
            klist->addObject(k);
        } else if (minlist) {
            auto m = std::make_shared<StkMinLineItem>();
            m->time = time;
            m->price = a;
            m->ave = b;
            minlist->addObject(m);
        }
    }
    ns::DebugLog("NDC:[2311]开放式基金净值走势解析完毕! 共:%d:%d:%d只.", n, minlist ? int(minlist->count()) : 0,
                 klist ? int(klist->count()) : 0);
}

// Replaces the contents of the caller's event list, which lies two levels down in the request
// parameters. Each missing level is logged with its own number and ends the parsing.
void NetDataCenter::ParseStockExright(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (IsEmptyPack(frame)) return;
    if (!reqParams) {
        ns::Log("NDC:除权数据解析失败，未得到请求参数1！");
        return;
    }
    auto dict = reqParams->dictionaryForKey(QuoteReq::kKLineParams);
    if (!dict) {
        ns::Log("NDC:除权数据解析失败，未得到请求参数2！");
        return;
    }
    auto list = dict->arrayForKey(QuoteReq::kExrightList);
    if (!list) {
        ns::Log("NDC:除权数据解析失败，未得到请求参数3！");
        return;
    }
    // Cleared so that a repeated reply does not double the events. An empty frame has returned
    // earlier and leaves the old list standing.
    list->removeAllObjects();
    MessageReader r(frame);
    int32_t n = r.i16();
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto e = std::make_shared<NewExrightItem>();
        quote_msg::readInts(r, *e, &NewExrightItem::date, &NewExrightItem::give, &NewExrightItem::pei,
                            &NewExrightItem::peiPrice, &NewExrightItem::profit);
        // Tested before adding, so an event cut off by the end of the frame is left out.
        if (!r.ok()) break;
        list->addObject(e);
    }
    ns::DebugLog("NDC:除权数据解析完毕! [总数：%d]", n);
}
