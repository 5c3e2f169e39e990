// Quote lists (2955, 2938, 2300/2301), the index ticker (2207) and the rolling news (2600).
#include "foundation/log.h"
#include "quote/DataPool.h"
#include "quote/MessageReader.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteFrames.h"
#include "quote/QuoteMessages.h"
#include "quote/StockBasicInf.h"

namespace {

using quote_msg::readInts;
using quote_frames::u16At;

constexpr int32_t kRecentList = 106;
constexpr int32_t kFavouriteList = 107;
// Rows of this list carry an extra 16-bit chengfenID between the fixed prices and the masked
// fields.
constexpr int32_t kMemberList = 105;
// In the parameters of a request for explicit codes (RequestPauseList): their number.
constexpr const char* kExplicitCodes = "explicitCodes";

// A frame of exactly the header size has no body. The list parsers clear IO_StockListData before
// this test, so such a reply leaves the dictionary without any keys, "data" included.
bool hasBody(const ns::Data& frame) { return frame.size() > Util::kFrameHeaderSize; }

}  // namespace

// Maps a list id to its settings key and reads the array through the pool. Any other id, or a pool
// that is already gone, gives null, so callers test the result before using it.
ns::Ref<ns::Array> NetDataCenter::localList(int32_t rid) const {
    const char* key = rid == kRecentList ? "SelfOpenStock" : rid == kFavouriteList ? "SelfSelectStock" : nullptr;
    auto pool = theDelegate.lock();
    if (!key || !pool) return nullptr;
    return pool->GetUserConfigByKey(key).array();
}

void NetDataCenter::RequestStockListCom(const ns::Weak<DataPoolProtocol>& delegate,
                                        const std::optional<std::string>& appID, int16_t rid, int16_t llag,
                                        int8_t oid, int8_t ostatu, int16_t startid, int16_t count) {
    // With any other role the call returns without queuing anything, so the delegate gets no reply
    // to wait for.
    if (GetNetUser() != 2) return;
    ns::Data body;
    Util::WriteShort(body, rid);
    Util::WriteShort(body, llag);
    Util::WriteByte(body, oid);
    Util::WriteByte(body, ostatu);
    Util::WriteShort(body, startid);
    Util::WriteShort(body, count);
    SendMessage(QuoteMsg::StockListCom, body, delegate, appID, nullptr);
}

void NetDataCenter::RequestPauseList(const ns::Weak<DataPoolProtocol>& delegate,
                                     const std::optional<std::string>& appID, int16_t llag,
                                     const std::vector<std::string>& arr) {
    // Unlike the other list requests here, this one has no role check. The codes come from the
    // caller, not from the stored list 106 whose id the message borrows.
    ns::Data body;
    Util::WriteShort(body, kRecentList);
    Util::WriteShort(body, llag);
    Util::WriteShort(body, int32_t(arr.size()));
    for (const auto& code : arr) Util::WriteString(body, code);
    // The reply names list 106 as a page of the recently viewed list would: the marker keeps its total.
    SendMessage(QuoteMsg::StockListCom, body, delegate, appID, ns::Dictionary::create({{kExplicitCodes, int(arr.size())}}));
}

// Pages through a list kept in the settings and sends the codes themselves, since the server is
// given no start position. With five stored codes, startid 1 and count 2, the loop skips index 4,
// takes 3 and 2, and stops at i = 3.
void NetDataCenter::RequestSelfStockList(const ns::Weak<DataPoolProtocol>& delegate,
                                         const std::optional<std::string>& appID, int16_t rid, int16_t llag,
                                         int16_t startid, int16_t count, int32_t reqMode) {
    if (GetNetUser() != 2) return;
    // The newest code is last in the settings and first on the page.
    std::vector<std::string> page;
    if (auto list = localList(rid)) {
        int32_t i = 0;
        // The test compares k before decrementing it, so the body sees count - 1 down to 0 and an
        // empty list never enters. This matters because k is unsigned and cannot go below zero.
        for (size_t k = list->count(); k-- > 0; ++i) {
            if (i >= startid + count) break;
            if (i >= startid) page.push_back(list->stringAtIndex(k));
        }
    }
    ns::Data body;
    Util::WriteShort(body, rid);
    Util::WriteShort(body, llag);
    // A missing list or a page past its end still sends the message, with a count of zero.
    Util::WriteShort(body, int32_t(page.size()));
    for (const auto& code : page) Util::WriteString(body, code);
    // No explicit-codes marker goes along here, which is what lets ParseStockListCom replace the
    // server's total with the size of the local list.
    SendMessage(QuoteMsg::StockListCom, body, delegate, appID, ns::Dictionary::create({{"reqMode", reqMode}}));
}

void NetDataCenter::RequestMerchandiseList(const ns::Weak<DataPoolProtocol>& delegate,
                                           const std::optional<std::string>& appID, int16_t rid, int8_t oid,
                                           int8_t ostatu, int16_t startid, int16_t count) {
    if (GetNetUser() != 2) return;
    ns::Data body;
    Util::WriteShort(body, rid);
    Util::WriteByte(body, ostatu);  // direction before column in this message
    Util::WriteByte(body, oid);
    Util::WriteShort(body, startid);
    Util::WriteShort(body, count);
    SendMessage(QuoteMsg::MerchandiseList, body, delegate, appID, nullptr);
}

void NetDataCenter::RequestFundList(const ns::Weak<DataPoolProtocol>& delegate,
                                    const std::optional<std::string>& appID, int32_t ftype, int8_t oid,
                                    int8_t ostatu, int16_t startid, int16_t count) {
    if (GetNetUser() != 2) return;
    ns::Data body;
    Util::WriteByte(body, oid);
    Util::WriteByte(body, ostatu);
    Util::WriteShort(body, startid);
    Util::WriteShort(body, count);
    // The fund type is itself the message type (2300 or 2301), so the body names no list.
    // ParseFundList recovers it from the reply's header.
    SendMessage(uint16_t(ftype), body, delegate, appID, nullptr);
}

// Refills the shared dictionary from one reply: list id, field mask, total and row count, then the
// rows. A row has fixed fields followed by the groups the mask selects, in ascending bit order.
// Nothing marks where a row ends, so each selected group must be read at its exact width, or all
// later rows shift.
void NetDataCenter::ParseStockListCom(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    IO_StockListData->removeAllObjects();
    if (!hasBody(frame)) return;
    MessageReader r(frame);
    int32_t rid = r.u16();
    int32_t mask = r.u16();
    int32_t total = r.u16();
    // A page of a device list counts the whole list; the server only saw the codes of the page.
    const bool explicitCodes = reqParams && reqParams->contains(kExplicitCodes);
    // For a 20-code page of a 35-code favourites list, "allRecord" becomes "35". If the local list
    // cannot be had, the server's total stands.
    if ((rid == kRecentList || rid == kFavouriteList) && !explicitCodes)
        if (auto list = localList(rid)) total = int32_t(list->count());
    IO_StockListData->setObject("allRecord", std::to_string(total));
    int32_t n = r.u16();
    // This is the announced number. When the reply is cut short, "data" holds fewer rows than
    // this.
    IO_StockListData->setObject("nowRecord", n);
    auto data = ns::Array::create();
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto s = std::make_shared<StockBasicInf>();
        s->code = r.str();
        s->name = r.str();
        s->decimal = int8_t(r.i8());
        s->type = int8_t(r.i8());
        using S = StockBasicInf;
        // The order of the members is the order on the wire. It differs between messages:
        // ParseMerchandiseList starts with newprice.
        readInts(r, *s, &S::closeprice, &S::openprice, &S::newprice, &S::highprice, &S::lowprice, &S::amount);
        if (rid == kMemberList) s->chengfenID = int16_t(r.i16());
        // One mask applies to all rows of the reply. A mask of 0x011, for example, adds
        // sellVolUnit and vol, then huanshou, and the next row's code follows directly.
        if (mask & 0x001) {
            s->sellVolUnit = int16_t(r.i16());
            s->vol = r.i32();
        }
        if (mask & 0x002) s->npSellVol = r.i32();
        if (mask & 0x004) s->xianshou = r.i32();
        if (mask & 0x008) s->liangbi = int16_t(r.i16());
        if (mask & 0x010) s->huanshou = int16_t(r.i16());
        if (mask & 0x020) s->IncreaseSPD = int16_t(r.i16());
        if (mask & 0x040) s->weibi = int16_t(r.i16());
        if (mask & 0x080) s->noteCount = int8_t(r.i8());
        if (mask & 0x100) {
            s->shiyingRate = r.i32();
            s->shijingRate = r.i32();
        }
        if (mask & 0x200) {
            // Only the first price level comes with a list row; the other elements are not touched
            // here.
            s->sellPrice[0] = r.i32();
            s->buyPrice[0] = r.i32();
        }
        if (mask & 0x400)
            readInts(r, *s, &StockBasicInf::riseRate7, &StockBasicInf::transpRate7, &StockBasicInf::riseRate30,
                     &StockBasicInf::transpRate30);
        // Widths are mixed in this group: two 16-bit values, three 32-bit ones and two single
        // bytes, 18 bytes in all.
        if (mask & 0x800) {
            s->ddx1 = int16_t(r.i16());
            s->ddy1 = int16_t(r.i16());
            s->ddz1 = r.i32();
            s->ddx60 = r.i32();
            s->ddy60 = r.i32();
            s->redCount = int8_t(r.i8());
            s->redEvenCount = int8_t(r.i8());
        }
        if (!r.ok()) break;  // a record cut short is not shown
        data->addObject(s);
    }
    IO_StockListData->setObject("data", data);
}

// Writes the same three keys as ParseStockListCom, so readers of IO_StockListData find one shape.
// The body has no list id and no mask: the total comes first, and all rows share one fixed layout.
void NetDataCenter::ParseMerchandiseList(const ns::Data& frame) {
    IO_StockListData->removeAllObjects();
    if (!hasBody(frame)) return;
    MessageReader r(frame);
    int32_t total = r.u16();
    int32_t n = r.u16();
    IO_StockListData->setObject("allRecord", std::to_string(total));
    IO_StockListData->setObject("nowRecord", n);
    auto data = ns::Array::create();
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto s = std::make_shared<StockBasicInf>();
        s->code = r.str();
        s->name = r.str();
        s->decimal = int8_t(r.i8());
        s->sellVolUnit = int16_t(r.i16());
        using S = StockBasicInf;
        readInts(r, *s, &S::newprice, &S::closeprice, &S::vol, &S::highprice, &S::lowprice, &S::openprice, &S::amount,
                 &S::settlement, &S::ysettlement, &S::position, &S::yposition);
        if (!r.ok()) break;
        data->addObject(s);
    }
    IO_StockListData->setObject("data", data);
    ns::DebugLog("NDC:商品列表解析完毕!接收%d只,共:%d只.", int(data->count()), total);
}

void NetDataCenter::ParseFundList(const ns::Data& frame) {
    IO_StockListData->removeAllObjects();
    if (!hasBody(frame)) return;
    // The body does not say which fund list it is, so the type is taken from header bytes 1 and 2,
    // low byte first: FD 08 is 2301.
    const int32_t type = u16At(frame, 1);
    MessageReader r(frame);
    int32_t n = r.u16();
    auto data = ns::Array::create();
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto s = std::make_shared<StockBasicInf>();
        s->code = r.str();
        s->name = r.str();
        s->decimal = int8_t(r.i8());
        s->newprice = r.i32();
        // Only 2301 rows have this value, and it sits between two prices. Reading it for 2300, or
        // skipping it for 2301, would shift everything after it.
        if (type == 2301) s->sevenDYRate = r.i32();
        s->closeprice = r.i32();
        s->amount = r.i32();
        s->yesDate = r.i32();
        if (!r.ok()) break;
        data->addObject(s);
    }
    // Rows contain strings of varying length, so the total's position is known only once the loop
    // has consumed them all.
    int32_t total = r.u16();  // after the records
    IO_StockListData->setObject("allRecord", std::to_string(total));
    IO_StockListData->setObject("nowRecord", n);
    IO_StockListData->setObject("data", data);
    ns::DebugLog("NDC:开放基金列表解析完毕!接收%d只,共:%d只.", int(data->count()), total);
}

// ---- Index ticker and rolling news

void NetDataCenter::RequestMarketIndex(const ns::Weak<DataPoolProtocol>& delegate,
                                       const std::optional<std::string>& appID) {
    if (GetNetUser() != 2) return;
    SendMessage(QuoteMsg::MarketIndex, {}, delegate, appID, nullptr);
}

void NetDataCenter::ParseMarketIndex(const ns::Data& frame) {
    // The array object is kept and refilled, so whoever holds a reference to it sees the new rows,
    // and also the empty state in between.
    IO_MarketIndex->removeAllObjects();
    MessageReader r(frame);
    int32_t n = r.u16();
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto item = std::make_shared<DPIndexItem>();
        item->stockName = r.str();
        // Read as an unsigned byte, whereas the list parsers read their decimal field as a signed
        // one.
        item->dot = r.u8();
        item->price = r.i32();
        item->closeprice = r.i32();
        item->amount = r.i32();
        if (!r.ok()) break;
        IO_MarketIndex->addObject(item);
    }
}

void NetDataCenter::RequestRealInformation(const ns::Weak<DataPoolProtocol>& delegate,
                                           const std::optional<std::string>& appID) {
    if (GetNetUser() != 2) return;
    ns::Data body;
    // The body is constant. The stored lastid is not sent, so repeated calls ask the same
    // question.
    Util::WriteString(body, "test");
    Util::WriteShort(body, 0);
    Util::WriteInt(body, 0);
    SendMessage(QuoteMsg::RealInformation, body, delegate, appID, nullptr);
}

void NetDataCenter::ParseRealInformation(const ns::Data& frame) {
    MessageReader r(frame);
    int32_t id = r.i32();
    IO_RealNewsJP->lastid = id;
    // The text is read only for a positive id; otherwise the placeholder replaces any earlier
    // news.
    IO_RealNewsJP->content = id > 0 ? r.str() : "...";
}
