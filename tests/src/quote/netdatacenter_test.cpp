// Reply parsers of the server list, merchandise menu and code tables, and the code-table cache files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "foundation/plist.h"
#include "message_test_support.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote_test_support.h"
#include "sim/common/wire.h"
#include "toolkit/util.h"

using quotetest::ScratchEnv;

namespace {

// Writes code, name and pinyin of each entry back to back, without a count of its own; codeFrame
// puts the count in the header. An empty vector gives an empty body.
ns::Data entriesOf(const std::vector<CodeEntry>& entries) {
    sim::BodyWriter w;
    for (auto& e : entries) w.str(e.SCode).str(e.SName).str(e.SPinY);
    return w.take();
}

ns::Data zip(const ns::Data& d) {
    // compressBound gives the worst-case size. compress then overwrites n with the bytes really
    // written, so the buffer has to be cut to n or the frame would end in padding.
    uLongf n = compressBound(d.size());
    ns::Data out(n);
    EXPECT_EQ(Z_OK, compress(out.data(), &n, d.data(), d.size()));
    out.resize(n);
    return out;
}

// A 2956 reply frame: raw length, CRC, count, then the entries (zlib when compressed).
ns::Data codeFrame(uint8_t tag, uint32_t crc, const std::vector<CodeEntry>& entries, bool compressed,
                   int32_t announced = -1) {
    // The announced length is that of the uncompressed entries, even when the body is zipped. Any
    // announced value from 0 up replaces it, so a test can lie about the size; the default -1
    // keeps the true one.
    ns::Data raw = entriesOf(entries);
    sim::BodyWriter w;
    w.u32(announced >= 0 ? uint32_t(announced) : uint32_t(raw.size())).u32(crc).u16(uint32_t(entries.size()));
    w.bytes(compressed ? zip(raw) : raw);
    return sim::frame9(2956, w.data(), compressed ? sim::kAttrZlib : 0, tag);
}

// Order matters: the tag of a 2956 reply is the market's one-based position in this list, so with
// {"SH", "SZ"} tag 1 means SH and tag 2 means SZ. The tests set the CRC themselves.
ns::Ref<NetDataCenter> centerWithMarkets(std::initializer_list<const char*> titles) {
    auto ndc = std::make_shared<NetDataCenter>();
    for (auto t : titles) {
        auto m = std::make_shared<MarketCodeEntry>();
        m->title = t;
        m->value = std::string("市场") + t;
        ndc->IO_MktStockCodeLib.push_back(m);
    }
    return ndc;
}

// Two entries, so a table that came from here can be told from a reply with one entry or none.
const std::vector<CodeEntry> kTable = {{"600000", "示范银行", "SFYH"}, {"600004", "皓川航空", "HCHK"}};

}  // namespace

// Records are nested depth first: title, a number, a flag byte, a last number. With flag 1 the
// last number counts the children that follow; with flag 0 the entry is a leaf. Ids are given on
// the way down, so A gets 201 before A1 gets 202, but an item is appended only after its children.
TEST(MerchandiseMenu, IdsCountFrom201AndChildrenComeBeforeTheirParent) {
    // The reply's category is matched to this item by title, and its id "7" becomes the pid of the
    // top-level entries A and B.
    auto menu = ns::Array::create({ns::Dictionary::create({{"title", "期货市场"}, {"id", "7"}})});
    sim::BodyWriter w;
    w.u16(0).str("期货市场").u16(0).u8(1).u16(2);
    w.str("A").u16(0).u8(1).u16(2);  // A with two children
    w.str("A1").u16(0).u8(0).u16(11);
    w.str("A2").u16(0).u8(0).u16(12);
    w.str("B").u16(0).u8(0).u16(13);
    NetDataCenter ndc;
    ndc.ParseMerchandiseMenu(sim::frame(2937, w.data()), menu);
    // The category that was there already, plus A1, A2, A and B.
    ASSERT_EQ(5u, menu->count());
    struct Want {
        const char* title;
        const char* id;
        const char* pid;
        const char* data;
    } want[] = {{"A1", "202", "201", "1:11"}, {"A2", "203", "201", "1:12"}, {"A", "201", "7", "1:2"},
                {"B", "204", "7", "1:13"}};
    for (size_t i = 0; i < 4; ++i) {
        // Index 0 still holds the category, so the parsed items start at 1.
        auto item = menu->dictionaryAtIndex(i + 1);
        EXPECT_EQ(want[i].title, item->stringForKey("title"));
        EXPECT_EQ(want[i].id, item->stringForKey("id"));
        EXPECT_EQ(want[i].pid, item->stringForKey("pid"));
        EXPECT_EQ(want[i].data, item->stringForKey("data"));
        EXPECT_EQ(0, item->intForKey("openStatu"));
    }
}

TEST(MerchandiseMenu, ExcludedEntryIsDroppedWithItsWholeSubtree) {
    // The excluded category has children and a grandchild; the entries after it must still be read right.
    auto menu = ns::Array::create({ns::Dictionary::create({{"title", "T"}, {"id", "7"}})});
    sim::BodyWriter w;
    // The category announces two direct children: the excluded entry and B.
    w.u16(0).str("T").u16(0).u8(1).u16(2);
    w.str(NetDataCenter::kExcludedMenuTitle).u16(0).u8(1).u16(2);
    // Three records lie below the excluded entry although it announces two children. Skipping just
    // two records would leave X2 to be read as the category's second child in place of B.
    w.str("X1").u16(0).u8(1).u16(1);
    w.str("X11").u16(0).u8(0).u16(5);
    w.str("X2").u16(0).u8(0).u16(6);
    w.str("B").u16(0).u8(0).u16(13);
    NetDataCenter ndc;
    ndc.ParseMerchandiseMenu(sim::frame(2937, w.data()), menu);
    // The category and B; nothing of the excluded branch is left.
    ASSERT_EQ(2u, menu->count());
    EXPECT_EQ("B", menu->dictionaryAtIndex(1)->stringForKey("title"));
    EXPECT_EQ("1:13", menu->dictionaryAtIndex(1)->stringForKey("data"));
    EXPECT_EQ("7", menu->dictionaryAtIndex(1)->stringForKey("pid"));
}

TEST(MerchandiseMenu, NoMatchingCategoryAddsNothingAndShortBodiesAreSafe) {
    auto menu = ns::Array::create({ns::Dictionary::create({{"title", "T"}, {"id", "7"}})});
    sim::BodyWriter w;
    // The frame is well formed, but its category title is not in the menu, so A has no parent to
    // hang from.
    w.u16(0).str("其他").u16(0).u8(1).u16(1).str("A").u16(0).u8(0).u16(1);
    NetDataCenter ndc;
    ndc.ParseMerchandiseMenu(sim::frame(2937, w.data()), menu);
    EXPECT_EQ(1u, menu->count());
    // A count far larger than the body: the parse stops at the end of the frame.
    sim::BodyWriter big;
    big.u16(0).str("T").u16(0).u8(1).u16(60000).str("A").u16(0).u8(1).u16(60000);
    ndc.ParseMerchandiseMenu(sim::frame(2937, big.data()), menu);
    // An upper bound only: it leaves open whether the cut-off A is added, but rules out items made
    // up to satisfy the count of 60000.
    EXPECT_LE(menu->count(), 3u);
}

TEST(ServerList, ListsAreReplacedAndFlagsOnlyEverTurnOn) {
    auto inf = std::make_shared<IndexServerINF>();
    auto params = ns::Dictionary::create({{"ServerINF", inf}});
    NetDataCenter ndc;
    // Only the quote addresses and the two flag bytes vary. The second address list, the notice,
    // the version and the link stay the same in every reply.
    auto reply = [](std::vector<std::string> quotes, uint8_t upd, uint8_t force) {
        sim::BodyWriter w;
        w.u16(uint32_t(quotes.size()));
        for (auto& q : quotes) w.str(q);
        w.u16(1).str("127.0.0.1:9100").str("公告").str("1.01").str("http://x/d").u8(upd).u8(force);
        return sim::frame(1000, w.data());
    };
    ndc.ParseServerAddress(reply({"127.0.0.1:1", "127.0.0.1:2"}, 1, 1), params);
    EXPECT_EQ((std::vector<std::string>{"127.0.0.1:1", "127.0.0.1:2"}), *inf->serverAddrlist);
    EXPECT_EQ("1.01", inf->newverno);
    EXPECT_EQ(1, inf->isupdate);
    EXPECT_EQ(1, inf->isforceupdate);
    // A reply with no addresses and both flags 0 empties the list, yet the flags set by the first
    // reply stay at 1.
    ndc.ParseServerAddress(reply({}, 0, 0), params);
    ASSERT_TRUE(inf->serverAddrlist.has_value());  // empty but present
    EXPECT_TRUE(inf->serverAddrlist->empty());
    EXPECT_EQ(1, inf->isupdate);
    EXPECT_EQ(1, inf->isforceupdate);

    // A new record is needed here: on the old one isupdate is already 1 and would hide how the
    // byte 2 is treated.
    auto fresh = std::make_shared<IndexServerINF>();
    ndc.ParseServerAddress(reply({"h:1"}, 2, 0), ns::Dictionary::create({{"ServerINF", fresh}}));
    EXPECT_EQ(0, fresh->isupdate);  // only the byte 1 means an update
    ndc.ParseServerAddress(reply({"h:1"}, 1, 0), ns::Dictionary::create());  // no record: nothing stored
}

TEST(ServerList, RequestIsTheVersionTheDeviceIdTheKindAndAZeroByte) {
    quotetest::MessageEnv m(1);  // on the navigation server
    const std::string device = "2130123456789012345";
    // Must be stored before the request is built, because the expected bytes contain this id: 19
    // digits, hence the length 13 00 in hex.
    ASSERT_TRUE(ns::writePropertyList(ns::Dictionary::create({{"DeviceID", device}}), Util::getFilePath("user.plist")));
    auto params = ns::Dictionary::create({{"ServerINF", m.pool->IO_IndexServerINF}});
    m.ndc->RequestServerAddress({}, params);
    ASSERT_EQ(1u, m.sent.size());
    // Written out from the request's table: header "{", type 1000, attribute 0, body length 34; then the
    // wire strings "1.00", the device id and "ipad", and one reserved zero byte.
    const std::string expected =
        "7B E8 03 00 00 22 00 "
        "04 00 31 2E 30 30 "
        "13 00 32 31 33 30 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 "
        "04 00 69 70 61 64 "
        "00";
    // Each byte becomes two hex digits and a space, which with the terminator fills hex[4]. The
    // last space is dropped before the comparison.
    std::string got;
    for (uint8_t b : m.sent[0]->data) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", b);
        got += hex;
    }
    got.pop_back();
    // The body length 0x22 adds up as (2+4) + (2+19) + (2+4) + 1 = 34.
    EXPECT_EQ(expected, got);
    EXPECT_EQ(100, m.sent[0]->netType);
    EXPECT_EQ(1000, m.sent[0]->reqType);
    EXPECT_EQ("auto", m.sent[0]->appID);
    // The caller's dictionary travels with the request, since ParseServerAddress takes the record
    // to fill from its "ServerINF" key.
    EXPECT_EQ(params, m.sent[0]->reqParams);
    // Only the navigation server and a chosen server are asked.
    for (int32_t role : {-1, 0, 2}) {
        m.ndc->roleOverride = role;
        m.ndc->RequestServerAddress({}, params);
    }
    m.ndc->roleOverride = 3;
    m.ndc->RequestServerAddress({}, params);
    // One request from role 1 and one from role 3; the three roles in the loop added none.
    EXPECT_EQ(2u, m.sent.size());
}

TEST(MessageTable, EveryParsedReplyWithItsEmptyBodyRule) {
    // Written out from the message catalogue: each parsed reply, and whether its parser runs for an empty body.
    const std::map<uint16_t, bool> catalogue = {
        {1000, false}, {1003, false}, {1902, false}, {1904, false}, {2206, false}, {2207, false}, {2300, true},
        {2301, true},  {2310, false}, {2311, false}, {2600, false}, {2908, true},  {2912, false}, {2929, true},
        {2931, true},  {2932, true},  {2936, true},  {2937, false}, {2938, true},  {2939, true},  {2940, true},
        {2942, true},  {2944, true},  {2955, true},  {2956, false}, {2966, true},  {2970, true},
    };
    std::map<uint16_t, bool> table;
    for (const auto& m : QuoteMessages()) {
        EXPECT_TRUE(m.parse) << m.type;
        table[m.type] = m.parsesEmptyBody;
        // Comparing addresses also catches a type listed twice: the lookup can return only one of
        // the two entries, while the map would silently merge them.
        EXPECT_EQ(&m, FindQuoteMessage(m.type));
    }
    EXPECT_EQ(catalogue, table);
    // Both ends of the 16-bit range, neighbours of known types, and 2941, a gap between 2940 and
    // 2942.
    for (uint16_t unknown : {0, 999, 1001, 2941, 2957, 65535}) EXPECT_FALSE(FindQuoteMessage(unknown)) << unknown;
}

TEST(ServerList, IsEmptyPack) {
    EXPECT_TRUE(NetDataCenter::IsEmptyPack(sim::frame(1000, {})));
    // Five bytes, shorter than the 7-byte header, count as empty too, whereas a body of a single
    // zero byte does not.
    EXPECT_TRUE(NetDataCenter::IsEmptyPack(ns::Data{0x7B, 0xE8, 0x03, 0, 0}));
    EXPECT_FALSE(NetDataCenter::IsEmptyPack(sim::frame(1000, {0})));
}

TEST(CodeTable, NewTableIsStoredAndCachedThenTheCacheServesAnEqualCrc) {
    ScratchEnv env;
    auto ndc = centerWithMarkets({"SH", "SZ"});
    auto sh = ndc->IO_MktStockCodeLib[0];
    // Differs from the reply's CRC 77, so the entries are taken from the reply and written to the
    // cache.
    sh->crc = 0;
    ndc->ParseMarketStockList(codeFrame(1, 77, kTable, true));
    ASSERT_TRUE(sh->Lib);
    ASSERT_EQ(2u, sh->Lib->size());
    EXPECT_EQ("示范银行", (*sh->Lib)[0].SName);
    EXPECT_EQ(77u, *sh->crc);
    uint32_t c = 0;
    ASSERT_TRUE(NetDataCenter::readCodeList("SH", c));
    EXPECT_EQ(77u, c);

    // Same CRC: the table comes from the file even though the reply carries other entries.
    auto again = centerWithMarkets({"SH"});
    again->IO_MktStockCodeLib[0]->crc = 77;
    again->ParseMarketStockList(codeFrame(1, 77, {{"X", "Y", "Z"}}, false));
    ASSERT_TRUE(again->IO_MktStockCodeLib[0]->Lib);
    // Two entries prove that the file was read, as the reply carried only one.
    EXPECT_EQ(2u, again->IO_MktStockCodeLib[0]->Lib->size());
    EXPECT_EQ("SFYH", (*again->IO_MktStockCodeLib[0]->Lib)[0].SPinY);
}

TEST(CodeTable, NoCacheAndCrcZeroLeavesTheMarketWithoutTable) {
    ScratchEnv env;
    auto ndc = centerWithMarkets({"SH"});
    // Equal to the reply's CRC 0, which sends the parser to the cache; the scratch folder has no
    // file, so Lib stays unset.
    ndc->IO_MktStockCodeLib[0]->crc = 0;
    ndc->ParseMarketStockList(codeFrame(1, 0, {}, false));
    EXPECT_FALSE(ndc->IO_MktStockCodeLib[0]->Lib);
}

TEST(CodeTable, EmptyUncompressedTableWithNewCrcIsStoredAndWritten) {
    ScratchEnv env;
    auto ndc = centerWithMarkets({"SZ"});
    ndc->IO_MktStockCodeLib[0]->crc = 5;
    // CRC 6 against 5 marks a new table. A count of 0 is accepted here because the body is
    // uncompressed; the compressed form is refused in BadFramesLeaveTheMarketAsItWas.
    ndc->ParseMarketStockList(codeFrame(1, 6, {}, false));
    ASSERT_TRUE(ndc->IO_MktStockCodeLib[0]->Lib);
    EXPECT_TRUE(ndc->IO_MktStockCodeLib[0]->Lib->empty());
    auto file = ns::readFile(env.documents() + "/code/SZ.dat");
    ASSERT_TRUE(file);
    // title "SZ", CRC 6, count 0
    EXPECT_EQ((ns::Data{2, 0, 'S', 'Z', 6, 0, 0, 0, 0, 0}), *file);
}

TEST(CodeTable, BadFramesLeaveTheMarketAsItWas) {
    ScratchEnv env;
    auto ndc = centerWithMarkets({"SH"});
    auto sh = ndc->IO_MktStockCodeLib[0];
    // Every well-formed frame below carries CRC 9, so one wrongly accepted would show as a changed
    // CRC as well as a table.
    sh->crc = 1;
    // With a single market, tags 0 and 2 both miss. The header-only frame is type 2956, as its
    // bytes 8C 0B read 0x0B8C in little-endian order.
    struct Case {
        const char* what;
        ns::Data frame;
    } cases[] = {
        {"tag naming no market", codeFrame(2, 9, kTable, true)},
        {"tag zero", codeFrame(0, 9, kTable, true)},
        {"inflates to more than announced", codeFrame(1, 9, kTable, true, 10)},
        {"announced length zero", codeFrame(1, 9, kTable, true, 0)},
        {"count zero compressed", codeFrame(1, 9, {}, true)},
        {"header only", ns::Data{1, 0x8C, 0x0B, 4, 0, 0, 0, 0, 0}},
        {"count above the entries sent", [] {
             auto f = codeFrame(1, 9, kTable, false);
             // Offset 17 is the low byte of the count: 9 header bytes, 4 of raw length and 4 of
             // CRC come before it.
             f[17] = 3;  // three entries announced, two sent
             return f;
         }()},
    };
    for (auto& c : cases) {
        ndc->ParseMarketStockList(c.frame);
        EXPECT_FALSE(sh->Lib) << c.what;
        EXPECT_EQ(1u, *sh->crc) << c.what;
    }
}

TEST(CodeTable, TruncatedOrCorruptCacheCountsAsNone) {
    ScratchEnv env;
    auto ndc = centerWithMarkets({"SH"});
    auto sh = ndc->IO_MktStockCodeLib[0];
    sh->crc = 0;
    // Parsing a reply is what writes SH.dat, so the bytes cut up below are a real cache file.
    ndc->ParseMarketStockList(codeFrame(1, 123, kTable, false));
    const std::string path = env.documents() + "/code/SH.dat";
    auto whole = *ns::readFile(path);
    // Every proper prefix fails, even one whose CRC is whole: a CRC sent for a table that cannot be read
    // would make the server answer "unchanged" and leave the market without a table.
    for (size_t n = 1; n < whole.size(); ++n) {
        ns::Data cut(whole.begin(), whole.begin() + long(n));
        ASSERT_TRUE(ns::writeFileAtomically(path, cut));
        // A marker value: a failed read must leave the caller's variable untouched.
        uint32_t c = 555;
        EXPECT_FALSE(NetDataCenter::readCodeList("SH", c)) << n;
        EXPECT_EQ(555u, c);
        // The other overload fills a market entry with the table instead of returning just the
        // CRC; both must refuse the same files.
        MarketCodeEntry e;
        e.title = "SH";
        EXPECT_FALSE(ndc->readCodeList(e)) << n;
        EXPECT_FALSE(e.Lib);
    }
    // A title length pointing past the end.
    ns::Data bad = whole;
    // FF 7F reads as a length of 32767, far more than the file holds.
    bad[0] = 0xFF;
    bad[1] = 0x7F;
    ASSERT_TRUE(ns::writeFileAtomically(path, bad));
    uint32_t c = 9;
    EXPECT_FALSE(NetDataCenter::readCodeList("SH", c));
    EXPECT_EQ(9u, c);
    // With the full bytes back in place the same read succeeds, so the failures above came from
    // the damage and not from the path or title.
    ASSERT_TRUE(ns::writeFileAtomically(path, whole));
    MarketCodeEntry e;
    e.title = "SH";
    EXPECT_TRUE(ndc->readCodeList(e));
    EXPECT_EQ(2u, e.Lib->size());
}
