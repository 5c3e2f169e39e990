// K-line and minute-line messages: request forms, merging bars into the chart's list, minute points in
// trading order, and coded replies read the same as plain ones.
#include "message_test_support.h"
#include "quote/MarketTimes.h"
#include "quote/StockBasicInf.h"
#include "sim/quote/bitstream_encoder.h"

using namespace quotetest;

namespace {

// Builds binary replies by hand, passes them to the NetDataCenter parsers together with a
// parameter dictionary, and compares the list held in that dictionary afterwards. The dictionary
// is both input and output: it supplies the request settings and the bars or points already
// loaded, and the parser merges the reply into those same lists. Small helpers write the plain
// layouts and flatten the lists into comparable vectors, while coded bodies come from the sim
// encoder and must give the values that were encoded. Bar tests come first, minute-point tests
// after them.
struct Bar {
    int32_t time, open, high, low, close;
};

// Field order and widths here are the plain 2944 layout the parser reads, so they have to change
// together with it. The leading byte announces whether every bar carries an extra open-interest
// value.
ns::Data plainKLine(const std::vector<Bar>& bars, bool hold = false) {
    sim::BodyWriter w;
    w.u8(hold ? 1 : 0).u16(uint32_t(bars.size()));
    for (auto& b : bars) {
        // Volume and amount are derived from the time, so a bar timed 2 must come back with volume
        // 20, and a shifted read shows up as a wrong number.
        w.i32(b.time).i32(b.open).i32(b.high).i32(b.low).i32(b.close).i32(b.time * 10).i32(b.time * 100);
        if (hold) w.i32(b.time + 7);
    }
    return sim::frame(2944, w.data());
}

// Flat bars: one price fills open, high, low and close, which leaves the price repair nothing to
// change and lets the close alone tell where a bar came from.
std::vector<Bar> barsAt(std::vector<int32_t> times, int32_t close) {
    std::vector<Bar> out;
    for (auto t : times) out.push_back({t, close, close, close, close});
    return out;
}

// The ktype value 7 is also the suffix of the keys kinfo7 and klist7, so changing one means
// changing all three. The times in old must be ascending, as a loaded list would be.
ns::Ref<ns::Dictionary> klineParams(int32_t reqCount, const std::vector<int32_t>& old) {
    auto list = ns::Array::create();
    for (auto t : old) {
        auto k = std::make_shared<KLineItem>();
        k->time = t;
        k->closeprice = 1;  // old bars close at 1, new ones at 2
        list->addObject(k);
    }
    return ns::Dictionary::create({{"ktype", 7},
                                   {"reqCount", reqCount},
                                   {"reqDate", 0},
                                   {"kinfo7", ns::Dictionary::create({{"code", "SH600000"}})},
                                   {"klist7", list}});
}

std::vector<std::pair<int32_t, int32_t>> timesAndCloses(const ns::Ref<ns::Dictionary>& p, const char* key) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (auto& v : *p->arrayForKey(key)) {
        auto k = v.objectAs<KLineItem>();
        out.emplace_back(k->time, k->closeprice);
    }
    return out;
}

}  // namespace

// The request carries code, ktype, date and count in that order. Ten bars still go out with
// attribute 0, eleven with attribute 2, so the limit is tested on both sides.
TEST(KLineMessages, RequestBodyAndCodedFormAboveTenBars) {
    MessageEnv m;
    auto p = klineParams(10, {});
    p->setObject("reqDate", 20240105);
    m.ndc->RequestKLine({}, p);
    EXPECT_EQ(0, m.lastAttr());
    EXPECT_EQ(body({sim::BodyWriter().str("SH600000").u8(7).i32(20240105).u16(10).take()}), m.lastBody());
    EXPECT_EQ("StockDetailSH600000", m.sent.back()->appID);
    p->setObject("reqCount", 11);
    m.ndc->RequestKLine({}, p);
    EXPECT_EQ(2, m.lastAttr());
    // Without kinfo7 there is no instrument code to ask for, and the request must send nothing at
    // all, hence the comparison of the sent count.
    p->removeObjectForKey("kinfo7");
    size_t before = m.sent.size();
    m.ndc->RequestKLine({}, p);
    EXPECT_EQ(before, m.sent.size());
}

// Old bars close at 1 and new ones at 2, so each expected pair shows which side won. A reply that
// continues the list replaces the shared bar 1015. One that reaches back from 17 to 21 supplies
// everything up to 20, while 21 stays old. With a gap on either side the reply replaces the whole
// list, since joining would hide missing bars, and a reply lying inside the list changes nothing.
TEST(KLineMessages, MergeModes) {
    using V = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* what;
        std::vector<int32_t> old, fresh;
        V want;
    } cases[] = {
        {"empty list", {}, {5, 6}, {{5, 2}, {6, 2}}},
        {"refresh", {931, 1000, 1015}, {1015, 1016, 1017, 1018, 1019, 1020},
         {{931, 1}, {1000, 1}, {1015, 2}, {1016, 2}, {1017, 2}, {1018, 2}, {1019, 2}, {1020, 2}}},
        {"older bars", {20, 21, 22, 23}, {17, 18, 19, 20, 21},
         {{17, 2}, {18, 2}, {19, 2}, {20, 2}, {21, 1}, {22, 1}, {23, 1}}},
        {"gap after", {1, 2, 3}, {5, 6}, {{5, 2}, {6, 2}}},
        {"gap before", {10, 11}, {5, 6}, {{5, 2}, {6, 2}}},
        {"inside", {1, 2, 3, 4, 5}, {2, 3}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
    };
    for (const auto& c : cases) {
        MessageEnv m;
        // The requested count equals the reply's size, so no case is also a short reply.
        auto p = klineParams(int32_t(c.fresh.size()), c.old);
        m.ndc->ParseKLine(plainKLine(barsAt(c.fresh, 2)), p);
        EXPECT_EQ(c.want, timesAndCloses(p, "klist7")) << c.what;
    }
}

// Fewer bars than requested means the history starts with this reply, which is recorded as
// isGetFirstKLine in kinfo7. Three bars for three requested leave the flag absent.
TEST(KLineMessages, ShortRepliesMarkTheFirstBarAndMissingPricesAreRepaired) {
    MessageEnv m;
    auto full = klineParams(3, {});
    m.ndc->ParseKLine(plainKLine(barsAt({1, 2, 3}, 5)), full);
    EXPECT_FALSE(full->dictionaryForKey("kinfo7")->contains("isGetFirstKLine"));

    auto shortOf = klineParams(200, {});
    // The first bar has only a close, so its other prices, and the second set with the o prefix,
    // all become 1050. The second has open 1000 and close 1050: its high of -1 becomes the larger
    // of the two, its low of 0 the smaller.
    m.ndc->ParseKLine(plainKLine({{1, 0, 0, 0, 1050}, {2, 1000, -1, 0, 1050}}), shortOf);
    EXPECT_TRUE(shortOf->dictionaryForKey("kinfo7")->boolForKey("isGetFirstKLine"));
    auto l = shortOf->arrayForKey("klist7");
    auto a = at<KLineItem>(l, 0);
    EXPECT_EQ((std::vector<int32_t>{1050, 1050, 1050, 1050, 1050, 1050, 1050, 1050}),
              (std::vector<int32_t>{a->openprice, a->highprice, a->lowprice, a->closeprice, a->oopenprice,
                                    a->ohighprice, a->olowprice, a->ocloseprice}));
    auto b = at<KLineItem>(l, 1);
    EXPECT_EQ(1050, b->highprice);
    EXPECT_EQ(1000, b->lowprice);
    EXPECT_EQ(20, b->vol);
    EXPECT_EQ(0, b->holdVol);

    // An empty reply is no proof that history has ended: the flag stays unset and the loaded bar
    // timed 7 survives.
    auto none = klineParams(200, {7});
    m.ndc->ParseKLine(plainKLine({}), none);
    EXPECT_FALSE(none->dictionaryForKey("kinfo7")->contains("isGetFirstKLine"));
    EXPECT_EQ(1u, none->arrayForKey("klist7")->count());
}

TEST(KLineMessages, CodedRepliesReadLikePlainOnes) {
    std::vector<sim::KLineBar> bars;
    for (int i = 0; i < 120; ++i)
        bars.push_back({20240101 + (i % 28), 1000 + i, 1010 + 2 * i, 990 + i, 1005 + i, 500 + 3 * i, 90000 + i, 40 + i});
    // The first loop's dates repeat after 28 bars, but merging needs ascending, distinct times.
    // The day is kept and the month taken from the index: bar 0 becomes 20230101, bar 28 becomes
    // 20230201 and bar 119 becomes 20230508.
    for (auto& b : bars) b.time = 20230000 + (b.time % 100) + 100 * (1 + (&b - bars.data()) / 28);
    for (bool hold : {false, true}) {
        MessageEnv m;
        auto p = klineParams(200, {});
        m.ndc->ParseKLine(sim::frame(2944, sim::codedKLineBody(hold, 7, bars), sim::kAttrCoded), p);
        auto l = p->arrayForKey("klist7");
        ASSERT_EQ(bars.size(), l->count()) << hold;
        for (size_t i = 0; i < bars.size(); ++i) {
            auto k = at<KLineItem>(l, i);
            EXPECT_EQ(bars[i].time, k->time);
            EXPECT_EQ(bars[i].open, k->openprice);
            EXPECT_EQ(bars[i].high, k->highprice);
            EXPECT_EQ(bars[i].low, k->lowprice);
            EXPECT_EQ(bars[i].close, k->closeprice);
            EXPECT_EQ(bars[i].volume, k->vol);
            EXPECT_EQ(bars[i].amount, k->amount);
            // Without the hold flag the open interest given to the encoder must not surface, so
            // zero is expected.
            EXPECT_EQ(hold ? bars[i].openInterest : 0, k->holdVol);
        }
    }
    // A coded reply that cannot be expanded leaves the list alone.
    MessageEnv m;
    auto p = klineParams(200, {3});
    m.ndc->ParseKLine(sim::frame(2944, ns::Data(40, 0xFF), sim::kAttrCoded), p);
    EXPECT_EQ(1u, p->arrayForKey("klist7")->count());
}

namespace {

// The total is the volume accumulated so far, not the volume of one minute; the parser derives the
// latter.
struct Point {
    int32_t time, price, total;
};

// The fixed bytes 3 and 4 are expected later as bombCount and star, and nextPos as the new
// dataPos. Each point ends with a fourth value, set to price - 1 to differ from the price.
ns::Data plainMinute(const std::vector<Point>& pts, int16_t nextPos = 0) {
    sim::BodyWriter w;
    w.u8(0).u8(3).u8(4).u16(uint16_t(nextPos)).u16(uint32_t(pts.size()));
    for (auto& p : pts) w.i32(p.time).i32(p.price).i32(p.total).i32(p.price - 1);
    return sim::frame(2942, w.data());
}

ns::Ref<ns::Dictionary> minuteParams(const std::string& code, const std::vector<Point>& old) {
    auto list = ns::Array::create();
    for (auto& p : old) {
        auto s = std::make_shared<StkMinLineItem>();
        s->time = p.time;
        s->price = p.price;
        s->totalVol = p.total;
        list->addObject(s);
    }
    auto basic = std::make_shared<StockBasicInf>();
    basic->code = code;
    return ns::Dictionary::create({{"dataPos", 0}, {"minlist", list}, {"basicInf", basic}});
}

std::vector<std::vector<int32_t>> points(const ns::Ref<ns::Dictionary>& p) {
    std::vector<std::vector<int32_t>> out;
    for (auto& v : *p->arrayForKey("minlist")) {
        auto s = v.objectAs<StkMinLineItem>();
        out.push_back({s->time, s->totalVol, s->vol});
    }
    return out;
}

}  // namespace

// Even the first request, with an empty list, goes out with attribute 2, and its body ends with
// the dataPos to continue from.
TEST(MinuteMessages, TheLastPointIsSentAgainAndMinuteVolumesFollowTheTotals) {
    MessageEnv m;
    m.ndc->RequestMinLine({}, "SH600000", minuteParams("SH600000", {}));
    EXPECT_EQ(2, m.lastAttr());
    EXPECT_EQ(body({sim::BodyWriter().str("SH600000").u16(0).take()}), m.lastBody());

    auto p = minuteParams("SH600000", {{930, 10, 100}, {931, 11, 150}});
    m.ndc->ParseMinLine(plainMinute({{931, 12, 160}, {932, 12, 0}, {933, 13, 200}}, 4), p);
    using V = std::vector<std::vector<int32_t>>;
    // The resent 931 replaces the old one, and its volume is 160 - 100 = 60. A total of 0 gives
    // volume 0 and is skipped as a base, so 933 gets 200 - 160 = 40.
    EXPECT_EQ((V{{930, 100, 0}, {931, 160, 60}, {932, 0, 0}, {933, 200, 40}}), points(p));
    EXPECT_EQ(4, p->intForKey("dataPos"));
    auto basic = p->objectForKey("basicInf").objectAs<StockBasicInf>();
    EXPECT_EQ(3, basic->bombCount);
    EXPECT_EQ(4, basic->star);
    // Points not after the last kept one are dropped; time 0 is never a point of a day market.
    m.ndc->ParseMinLine(plainMinute({{0, 1, 0}, {920, 1, 0}, {934, 14, 210}}), p);
    // The last point, 933, is removed before merging because a reply is expected to repeat it.
    // This reply does not, so 933 is gone, and 934 is measured against 931: 210 - 160 = 50.
    EXPECT_EQ((V{{930, 100, 0}, {931, 160, 60}, {932, 0, 0}, {934, 210, 50}}), points(p));
}

TEST(MinuteMessages, NightSessionPointsAfterMidnightKeepTheirPlace) {
    ScratchEnv env;
    // Pairs of opening and closing times, three sessions in trading order. The first runs past
    // midnight, so clock order and trading order differ.
    const int16_t sessions[] = {2100, 230, 900, 1130, 1330, 1530};
    MarketTimes::Instance().addItemWithCheck(std::string("SG0001"), sessions, 3);
    MessageEnv m;
    auto p = minuteParams("SG0001", {});
    m.ndc->ParseMinLine(plainMinute({{2100, 5, 1}, {2358, 5, 2}, {2359, 5, 3}}), p);
    // Here 0 is a real minute after 2359, unlike in a day market, and 900 follows 230 because the
    // morning session comes later in the trading day.
    m.ndc->ParseMinLine(plainMinute({{2359, 5, 3}, {0, 6, 4}, {1, 6, 5}, {230, 6, 6}, {900, 7, 7}}), p);
    std::vector<int32_t> times;
    for (auto& v : points(p)) times.push_back(v[0]);
    EXPECT_EQ((std::vector<int32_t>{2100, 2358, 2359, 0, 1, 230, 900}), times);
    // And a later reply does not take the morning for older than the evening.
    m.ndc->ParseMinLine(plainMinute({{900, 7, 7}, {2200, 1, 1}, {901, 7, 8}}), p);
    EXPECT_EQ(901, points(p).back()[0]);
    // Of the seven points the last, 900, is taken out and sent again, 2200 is dropped as earlier
    // in trading order, and 901 is added, which makes eight.
    EXPECT_EQ(8u, points(p).size());
}

TEST(MinuteMessages, CodedRepliesBringPointsAndTheServerSessions) {
    ScratchEnv env;
    sim::CodedMinuteLine line;
    line.bombCount = 2;
    line.star = 1;
    line.nextPos = 45;
    line.sessions = {{900, 1130}, {1330, 1505}};
    // Totals grow by 100 per point, so every minute volume must be 100, including the first, which
    // has no earlier total to subtract.
    for (int i = 0; i < 45; ++i) line.points.push_back({1000 + i % 7, 100 * (i + 1), 995 + i % 3, 0});
    line.plainTail = 3;
    MessageEnv m;
    auto p = minuteParams("DC1234", {});
    m.ndc->ParseMinLine(sim::frame(2942, sim::codedMinuteBody(line), sim::kAttrCoded), p);
    auto list = p->arrayForKey("minlist");
    ASSERT_EQ(45u, list->count());
    for (int i = 0; i < 45; ++i) {
        auto s = at<StkMinLineItem>(list, size_t(i));
        // The expected time is computed from the sessions and the point's index, so a wrong
        // session table would shift the times as well.
        EXPECT_EQ(sim::minutePointTime(line.sessions, uint32_t(i)), s->time);
        EXPECT_EQ(line.points[size_t(i)].price, s->price);
        EXPECT_EQ(line.points[size_t(i)].volume, s->totalVol);
        EXPECT_EQ(100, s->vol);
    }
    EXPECT_EQ(45, p->intForKey("dataPos"));
    auto dc = MarketTimes::Instance().getItem(std::string("DC1234"));
    ASSERT_TRUE(dc);
    // The reply's sessions are now registered for this code: 900 to 1130 is 150 minutes and 1330
    // to 1505 is 95, together 245.
    EXPECT_EQ(245, dc->minCount);
    EXPECT_EQ(1505, dc->times[1]->closetime);
}
