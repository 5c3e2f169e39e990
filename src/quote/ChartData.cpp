// K-line (2944) and minute-line (2942) requests and replies; coded replies are expanded into the plain layout
// first, so one reader serves both forms.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/log.h"
#include "quote/MarketTimes.h"
#include "quote/MessageReader.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteFrames.h"
#include "quote/QuoteMessages.h"
#include "quote/QuoteRequests.h"
#include "quote/StockBasicInf.h"
#include "quote/qelbitstream.h"

using namespace QuoteReq;  // the keys of the requests' parameters

namespace {

using quote_frames::u16At;

// Tested against the 16-bit attribute word at offset 3 of the frame header.
constexpr uint16_t kAttrCoded = 0x0002;

bool isCoded(const ns::Data& frame) { return (u16At(frame, 3) & kAttrCoded) != 0; }

// The expanded packet in `buf`: header plus the body length it states, never more than the buffer.
ns::Data expandedPacket(const std::vector<uint8_t>& buf) {
    // The body length stands at offset 5. In a zeroed buffer that the expansion never filled it
    // reads 0, so the result is a bare header, which callers must treat as empty.
    size_t len = Util::kFrameHeaderSize + u16At(buf.data() + 5);
    return ns::Data(buf.begin(), buf.begin() + long(std::min(len, buf.size())));
}

// Minute points in trading order. A market whose sessions cross midnight trades from its first opening
// through midnight into the next morning, so times are compared on a clock that starts at that opening.
struct TradingClock {
    // These defaults serve a code with no known sessions: key() then returns the time unchanged.
    int32_t start = 0;
    bool crossesMidnight = false;
    explicit TradingClock(const std::optional<std::string>& code) {
        auto m = MarketTimes::Instance().getItem(code);
        if (!m || m->times.empty()) return;
        start = m->times.front()->opentime;
        // A session that closes at a smaller time than it opens runs through midnight, such as
        // 2100 to 230.
        for (const auto& t : m->times) crossesMidnight |= t->closetime < t->opentime;
    }
    // With an opening at 2100, 2330 gives 230 and 30 gives 330, so half past midnight sorts after
    // half past eleven. The added 2400 is needed because % keeps a negative sign. The result is
    // for comparing only; it is not a count of minutes.
    int32_t key(int32_t hhmm) const {
        if (!crossesMidnight) return hhmm;
        return ((hhmm - start) % 2400 + 2400) % 2400;
    }
};

}  // namespace

// Returns without sending when a parameter is missing. The code comes from the nested entry for
// this bar type, and ParseKLine looks up the same entry in the same dictionary when the reply
// arrives.
void NetDataCenter::RequestKLine(const ns::Weak<DataPoolProtocol>& delegate, const ns::Ref<ns::Dictionary>& reqParams) {
    if (GetNetUser() != 2 || !reqParams) return;
    if (!reqParams->contains(kKType) || !reqParams->contains(kCount) || !reqParams->contains(kReqDate)) return;
    int32_t k = reqParams->intForKey(kKType);
    auto kinfo = reqParams->dictionaryForKey(kKInfoPrefix + std::to_string(k));
    if (!kinfo || kinfo->objectForKey(kInfoCode).type() != ns::Value::Type::String) return;
    std::string code = kinfo->stringForKey(kInfoCode);
    int32_t reqCount = reqParams->intForKey(kCount);
    ns::Data body;
    Util::WriteString(body, code);
    Util::WriteByte(body, k);
    Util::WriteInt(body, reqParams->intForKey(kReqDate));
    Util::WriteShort(body, reqCount);
    SendMessage(QuoteMsg::KLine, body, delegate, "StockDetail" + code, reqParams, reqCount > 10);
}

// Reads the reply into N, then merges N into the requester's bar list in place. Both must run from
// oldest to newest, since only their first and last times decide how they are joined.
void NetDataCenter::ParseKLine(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (IsEmptyPack(frame) || !reqParams) return;
    if (!reqParams->contains(kKType) || !reqParams->contains(kCount) || !reqParams->contains(kReqDate)) return;
    int32_t k = reqParams->intForKey(kKType);
    auto kinfo = reqParams->dictionaryForKey(kKInfoPrefix + std::to_string(k));
    auto L = KLineBars(*reqParams, k);
    if (!kinfo || kinfo->objectForKey(kInfoCode).type() != ns::Value::Type::String || !L) return;
    int32_t reqCount = reqParams->intForKey(kCount);
    std::string reqDate = reqParams->stringForKey(kReqDate);

    ns::Data plain;
    const ns::Data* packet = &frame;
    if (isCoded(frame)) {
        std::vector<uint8_t> buf(kBitExpandBufferSize, 0);
        uint16_t size = kBitExpandBufferSize;
        // A failed expansion or an empty body ends here, before the bar list is touched.
        if (NewExpandKLineData(frame.data(), frame.size(), buf.data(), size) <= 0 || u16At(buf.data() + 5) == 0)
            return;
        plain = expandedPacket(buf);
        packet = &plain;
    }

    MessageReader r(*packet);
    // Tells whether each record carries one more integer. Misreading it would shift every record
    // after the first.
    bool hold = r.u8() != 0;
    int32_t n = r.i16();
    std::vector<ns::Ref<KLineItem>> N;
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto b = std::make_shared<KLineItem>();
        quote_msg::readInts(r, *b, &KLineItem::time, &KLineItem::openprice, &KLineItem::highprice, &KLineItem::lowprice,
                            &KLineItem::closeprice, &KLineItem::vol, &KLineItem::amount);
        b->holdVol = hold ? r.i32() : 0;
        if (!r.ok()) break;
        // The opening price must be filled first, because the high and low are derived from it.
        // Open 1000, close 1050 and no high or low give a high of 1050 and a low of 1000.
        if (b->openprice <= 0) b->openprice = b->closeprice;
        if (b->highprice <= 0) b->highprice = std::max(b->openprice, b->closeprice);
        if (b->lowprice <= 0) b->lowprice = std::min(b->openprice, b->closeprice);
        // Copied after the repairs above, so these fields hold the filled-in prices and not the
        // gaps of the reply.
        b->oopenprice = b->openprice;
        b->ohighprice = b->highprice;
        b->olowprice = b->lowprice;
        b->ocloseprice = b->closeprice;
        N.push_back(std::move(b));
    }
    if (N.empty()) return;
    // Fewer bars than asked for means the history has no earlier ones. The test uses the count the
    // reply states, so a reply cut short while reading does not set the mark by itself.
    if (n < reqCount) kinfo->setObject(kInfoFirstBar, true);

    auto timeAt = [&](size_t i) { return L->objectAtIndex(i).objectAs<KLineItem>()->time; };
    int32_t newFirst = N.front()->time, newLast = N.back()->time;
    int32_t oldFirst = 0, oldLast = 0, mode = 0;
    if (!L->empty()) {
        oldFirst = timeAt(0);
        oldLast = timeAt(L->count() - 1);
        // With times 10 to 20 held: 15 to 25 extends the end (mode 1), 5 to 12 extends the front
        // (mode 2), and 12 to 18 brings nothing new (mode 3). Bars of 21 to 30 or 1 to 5 share no
        // time with the list, so bars could be missing between them; the list is emptied and mode
        // 0 takes the reply alone.
        if (newLast >= oldLast) {
            if (newFirst > oldLast) {
                L->removeAllObjects();
                ns::DebugLog("K线前脱节[%d,%d,%d,%d,%s]", newFirst, newLast, oldFirst, oldLast, reqDate.c_str());
            } else {
                mode = 1;
            }
        } else if (newFirst > oldFirst) {
            mode = 3;
        } else if (newLast >= oldFirst) {
            mode = 2;
        } else {
            L->removeAllObjects();
            ns::DebugLog("K线后脱节[%d,%d,%d,%d,%s]", newFirst, newLast, oldFirst, oldLast, reqDate.c_str());
        }
    }
    int32_t updated = 0, added = 0, discarded = 0;
    switch (mode) {
        case 0:
            for (auto& b : N) L->addObject(b);
            added = int32_t(N.size());
            break;
        case 1:
            for (auto& b : N) {
                // The shared bar is replaced, since the reply has its newer values. Bars before it
                // are dropped, even those older than the start of the list.
                if (b->time == oldLast) {
                    L->replaceObjectAtIndex(L->count() - 1, b);
                    ++updated;
                } else if (b->time > oldLast) {
                    L->addObject(b);
                    ++added;
                } else {
                    ++discarded;
                }
            }
            break;
        case 2:
            // Runs backwards because each bar is inserted at the front: 9, 8, 7 placed before 10
            // leave 7, 8, 9, 10.
            for (size_t i = N.size(); i-- > 0;) {
                auto& b = N[i];
                if (b->time == oldFirst) {
                    L->replaceObjectAtIndex(0, b);
                    ++updated;
                } else if (b->time < oldFirst) {
                    L->insertObject(b, 0);
                    ++added;
                } else {
                    ++discarded;
                }
            }
            break;
        default:
            discarded = int32_t(N.size());
            break;
    }
    ns::DebugLog("NDC:[2944]K线数据解析完毕!求%d,回%d,更%d,加%d,废%d,式%d,共%d只,时%s.", reqCount, n, updated, added,
                 discarded, mode, int(L->count()), reqDate.c_str());
}

// kDataPos states where the service should start. ParseMinLine writes the reply's position back
// into the same dictionary, so it must be passed again to continue from there.
void NetDataCenter::RequestMinLine(const ns::Weak<DataPoolProtocol>& delegate, const std::string& code,
                                   const ns::Ref<ns::Dictionary>& reqParams) {
    if (GetNetUser() != 2 || !reqParams || !reqParams->contains(kDataPos)) return;
    ns::Data body;
    Util::WriteString(body, code);
    Util::WriteShort(body, reqParams->intForKey(kDataPos));
    SendMessage(QuoteMsg::MinLine, body, delegate, "StockDetail" + code, reqParams, true);
}

// Appends the reply's points to the requester's minute list and updates its StockBasicInf. Volumes
// arrive as running totals and are turned into volumes per point along the way.
void NetDataCenter::ParseMinLine(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (IsEmptyPack(frame) || !reqParams) return;
    auto minlist = reqParams->arrayForKey(kMinuteList);
    auto basic = reqParams->objectForKey(kBasicInf).objectAs<StockBasicInf>();
    if (!minlist || !basic || !reqParams->contains(kDataPos)) return;

    // The last point may have been incomplete; the reply sends it again.
    if (!minlist->empty()) minlist->removeLastObject();
    auto point = [&](size_t i) { return minlist->objectAtIndex(i).objectAs<StkMinLineItem>(); };
    ns::Ref<StkMinLineItem> P = minlist->empty() ? nullptr : point(minlist->count() - 1);
    int32_t prevTotal = 0;
    // Finds the latest running total, passing over points without one, so that the first new
    // volume is counted from real trading.
    for (size_t i = minlist->count(); i-- > 0;) {
        if (auto p = point(i); p && p->totalVol >= 1) {
            prevTotal = p->totalVol;
            break;
        }
    }

    ns::Data plain;
    const ns::Data* packet = &frame;
    if (isCoded(frame)) {
        std::vector<uint8_t> buf(kBitExpandBufferSize, 0);
        uint16_t size = kBitExpandBufferSize;
        const uint8_t* sessions = nullptr;
        ExpandMinData2012(frame.data(), frame.size(), buf.data(), size, &sessions);
        if (sessions) {
            const int32_t blockLen = sessions[-1];
            // The byte before `sessions` is the length of its block, and the count is bounded by
            // what that block can hold: a length of 12 has room for (12 - 4) / 4 = 2 sessions. The
            // limit of 8 matches the 16 entries of `times`, an opening and a closing each.
            const int32_t listed = blockLen >= 4 ? (sessions[2] | sessions[3] << 8) : 0;
            const int32_t count = std::min({listed, blockLen >= 4 ? (blockLen - 4) / 4 : 0, 8});
            if (count > 0) {
                int16_t times[16];
                for (int32_t i = 0; i < 2 * count; ++i)
                    times[i] = int16_t(sessions[4 + 2 * i] | sessions[5 + 2 * i] << 8);
                // Must come before the TradingClock below is built, as the clock takes its
                // sessions from MarketTimes.
                MarketTimes::Instance().addItemWithCheck(basic->code, times, count);
            }
        }
        plain = expandedPacket(buf);
        // The expansion's result is judged by its length: a bare header means there are no points
        // to read.
        if (plain.size() <= Util::kFrameHeaderSize) {
            ns::Log("[2942]收到空压缩包,len:%d", int(plain.size()));
            return;
        }
        packet = &plain;
    }

    MessageReader r(*packet);
    int32_t hold = r.u8();
    basic->bombCount = int8_t(r.i8());
    basic->star = r.i8();
    int32_t pos = r.i16();
    int32_t n = r.i16();
    // The position is stored only once the reply's leading fields were read in full; otherwise the
    // next request would start from a wrong place.
    if (!r.ok()) return;
    reqParams->setObject(kDataPos, pos);
    const TradingClock clock(basic->code);
    const bool hasP = P != nullptr;
    // Without an earlier point, -1 lies below the key of every valid time, so the first minute is
    // accepted as well.
    const int32_t pKey = hasP ? clock.key(P->time) : -1;
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto m = std::make_shared<StkMinLineItem>();
        quote_msg::readInts(r, *m, &StkMinLineItem::time, &StkMinLineItem::price, &StkMinLineItem::totalVol,
                            &StkMinLineItem::ave);
        if (hold == 1) m->holdVol = r.i32();
        if (!r.ok()) break;
        // After a total of 800, totals of 1000 and 1500 give volumes of 200 and 500. A point
        // without a total leaves prevTotal alone, so the next difference spans it. Points rejected
        // below still move prevTotal, which keeps each difference against its direct predecessor.
        if (m->totalVol >= 1) {
            m->vol = m->totalVol - prevTotal;
            prevTotal = m->totalVol;
        }
        // Time 0 marks a record never filled (a coded reply that failed part-way), except for the midnight
        // minute of a market trading through it.
        bool real = m->time > 0 || (clock.crossesMidnight && m->price != 0);
        // Strictly later than the last point kept, so minutes sent again are not added twice. The
        // comparison is with that one point and not among the new ones, whose order is taken from
        // the reply.
        if (real && clock.key(m->time) > pKey) minlist->addObject(m);
    }
    ns::DebugLog("NDC:[2942]分时数据解析完毕!接收%d只,累计:%d只.当前Pos:%d.", n, int(minlist->count()), pos);
}
