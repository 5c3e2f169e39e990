// Dispatcher, session head, login reply, login request, stored accounts, observers, and the order in which
// the engine takes what the socket thread tells: everything of the engine that needs no connection.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>

#include "common/cut_writes.h"
#include "common/engine_wire.h"
#include "common/send_request.h"
#include "foundation/notification_center.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "trade/WTTradeStore.h"
#include "trade_fixture.h"

namespace {

using tt::EngineTest;
using tt::Recorder;

std::string text(std::initializer_list<std::string> fields) {
    std::string t;
    for (auto& f : fields) t += f + "\x01";
    return t;
}

class Dispatcher : public EngineTest {
protected:
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
    void SetUp() override {
        EngineTest::SetUp();
        engine->observer->attachObserver(rec);
    }
};

// What the socket thread tells is taken in its order, even when an outcome runs the loop and more has come
// meanwhile: a request written on a link that then ended is lost with it, never counted as written on the next.
TEST_F(Dispatcher, LinkEventsAreTakenInOrderWhenAnOutcomeRunsTheLoop) {
    WT_ClearServerInfo();  // no socket thread: the test tells the engine what a thread would
    std::vector<std::string> told;
    const std::string a = text({"8=QEL1.0", "21004=13054"}), b = text({"8=QEL1.0", "21004=13056"});
    const uint64_t first = engine->call(
        [&](const WTOutcome& o) {
            told.push_back("A:" + std::to_string(int(o.kind)));
            // Meanwhile the link ends and a new one opens, and the outcome runs the loop.
            engine->WT_linkEnded();
            engine->WT_linkConnected();
            engine->WT_parserData();
        },
        [&] { return WTRequestText::plain(a, kWTLoginBuffer); });
    const uint64_t second = engine->call([&](const WTOutcome& o) { told.push_back("B:" + std::to_string(int(o.kind))); },
                                         [&] { return WTRequestText::plain(b, kWTLoginBuffer); });
    ASSERT_TRUE(first && second);
    const std::string reply = text({"8=QEL1.0", "21004=13055"});
    const ns::Data packet =
        wtBuildOuterPacket(WT_PACKTYPE_PLAIN, 0, reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
    engine->WT_linkConnected();
    engine->WT_packetWritten(first);
    engine->WT_recvDataFunc(packet.data(), uint32_t(packet.size()));
    engine->WT_packetWritten(second);  // on the first link, before it ended
    engine->WT_parserData();
    EXPECT_EQ(told, (std::vector<std::string>{"A:0", "B:3"}));
    EXPECT_EQ(engine->currentLink(), 2u);
}

TEST_F(Dispatcher, ShortAndControlTextsAreIgnored) {
    std::string seventeen = "8=QEL1.0\x01" "21004=9\x01";  // 17 bytes
    ASSERT_EQ(seventeen.size(), 17u);
    engine->ExplanFixString(seventeen.substr(0, 16));
    EXPECT_TRUE(rec->c.empty());
    engine->ExplanFixString(seventeen);
    EXPECT_EQ(rec->c, std::vector<int>{9});  // unknown number: notified, nothing stored
    engine->ExplanFixString(text({"8=CTRL1.0", "21004=10"}));
    engine->ExplanFixString(text({"8=QEL1.0", "21008=-1", "21009=bad"}));
    EXPECT_EQ(rec->c, std::vector<int>{9});
}

// The replies that have a decoder, as the dispatcher's list gives them: the login reply, the 41 table
// and result replies, and the 37 of the other functions (79 in all); 13057 and 13065 read the raw text.
TEST(DispatcherTable, DecodesExactlyTheListedReplies) {
    const std::vector<int> listed = {
        11101,
        11103, 11105, 11107, 11111, 11115, 11117, 11123, 11125, 11127, 11131, 11133, 11135, 11137, 11141, 11143,
        11147, 11149, 11151, 11155, 11901, 11903, 11905, 11907, 11909, 11913, 11915, 11917, 11919, 11925, 11927,
        12011, 12015, 12019, 12021, 12053, 12057, 12059, 12065, 12073, 13009, 13029,
        11109, 12025, 12027, 12029, 12051, 12069, 12075, 12077, 12079, 12093, 12095, 12097, 12099, 12101, 12121,
        12123, 12125, 12127, 12131, 12133, 12135, 12137, 12139, 12141, 12143, 12145, 12147, 12149, 12151, 12153,
        12155, 13055, 13057, 13065, 13075, 13081, 13083};
    ASSERT_EQ(listed.size(), 79u);
    std::vector<int> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(TradeDataEngine::decodedReplies(), sorted);
    EXPECT_EQ(TradeDataEngine::decoderOf(13057), nullptr);
    EXPECT_EQ(TradeDataEngine::decoderOf(13069), nullptr);
    EXPECT_NE(TradeDataEngine::decoderOf(11147), nullptr);
}

// Each slot area lists the replies it decodes; the dispatcher's table is their union, no reply listed by two
// areas.
TEST(DispatcherTable, IsTheUnionOfTheSlotAreasLists) {
    std::vector<int> all;
    auto add = [&](auto list) {
        for (const auto& d : list) {
            EXPECT_NE(d.fields == nullptr, d.raw == nullptr) << d.reply;  // one decoder each
            all.push_back(d.reply);
        }
    };
    add(WTLoginSlots::replyDecoders());
    add(WTColumnLayouts::replyDecoders());
    add(WTVerificationSlots::replyDecoders());
    add(WTSelfListSlots::replyDecoders());
    add(WTStockSlots::replyDecoders());
    add(WTCapitalSlots::replyDecoders());
    add(WTFundSlots::replyDecoders());
    add(WTMarginSlots::replyDecoders());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all, TradeDataEngine::decodedReplies());
}

TEST_F(Dispatcher, ErrorReplyStoresCodeAndMessage) {
    engine->ExplanFixString(text({"8=QEL1.0", "21004=11104", "21008=-100", "1459=E77", "21009=资金不足"}));
    EXPECT_EQ(engine->STR1459, "E77");
    EXPECT_EQ(engine->Str21009, "资金不足");
    EXPECT_EQ(rec->c, std::vector<int>{11104});
    // 21009 not right after 21008 leaves the message as it was; a missing 1459 empties the code.
    engine->ExplanFixString(text({"8=QEL1.0", "21004=11106", "21008=-1", "1459=E1", "9999=x", "21009=other"}));
    EXPECT_EQ(engine->Str21009, "资金不足");
    engine->ExplanFixString(text({"8=QEL1.0", "21004=11108", "21008=-1", "21009=third"}));
    EXPECT_EQ(engine->STR1459, "");
    EXPECT_EQ(engine->Str21009, "third");
}

TEST_F(Dispatcher, LongRepliesAreKeptWhole) {
    std::string filler(12000, 'x');
    engine->ExplanFixString(text({"8=QEL1.0", "21004=11104", "21008=-1", "9000=" + filler, "1459=LATE", "9001=y"}));
    EXPECT_EQ(engine->STR1459, "LATE");
}

TEST(SessionHead, TagsMatchOnlyAtFieldStart) {
    std::string raw = text({"8=QEL1.0", "21004=11101", "21016=WRONG", "1016=RIGHT", "1005=" + std::string(25, '9')});
    EXPECT_EQ(getHead(raw, "1016=", 19), "RIGHT");
    EXPECT_EQ(getHead(raw, "1005=", 19), std::string(19, '9'));
    EXPECT_EQ(getHead(raw, "1207=", 19), "");
    EXPECT_EQ(getHead("1207=unterminated", "1207=", 19), "");
    EXPECT_EQ(wtCutText("ab中文", 4), "ab");  // never half a character
}

TEST(SessionHead, HeadTextForms) {
    std::string h = getDataHead("T", "15", "X", "138", "001", "ACC", "pw", false);
    EXPECT_EQ(h, "\x01" "21010=T\x01" "1205=15\x01" "1207=X\x01" "1203=138\x01" "1005=001\x01" "1016=ACC\x01" "1030=pw\x01");
    EXPECT_EQ(getDataHead("T", "15", "X", "138", "001", "ACC", "pw", true), h + "1552=1\x01");
    // The session ticket, the password, the phone and the account are masked.
    EXPECT_EQ(wtRedactedText(h), "|21010=***|1205=15|1207=X|1203=***|1005=001|1016=***|1030=***|");
}

TEST(SessionHead, RequestTextForms) {
    std::string head = getDataHead("T", "15", "", "", "", "", "", false);
    EXPECT_EQ(wtRequestText(11146, WTHeadForm::A, head, {{"1019", "A1"}, {"1036", ""}}),
              "8=QEL1.0\x01" "21004=11146\x01\x01" "21010=T\x01" "1205=15\x01" "1207=\x01" "1203=\x01" "1005=\x01"
              "1016=\x01" "1030=\x01" "1019=A1\x01" "1036=\x01");
    EXPECT_EQ(wtRequestText(11150, WTHeadForm::B, head, {}).substr(0, 29), "8=QEL1.0\x01" "21004=11150\x01" "21010=T\x01");
    EXPECT_EQ(wtRequestText(12058, WTHeadForm::C, head, {{"1206", "0"}, {"1277", "20"}, {"1203", "138"}}),
              "8=QEL1.0\x01" "21004=12058\x01" "1206=0\x01" "1277=20\x01" "1203=138\x01");
}

const std::string kLoginBody =
    text({"21000=1", "21002=0", "21010=TICKET", "1207=X", "1005=001", "21016=999", "1016=ACC1", "1322=R1", "1017=C7",
          "21003=0", "21001=1"}) +
    text({"21000=2", "21002=0", "1019=A123456789", "1021=1", "21003=0", "21002=1", "1019=B987654321", "21003=1",
          "21001=2"}) +
    text({"21000=2", "21002=0", "1325=11147,2,1036=证券代码:;1037=证券名称:;", "21003=0", "21002=1",
          "1325=99999,1,1036=x:;", "1326=11105,3,1028=币种:;1078=可用:;bad", "21003=1", "21001=2"});

// A head whose value holds the separator 0x01 makes no request of form A or B: written, it would carry a field of its
// own (the margin flag inside a head without it, another account) or an empty field, wherever the separator stands in
// the value. The heads as written here are the protocol's text with the value put in raw, as a stored phone file
// altered on disk brings it; the heads the protocol writes still go, byte for byte, and form C writes no head.
TEST(SessionHead, AHeadValueHoldingTheSeparatorMakesNoRequest) {
    using Values = std::array<std::string, 7>;  // 21010, 1205, 1207, 1203, 1005, 1016, 1030
    const auto written = [](const Values& v, bool margin) {
        return text({"", "21010=" + v[0], "1205=" + v[1], "1207=" + v[2], "1203=" + v[3], "1005=" + v[4],
                     "1016=" + v[5], "1030=" + v[6]}) + (margin ? "1552=1\x01" : "");
    };
    const Values good = {"T==", "15", "X", "138", "0101", "ACC", "pw"};
    const std::string shapes[] = {"138\x01" "1552=1", "138\x01" "1005=0101", "\x01", "138\x01", "\x01" "138", "13\x01" "8"};
    for (bool margin : {false, true}) {
        // The heads the protocol writes: logged in or not, with the empty field some requests write after it or not.
        for (const Values& v : {good, Values{}})
            for (const char* after : {"", "\x01"}) {
                const std::string head = written(v, margin) + after;
                EXPECT_EQ(wtRequestText(11104, WTHeadForm::A, head, {{"1028", "0"}}),
                          "8=QEL1.0\x01" "21004=11104\x01" + head + "1028=0\x01");
                EXPECT_EQ(wtRequestText(11104, WTHeadForm::B, head, {{"1028", "0"}}),
                          "8=QEL1.0\x01" "21004=11104" + head + "1028=0\x01");
            }
        // Each value but the password, which closes the head (below), with the separator in each shape.
        for (size_t at = 0; at + 1 < good.size(); ++at)
            for (const std::string& shape : shapes)
                for (const char* after : {"", "\x01"}) {
                    Values v = good;
                    v[at] = shape;
                    const std::string head = written(v, margin) + after;
                    for (WTHeadForm form : {WTHeadForm::A, WTHeadForm::B})
                        EXPECT_EQ(wtRequestText(11104, form, head, {{"1028", "0"}}), "") << wtRedactedText(head);
                    EXPECT_EQ(wtRequestText(11104, WTHeadForm::C, head, {{"1028", "0"}}),
                              "8=QEL1.0\x01" "21004=11104\x01" "1028=0\x01");
                }
        // No head is made of a value with the separator, the password's included: its "pw\x01" would read as the
        // empty field closing the head, its "pw\x01" "1552=1" as the margin flag.
        for (size_t at = 0; at < good.size(); ++at)
            for (const std::string& shape : shapes) {
                Values v = good;
                v[at] = shape;
                EXPECT_EQ(getDataHead(v[0], v[1], v[2], v[3], v[4], v[5], v[6], margin), "") << at;
            }
    }
    EXPECT_EQ(getDataHead("T==", "15", "X", "138", "0101", "ACC", "pw", false), written(good, false));
    for (const std::string& head : {std::string(), std::string("\x01")})
        EXPECT_EQ(wtRequestText(11104, WTHeadForm::A, head, {{"1028", "0"}}), "");
}

TEST_F(Dispatcher, LoginReplyFillsHeadAccountsAndLayouts) {
    engine->MobileAccountArray.push_back(std::make_shared<MobileAccountList>("13800138000", "pw", "broker"));
    engine->selectVerifiedPhone(engine->MobileAccountArray.front());
    engine->ExplanFixString(text({"8=QEL1.0", "21004=11101"}) + kLoginBody);
    EXPECT_TRUE(engine->isTradeLogin());
    EXPECT_STREQ(g_head.f21010, "TICKET");
    EXPECT_STREQ(g_head.f1205, "15");
    EXPECT_STREQ(g_head.f1203, "13800138000");
    EXPECT_STREQ(g_head.f1016, "ACC1");
    EXPECT_STREQ(g_head.f1030, "");  // answering no login, it carries no password typed for one
    EXPECT_EQ(engine->JJDFSTR, "R1");
    EXPECT_EQ(engine->STR1017, "C7");
    EXPECT_EQ(engine->GDYD1019, (WTTextList{"A123456789", "B987654321"}));
    EXPECT_EQ(engine->GDYD1021, (WTTextList{"1"}));  // a record without 1021 adds to 1019 only
    EXPECT_EQ(engine->Headers11147, (WTTextList{"证券代码", "证券名称"}));
    EXPECT_EQ(engine->fields11147, (WTTextList{"1036", "1037"}));
    // A malformed item ends its layout; the items before it stay.
    EXPECT_EQ(engine->fields11105, (WTTextList{"1028", "1078"}));
    EXPECT_EQ(rec->c, std::vector<int>{11101});
}

// A reply whose first block is numbered wrong is read no further: no list is taken from it. The layouts are the
// device's and stay; the shareholder accounts were the session's before, and the login opens a fresh one.
TEST_F(Dispatcher, LoginReplyWithBadNumberingTakesNoList) {
    engine->GDYD1019 = {"old"};
    engine->Headers11147 = {"old"};
    std::string body = kLoginBody;
    body.replace(body.find("21002=0"), 7, "21002=1");
    engine->ExplanFixString(text({"8=QEL1.0", "21004=11101"}) + body);
    EXPECT_EQ(engine->GDYD1019, WTTextList{});
    EXPECT_EQ(engine->Headers11147, WTTextList{"old"});
}

// A login reply that writes the head without a ticket opens no session, but what it wrote (his account, branch,
// risk figures) is a session's all the same: a logout clears it and tells a session ended, so that the next
// customer reads none of it before his own login answers.
TEST_F(Dispatcher, AHeadWrittenWithoutATicketGoesAtTheLogout) {
    const std::string rest = text({"1207=X", "1005=001", "1016=ACC1", "1322=R1", "1393=57", "1403=1", "21003=0",
                                   "21001=1"});
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        {"no ticket", text({"8=QEL1.0", "21004=11101", "21000=1", "21002=0"}) + rest},
        {"an empty ticket", text({"8=QEL1.0", "21004=11101", "21000=1", "21002=0", "21010="}) + rest},
    };
    for (const auto& c : cases) {
        engine->ExplanFixString(c.reply);
        ASSERT_FALSE(engine->isTradeLogin()) << c.name;
        ASSERT_STREQ(g_head.f1016, "ACC1") << c.name;
        ASSERT_EQ(engine->JJDFSTR, "R1") << c.name;
        bool ended = false;
        int marker;
        ns::NotificationCenter::Default().addObserver(
            &marker, WTEntrustDidLogoutNotification, engine.get(), [&](const ns::Notification& n) {
                ended = n.userInfo && n.userInfo->boolForKey(kWTSessionEnded);
            });
        engine->tradeLogout();
        ns::NotificationCenter::Default().removeObserver(&marker);
        EXPECT_TRUE(ended) << c.name;
        EXPECT_STREQ(g_head.f1016, "") << c.name;
        EXPECT_STREQ(g_head.f1005, "") << c.name;
        EXPECT_EQ(loginhead(false).find("ACC1"), std::string::npos) << c.name;
        EXPECT_TRUE(engine->freshSlots<WTLoginResults>()) << c.name << ": his risk figures stay";
        const auto* bytes = reinterpret_cast<const unsigned char*>(&gSession);
        EXPECT_TRUE(std::all_of(bytes, bytes + sizeof gSession, [](unsigned char b) { return b == 0; })) << c.name;
    }
}

TEST_F(Dispatcher, LoginReplyValuesNeverOverflowTheirFields) {
    std::string big(3000, 'T');
    engine->ExplanFixString(text({"8=QEL1.0", "21004=11101", "21000=0", "21010=" + big, "1207=" + std::string(25, 'y'),
                                  "21001=0"}));
    EXPECT_EQ(std::string(g_head.f21010), std::string(511, 'T'));
    EXPECT_EQ(std::string(g_head.f1207), std::string(19, 'y'));
}

// The login request in each of its forms, byte for byte against the texts of its table; a1..a11 are
// "pw", "001", "ACC", "15", "138", "1", "A1", a8, a9, "x", "y".
TEST_F(Dispatcher, LoginRequestForms) {
    TradeEngineTiming fast;  // no server is registered: each packet is read as the engine accepts it
    fast.startAttempts = 1;
    fast.restartPauseMs = 1;
    engine->setTiming(fast);
    auto sentText = [&]() -> std::string {
        if (tapped.size() != 1) return std::to_string(tapped.size()) + " sent";
        _DataBlock block = tapped.front();
        tapped.clear();
        tt::Bytes body(block.data.begin() + 22, block.data.end());
        auto opened = tt::openInner(WTEngineWireForTests::sessionKey(*engine), body);
        return opened ? opened->second : "<unreadable>";
    };
    const std::string layouts22 =
        "1325=22,11105,11133,11135,11141,11143,11137,11147,11151,11153,12025,11125,12075,11149,11917,11909,11913,"
        "11907,11927,12097,12099,12093,13083\x01";
    struct Case {
        bool margin;
        std::string a8, a9, expected;
    } cases[] = {
        {true, "-1", "-1",
         "8=QEL1.0\x01" "21004=11100\x01" "1030=pw\x01" "1005=001\x01" "1016=ACC\x01" "1205=15\x01" "1203=138\x01"
         "1021=1\x01" "1019=A1\x01" "1324=-1\x01"
         "1325=15,12141,12133,12131,12139,12143,12123,12127,12029,12147,12149,11125,12051,12155,12153,12145\x01"
         "1329=x\x01" "1330=y\x01" "1552=1\x01"},
        {false, "K", "-1",
         "8=QEL1.0\x01" "21004=11100\x01" "1030=pw\x01" "1005=001\x01" "1016=ACC\x01" "1205=15\x01" "1203=138\x01"
         "1021=1\x01" "1019=A1\x01" + layouts22 + "1329=x\x01" "1330=y\x01"},
        {false, "-1", "C",
         "8=QEL1.0\x01" "21004=11100\x01" "1030=pw\x01" "1005=001\x01" "1016=ACC\x01" "1205=15\x01" "1203=138\x01"
         "1021=1\x01" "1019=A1\x01" "1324=C\x01" + layouts22 + "1329=x\x01" "1330=y\x01"},
        {false, "K", "C",
         "8=QEL1.0\x01" "21004=11100\x01" "1030=pw\x01" "1005=001\x01" "1016=ACC\x01" "1205=15\x01" "1203=138\x01"
         "1021=1\x01" "1019=A1\x01" "1332=K\x01" "1324=C\x01" + layouts22 + "1329=x\x01" "1330=y\x01"},
    };
    for (auto& c : cases) {
        engine->IS_MARGIN = c.margin;
        ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request11100("pw", "001", "ACC", "15", "138", "1", "A1", c.a8, c.a9, "x", "y", 4); }));
        EXPECT_EQ(sentText(), c.expected) << c.margin << c.a8 << c.a9;
    }
    engine->IS_MARGIN = false;
    EXPECT_EQ(engine->LoginWTType, 4);

    // The variant with the version (at most 9 bytes) and the device id; either may be missing.
    const std::string version = "1.2.3.4.5.6", device = "DEV-1";
    ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request11100("pw", "001", "ACC", "15", "138", "1", "A1", "x", "y", &version, &device, 5); }));
    EXPECT_EQ(sentText(), "8=QEL1.0\x01" "21004=11100\x01" "1030=pw\x01" "1005=001\x01" "1016=ACC\x01" "1205=15\x01"
                          "1203=138\x01" "1021=1\x01" "1019=A1\x01" + layouts22 + "1329=x\x01" "1330=y\x01"
                          "1202=1.2.3.4.5\x01" "19006=DEV-1\x01");
    EXPECT_EQ(engine->LoginWTType, 5);
    ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request11100("pw", "001", "ACC", "15", "138", "1", "A1", "x", "y", nullptr, nullptr, 5); }));
    EXPECT_EQ(sentText(), "8=QEL1.0\x01" "21004=11100\x01" "1030=pw\x01" "1005=001\x01" "1016=ACC\x01" "1205=15\x01"
                          "1203=138\x01" "1021=1\x01" "1019=A1\x01" + layouts22 + "1329=x\x01" "1330=y\x01"
                          "1202=\x01" "19006=\x01");

    EXPECT_FALSE(testsupport::send(*engine, [&] { return engine->request11100(std::string(600, 'p'), "", "", "", "", "", "", "", "", "", "", 1); }));
}

// Without a trade server nothing can be written: every request is dropped at once, nothing of it stays to
// go out with a later one, and each is told to the observers as a refusal of its function that the server
// never saw (the heartbeat is dropped quietly). A user request still restarts the idle count; the
// heartbeat does not.
TEST_F(Dispatcher, WithoutAServerEveryRequestIsToldAndNoneStaysQueued) {
    TradeEngineTiming fast;
    fast.startAttempts = 1;
    fast.restartPauseMs = 1;
    engine->setTiming(fast);
    engine->protecttime = 42;
    ASSERT_TRUE(testsupport::send(*engine, [&] { return WTRequestText::encrypted("8=QEL1.0\x01" "21004=11104\x01", kWTRequestBuffer); }));
    EXPECT_EQ(engine->protecttime.load(), 0);
    engine->protecttime = 42;
    WTEngineWireForTests::sendHeartbeat(*engine);
    EXPECT_EQ(engine->protecttime.load(), 42);
    ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request13054("13800138000"); }));
    testsupport::send(*engine, [&] { return engine->requestD("券商", 0, "13800138000", "code", 2); });
    EXPECT_EQ(WTEngineWireForTests::queued(*engine), 0u);
    EXPECT_TRUE(rec->c.empty());  // told from the run loop, never inside the request call
    EXPECT_TRUE(WTEngineWireForTests::newThreadNeeded(*engine).load());  // no server to start the thread with
    engine->Judgekey = 1;
    ASSERT_TRUE(ns::RunLoop::Main().runUntil([&] { return rec->c.size() == 2 && rec->d == 1; }, 5.0));
    EXPECT_EQ(rec->c, (std::vector<int>{11104, 13054}));
    EXPECT_EQ(engine->Judgekey, 2);
    EXPECT_TRUE(engine->requestNotSent);
    EXPECT_EQ(engine->Str21009, kWTNotSentNoServer);
    EXPECT_EQ(engine->STR1459, "");
    // A refusal by the server afterwards is the server's own.
    engine->ExplanFixString("8=QEL1.0\x01" "21004=11104\x01" "21008=-1\x01" "21009=资金账号错误\x01");
    EXPECT_FALSE(engine->requestNotSent);
    EXPECT_EQ(engine->Str21009, "资金账号错误");
}

TEST_F(Dispatcher, VerificationCodeRequestGoesInClear) {
    testsupport::send(*engine, [&] { return engine->request13028("13800138000", "3"); });
    EXPECT_EQ(engine->TYPE13028, 3);
    ASSERT_EQ(tapped.size(), 1u);
    const ns::Data& p = tapped.front().data;
    EXPECT_EQ(p[5], 15);
    EXPECT_EQ(std::string(p.begin() + 22, p.end()), "8=QEL1.0\x01" "21004=13028\x01" "2002=13800138000\x01");
}

TEST_F(EngineTest, ServerRegistrationReplacesTheTable) {
    engine->serverAddressSource = [] { return std::vector<std::string>{"a.example:1", "bad", "c:2:3", "d.example:4"}; };
    engine->InitSockServerList();
    EXPECT_EQ(WT_getServerCount(), 2);
    for (int i = 0; i < 20; ++i) engine->InitSockServerList();
    EXPECT_EQ(WT_getServerCount(), 2);
}

TEST_F(Dispatcher, OnlyLinkErrorsLeaveTheSocketThreadRunning) {
    for (uint32_t status : {1u, 2u, 3u, 4u, 5u}) {
        WTEngineWireForTests::newThreadNeeded(*engine) = false;
        engine->WT_recvDataFunc(nullptr, status);
        EXPECT_EQ(WTEngineWireForTests::newThreadNeeded(*engine).load(), status >= 1 && status <= 3) << status;
    }
    ns::RunLoop::Main().runUntil([] { return false; }, 0.01);
    EXPECT_EQ(engine->nNetWorkStatus, 4);  // an unknown status is only logged
}

TEST_F(Dispatcher, AlertThrottle) {
    int shown = 0;
    engine->ui.showAlert = [&](const std::string&, const std::string&, const std::string& button) {
        ++shown;
        EXPECT_EQ(button, "关闭");
    };
    auto fail = [&] {
        engine->WT_recvDataFunc(nullptr, NET_NOTIFY_LINKERROR);
        ns::RunLoop::Main().runUntil([] { return false; }, 0.001);
        return shown;
    };
    auto drain = [&] { ns::RunLoop::Main().runUntil([] { return false; }, 0.01); };
    // Silent, then shown; closed with the threshold at 3: three silent, the fourth shows.
    std::vector<int> expect = {0, 1};
    for (int e : expect) {
        fail();
        drain();
        EXPECT_EQ(shown, e);
    }
    engine->alertView_clickedButtonAtIndex(0);
    for (int e : {1, 1, 1, 2}) {
        fail();
        drain();
        EXPECT_EQ(shown, e);
    }
    EXPECT_EQ(engine->alertNetworkMessage, "似乎网络无法链接,数据通信失败,客户端将重新与服务器建立连接...");
    engine->alertView_clickedButtonAtIndex(0);
    for (int i = 0; i < 9; ++i) {
        fail();
        drain();
    }
    EXPECT_EQ(shown, 2);
    fail();
    drain();
    EXPECT_EQ(shown, 3);
}

TEST_F(Dispatcher, LogoutClearsSessionAndPostsNotification) {
    engine->ExplanFixString(text({"8=QEL1.0", "21004=11101"}) + kLoginBody);
    ASSERT_TRUE(engine->isTradeLogin());
    R11103[3] = 7;
    int posted = 0;
    int marker;
    ns::NotificationCenter::Default().addObserver(&marker, WTEntrustDidLogoutNotification, engine.get(),
                                                  [&](const ns::Notification&) { ++posted; });
    engine->tradeLogout();
    engine->tradeLogout();
    ns::NotificationCenter::Default().removeObserver(&marker);
    EXPECT_EQ(posted, 2);
    EXPECT_FALSE(engine->isTradeLogin());
    EXPECT_EQ(R11103[3], 0);
    // Every session global goes with the session, the head with the trading password in it.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&gSession);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof gSession, [](unsigned char c) { return c == 0; }));
    EXPECT_TRUE(engine->observer->dataEngineObserverList.empty());
    engine->ExplanFixString(text({"8=QEL1.0", "21004=11105", "21000=0", "21001=0"}));
    EXPECT_EQ(rec->c, std::vector<int>{11101});  // detached: heard nothing more
}

TEST_F(EngineTest, StoredAccountsRoundTripWholeAndPrivate) {
    EXPECT_EQ(protectorMinutesText(), "5");
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey("QelWTTimeoutValue"), 5);
    EXPECT_TRUE(engine->MobileAccountArray.empty());
    engine->MobileAccountArray.push_back(std::make_shared<MobileAccountList>("138", "pw1", "券商甲"));
    engine->MobileAccountArray.push_back(std::make_shared<MobileAccountList>("139", "", "B"));
    engine->selectVerifiedPhone(engine->MobileAccountArray.front());
    EXPECT_TRUE(engine->isVerified());
    engine->saveUserData();
    std::string path = ns::documentPath("mobileaccount.qel");
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    makeEngine();
    ASSERT_EQ(engine->MobileAccountArray.size(), 2u);
    EXPECT_EQ(engine->MobileAccountArray[0]->qsname, "券商甲");
    EXPECT_EQ(engine->MobileAccountArray[1]->mobile, "139");
    // Without a password, none chosen, or one the list does not hold.
    for (const auto& phone : {engine->MobileAccountArray[1], std::shared_ptr<MobileAccountList>(),
                              std::make_shared<MobileAccountList>("138", "pw1", "券商甲")}) {
        engine->selectVerifiedPhone(phone);
        EXPECT_FALSE(engine->isVerified()) << (phone ? phone->qsname : "none");
    }
    // Cleared, the file goes: that needs no room, and a full disk does not keep the phones.
    {
        testsupport::CutWrites full(0);
        EXPECT_TRUE(engine->clearUserData());
    }
    EXPECT_NE(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(engine->MobileAccountArray.empty());
    EXPECT_TRUE(engine->clearUserData());  // nothing left to remove
    makeEngine();
    EXPECT_TRUE(engine->MobileAccountArray.empty());
}

// The verified phone is the entry itself: the list rebuilt in another order, the phone file read again, keep it; the
// handshake is keyed with its password, whatever entry comes to stand where it stood. A start (none chosen) takes the
// first entry of the file; a wipe leaves none.
TEST_F(EngineTest, TheVerifiedPhoneIsTheEntryItselfWhereverTheListPutsIt) {
    engine->MobileAccountArray = {std::make_shared<MobileAccountList>("13800000000", "111111", "竹汀证券"),
                                  std::make_shared<MobileAccountList>("13900000000", "222222", "演示证券")};
    ASSERT_TRUE(engine->saveUserData());
    auto keyedWith = [&] { return engine->requestD("演示证券", 0, "13900000000", 2).handshakeOf().password; };
    const auto his = engine->selectPhoneOf("演示证券");
    ASSERT_EQ(his, engine->MobileAccountArray[1]);
    EXPECT_EQ(keyedWith(), "222222");

    // Rebuilt in another order, another broker's entry first and where his stood.
    std::reverse(engine->MobileAccountArray.begin(), engine->MobileAccountArray.end());
    engine->MobileAccountArray.insert(engine->MobileAccountArray.begin(),
                                      std::make_shared<MobileAccountList>("13700000000", "444444", "禾峦证券"));
    EXPECT_EQ(engine->verifiedPhone(), his);
    EXPECT_EQ(keyedWith(), "222222");
    engine->loadUserData();  // the phone file read again: its entries join the list
    ASSERT_EQ(engine->MobileAccountArray.size(), 5u);
    EXPECT_EQ(engine->verifiedPhone(), his);
    EXPECT_EQ(keyedWith(), "222222");
    his->password = "333333";  // verified again: the entry chosen is the one written
    EXPECT_EQ(keyedWith(), "333333");

    engine->MobileAccountArray.clear();  // a start: the first entry the file holds
    engine->loadUserData();
    ASSERT_EQ(engine->MobileAccountArray.size(), 2u);
    EXPECT_EQ(engine->verifiedPhone(), engine->MobileAccountArray[0]);
    EXPECT_EQ(engine->verifiedPhone()->qsname, "竹汀证券");
    EXPECT_TRUE(engine->clearUserData());  // the wipe: none, and nothing keys a handshake
    EXPECT_EQ(engine->verifiedPhone(), nullptr);
    EXPECT_FALSE(engine->isVerified());
    EXPECT_EQ(keyedWith(), "");
    EXPECT_EQ(engine->selectPhoneOf("演示证券")->password, "");  // his broker's entry made anew, empty
}

TEST_F(EngineTest, IncompleteTripleIsDropped) {
    auto a = ns::Array::create();
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7"}) a->addObject(s);
    ASSERT_TRUE(ns::ensureDocumentsFolder());
    ASSERT_TRUE(ns::writePropertyList(ns::Value(a), ns::documentPath("mobileaccount.qel")));
    ns::UserDefaults::standard().setObject("QelWTTimeoutValue", 0);
    makeEngine();
    EXPECT_EQ(engine->MobileAccountArray.size(), 2u);
    EXPECT_EQ(protectorMinutesText(), "0");
    EXPECT_EQ(TradeDataEngine::prefixWithExchangeCode("0"), "SZ");
    EXPECT_EQ(TradeDataEngine::prefixWithExchangeCode("2"), "SH");
    EXPECT_EQ(TradeDataEngine::prefixWithExchangeCode(""), "SZ");
}

// "mobileaccount.qel": a save whose write is cut half-way leaves the file as it was (owner-only, nothing left
// beside it), and what could not be read at start is kept aside before any save can write over it.
TEST_F(EngineTest, ThePhoneFileSurvivesACutWriteAndWhatCannotBeRead) {
    const std::string path = ns::documentPath("mobileaccount.qel");
    engine->MobileAccountArray = {std::make_shared<MobileAccountList>("13800000000", "123456", "演示证券"),
                                  std::make_shared<MobileAccountList>("13700000000", "777777", "禾峦证券")};
    ASSERT_TRUE(engine->saveUserData());
    const std::string before = testsupport::readText(path);
    engine->MobileAccountArray.push_back(std::make_shared<MobileAccountList>("13900000000", "888888", "竹汀证券"));
    {
        testsupport::CutWrites cut;
        EXPECT_FALSE(engine->saveUserData());  // the verification screens tell the customer
    }
    EXPECT_EQ(before, testsupport::readText(path));
    EXPECT_EQ(0600u, testsupport::fileMode(path));
    EXPECT_TRUE(testsupport::leftovers(path).empty());

    auto strings = [](std::initializer_list<ns::Value> items) {
        const ns::Data bytes = ns::dataFromPropertyList(ns::Value(ns::Array::create(items))).value_or(ns::Data());
        return std::string(bytes.begin(), bytes.end());
    };
    struct Case {
        const char* what;
        std::string stored;
        size_t entries;  // read from it
    } cases[] = {
        {"not a property list", before.substr(0, before.size() / 2), 0},
        {"a dictionary", "<plist><dict/></plist>", 0},
        {"a last entry cut short", strings({"13800000000", "123456", "演示证券", "13700000000"}), 1},
        {"a value that is no text", strings({"13800000000", int64_t(123456), "演示证券"}), 1},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path + ".unreadable");
        { std::ofstream(path) << c.stored; }
        makeEngine();
        EXPECT_EQ(c.entries, engine->MobileAccountArray.size()) << c.what;
        engine->saveUserData();
        EXPECT_EQ(c.stored, testsupport::readText(path + ".unreadable")) << c.what;
        EXPECT_EQ(0600u, testsupport::fileMode(path + ".unreadable")) << c.what;
    }
    // A file read whole is not copied.
    std::filesystem::remove(path + ".unreadable");
    makeEngine();
    engine->saveUserData();
    EXPECT_FALSE(std::filesystem::exists(path + ".unreadable"));
}

// A phone whose write the disk did not take is told as not kept: it stays for the run, but no later write of the
// file, made for another broker's phone, writes it; the file keeps what it held of that broker until the phone is
// saved again itself.
TEST_F(EngineTest, APhoneTheDiskDidNotTakeIsNotWrittenByAnotherPhonesSave) {
    const std::string path = ns::documentPath(kWTPhonesFile);
    auto onDisk = [&] {
        std::vector<std::string> texts;
        if (auto stored = ns::readPropertyList(path).array())
            for (const ns::Value& v : *stored) texts.push_back(v.stringValue());
        return texts;
    };
    auto stored = std::make_shared<MobileAccountList>("13800000000", "123456", "演示证券");
    auto fresh = std::make_shared<MobileAccountList>("", "", "竹汀证券");
    auto other = std::make_shared<MobileAccountList>("", "", "禾峦证券");
    engine->MobileAccountArray = {stored, fresh, other};
    ASSERT_TRUE(engine->savePhone(*stored));
    {
        testsupport::CutWrites cut;
        stored->password = "654321";  // a new code for a phone the file holds
        EXPECT_FALSE(engine->savePhone(*stored));
        fresh->mobile = "13900000000";  // a phone the file holds nothing of
        fresh->password = "888888";
        EXPECT_FALSE(engine->savePhone(*fresh));
    }
    other->mobile = "13700000000";
    other->password = "777777";
    ASSERT_TRUE(engine->savePhone(*other));
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"13800000000", "123456", "演示证券", "", "", "竹汀证券",
                                                  "13700000000", "777777", "禾峦证券"}));
    engine->selectVerifiedPhone(engine->MobileAccountArray[1]);
    EXPECT_TRUE(engine->isVerified());  // this run goes on with it
    ASSERT_TRUE(engine->saveUserData());
    EXPECT_EQ(onDisk()[1], "123456");
    ASSERT_TRUE(engine->savePhone(*stored));
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"13800000000", "654321", "演示证券", "", "", "竹汀证券",
                                                  "13700000000", "777777", "禾峦证券"}));
    makeEngine();  // the next start reads what he was told
    ASSERT_EQ(engine->MobileAccountArray.size(), 3u);
    EXPECT_EQ(engine->MobileAccountArray[1]->password, "");

    // The phones read at start are what the file holds: a save the disk does not take, then one it takes, write each
    // other phone as the file held it, never empty.
    {
        testsupport::CutWrites cut;
        engine->MobileAccountArray[2]->password = "999999";
        EXPECT_FALSE(engine->savePhone(*engine->MobileAccountArray[2]));
    }
    engine->MobileAccountArray[1]->mobile = "13900000000";
    engine->MobileAccountArray[1]->password = "888888";
    ASSERT_TRUE(engine->savePhone(*engine->MobileAccountArray[1]));
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"13800000000", "654321", "演示证券", "13900000000", "888888", "竹汀证券",
                                                  "13700000000", "777777", "禾峦证券"}));
}

// A phone file read only in part is copied aside before a save can write over what was not read; started again
// and again without a save, its same bytes are not copied again: one copy, however often. Other bytes read in part
// later are kept too, once. A file that cannot be read at all and comes back as it was (restored) is not kept twice.
TEST_F(EngineTest, APhoneFileReadInPartIsSetAsideOnceHoweverOftenItStarts) {
    const std::string path = ns::documentPath("mobileaccount.qel");
    auto partly = [](std::initializer_list<ns::Value> items) {
        const ns::Data bytes = ns::dataFromPropertyList(ns::Value(ns::Array::create(items))).value_or(ns::Data());
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string first = partly({"13800000000", "123456", "演示证券", "13700000000"});
    ASSERT_TRUE(ns::ensureDocumentsFolder());
    { std::ofstream(path) << first; }
    for (int start = 0; start < 3; ++start) {
        makeEngine();
        EXPECT_EQ(engine->MobileAccountArray.size(), 1u);
    }
    EXPECT_EQ(ns::setAsideCopies(path), std::vector<std::string>{path + ".unreadable"});
    EXPECT_EQ(testsupport::readText(path + ".unreadable"), first);
    EXPECT_EQ(testsupport::readText(path), first);  // in place until a save

    const std::string second = partly({"13900000000", int64_t(9), "演示证券"});
    { std::ofstream(path) << second; }
    makeEngine();
    makeEngine();
    EXPECT_EQ(ns::setAsideCopies(path), (std::vector<std::string>{path + ".unreadable", path + ".unreadable-2"}));
    EXPECT_EQ(testsupport::readText(path + ".unreadable-2"), second);

    const std::string unreadable = first.substr(0, first.size() / 2);
    for (int start = 0; start < 2; ++start) {
        { std::ofstream(path) << unreadable; }
        makeEngine();
        EXPECT_TRUE(engine->MobileAccountArray.empty());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(ns::setAsideCopies(path).size(), 3u);
}

// While a wipe of the trade data stands unfinished (the start could not remove the phone file), the engine reads no
// phone from it; once the wipe is done, it reads the file again.
TEST_F(EngineTest, NoPhoneIsReadWhileAWipeStandsUnfinished) {
    ASSERT_TRUE(ns::writePrivatePropertyList("mobileaccount.qel", ns::Array::create({"13800000000", "123456", "演示证券"})));
    ASSERT_TRUE(ns::markWipeBegun(kWTWipeMark));
    makeEngine();
    EXPECT_TRUE(engine->MobileAccountArray.empty());
    ASSERT_TRUE(ns::markWipeFinished(kWTWipeMark));
    makeEngine();
    ASSERT_EQ(engine->MobileAccountArray.size(), 1u);
    EXPECT_EQ(engine->MobileAccountArray[0]->mobile, "13800000000");
}

// Each writer of the customer's trade data finishes a wipe that stands unfinished before it writes: what he saves
// then is never taken with the old data by the next start's wipe. While the wipe cannot be finished (a copy of the
// phone file that cannot be removed), the writer writes nothing and says so.
TEST_F(EngineTest, EachWriterOfTradeDataFinishesAStandingWipeFirst) {
    const std::string stuck = ns::documentPath(kWTPhonesFile) + ".unreadable";
    auto branchKept = [] { return ns::UserDefaults::standard().objectForKey(kWTDepartmentCodeKey).stringValue() == "0042"; };
    const struct {
        const char* writer;
        std::function<bool()> save;  // his save
        std::function<bool()> kept;  // it is there, read as a start reads it
    } writers[] = {
        {"wtSetTradeKey", [] { return wtSetTradeKey(kWTDepartmentCodeKey, "0042"); }, branchKept},
        {"wtStoreTradeKey", [] { return wtStoreTradeKey(kWTDepartmentCodeKey, "0042"); }, branchKept},
        {"the phone file",
         [this] {
             engine->MobileAccountArray = {std::make_shared<MobileAccountList>("13800000000", "123456", "演示证券")};
             return engine->saveUserData();
         },
         [this] {
             makeEngine();
             return engine->MobileAccountArray.size() == 1 && engine->MobileAccountArray[0]->mobile == "13800000000";
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.writer);
        // The old data the wipe is to take, under the mark of a wipe a stop cut short.
        ASSERT_TRUE(ns::writePrivatePropertyList(kWTPhonesFile, ns::Array::create({"13900000000", "654321", "旧券商"})));
        ASSERT_TRUE(ns::UserDefaults::standard().setObject(kWTDepartmentCodeKey, "0999"));
        ASSERT_TRUE(ns::markWipeBegun(kWTWipeMark));
        EXPECT_TRUE(w.save());
        EXPECT_FALSE(ns::wipeBegun(kWTWipeMark)) << "written while the wipe stood";
        // The next start: nothing left to finish, and his save is there.
        ns::UserDefaults::resetStandard();
        EXPECT_FALSE(wtFinishCutWipe().any());
        ns::UserDefaults::resetStandard();
        EXPECT_TRUE(w.kept()) << "the next start took his save";

        // A wipe that cannot be finished: nothing is written.
        std::filesystem::create_directories(stuck + "/in-use");
        ASSERT_TRUE(ns::markWipeBegun(kWTWipeMark));
        EXPECT_FALSE(w.save()) << "written while a wipe stands";
        std::filesystem::remove_all(stuck);
        EXPECT_FALSE(wtFinishCutWipe().any());
        ns::UserDefaults::resetStandard();
    }
}

TEST(ObserverList, OrderAndDetachDuringBroadcast) {
    WTDataEngineObserver list;
    auto a = std::make_shared<Recorder>(), b = std::make_shared<Recorder>(), c = std::make_shared<Recorder>();
    std::vector<std::string> order;
    a->onC = [&](int) { order.push_back("a"); };
    b->onC = [&](int) {
        order.push_back("b");
        list.deatchObserver(c);  // c must not hear this broadcast any more
        list.attachObserver(b);  // re-attaching moves b to the end but calls it no second time
    };
    c->onC = [&](int) { order.push_back("c"); };
    list.attachObserver(a);
    list.attachObserver(b);
    list.attachObserver(c);
    list.attachObserver(a);  // order b, c, a
    list.fireC(1, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    list.deatchObserver(c);  // not attached: nothing changes
    order.clear();
    list.fireC(2, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST(Records, FixedAndLayoutForms) {
    FundHoldingTableList fixed;
    EXPECT_EQ(fixed.get1098String(), nullptr);
    EXPECT_TRUE(fixed.setTag(1098, "100"));
    EXPECT_TRUE(fixed.setTag(1098, "200"));  // the last value wins
    EXPECT_FALSE(fixed.setTag(1036, "600000"));
    EXPECT_EQ(*fixed.get1098String(), "200");
    EXPECT_EQ(fixed.getWTHead(), nullptr);
    FundsFlittingList both;
    both.setTag(1017, "acc");
    both.appendField("1017", "acc");
    EXPECT_EQ(*both.get1017(), "acc");
    EXPECT_EQ(both.WTHead->size(), both.WTField->size());
}

}  // namespace
