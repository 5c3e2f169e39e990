// Instrument data by code and the detail panels: big orders, ticks with their futures trade kind, index
// contribution.
#include "message_test_support.h"
#include "quote/StockBasicInf.h"

using namespace quotetest;

namespace {

// Feeds hand-built replies for a single instrument to the NetDataCenter parsers and checks the
// shared StockBasicInf record or the list each one fills. The record sits in the parameter
// dictionary under basicInf, and the tests keep a second reference to it, so what a parser writes
// is visible without looking it up again. Paged panels also keep their position in the dictionary:
// a reply moves it on, and the next request sends it. Quotes are covered first, then trade
// classification, ticks and the paged lists.
ns::Ref<ns::Dictionary> withBasic(ns::Ref<StockBasicInf>& s, int8_t type = 1) {
    s = std::make_shared<StockBasicInf>();
    s->code = "SH600000";
    s->type = type;
    return ns::Dictionary::create({{"basicInf", s}});
}

// A 2940 body: kind, eight prices, average, optional settlement block, liangbi, n entries (price = volume).
ns::Data dynamic(uint8_t kind, std::vector<int32_t> book) {
    sim::BodyWriter w;
    w.u8(kind);
    // The eight prices are 10 to 80, all different from the later fields, so a misplaced read
    // cannot pass by chance.
    for (int i = 1; i <= 8; ++i) w.i32(i * 10);
    w.i32(555);
    // Only kind 1 carries this block of three values. The parser must consume it exactly, or the
    // fields behind it, starting with 77, would be read from the wrong place.
    if (kind == 1) w.i32(1).i32(2).i32(3);
    w.u16(77).u16(uint32_t(book.size()));
    // Each entry is a price followed by a volume of a hundred times that number, so a level's two
    // fields can be checked against each other.
    for (auto v : book) w.i32(v).i32(v * 100);
    return sim::frame(2940, w.data());
}

}  // namespace

// Asks come first, farthest to nearest, then bids from the nearest down. The ask entries 5, 4, 3,
// 2, 1 therefore end up reversed, with price 1 at sellPrice[0], while bids 11 to 15 keep their
// order.
TEST(InstrumentQuotes, OrderBookLevelsFromFarthestAskToDeepestBid) {
    MessageEnv m;
    ns::Ref<StockBasicInf> s;
    auto p = withBasic(s);
    m.ndc->ParseDynamicInfo(dynamic(0, {5, 4, 3, 2, 1, 11, 12, 13, 14, 15}), p);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(k + 1, s->sellPrice[k]);
        EXPECT_EQ((k + 1) * 100, s->sellVol[k]);
        EXPECT_EQ(11 + k, s->buyPrice[k]);
    }
    EXPECT_EQ(77, s->liangbi);
    EXPECT_EQ(555, s->avePrice);
    EXPECT_EQ(0, s->settlement);

    // This call points s at a new record, so nothing from the first reply remains. Five entries
    // split into two asks and three bids, and the 99 set beforehand shows that levels the reply
    // does not reach are left as they were.
    auto q = withBasic(s, 0);
    s->sellPrice[2] = 99;
    m.ndc->ParseDynamicInfo(dynamic(1, {2, 1, 11, 12, 13}), q);
    EXPECT_EQ(2, s->sellPrice[1]);
    EXPECT_EQ(1, s->sellPrice[0]);
    EXPECT_EQ(99, s->sellPrice[2]);  // not reached: kept
    EXPECT_EQ(13, s->buyPrice[2]);
    EXPECT_EQ(0, s->avePrice);  // type 0 reads the average and drops it
    // The last value of the settlement block. Together with the 77 below it shows that the block
    // was read in full and the following fields stayed aligned.
    EXPECT_EQ(3, s->incPosition);
    EXPECT_EQ(77, s->liangbi);

    // More than twenty entries, and a count beyond the reply: nothing outside the ten levels.
    std::vector<int32_t> deep(30, 9);
    auto r = withBasic(s);
    m.ndc->ParseDynamicInfo(dynamic(0, deep), r);
    // Thirty entries are more than the record can hold. The expected levels fit fifteen asks, of
    // which the ten nearest are stored, and five bids within the first twenty entries, so
    // buyPrice[5] keeps its zero.
    EXPECT_EQ(9, s->sellPrice[9]);
    EXPECT_EQ(9, s->buyPrice[4]);
    EXPECT_EQ(0, s->buyPrice[5]);
}

// The same bytes mean different things by type. For type 7 the last two values are yesterday's
// position 3000 and the settlement 105, which takes the place of the close 100. For type 1 they
// are the circulated and total capital, and the close stays 100. The type that decides is the one
// in the reply, since the record starts as type 1 in both rounds.
TEST(InstrumentQuotes, StaticQuoteOfFuturesTakesTheSettlement) {
    MessageEnv m;
    for (uint8_t type : {1, 7}) {
        ns::Ref<StockBasicInf> s;
        auto p = withBasic(s);
        sim::BodyWriter w;
        w.str("SC2401").str("铜").u8(type).u8(2).u16(5).i32(100).i32(110).i32(90).i32(3000).i32(105);
        m.ndc->ParseStkBaseInfo(sim::frame(2939, w.data()), p);
        EXPECT_EQ("SC2401", s->code);
        EXPECT_EQ(110, s->upStopPrice);
        if (type == 7) {
            EXPECT_EQ(105, s->closeprice);
            EXPECT_EQ(3000, s->yposition);
            EXPECT_EQ(0, s->circulatedCapital);
            EXPECT_EQ(0, s->totalCapital);
        } else {
            EXPECT_EQ(100, s->closeprice);
            EXPECT_EQ(3000, s->circulatedCapital);
            EXPECT_EQ(105, s->totalCapital);
        }
    }
}

// A fund has one value per day, so 1234 fills all eight price fields of the bar and the second
// figure, 5678, is kept in holdVol. The bar goes to klist7 and leaves minlist empty.
TEST(InstrumentQuotes, FundLineAndExRights) {
    MessageEnv m;
    auto klist = ns::Array::create(), minlist = ns::Array::create();
    auto p = ns::Dictionary::create({{"klist7", klist}, {"minlist", minlist}});
    sim::BodyWriter w;
    w.u16(1).i32(20240102).i32(1234).i32(5678);
    m.ndc->ParseFundKLine(sim::frame(2311, w.data()), p);
    ASSERT_EQ(1u, klist->count());
    EXPECT_EQ(0u, minlist->count());
    auto k = at<KLineItem>(klist, 0);
    EXPECT_EQ((std::vector<int32_t>{1234, 1234, 1234, 1234, 1234, 1234, 1234, 1234, 5678}),
              (std::vector<int32_t>{k->openprice, k->highprice, k->lowprice, k->closeprice, k->oopenprice,
                                    k->ohighprice, k->olowprice, k->ocloseprice, k->holdVol}));

    // The list starts with one blank entry so the count tells replacing from appending: two
    // records must leave two entries, not three.
    auto exr = ns::Array::create({ns::Value(std::make_shared<NewExrightItem>())});
    auto d = ns::Dictionary::create({{"StkKLineDict", ns::Dictionary::create({{"exrlist", exr}})}});
    sim::BodyWriter e;
    e.u16(2).i32(20200101).i32(1).i32(2).i32(3).i32(4).i32(20210101).i32(5).i32(6).i32(7).i32(8);
    m.ndc->ParseStockExright(sim::frame(2966, e.data()), d);
    ASSERT_EQ(2u, exr->count());
    EXPECT_EQ(20210101, at<NewExrightItem>(exr, 1)->date);
    EXPECT_EQ(8, at<NewExrightItem>(exr, 1)->profit);
    m.ndc->ParseStockExright(sim::frame(2966, e.data()), ns::Dictionary::create());  // missing list: no effect
    m.ndc->ParseStockExright(sim::frame(2966, e.data()), nullptr);
}

// The message type is passed through from the argument, and the appID is built from the code,
// which ties the request to that instrument's detail page. The body is the code alone.
TEST(InstrumentQuotes, RequestCarriesTheCodeUnderTheDetailAppId) {
    MessageEnv m;
    m.ndc->RequestByStkCode({}, "SH600000", 2939, nullptr);
    EXPECT_EQ(2939, m.lastType());
    EXPECT_EQ("StockDetailSH600000", m.sent.back()->appID);
    EXPECT_EQ(body({sim::BodyWriter().str("SH600000").take()}), m.lastBody());
}

// The kind follows from the volume, the change in open interest and the side. A change equal to
// the volume gives 5 and its negative 6; a partial rise gives 1 or 3, a partial fall 4 or 2, and
// no change 7 or 8, outer side first. A change larger than the volume, such as -8 on 5, fits no
// trade and gives 0.
TEST(DetailPanels, FuturesTradeKinds) {
    struct Case {
        int32_t vol, inc;
        bool outer;
        int8_t kind;
    } cases[] = {{10, 10, true, 5}, {10, -10, false, 6}, {10, 4, true, 1},  {10, 4, false, 3}, {10, 0, true, 7},
                 {10, 0, false, 8}, {10, -4, false, 2}, {10, -4, true, 4}, {3, 2, true, 1},   {5, -8, true, 0}};
    for (auto& c : cases) EXPECT_EQ(c.kind, NetDataCenter::ClassifyDeal(c.vol, c.inc, c.outer)) << c.vol << " " << c.inc;
}

namespace {

struct Tick {
    int32_t time, price, vol, hold;
    bool outer;
};

// The side travels in the top bit of the price, which leaves 31 bits for the price itself. Open
// interest is written per tick only when the leading byte is 1.
ns::Data ticks(bool hold, int32_t pos, const std::vector<Tick>& ts) {
    sim::BodyWriter out;
    out.u8(hold ? 1 : 0).i32(pos).u16(uint32_t(ts.size()));
    for (auto& t : ts) {
        out.i32(t.time).u32(uint32_t(t.price) | (t.outer ? 0x80000000u : 0)).i32(t.vol);
        if (hold) out.i32(t.hold);
    }
    return sim::frame(2970, out.data());
}

std::vector<int32_t> tickTimes(const ns::Ref<ns::Array>& l) {
    std::vector<int32_t> out;
    for (auto& v : *l) out.push_back(v.objectAs<StkStrikeDetailItem>()->time);
    return out;
}

}  // namespace

// The change in open interest is taken from one tick to the next: 504 - 500 = 4 on a volume of 10,
// inner side, gives kind 3. LastPos becomes the reply's position plus its count, 50 + 2 = 52.
TEST(DetailPanels, TicksClassifyAgainstTheOpenInterestAndKeepTimeOrder) {
    MessageEnv m;
    auto list = ns::Array::create();
    auto p = ns::Dictionary::create({{"strikelist", list}, {"LastPos", 0}});
    m.ndc->ParseStkStrikeDetail(ticks(true, 50, {{100000, 10000, 10, 500, true}, {100001, 10001, 10, 504, false}}), p);
    EXPECT_EQ(52, p->intForKey("LastPos"));
    ASSERT_EQ(2u, list->count());
    auto first = at<StkStrikeDetailItem>(list, 0);
    EXPECT_EQ(1, first->isOuterPan);
    // The price must come back without the side bit that was sent with it.
    EXPECT_EQ(10000, first->dealPrice);
    EXPECT_EQ(10, first->incVol);  // no earlier open interest: the whole volume opened
    EXPECT_EQ(5, first->dealType);
    auto second = at<StkStrikeDetailItem>(list, 1);
    EXPECT_EQ(4, second->incVol);
    EXPECT_EQ(3, second->dealType);

    // An older page goes to the front in reply order; ticks inside the list's span are dropped.
    m.ndc->ParseStkStrikeDetail(ticks(true, 0, {{95000, 1, 1, 490, true}, {95500, 1, 1, 491, true},
                                                {100000, 1, 1, 491, true}, {100002, 1, 1, 492, true}}),
                                p);
    // The list spans 100000 to 100001. The two earlier ticks and the one timed exactly 100000 are
    // added, so that time appears twice, and 100002 goes to the end.
    EXPECT_EQ((std::vector<int32_t>{95000, 95500, 100000, 100000, 100001, 100002}), tickTimes(list));

    m.ndc->ParseStkStrikeDetail(ticks(true, 9, {}), p);  // n = 0: nothing changes
    // The value 4 is left from the page before, position 0 plus four ticks; the empty reply's
    // position 9 is not taken over.
    EXPECT_EQ(4, p->intForKey("LastPos"));

    auto stock = ns::Array::create();
    auto q = ns::Dictionary::create({{"strikelist", stock}, {"LastPos", 0}});
    // Without open interest in the reply there is nothing to classify, so the change, the kind and
    // the holding all stay 0 despite a volume of 7.
    m.ndc->ParseStkStrikeDetail(ticks(false, 0, {{93000, 500, 7, 0, true}}), q);
    auto t = at<StkStrikeDetailItem>(stock, 0);
    EXPECT_EQ(0, t->incVol);
    EXPECT_EQ(0, t->dealType);
    EXPECT_EQ(0, t->holdVol);
}

TEST(DetailPanels, BigOrdersAndContributionPagesAppend) {
    MessageEnv m;
    ns::Ref<StockBasicInf> s;
    auto p = withBasic(s);
    auto ddi = ns::Array::create({ns::Value(std::make_shared<StockDDDetailItem>())});
    p->setObject("ddilist", ddi);
    p->setObject("dataPos", 0);
    sim::BodyWriter w;
    // Ten summary figures numbered 1 to 10 precede the page. Checking the first and the last in
    // the record proves that all ten were consumed in order.
    for (int i = 1; i <= 10; ++i) w.u16(uint32_t(i));
    w.u16(30).u16(10);
    for (int i = 0; i < 10; ++i) w.u8(uint32_t(i % 4)).u16(930 + uint32_t(i)).i32(1000 * i);
    m.ndc->ParseStockDDDetail(sim::frame(2931, w.data()), p);
    // The next position is the reply's start plus its count, 30 + 10. The list held one entry
    // already, so eleven show that the page was appended.
    EXPECT_EQ(40, p->intForKey("dataPos"));
    ASSERT_EQ(11u, ddi->count());
    EXPECT_EQ(1, s->buyZDRate);
    EXPECT_EQ(10, s->organSellDDVol);
    EXPECT_EQ(939, at<StockDDDetailItem>(ddi, 10)->time);
    EXPECT_EQ(9000, at<StockDDDetailItem>(ddi, 10)->vol);

    auto idd = ns::Array::create();
    auto q = withBasic(s);
    q->setObject("ddilist", idd);
    q->setObject("dataPos", 0);
    sim::BodyWriter x;
    x.u16(5).u16(1).str("SH600000").str("示范银行").u8(2).u16(1015).i32(88);
    m.ndc->ParseIndexDDDetail(sim::frame(2932, x.data()), q);
    EXPECT_EQ(6, q->intForKey("dataPos"));
    ASSERT_EQ(1u, idd->count());
    EXPECT_EQ("示范银行", at<IndexDDDetailItem>(idd, 0)->name);
    EXPECT_EQ(2, at<IndexDDDetailItem>(idd, 0)->type);

    auto igx = ns::Array::create();
    auto g = withBasic(s);
    for (auto k : {"orderType", "reqCount", "reqPos"}) g->setObject(k, 1);
    g->setObject("IGXlist", igx);
    sim::BodyWriter y;
    // The rise or fall is sent as 16 bits and must be read as signed, or -31 would turn into
    // 65505.
    y.u16(1).str("SH601398").str("璞泉银行").i32(-250).u16(uint16_t(-31));
    m.ndc->ParseIndexGX(sim::frame(2929, y.data()), g);
    ASSERT_EQ(1u, igx->count());
    EXPECT_EQ(-250, at<IndexGXItem>(igx, 0)->digit);
    EXPECT_EQ(-31, at<IndexGXItem>(igx, 0)->risefall);
    EXPECT_EQ(1, g->intForKey("reqPos"));

    m.ndc->RequestIndexGX({}, g, "SH000001", 1, 20);
    EXPECT_EQ(body({sim::BodyWriter().u8('S').u8('H').u8(1).u16(0).u16(20).take()}), m.lastBody());
    q->setObject("reqcount", 20);
    m.ndc->RequestIndexDDDetail({}, "SH000001", q);
    // Only the market prefix of the code goes into the body, followed by the position 6 that the
    // earlier reply left in q and the count stored under reqcount. The appID still uses the full
    // code.
    EXPECT_EQ(body({sim::BodyWriter().str("SH").u16(6).u16(20).take()}), m.lastBody());
    EXPECT_EQ("StockDetailSH000001", m.sent.back()->appID);
}
