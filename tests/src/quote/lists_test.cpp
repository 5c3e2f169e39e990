// Quote lists, the index ticker and the rolling news: request bodies and reply layouts.
#include "message_test_support.h"
#include "quote/StockBasicInf.h"

using namespace quotetest;

namespace {

// The codes of a 2955 request body for a local list.
std::vector<std::string> pageCodes(const ns::Data& b, int* n) {
    // Skips two u16 fields, the list id and the field mask, so reading starts at the code count.
    size_t p = 4;
    *n = int(sim::readLE(b, p, 2));
    p += 2;
    std::vector<std::string> codes;
    for (int i = 0; i < *n; ++i) {
        // Each code is a little-endian u16 length followed by that many bytes, so "SH600000" takes
        // 10 bytes and the next length starts right after it.
        size_t len = sim::readLE(b, p, 2);
        codes.emplace_back(b.begin() + long(p + 2), b.begin() + long(p + 2 + len));
        p += 2 + len;
    }
    // The last code must end exactly where the body ends; leftover bytes mean the writer added a
    // field or miscounted its codes.
    EXPECT_EQ(p, b.size());
    return codes;
}

// One 2955 record with every field a distinct number.
void record2955(sim::BodyWriter& w, const std::string& code, bool member, uint16_t mask) {
    w.str(code).str("名称").u8(2).u8(1);
    // Counting up from 100 exposes swapped fields: the new price is third, so it must parse as
    // 102, and the amount as 105.
    for (int i = 0; i < 6; ++i) w.i32(100 + i);  // close, open, new, high, low, amount
    // The member id depends on the kind of list, not on a mask bit, and sits between the fixed
    // fields and the masked groups.
    if (member) w.u16(55);
    // Each mask bit adds a whole group: 0x001 brings the volume unit and the volume (6 bytes),
    // 0x200 the first sell and buy prices (8 bytes).
    if (mask & 0x001) w.u16(7).i32(7000);
    if (mask & 0x200) w.i32(1234).i32(1233);
}

}  // namespace

TEST(QuoteLists, LocalListPagesRunFromTheNewestCode) {
    MessageEnv m;
    // List 106 is read from this config entry, where the newest code is last.
    m.pool->IO_UserConfig->setObject("SelfOpenStock", ns::Array::create({"A", "B", "C", "D", "E"}));
    struct Case {
        int16_t start, count;
        std::vector<std::string> want;
    } cases[] = {{1, 2, {"D", "C"}}, {4, 50, {"A"}}, {5, 50, {}}, {0, 0, {}}};
    // Start counts back from the newest code: start 1 skips E and yields D, C. Start 4 leaves only
    // A however large the count, and start 5 is past the end, which still sends a request with
    // zero codes.
    for (const auto& c : cases) {
        m.ndc->RequestSelfStockList({}, "hqlist", 106, 4095, c.start, c.count, 1);
        ASSERT_EQ(2955, m.lastType());
        int n = -1;
        EXPECT_EQ(c.want, pageCodes(m.lastBody(), &n)) << c.start;
        EXPECT_EQ(int(c.want.size()), n);
        EXPECT_EQ(1, m.sent.back()->reqParams->intForKey("reqMode"));
    }
    m.ndc->RequestSelfStockList({}, "hqlist", 108, 4095, 0, 50, 1);  // no local list of that id
    int n = -1;
    EXPECT_TRUE(pageCodes(m.lastBody(), &n).empty());
}

TEST(QuoteLists, WritersKeepTheirFieldOrderAndRole) {
    MessageEnv m;
    m.ndc->RequestStockListCom({}, "hqlist", 12, 4095, 3, 1, 20, 78);
    EXPECT_EQ(body({sim::BodyWriter().u16(12).u16(4095).u8(3).u8(1).u16(20).u16(78).take()}), m.lastBody());
    // Column 3 and direction 1 are passed in the same order as for the stock list above, yet the
    // bytes come out as 1, 3.
    m.ndc->RequestMerchandiseList({}, "hqlist", 9, 3, 1, 0, 50);  // direction before column
    EXPECT_EQ(body({sim::BodyWriter().u16(9).u8(1).u8(3).u16(0).u16(50).take()}), m.lastBody());
    // The message type is an argument here and goes into the frame header only; the body has no
    // list id and starts with the column.
    m.ndc->RequestFundList({}, "fund", 2301, 4, 0, 10, 20);
    EXPECT_EQ(2301, m.lastType());
    EXPECT_EQ(body({sim::BodyWriter().u8(4).u8(0).u16(10).u16(20).take()}), m.lastBody());

    // The environment starts in role 2. In role 1 the next two requests must send nothing, which
    // shows as an unchanged count of sent requests.
    m.ndc->roleOverride = 1;
    size_t before = m.sent.size();
    m.ndc->RequestStockListCom({}, "hqlist", 12, 4095, 3, 1, 0, 78);
    m.ndc->RequestMarketIndex({}, "winStatu");
    EXPECT_EQ(before, m.sent.size());
    m.ndc->RequestPauseList({}, "hqlist", 1, {"SH600000"});  // in any role
    EXPECT_EQ(body({sim::BodyWriter().u16(106).u16(1).u16(1).str("SH600000").take()}), m.lastBody());
}

TEST(QuoteLists, StockListRecordsFollowTheFieldMask) {
    MessageEnv m;
    sim::BodyWriter w;
    // The reply header is list id, field mask, total on the server and rows in this reply. The
    // total is kept as a string, the row count as a number.
    w.u16(12).u16(0x201).u16(300).u16(2);
    record2955(w, "SH600000", false, 0x201);
    record2955(w, "SZ000001", false, 0x201);
    m.ndc->ParseStockListCom(sim::frame(2955, w.data()), nullptr);
    auto& d = *m.ndc->IO_StockListData;
    EXPECT_EQ("300", d.stringForKey("allRecord"));
    EXPECT_EQ(2, d.intForKey("nowRecord"));
    auto list = d.arrayForKey("data");
    ASSERT_EQ(2u, list->count());
    // The second record is the one checked because it is read correctly only if the first was
    // consumed at its exact length.
    auto s = at<StockBasicInf>(list, 1);
    EXPECT_EQ("SZ000001", s->code);
    EXPECT_EQ(100, s->closeprice);
    EXPECT_EQ(102, s->newprice);
    EXPECT_EQ(105, s->amount);
    EXPECT_EQ(7, s->sellVolUnit);
    EXPECT_EQ(7000, s->vol);
    EXPECT_EQ(1234, s->sellPrice[0]);
    EXPECT_EQ(1233, s->buyPrice[0]);
    // Fields the record did not carry must stay zero instead of picking up bytes from a
    // neighbouring group.
    EXPECT_EQ(0, s->npSellVol);
    EXPECT_EQ(0, s->chengfenID);
    EXPECT_EQ(0, s->riseRate7);
}

TEST(QuoteLists, MemberListCarriesTheMemberIdBeforeTheGroups) {
    MessageEnv m;
    sim::BodyWriter w;
    // List id 105 is what announces the member id, as the mask names only group 0x001. A parser
    // that missed it would take 55 for the volume unit and read the volume two bytes early.
    w.u16(105).u16(0x001).u16(1).u16(1);
    record2955(w, "SH600000", true, 0x001);
    m.ndc->ParseStockListCom(sim::frame(2955, w.data()), nullptr);
    auto s = at<StockBasicInf>(m.ndc->IO_StockListData->arrayForKey("data"), 0);
    EXPECT_EQ(55, s->chengfenID);
    EXPECT_EQ(7000, s->vol);
}

TEST(QuoteLists, FavouritesTotalIsTheLocalListSize) {
    MessageEnv m;
    m.setFavourites({"A", "B", "C", "D", "E"});
    sim::BodyWriter w;
    // The server's total is 0 here, so the 5 can only come from the favourites stored locally.
    w.u16(107).u16(0).u16(0).u16(0);
    m.ndc->ParseStockListCom(sim::frame(2955, w.data()), nullptr);
    EXPECT_EQ("5", m.ndc->IO_StockListData->stringForKey("allRecord"));
}

TEST(QuoteLists, ExplicitCodesKeepTheServersTotal) {
    // A page of a market list asked for by its codes names list 106 too; the recently viewed list's size must
    // not become that list's total.
    MessageEnv m;
    m.pool->IO_UserConfig->setObject("SelfOpenStock", ns::Array::create({"A", "B", "C", "D", "E"}));
    m.ndc->RequestPauseList({}, "hqlist", 4095, {"SH600000", "SZ000001"});
    // Kept now because the next request becomes the last one sent.
    auto pause = m.sent.back()->reqParams;
    m.ndc->RequestSelfStockList({}, "hqlist", 106, 4095, 0, 50, 1);
    auto recent = m.sent.back()->reqParams;
    sim::BodyWriter w;
    w.u16(106).u16(0).u16(2).u16(0);
    // Both parses get this same frame, so only the request parameters can decide between the
    // server's total of 2 and the local size of 5.
    const ns::Data frame = sim::frame(2955, w.data());
    m.ndc->ParseStockListCom(frame, pause);
    EXPECT_EQ("2", m.ndc->IO_StockListData->stringForKey("allRecord"));
    m.ndc->ParseStockListCom(frame, recent);
    EXPECT_EQ("5", m.ndc->IO_StockListData->stringForKey("allRecord"));
}

TEST(QuoteLists, EmptyOrShortRepliesLeaveNoHalfRecords) {
    MessageEnv m;
    // A leftover total from an earlier reply, which an empty body must clear.
    m.ndc->IO_StockListData->setObject("allRecord", "9");
    m.ndc->ParseStockListCom(sim::frame(2955, {}), nullptr);
    EXPECT_EQ(0u, m.ndc->IO_StockListData->count());

    sim::BodyWriter w;
    w.u16(12).u16(0x201).u16(300).u16(60000);  // claims far more rows than it holds
    record2955(w, "SH600000", false, 0x201);
    ns::Data cut = w.take();
    // Ten zero bytes start a second row without finishing it: an empty code, an empty name and two
    // flag bytes use 6, leaving 4 where 24 bytes of prices are due. That row must be dropped and
    // the first one kept.
    cut.resize(cut.size() + 10, 0);
    m.ndc->ParseStockListCom(sim::frame(2955, cut), nullptr);
    EXPECT_EQ(1u, m.ndc->IO_StockListData->arrayForKey("data")->count());
}

TEST(QuoteLists, MerchandiseRecordsReadElevenPricesInOrder) {
    MessageEnv m;
    sim::BodyWriter w;
    w.u16(40).u16(1).str("SC1").str("铜").u8(0).u16(5);
    for (int i = 1; i <= 11; ++i) w.i32(i);
    m.ndc->ParseMerchandiseList(sim::frame(2938, w.data()));
    auto s = at<StockBasicInf>(m.ndc->IO_StockListData->arrayForKey("data"), 0);
    EXPECT_EQ("40", m.ndc->IO_StockListData->stringForKey("allRecord"));
    EXPECT_EQ(5, s->sellVolUnit);
    // Listed in wire order, so the i-th entry must hold i + 1: new price 1, close 2, up to the
    // earlier position at 11.
    int32_t got[] = {s->newprice, s->closeprice, s->vol,        s->highprice, s->lowprice,  s->openprice,
                     s->amount,   s->settlement, s->ysettlement, s->position, s->yposition};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(i + 1, got[i]);
}

TEST(QuoteLists, FundRecordsDifferByTheSevenDayRateAndEndWithTheTotal) {
    for (uint16_t type : {2300, 2301}) {
        MessageEnv m;
        sim::BodyWriter w;
        w.u16(1).str("OF000001").str("基金").u8(4).i32(10);
        // Only type 2301 carries the seven-day rate, right after the new price. Reading it for
        // 2300 would shift the close, amount and date by four bytes.
        if (type == 2301) w.i32(77);
        // The total follows the last record, so 321 is found only if every record was read at its
        // right length.
        w.i32(20).i32(30).i32(20240102).u16(321);
        m.ndc->ParseFundList(sim::frame(type, w.data()));
        auto& d = *m.ndc->IO_StockListData;
        EXPECT_EQ("321", d.stringForKey("allRecord")) << type;
        auto s = at<StockBasicInf>(d.arrayForKey("data"), 0);
        EXPECT_EQ(10, s->newprice);
        EXPECT_EQ(type == 2301 ? 77 : 0, s->sevenDYRate);
        EXPECT_EQ(20, s->closeprice);
        EXPECT_EQ(30, s->amount);
        EXPECT_EQ(20240102, s->yesDate);
    }
}

TEST(IndexTicker, RepliesReplaceTheTickerAndTheNews) {
    MessageEnv m;
    sim::BodyWriter w;
    w.u16(2).str("上证指数").u8(2).i32(300012).i32(299000).i32(5000).str("深证成指").u8(2).i32(1).i32(2).i32(3);
    m.ndc->ParseMarketIndex(sim::frame(2207, w.data()));
    ASSERT_EQ(2u, m.ndc->IO_MarketIndex->count());
    auto first = at<DPIndexItem>(m.ndc->IO_MarketIndex, 0);
    EXPECT_EQ("上证指数", first->stockName);
    EXPECT_EQ(300012, first->price);
    EXPECT_EQ(5000, first->amount);
    // A reply with no entries empties the ticker; the two earlier ones must not remain.
    m.ndc->ParseMarketIndex(sim::frame(2207, sim::BodyWriter().u16(0).take()));
    EXPECT_EQ(0u, m.ndc->IO_MarketIndex->count());

    m.ndc->ParseRealInformation(sim::frame(2600, sim::BodyWriter().i32(17).str("快讯").take()));
    EXPECT_EQ(17, m.ndc->IO_RealNewsJP->lastid);
    EXPECT_EQ("快讯", m.ndc->IO_RealNewsJP->content);
    // An id of zero or below means there is no news: the text sent along is dropped and the
    // placeholder "..." shown.
    for (int32_t id : {0, -3}) {
        m.ndc->ParseRealInformation(sim::frame(2600, sim::BodyWriter().i32(id).str("ignored").take()));
        EXPECT_EQ("...", m.ndc->IO_RealNewsJP->content);
    }

    m.ndc->RequestRealInformation({}, "winStatu");
    // The body is the u16 length 4, the text "test" and six zero bytes.
    const ns::Data want = {4, 0, 't', 'e', 's', 't', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(want, m.lastBody());
}
