// Every fixed-layout quote reply, written field by field in the order of its layout with every field a value
// of its own, read back whole: a parser that swaps two fields, skips one or writes one it does not carry
// fails here, whichever field it is.
#include <map>
#include <type_traits>

#include "message_test_support.h"
#include "quote/StockBasicInf.h"

using namespace quotetest;

namespace {

// Writes a reply body in layout order. The n-th field written gets n as a byte, 1000 + 37n as a 16-bit field
// or 100000 + 10007n as a 32-bit field, so no two fields of a reply are equal; the value is noted in the
// record the parser should produce.
class Layout {
public:
    // The counter moves before it is used, so the first numbered field gets 1. An 8-bit field
    // holds the bare count, which must stay at 127 or below for a signed byte. The longest body
    // here, two full 2955 records of list 105, ends at 66.
    template <class T> Layout& u8(T& field) { return u8(field, T(++n_)); }
    // A value given by the caller leaves the counter alone, so pinning a type to 1 or 7 does not
    // shift the numbers of the fields after it. The same holds for str and the counts.
    template <class T> Layout& u8(T& field, T value) {
        field = value;
        w_.u8(uint32_t(uint8_t(value)));
        return *this;
    }
    // The second numbered field of a body, if it is 16 bits wide, gets 1000 + 37 * 2 = 1074. The
    // expected field is set first and the body is written from it, so the record and the bytes
    // cannot drift apart.
    template <class T> Layout& i16(T& field) {
        field = T(1000 + 37 * ++n_);
        w_.u16(uint16_t(field));
        return *this;
    }
    // The ranges of the three widths stay apart for the body lengths used here: at 66 a 16-bit
    // field is 3442, while the smallest 32-bit value is 110007. A parser that reads the wrong
    // width therefore does not land on a neighbour's value by chance.
    template <class T> Layout& i32(T& field) { return i32(field, T(100000 + 10007 * ++n_)); }
    template <class T> Layout& i32(T& field, T value) {
        field = value;
        w_.i32(int32_t(value));
        return *this;
    }
    Layout& str(std::string& field, const std::string& value) {
        field = value;
        w_.str(value);
        return *this;
    }
    // Counts, positions and flags: values the records do not keep.
    Layout& count8(uint32_t v) { return w_.u8(v), *this; }
    Layout& count16(uint32_t v) { return w_.u16(v), *this; }
    // The type is given only here because the body does not depend on it: the 2300 and 2301 tests
    // build nearly the same body and wrap it under either type.
    ns::Data frame(uint16_t type) const { return sim::frame(type, w_.data()); }

private:
    sim::BodyWriter w_;
    int n_ = 0;
};

// Every numeric field of the instrument record, in declaration order, with its name.
template <class S, class F> void eachField(S& s, F&& f) {
    // S is deduced as const or not, so this one list serves both fieldsOf, which reads, and
    // heldRecord, which writes. A field added to the record must be added here too, or the
    // comparisons pass over it. The code and name are text and are handled by the callers.
    f("decimal", s.decimal), f("type", s.type), f("closeprice", s.closeprice), f("openprice", s.openprice);
    f("newprice", s.newprice), f("highprice", s.highprice), f("lowprice", s.lowprice), f("amount", s.amount);
    f("chengfenID", s.chengfenID), f("sellVolUnit", s.sellVolUnit), f("npSellVol", s.npSellVol);
    f("xianshou", s.xianshou), f("liangbi", s.liangbi), f("huanshou", s.huanshou), f("IncreaseSPD", s.IncreaseSPD);
    f("weibi", s.weibi), f("noteCount", s.noteCount), f("shiyingRate", s.shiyingRate), f("shijingRate", s.shijingRate);
    f("riseRate7", s.riseRate7), f("transpRate7", s.transpRate7), f("riseRate30", s.riseRate30);
    f("transpRate30", s.transpRate30), f("ddx1", s.ddx1), f("ddy1", s.ddy1), f("ddz1", s.ddz1), f("ddx60", s.ddx60);
    f("ddy60", s.ddy60), f("redCount", s.redCount), f("redEvenCount", s.redEvenCount);
    f("upStopPrice", s.upStopPrice), f("downStopPrice", s.downStopPrice), f("totalCapital", s.totalCapital);
    f("circulatedCapital", s.circulatedCapital), f("vol", s.vol), f("avePrice", s.avePrice);
    f("bombCount", s.bombCount), f("star", s.star), f("minLinePos", s.minLinePos), f("riseCount", s.riseCount);
    f("planeCount", s.planeCount), f("fallCount", s.fallCount), f("weightingAvePrice", s.weightingAvePrice);
    f("circulatedMarketValue", s.circulatedMarketValue), f("totalMarketValue", s.totalMarketValue);
    f("buyZDRate", s.buyZDRate), f("buyDDRate", s.buyDDRate), f("buyTDDRate", s.buyTDDRate);
    f("sellZDRate", s.sellZDRate), f("sellDDRate", s.sellDDRate), f("sellTDDRate", s.sellTDDRate);
    f("buyDDVol", s.buyDDVol), f("sellDDVol", s.sellDDVol), f("organBuyDDVol", s.organBuyDDVol);
    f("organSellDDVol", s.organSellDDVol), f("settlement", s.settlement), f("ysettlement", s.ysettlement);
    f("position", s.position), f("yposition", s.yposition), f("incPosition", s.incPosition), f("yesDate", s.yesDate);
    f("sevenDYRate", s.sevenDYRate);
    for (int i = 0; i < 10; ++i) {
        // The level becomes part of the name, as in buyPrice[3], so the forty book entries get
        // keys of their own in the map that fieldsOf builds.
        const std::string level = "[" + std::to_string(i) + "]";
        f("buyPrice" + level, s.buyPrice[i]), f("buyVol" + level, s.buyVol[i]);
        f("sellPrice" + level, s.sellPrice[i]), f("sellVol" + level, s.sellVol[i]);
    }
}

std::map<std::string, int64_t> fieldsOf(const StockBasicInf& s) {
    std::map<std::string, int64_t> out;
    // Widening to 64 bits gives the values one type for the map and makes byte fields print as
    // numbers in a failure, not as characters.
    eachField(s, [&](const std::string& name, const auto& v) { out[name] = int64_t(v); });
    return out;
}

// A record a screen already holds: every field a small negative number of its own, so a reply that writes a
// field it does not carry shows.
ns::Ref<StockBasicInf> heldRecord(const std::string& code) {
    auto s = std::make_shared<StockBasicInf>();
    int k = 0;
    // Numbers run from -1 for decimal and -2 for type down to -102 for sellVol[9], so each fits a
    // signed byte. Layout writes positive values, so a carried field that the parser skips shows
    // just as well as one it should have left alone. The reference is stripped because v is a
    // reference and the cast must go to the field's own type.
    eachField(*s, [&](const std::string&, auto& v) { v = std::remove_reference_t<decltype(v)>(-++k); });
    s->code = code;
    // Two calls with the same code give equal records. The tests rely on this: one copy goes to
    // the parser, the other is updated by Layout and becomes the expectation.
    s->name = "旧名称";
    return s;
}

void expectRecord(const StockBasicInf& want, const StockBasicInf& got, const std::string& what) {
    EXPECT_EQ(want.code, got.code) << what;
    EXPECT_EQ(want.name, got.name) << what;
    const auto w = fieldsOf(want), g = fieldsOf(got);
    // Both maps come from the same eachField list, so at() finds each name, and a failure reports
    // the field by name instead of stopping at the first difference.
    for (const auto& [name, value] : w) EXPECT_EQ(value, g.at(name)) << what << ": " << name;
}

// The order here matters only for reading a failure: a vector comparison reports the first
// differing index, and index 7, for example, is holdVol.
std::vector<int64_t> fieldsOf(const KLineItem& k) {
    return {k.time,       k.openprice,  k.highprice, k.lowprice,   k.closeprice,  k.vol,        k.amount,
            k.holdVol,    k.oopenprice, k.ohighprice, k.olowprice, k.ocloseprice, k.exrightFlag};
}
std::vector<int64_t> fieldsOf(const StkMinLineItem& p) {
    return {p.time, p.price, p.vol, p.totalVol, p.ave, p.holdVol, p.posX};
}
std::vector<int64_t> fieldsOf(const StkStrikeDetailItem& t) {
    return {t.time, t.dealPrice, t.dealVol, t.holdVol, t.isOuterPan, t.incVol, t.dealType};
}
std::vector<int64_t> fieldsOf(const StockDDDetailItem& d) { return {d.type, d.time, d.vol}; }
// The code and name of this item are left out, as are those of IndexGXItem and the stockName of
// DPIndexItem. Tests that use these types compare the texts themselves after expectList.
std::vector<int64_t> fieldsOf(const IndexDDDetailItem& d) { return {d.type, d.time, d.vol}; }
std::vector<int64_t> fieldsOf(const IndexGXItem& g) { return {g.digit, g.risefall}; }
std::vector<int64_t> fieldsOf(const NewExrightItem& e) { return {e.date, e.give, e.pei, e.peiPrice, e.profit}; }
std::vector<int64_t> fieldsOf(const DPIndexItem& d) { return {d.dot, d.price, d.closeprice, d.amount}; }

// The parsed list against the expected records, field by field.
template <class T, size_t N> void expectList(const T (&want)[N], const ns::Ref<ns::Array>& got, const char* what) {
    // A failed ASSERT leaves this helper but not the test that called it. A caller that goes on to
    // index the list must check the count again or bound its loop.
    ASSERT_TRUE(got) << what;
    ASSERT_EQ(N, got->count()) << what;
    for (size_t i = 0; i < N; ++i) EXPECT_EQ(fieldsOf(want[i]), fieldsOf(*at<T>(got, i))) << what << " #" << i;
}

// One 2955 record with every group present (and the member id of list 105 when `member`).
void stockListRecord(Layout& l, StockBasicInf& s, const std::string& code, const std::string& name, bool member) {
    // The order of the calls is the layout itself, so moving one changes the bytes sent. Here s is
    // a new record and not a held one: a field the reply leaves out is compared with its starting
    // value.
    l.str(s.code, code).str(s.name, name).u8(s.decimal).u8(s.type);
    l.i32(s.closeprice).i32(s.openprice).i32(s.newprice).i32(s.highprice).i32(s.lowprice).i32(s.amount);
    // The id sits between the fixed part and the groups. If the parser missed it for list 105, or
    // read it for list 12, the groups after it would be two bytes off and nearly all of them would
    // fail.
    if (member) l.i16(s.chengfenID);
    l.i16(s.sellVolUnit).i32(s.vol);                              // 0x001
    l.i32(s.npSellVol);                                           // 0x002
    l.i32(s.xianshou);                                            // 0x004
    l.i16(s.liangbi);                                             // 0x008
    l.i16(s.huanshou);                                            // 0x010
    l.i16(s.IncreaseSPD);                                         // 0x020
    l.i16(s.weibi);                                               // 0x040
    l.u8(s.noteCount);                                            // 0x080
    l.i32(s.shiyingRate).i32(s.shijingRate);                      // 0x100
    l.i32(s.sellPrice[0]).i32(s.buyPrice[0]);                     // 0x200: best ask, then best bid
    l.i32(s.riseRate7).i32(s.transpRate7).i32(s.riseRate30).i32(s.transpRate30);  // 0x400
    // Widths are mixed inside this group: ddx1 and ddy1 take 16 bits, while ddz1, ddx60 and ddy60
    // take 32.
    l.i16(s.ddx1).i16(s.ddy1).i32(s.ddz1).i32(s.ddx60).i32(s.ddy60).u8(s.redCount).u8(s.redEvenCount);  // 0x800
}

// The list is fetched again after a parse instead of being kept, so the tests look at what the
// center holds now.
ns::Ref<ns::Array> listData(const MessageEnv& m) { return m.ndc->IO_StockListData->arrayForKey("data"); }

}  // namespace

TEST(ReplyLayouts, StockListRecordsWithEveryGroup) {
    // Each list gets a center of its own, so records left by list 12 cannot satisfy the checks for
    // list 105.
    for (uint16_t list : {12, 105}) {
        MessageEnv m;
        Layout l;
        // After the list number comes the group mask: 0xFFF is the sum of the twelve bits 0x001 to
        // 0x800 noted in stockListRecord. Then come the total in the whole list, 4321, and the
        // number of records in this reply, 2.
        l.count16(list).count16(0xFFF).count16(4321).count16(2);
        StockBasicInf a, b;
        stockListRecord(l, a, "SH600000", "示范银行", list == 105);
        // The numbering runs on from the first record, so the second has different values. A
        // parser that loses its place between records, or fills one record twice, fails on one of
        // the two.
        stockListRecord(l, b, "SZ000001", "南方银行", list == 105);
        m.ndc->ParseStockListCom(l.frame(2955), nullptr);
        EXPECT_EQ("4321", m.ndc->IO_StockListData->stringForKey("allRecord"));
        EXPECT_EQ(2, m.ndc->IO_StockListData->intForKey("nowRecord"));
        ASSERT_EQ(2u, listData(m)->count()) << list;
        expectRecord(a, *at<StockBasicInf>(listData(m), 0), "2955 first of list " + std::to_string(list));
        expectRecord(b, *at<StockBasicInf>(listData(m), 1), "2955 second of list " + std::to_string(list));
    }
}

TEST(ReplyLayouts, MerchandiseAndFundListRecords) {
    MessageEnv m;
    Layout l;
    l.count16(88).count16(1);
    StockBasicInf f;
    l.str(f.code, "SC2405").str(f.name, "沪铜2405").u8(f.decimal).i16(f.sellVolUnit);
    // The price order differs from 2955: the new price leads, the close comes second and the open
    // follows the volume, high and low.
    l.i32(f.newprice).i32(f.closeprice).i32(f.vol).i32(f.highprice).i32(f.lowprice).i32(f.openprice).i32(f.amount);
    l.i32(f.settlement).i32(f.ysettlement).i32(f.position).i32(f.yposition);
    m.ndc->ParseMerchandiseList(l.frame(2938));
    EXPECT_EQ("88", m.ndc->IO_StockListData->stringForKey("allRecord"));
    ASSERT_EQ(1u, listData(m)->count());
    expectRecord(f, *at<StockBasicInf>(listData(m), 0), "2938");

    // The center is the one that took the 2938 reply. Finding one record after each pass also
    // shows that a reply replaces the list and does not add to it.
    for (uint16_t type : {2300, 2301}) {
        Layout w;
        w.count16(1);
        StockBasicInf s;
        w.str(s.code, "OF110011").str(s.name, "枫远中小盘").u8(s.decimal).i32(s.newprice);
        // 2301 carries this one extra field in the middle of the record. Read under the wrong
        // type, everything after it would be four bytes off.
        if (type == 2301) w.i32(s.sevenDYRate);
        // Here the total follows the records, while in 2938 it comes first. Reading 97 back
        // therefore also proves that the record was consumed to its exact length.
        w.i32(s.closeprice).i32(s.amount).i32(s.yesDate).count16(97);
        m.ndc->ParseFundList(w.frame(type));
        EXPECT_EQ("97", m.ndc->IO_StockListData->stringForKey("allRecord")) << type;
        ASSERT_EQ(1u, listData(m)->count()) << type;
        expectRecord(s, *at<StockBasicInf>(listData(m), 0), std::to_string(type));
    }
}

TEST(ReplyLayouts, StaticQuotesOfStocksFuturesAndFunds) {
    MessageEnv m;
    // A stock: the last two fields are its capital.
    auto held = heldRecord("SH600000"), want = heldRecord("SH600000");
    Layout l;
    // Type 1 is pinned because the parser chooses the meaning of the last two fields by it. The
    // numbering starts at decimal = 1, then sellVolUnit = 1074 and closeprice = 130021.
    l.str(want->code, "SH600000").str(want->name, "示范银行").u8(want->type, int8_t(1)).u8(want->decimal).i16(want->sellVolUnit);
    l.i32(want->closeprice).i32(want->upStopPrice).i32(want->downStopPrice).i32(want->circulatedCapital).i32(want->totalCapital);
    // The parser fills the record it finds under basicInf in place, so held is checked directly
    // and nothing is fetched from the center.
    m.ndc->ParseStkBaseInfo(l.frame(2939), ns::Dictionary::create({{"basicInf", held}}));
    expectRecord(*want, *held, "2939 stock");

    // A futures contract: open interest and settlement in their place, and the settlement is the close.
    held = heldRecord("SC2405"), want = heldRecord("SC2405");
    Layout f;
    // Type 7 turns the same two closing positions into yposition and ysettlement. Both capital
    // fields must keep their held negative values.
    f.str(want->code, "SC2405").str(want->name, "沪铜2405").u8(want->type, int8_t(7)).u8(want->decimal).i16(want->sellVolUnit);
    f.i32(want->closeprice).i32(want->upStopPrice).i32(want->downStopPrice).i32(want->yposition).i32(want->ysettlement);
    // This must come after the body is written: 130021 goes out as the close, but the record has
    // to end with the settlement, 170049. Set earlier, the parser's own replacement would not be
    // tested.
    want->closeprice = want->ysettlement;
    m.ndc->ParseStkBaseInfo(f.frame(2939), ns::Dictionary::create({{"basicInf", held}}));
    expectRecord(*want, *held, "2939 futures");

    held = heldRecord("OF110011"), want = heldRecord("OF110011");
    Layout o;
    // The reply ends after decimal. The hundred other numeric fields must still hold their
    // negative values, prices included.
    o.str(want->code, "OF110011").str(want->name, "枫远中小盘").u8(want->type).u8(want->decimal);
    m.ndc->ParseFundBaseInfo(o.frame(2310), ns::Dictionary::create({{"basicInf", held}}));
    expectRecord(*want, *held, "2310");
}

TEST(ReplyLayouts, MarketBreadthOfAnIndex) {
    MessageEnv m;
    auto held = heldRecord("SH000001"), want = heldRecord("SH000001");
    Layout l;
    // The three counts are 16 bits wide, 1037, 1074 and 1111, and the money fields after them 32
    // bits, starting at 140028.
    l.i16(want->riseCount).i16(want->planeCount).i16(want->fallCount);
    l.i32(want->avePrice).i32(want->weightingAvePrice).i32(want->circulatedMarketValue).i32(want->totalMarketValue);
    m.ndc->ParseRiseFallCount(l.frame(2206), ns::Dictionary::create({{"basicInf", held}}));
    expectRecord(*want, *held, "2206");
}

TEST(ReplyLayouts, DynamicQuoteWithSettlementAndTheWholeBook) {
    MessageEnv m;
    auto held = heldRecord("SC2405"), want = heldRecord("SC2405");
    Layout l;
    // The leading 1 goes with the settlement and open interest fields below, as it does with the
    // open interest in 2942, 2944 and 2970.
    l.count8(1);
    l.i32(want->newprice).i32(want->openprice).i32(want->highprice).i32(want->lowprice).i32(want->vol).i32(want->amount);
    l.i32(want->npSellVol).i32(want->xianshou).i32(want->avePrice);
    l.i32(want->settlement).i32(want->position).i32(want->incPosition);
    // The 20 counts price and volume pairs, ten asks and ten bids together.
    l.i16(want->liangbi).count16(20);
    // Index 0 is the best level on both sides, so the asks fill their array from the end. The
    // first pair goes to level 9 with the price 240098, and sellPrice[0] follows at 420224, right
    // before buyPrice[0] at 440238. A parser that fills the asks upward has both ends wrong.
    for (int k = 9; k >= 0; --k) l.i32(want->sellPrice[k]).i32(want->sellVol[k]);  // the farthest ask first
    for (int k = 0; k < 10; ++k) l.i32(want->buyPrice[k]).i32(want->buyVol[k]);    // then the bids outward
    m.ndc->ParseDynamicInfo(l.frame(2940), ns::Dictionary::create({{"basicInf", held}}));
    expectRecord(*want, *held, "2940");
}

TEST(ReplyLayouts, FundNetValuesAndExRightsEvents) {
    MessageEnv m;
    // 2311 into K-line bars: value A is all four prices as received and adjusted, value B the open interest.
    Layout l;
    l.count16(2);
    KLineItem bars[2];
    for (auto& k : bars) {
        l.i32(k.time).i32(k.closeprice).i32(k.holdVol);
        k.openprice = k.highprice = k.lowprice = k.oopenprice = k.ohighprice = k.olowprice = k.ocloseprice = k.closeprice;
    }
    auto klist = ns::Array::create();
    // The list present in the parameters decides what the parser builds: klist7 gives bars and
    // minlist, further down, gives points. The body has the same layout in both cases.
    m.ndc->ParseFundKLine(l.frame(2311), ns::Dictionary::create({{"klist7", klist}}));
    expectList(bars, klist, "2311 bars");

    // Into minute points: value A the price, value B the average.
    Layout p;
    p.count16(2);
    StkMinLineItem points[2];
    // The same second value that became holdVol in a bar is ave here. The volumes and holdVol of a
    // point are not carried and keep their starting values.
    for (auto& s : points) p.i32(s.time).i32(s.price).i32(s.ave);
    auto minlist = ns::Array::create();
    m.ndc->ParseFundKLine(p.frame(2311), ns::Dictionary::create({{"minlist", minlist}}));
    expectList(points, minlist, "2311 points");

    // 2966: date, bonus, rights, rights price, dividend.
    Layout e;
    e.count16(2);
    NewExrightItem events[2];
    for (auto& x : events) e.i32(x.date).i32(x.give).i32(x.pei).i32(x.peiPrice).i32(x.profit);
    auto exr = ns::Array::create();
    // The event list lies one level deeper than in the other requests, inside the dictionary of
    // the K-line.
    m.ndc->ParseStockExright(e.frame(2966), ns::Dictionary::create({{"StkKLineDict", ns::Dictionary::create({{"exrlist", exr}})}}));
    expectList(events, exr, "2966");
}

TEST(ReplyLayouts, TickerIndicesAndNews) {
    MessageEnv m;
    Layout l;
    l.count16(2);
    DPIndexItem indices[2];
    std::string names[2];
    for (size_t i = 0; i < 2; ++i) {
        auto& d = indices[i];
        // The name goes to a separate string because the number comparison does not cover it.
        l.str(names[i], i == 0 ? "上证指数" : "深证成指").u8(d.dot).i32(d.price).i32(d.closeprice).i32(d.amount);
    }
    m.ndc->ParseMarketIndex(l.frame(2207));
    expectList(indices, m.ndc->IO_MarketIndex, "2207");
    // The second name is the telling one: it is right only if the first record was read to its
    // exact end.
    EXPECT_EQ(names[1], at<DPIndexItem>(m.ndc->IO_MarketIndex, 1)->stockName);

    RealNews news;
    Layout n;
    n.i32(news.lastid).str(news.content, "沪指收涨");
    m.ndc->ParseRealInformation(n.frame(2600));
    EXPECT_EQ(news.lastid, m.ndc->IO_RealNewsJP->lastid);
    EXPECT_EQ(news.content, m.ndc->IO_RealNewsJP->content);
}

TEST(ReplyLayouts, PlainBarsAndMinutePointsWithOpenInterest) {
    MessageEnv m;
    Layout l;
    // The 1 announces an open interest after the amount of each bar. Without that read, the second
    // bar would start four bytes early.
    l.count8(1).count16(2);
    KLineItem bars[2];
    for (auto& k : bars) {
        l.i32(k.time).i32(k.openprice).i32(k.highprice).i32(k.lowprice).i32(k.closeprice).i32(k.vol).i32(k.amount);
        l.i32(k.holdVol);
        // With no ex-rights events given, the second set of prices must equal the first.
        k.oopenprice = k.openprice, k.ohighprice = k.highprice, k.olowprice = k.lowprice, k.ocloseprice = k.closeprice;
    }
    // The number in kinfo7 and klist7 is the ktype of the request, so a different ktype needs
    // different keys.
    auto kinfo = ns::Dictionary::create({{"code", "SC2405"}});
    auto p = ns::Dictionary::create(
        {{"ktype", 7}, {"reqCount", 2}, {"reqDate", 0}, {"kinfo7", kinfo}, {"klist7", ns::Array::create()}});
    m.ndc->ParseKLine(l.frame(2944), p);
    expectList(bars, p->arrayForKey("klist7"), "2944");
    // The reply brought the two bars that reqCount asked for, and after such a full page the mark
    // must not be set.
    EXPECT_FALSE(kinfo->contains("isGetFirstKLine"));

    auto held = heldRecord("SC2405"), want = heldRecord("SC2405");
    Layout w;
    // The head writes into the instrument record, while 345 is the position to go on from. It
    // comes back in dataPos.
    w.count8(1).u8(want->bombCount).u8(want->star).count16(345).count16(2);
    StkMinLineItem points[2];
    for (auto& s : points) w.i32(s.time).i32(s.price).i32(s.totalVol).i32(s.ave).i32(s.holdVol);
    points[0].vol = points[0].totalVol;  // nothing before it
    // The wire carries running totals and the parser must take differences. The totals here are
    // 150035 and 200070, so the second point's own volume is 50035.
    points[1].vol = points[1].totalVol - points[0].totalVol;
    auto q = ns::Dictionary::create({{"dataPos", 0}, {"minlist", ns::Array::create()}, {"basicInf", held}});
    m.ndc->ParseMinLine(w.frame(2942), q);
    expectList(points, q->arrayForKey("minlist"), "2942");
    EXPECT_EQ(345, q->intForKey("dataPos"));
    // Besides bombCount and star the record must be untouched. In particular the minute points
    // must not leak into its prices or volume.
    expectRecord(*want, *held, "2942 head");
}

TEST(ReplyLayouts, BigOrdersContributionsAndTicks) {
    MessageEnv m;
    // 2931: the ten shares and volumes of the instrument, then the page of big orders.
    auto held = heldRecord("SH600000"), want = heldRecord("SH600000");
    Layout l;
    l.i16(want->buyZDRate).i16(want->buyDDRate).i16(want->buyTDDRate).i16(want->sellZDRate).i16(want->sellDDRate);
    l.i16(want->sellTDDRate).i16(want->buyDDVol).i16(want->sellDDVol).i16(want->organBuyDDVol).i16(want->organSellDDVol);
    // The page starts at 30 and holds 2 orders, so dataPos must end at 30 + 2 = 32, where the next
    // page begins.
    l.count16(30).count16(2);
    StockDDDetailItem orders[2];
    for (auto& d : orders) l.u8(d.type).i16(d.time).i32(d.vol);
    auto ddi = ns::Array::create();
    auto p = ns::Dictionary::create({{"basicInf", held}, {"ddilist", ddi}, {"dataPos", 0}});
    m.ndc->ParseStockDDDetail(l.frame(2931), p);
    expectRecord(*want, *held, "2931");
    expectList(orders, ddi, "2931 orders");
    EXPECT_EQ(32, p->intForKey("dataPos"));

    // 2932: code, name, type, time, volume.
    Layout x;
    // Position first, then count, as in 2931: 7 + 2 gives the 9 expected in dataPos below.
    x.count16(7).count16(2);
    IndexDDDetailItem market[2];
    const char* codes[] = {"SH600036", "SZ000002"};
    const char* names[] = {"岚湾银行", "沐溪A"};
    for (size_t i = 0; i < 2; ++i) {
        auto& d = market[i];
        x.str(d.code, codes[i]).str(d.name, names[i]).u8(d.type).i16(d.time).i32(d.vol);
    }
    auto idd = ns::Array::create();
    auto q = ns::Dictionary::create({{"basicInf", heldRecord("SH000001")}, {"ddilist", idd}, {"dataPos", 0}});
    m.ndc->ParseIndexDDDetail(x.frame(2932), q);
    expectList(market, idd, "2932");
    // expectList may have returned early on a wrong count, so the size is checked again before the
    // loop indexes the list.
    ASSERT_EQ(2u, idd->count());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(market[i].code, at<IndexDDDetailItem>(idd, i)->code);
        EXPECT_EQ(market[i].name, at<IndexDDDetailItem>(idd, i)->name);
    }
    EXPECT_EQ(9, q->intForKey("dataPos"));

    // 2929: code, name, contribution, rise or fall.
    Layout g;
    g.count16(2);
    IndexGXItem members[2];
    const char* memberCodes[] = {"SH601398", "SH601857"};
    const char* memberNames[] = {"璞泉银行", "墨岑石化"};
    // The contribution takes 32 bits and the rise or fall 16, so the two cannot be swapped without
    // moving the next member's code.
    for (size_t i = 0; i < 2; ++i)
        g.str(members[i].code, memberCodes[i]).str(members[i].name, memberNames[i]).i32(members[i].digit).i16(members[i].risefall);
    auto igx = ns::Array::create();
    m.ndc->ParseIndexGX(g.frame(2929), ns::Dictionary::create({{"basicInf", heldRecord("SH000001")},
                                                               {"orderType", 1},
                                                               {"reqCount", 20},
                                                               {"reqPos", 0},
                                                               {"IGXlist", igx}}));
    expectList(members, igx, "2929");
    // The second bound keeps the loop inside a short list, because a failed expectList does not
    // end the test.
    for (size_t i = 0; i < std::size(members) && i < igx->count(); ++i) {
        EXPECT_EQ(members[i].code, at<IndexGXItem>(igx, i)->code);
        EXPECT_EQ(members[i].name, at<IndexGXItem>(igx, i)->name);
    }

    // 2970 with open interest: time, price word (bit 31: at the ask), volume, open interest. The first tick of
    // an empty list opened all it traded; the second added 10 to the open interest on the bid side, so
    // 20 of its 30 opened: a short open.
    sim::BodyWriter t;
    // This body is written by hand because several expected fields are worked out by the parser
    // and have no bytes of their own. 600 is the starting position and 2 the number of ticks.
    t.u8(1).i32(600).u16(2);
    // Bit 31 must be taken off the word before it is used as a price: 102340 remains, and the bit
    // itself becomes isOuterPan = 1.
    t.i32(93001).u32(0x80000000u | 102340).i32(40).i32(5000);
    t.i32(93002).u32(102330).i32(30).i32(5010);
    StkStrikeDetailItem ticks[2];
    ticks[0].time = 93001, ticks[0].dealPrice = 102340, ticks[0].dealVol = 40, ticks[0].holdVol = 5000;
    // No earlier tick exists to subtract from, so incVol is the tick's own volume, 40, and not the
    // whole open interest of 5000.
    ticks[0].isOuterPan = 1, ticks[0].incVol = 40, ticks[0].dealType = 5;
    ticks[1].time = 93002, ticks[1].dealPrice = 102330, ticks[1].dealVol = 30, ticks[1].holdVol = 5010;
    // incVol is 5010 - 5000 = 10. Opened plus closed is 30 and opened minus closed is 10, which
    // gives 20 opened and 10 closed.
    ticks[1].isOuterPan = 0, ticks[1].incVol = 10, ticks[1].dealType = 3;
    auto strikes = ns::Array::create();
    auto r = ns::Dictionary::create({{"strikelist", strikes}, {"LastPos", 0}});
    m.ndc->ParseStkStrikeDetail(sim::frame(2970, t.data()), r);
    expectList(ticks, strikes, "2970");
    // The position moves on by the ticks received, 600 + 2.
    EXPECT_EQ(602, r->intForKey("LastPos"));
}
