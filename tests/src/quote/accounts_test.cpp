// Service login, favourites synchronisation, the broker directory and the communication password; the
// broker records, their grouping and archives.
#include "common/cut_writes.h"
#include "common/debug_trace.h"
#include "common/scratch.h"
#include "foundation/archive.h"
#include "foundation/plist.h"
#include "message_test_support.h"
#include "quote/WTTrader.h"

using namespace quotetest;

namespace {

// Flattens the array to plain strings, so one comparison covers the codes, their number and their
// order.
std::vector<std::string> codesOf(const ns::Ref<ns::Array>& a) {
    std::vector<std::string> out;
    for (auto& v : *a) out.push_back(v.stringValue());
    return out;
}

}  // namespace

TEST(AccountMessages, FavouriteSyncWireModes) {
    // The mode given by the caller is not the byte on the wire. Here -1 goes out as 0 and 2 as 1,
    // and only the latter carries the held codes.
    MessageEnv m;
    m.setFavourites({"SH600000", "SZ000001"});
    m.ndc->RequestSYNSelfStock({}, "user", "pw", -1);
    // The password precedes the user name in the body, although the call takes them the other way
    // round.
    EXPECT_EQ(body({sim::BodyWriter().u8(0).str("pw").str("user").take()}), m.lastBody());
    // The request keeps the raw -1, since the wire byte alone cannot tell the reply parser whether
    // to merge or replace. AllRecord is 2, the number of codes held, even though none were sent.
    EXPECT_EQ(-1, m.sent.back()->reqParams->intForKey("mode"));
    EXPECT_EQ("82", m.sent.back()->reqParams->stringForKey("sendStatu"));
    EXPECT_EQ(2, m.sent.back()->reqParams->intForKey("AllRecord"));
    m.ndc->RequestSYNSelfStock({}, "user", "pw", 2);
    EXPECT_EQ(body({sim::BodyWriter().u8(1).str("pw").str("user").u16(2).str("SH600000").str("SZ000001").take()}),
              m.lastBody());

    m.ndc->RequestCrmSellStock({}, "13800000000", "x", 0);
    // In this message the mode byte follows the credentials. Mode 0 is written as 1 with the list
    // behind it, mode 3 as 2 with nothing behind it.
    EXPECT_EQ(body({sim::BodyWriter().str("13800000000").str("x").u8(1).u16(2).str("SH600000").str("SZ000001").take()}),
              m.lastBody());
    m.ndc->RequestCrmSellStock({}, "13800000000", "x", 3);
    EXPECT_EQ(body({sim::BodyWriter().str("13800000000").str("x").u8(2).take()}), m.lastBody());
    EXPECT_EQ(3, m.sent.back()->reqParams->intForKey("mode"));
}

TEST(AccountMessages, FavouriteDownloadsMergeReplaceAndFilter) {
    MessageEnv m;
    // Stands in for the parameters kept with a request: the parser takes the mode from them and
    // writes the reply's status over the seeded sendStatu.
    auto params = [](int mode) { return ns::Dictionary::create({{"mode", mode}, {"sendStatu", "82"}}); };

    m.setFavourites({});
    auto p = params(3);
    // Four codes are announced and two survive: "600001" has no market prefix and "SZ" is a prefix
    // alone. The lower-case "sz000002" passes and keeps its spelling. AllRecord then becomes 2,
    // not 4.
    m.ndc->ParseCrmSellStock(
        sim::frame(1902, sim::BodyWriter().u8(0).u16(4).str("SH600000").str("600001").str("sz000002").str("SZ").take()),
        p);
    EXPECT_EQ((std::vector<std::string>{"SH600000", "sz000002"}), codesOf(m.favourites()));
    EXPECT_EQ("2", p->stringForKey("AllRecord"));
    EXPECT_EQ(0, p->intForKey("sendStatu"));

    // Merge keeps what is held and adds the rest once; replace empties first.
    auto merge = params(-1);
    m.ndc->ParseSYNSelfStock(sim::frame(2912, sim::BodyWriter().u8(0).u16(2).str("SH600000").str("SH601398").take()),
                             merge);
    EXPECT_EQ((std::vector<std::string>{"SH600000", "sz000002", "SH601398"}), codesOf(m.favourites()));
    auto replace = params(0);
    // A count of zero is a valid answer in replace mode and must still clear the list, rather than
    // be taken for nothing to do.
    m.ndc->ParseSYNSelfStock(sim::frame(2912, sim::BodyWriter().u8(0).u16(0).take()), replace);
    EXPECT_TRUE(m.favourites()->empty());
    EXPECT_EQ("0", replace->stringForKey("AllRecord"));

    // An upload reply reads only the status; a download stops at a hundred codes.
    m.setFavourites({"A"});
    auto upload = params(1);
    m.ndc->ParseSYNSelfStock(sim::frame(2912, sim::BodyWriter().u8(0).u16(1).str("SH600000").take()), upload);
    EXPECT_EQ(1u, m.favourites()->count());
    sim::BodyWriter many;
    many.u8(0).u16(150);
    // The codes run from SH600000 to SH600149. Mode 0 drops the held "A" first, so the hundred
    // counted below are all downloaded ones.
    for (int i = 0; i < 150; ++i) many.str("SH" + std::to_string(600000 + i));
    m.ndc->ParseSYNSelfStock(sim::frame(2912, many.data()), params(0));
    EXPECT_EQ(100u, m.favourites()->count());
}

TEST(AccountMessages, LoginStoresRightsOrFallsBackToGuest) {
    MessageEnv m;
    // Looks the record up again at each use, so the checks see the current one even if a parse
    // puts a new dictionary in its place.
    auto inf = [&] { return m.pool->GetUserConfigByKey("UserLoginInf").dictionary(); };
    inf()->setObject("loginName", "alice");

    // 70 dates: the first 64 are kept, and the notes after all of them are still read in place.
    sim::BodyWriter w;
    // After the status come two 64-bit values, each sent low half first: 0x89ABCDEF then
    // 0x01234567 gives session 0x0123456789ABCDEF, and 5 then 0 gives powerPool 5. The last field
    // is the number of dates.
    w.u8(6).u32(0x89ABCDEF).u32(0x01234567).u32(0x5).u32(0).u16(70);
    for (uint32_t i = 0; i < 70; ++i) w.u32(20240000 + i);
    w.u16(1).u8(3).str("说明");
    auto p = ns::Dictionary::create({{"sendStatu", "82"}});
    {
        testsupport::DebugTrace trace;  // the notes are written to the trace
        // Capture has to begin before the parse, because the log line asserted below is the only
        // sign here that the note was decoded.
        testing::internal::CaptureStderr();
        m.ndc->ParseUserInf(sim::frame(2936, w.data()), p);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, log.find("0:power:3:tip:说明"));
    }
    // The requester's parameters and the stored record both receive the status. 6 counts as
    // accepting, so a login is not limited to status 0.
    EXPECT_EQ(6, p->intForKey("sendStatu"));
    EXPECT_EQ("6", inf()->stringForKey("loginStatu"));
    EXPECT_EQ(int64_t(0x0123456789ABCDEFll), inf()->longLongForKey("sessionID"));
    EXPECT_EQ(5, inf()->longLongForKey("powerPool"));
    auto dates = inf()->arrayForKey("powerDateArr");
    ASSERT_EQ(64u, dates->count());
    // Index 63 is the last date kept, 20240000 + 63. The six beyond it are read and dropped; left
    // unread, their bytes would be taken for the note count.
    EXPECT_EQ(20240063, dates->intAtIndex(63));
    EXPECT_EQ("alice", inf()->stringForKey("loginName"));

    // The name and password sent are stored only with an accepting reply.
    inf()->setObject("passWord", "old");
    auto named = ns::Dictionary::create({{"sendStatu", "82"}, {"loginName", "bob"}, {"passWord", "pw"}});
    m.ndc->ParseUserInf(sim::frame(2936, w.data()), named);
    EXPECT_EQ("bob", inf()->stringForKey("loginName"));
    EXPECT_EQ("pw", inf()->stringForKey("passWord"));

    // A refusal leaves only the guest: no earlier rights, session or password.
    m.ndc->ParseUserInf(sim::frame(2936, sim::BodyWriter().u8(1).take()), named);
    // Comparing the whole key list proves the removal: a leftover sessionID, powerPool or passWord
    // would show up as an extra key. The stored status is -1, not the 1 that was received.
    EXPECT_EQ((std::vector<std::string>{"loginName", "loginStatu"}), inf()->allKeys());
    EXPECT_EQ("游客", inf()->stringForKey("loginName"));
    EXPECT_EQ("-1", inf()->stringForKey("loginStatu"));
    // The refusal has just removed this key, so it is set again to give the next checks something
    // that could be lost.
    inf()->setObject("powerPool", 5);

    // An empty reply, or one cut before the rights, is no login: nothing stored is changed.
    inf()->setObject("loginStatu", "6");
    auto q = ns::Dictionary::create({{"sendStatu", "82"}});
    m.ndc->ParseUserInf(sim::frame(2936, {}), q);
    EXPECT_EQ("82", q->stringForKey("sendStatu"));
    // The status 0 would be accepting, but only half of the session id follows, so the stored "6"
    // has to stay.
    m.ndc->ParseUserInf(sim::frame(2936, sim::BodyWriter().u8(0).u32(1).take()), q);
    EXPECT_EQ("6", inf()->stringForKey("loginStatu"));
    EXPECT_EQ(5, inf()->longLongForKey("powerPool"));
    m.ndc->ParseRecommUser(sim::frame(2908, {}), q);
    m.ndc->ParseRecommUser(sim::frame(2908, sim::BodyWriter().u8(0).take()), q);
    EXPECT_EQ(0, q->intForKey("sendStatu"));

    m.ndc->RequestUserInf({}, "alice", "pw");
    // Here the name comes before the password, the reverse of the favourites request, after a zero
    // u32 and a zero u16.
    EXPECT_EQ(body({sim::BodyWriter().u32(0).u16(0).str("alice").str("pw").take()}), m.lastBody());
}

// An accepting status is a login only when the whole reply was read and the login record stored: the
// requester (the login popup) learns the status only then. The stored settings file is the fixture.
TEST(AccountMessages, ALoginCountsOnlyWhenReadWholeAndStored) {
    MessageEnv m;
    auto inf = [&] { return m.pool->GetUserConfigByKey("UserLoginInf").dictionary(); };
    const std::string file = DataPool::userConfigPath();
    // Writes the file first, so there is a known text on disk to compare with after every failed
    // login.
    ASSERT_TRUE(m.pool->saveUserConfig());
    const std::string before = testsupport::readText(file);
    // A deep copy is needed: a second reference to the same dictionary would change along with it
    // and the comparison would always pass.
    const auto record = inf()->deepCopy();
    sim::BodyWriter whole;
    // Byte offsets for the cuts below: status 0, session 1 to 8, powerPool 9 to 16, date count 17
    // to 18, dates 19 to 26, note count 27 to 28, first note from 29.
    whole.u8(0).u32(7).u32(0).u32(0xFF).u32(0).u16(2).u32(20250101).u32(20251231).u16(1).u8(3).str("说明");
    const ns::Data& bytes = whole.data();
    // Builds new parameters for each attempt, so a status left by one attempt cannot pass for the
    // result of the next.
    auto login = [&](const ns::Data& body) {
        auto p = ns::Dictionary::create({{"sendStatu", "82"}, {"loginName", "8888"}, {"passWord", "123456"}});
        m.ndc->ParseUserInf(sim::frame(2936, body), p);
        return p->objectForKey("sendStatu");
    };
    // Cut after the status, inside the session id, before the dates, inside them, before the notes, inside them.
    for (size_t cut : {size_t(1), size_t(5), size_t(17), size_t(23), size_t(27), size_t(31), bytes.size() - 1}) {
        EXPECT_EQ(ns::Value("82"), login(ns::Data(bytes.begin(), bytes.begin() + long(cut)))) << cut;
        EXPECT_EQ(*record, *inf()) << cut;
        EXPECT_EQ(before, testsupport::readText(file)) << cut;
    }
    // Read whole but not stored (the write is cut half-way): the record and the file stay as they were.
    {
        // The scope matters: writes are cut only until the brace closes, and the last login below
        // needs them working again.
        testsupport::CutWrites cutWrites;
        EXPECT_EQ(ns::Value("82"), login(bytes));
    }
    EXPECT_EQ(*record, *inf());
    EXPECT_EQ(before, testsupport::readText(file));
    // The record can hold a password, so the file must stay readable and writable by its owner
    // alone even after a failed save, with no partial file left beside it.
    EXPECT_EQ(0600u, testsupport::fileMode(file));
    EXPECT_TRUE(testsupport::leftovers(file).empty());
    // Whole and stored: the status reaches the requester and the file holds the login.
    EXPECT_EQ(ns::Value(0), login(bytes));
    // Reads the file back rather than asking the pool, which would show only the copy in memory.
    auto stored = ns::readPropertyList(file).dictionary()->dictionaryForKey("UserLoginInf");
    EXPECT_EQ("8888", stored->stringForKey("loginName"));
    EXPECT_EQ("0", stored->stringForKey("loginStatu"));
    EXPECT_EQ(0xFF, stored->longLongForKey("powerPool"));
}

TEST(AccountMessages, BrokerDirectoryReply) {
    MessageEnv m;
    sim::BodyWriter w;
    w.u16(0xBEEF).u16(2);
    // Name, search letter, then two attributes as key and value bytes. Keys are read as signed:
    // 0xC8 is 200, and 200 - 256 gives the key "-56".
    w.str("禾峦证券").u8('h').u16(2).u8(0x04).u8(0x02).u8(0xC8).u8(0x01);
    // The port is low byte first: 0x40, 0x9C is 0x9C40, or 40000. It lies above 32767, so a signed
    // 16-bit read would turn it negative.
    w.u16(2).str("127.0.0.1").bytes({0x40, 0x9C}).u8(3).u8(1);
    w.str("127.0.0.1").u16(7000).u8(0).u8(2);
    // A broker with neither attributes nor addresses still takes its place in the list.
    w.str("A证券").u8('a').u16(0).u16(0);
    m.ndc->ParseDelegateAddressInfo(sim::frame(1003, w.data()));
    EXPECT_EQ(0xBEEF, m.ndc->IO_CRC);
    ASSERT_EQ(2u, m.ndc->IO_SecuritiesTraderList->count());
    auto t = at<WTTrader>(m.ndc->IO_SecuritiesTraderList, 0);
    EXPECT_EQ("禾峦证券", t->name);
    EXPECT_EQ("h", t->searchKey);
    EXPECT_EQ(2, t->attributeList->intForKey("4"));
    EXPECT_EQ(1, t->attributeList->intForKey("-56"));
    ASSERT_EQ(2u, t->addressList.size());
    EXPECT_EQ(40000, t->addressList[0]->port);
    EXPECT_EQ(3, t->addressList[0]->tradeType);
    EXPECT_EQ(1, t->addressList[0]->addressType);
    EXPECT_EQ(2, t->addressList[1]->addressType);
    EXPECT_TRUE(at<WTTrader>(m.ndc->IO_SecuritiesTraderList, 1)->addressList.empty());

    m.ndc->RequestDelegateAddressInfo({}, 0x1234);
    EXPECT_EQ(body({sim::BodyWriter().u16(4).u16(0x1234).take()}), m.lastBody());
    m.ndc->roleOverride = 3;
    m.ndc->RequestComPassword({}, "13800000000");
    EXPECT_EQ(1904, m.lastType());
    auto p = ns::Dictionary::create();
    m.ndc->ParseComPasword(sim::frame(1904, sim::BodyWriter().u8(1).str("已发送").take()), p);
    EXPECT_EQ(1, p->intForKey("result"));
    EXPECT_EQ("已发送", p->stringForKey("message"));
}

TEST(BrokerDirectory, PinyinKeysGroupingAndArchives) {
    // Each character yields one key character: the Latin letter becomes '#', the Chinese one its
    // pinyin initial.
    EXPECT_EQ("#g", PinYinMaker::getCharacterOfChineseString("A股"));
    std::string four = PinYinMaker::getCharacterOfChineseString("禾峦证券");
    EXPECT_EQ("hlzq", four);
    auto t = WTTrader::initWithName("禾峦证券");
    EXPECT_EQ(four, t->pinYin);
    EXPECT_EQ(four.substr(0, 1), t->searchKey);
    // An empty name has no first letter, so the key is empty too.
    EXPECT_EQ("", WTTrader::initWithName("")->searchKey);

    // The keys are z, a, z and Z, which make three groups because Z and z stay apart. By character
    // code Z (90) sorts before a (97) and z (122). Za comes out ahead of Zb although it was given
    // later, so traders are sorted inside a group as well.
    auto groups = WTTraderGroup::groupsWithTraders({WTTrader::initWithName("Zb", "z"), WTTrader::initWithName("A", "a"),
                                                    WTTrader::initWithName("Za", "z"), WTTrader::initWithName("Q", "Z")});
    ASSERT_EQ(3u, groups.size());
    EXPECT_EQ("Z", groups[0]->name);  // case-sensitive plain order
    EXPECT_EQ("a", groups[1]->name);
    ASSERT_EQ(2u, groups[2]->traders.size());
    EXPECT_EQ("Za", groups[2]->traders[0]->name);

    auto addr = std::make_shared<WTTraderAddress>();
    addr->address = "127.0.0.1";
    addr->port = 40000;
    addr->tradeType = 3;
    addr->addressType = 2;
    t->addressList.push_back(addr);
    t->attributeList->setObject("4", 2);
    auto bytes = ns::archivedData(*t);
    ASSERT_TRUE(bytes);
    // The class name must match the archived one. The round trip covers the nested address objects
    // as well as the plain fields.
    auto back = WTTrader::initWithCoder(ns::unarchiveDictionary(*bytes, "WTTrader"));
    ASSERT_TRUE(back);
    EXPECT_EQ(t->name, back->name);
    EXPECT_EQ(t->pinYin, back->pinYin);
    EXPECT_EQ(t->searchKey, back->searchKey);
    EXPECT_EQ(2, back->attributeList->intForKey("4"));
    ASSERT_EQ(1u, back->addressList.size());
    EXPECT_EQ(40000, back->addressList[0]->port);
    EXPECT_EQ(2, back->addressList[0]->addressType);

    // The copy gets its own attribute dictionary but shares the address objects, so changing an
    // address through one trader shows in the other.
    auto copy = t->copy();
    copy->attributeList->setObject("5", 1);
    EXPECT_FALSE(t->attributeList->contains("5"));
    EXPECT_EQ(t->addressList[0], copy->addressList[0]);
}
