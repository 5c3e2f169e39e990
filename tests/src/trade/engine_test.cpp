// The engine end to end against a scripted trade peer on loopback: handshake, login, replies, faults,
// reconnects, heartbeat and idle logout.
#include <algorithm>
#include <mutex>
#include <set>

#include "common/engine_wire.h"
#include "common/send_request.h"
#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "trade_fixture.h"

namespace {

using namespace tt;

std::string text(std::initializer_list<std::string> fields) {
    std::string t;
    for (auto& f : fields) t += f + "\x01";
    return t;
}

Key challenge() {
    Key c;
    for (int i = 0; i < 16; ++i) c[size_t(i)] = uint8_t(i);
    return c;
}

// The key the server derives for password "123456" (the known vector).
const Key kSessionKey = {0xc3, 0x22, 0x04, 0x3f, 0x6d, 0xef, 0x75, 0x9d, 0x49, 0x8c, 0x11, 0x20, 0x57, 0xac, 0x86, 0x93};
constexpr int32_t kCookie = 0x5a5a;

Bytes acceptReply(int32_t seq) {
    Bytes body(37, 0);
    body[0] = 1;
    Key c = challenge();
    std::memcpy(body.data() + 1, c.data(), 16);
    Bytes enc = aes(kSessionKey, Bytes(c.begin(), c.end()), true);
    std::memcpy(body.data() + 17, enc.data(), 16);
    putLE32(body.data() + 33, uint32_t(seq));
    body.push_back(0);
    return outer(13, kCookie, body);
}

Bytes refuseReply(const std::string& message) {
    Bytes body(37, 0);
    body.insert(body.end(), message.begin(), message.end());
    body.push_back(0);
    return outer(13, kCookie, body);
}

Bytes reply(const std::string& t, bool compressOuter = false, bool compressInner = false) {
    return outer(12, kCookie, inner(kSessionKey, 1, t, compressInner), compressOuter);
}

const std::string kLogin =
    text({"8=QEL1.0", "21004=11101", "21000=1", "21002=0", "21010=TICKET", "1207=X", "1005=001", "1016=ACC1",
          "21003=0", "21001=1", "21000=1", "21002=0", "1019=A123456789", "1021=1", "21003=0", "21001=1", "21000=1",
          "21002=0", "1325=11147,2,1036=证券代码:;1037=证券名称:;", "21003=0", "21001=1"});

class Engine : public EngineTest {
protected:
    Peer peer;
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();

    void SetUp() override {
        EngineTest::SetUp();
        std::string address = peer.address();
        engine->serverAddressSource = [address] { return std::vector<std::string>{address}; };
        engine->InitSockServerList();
        engine->MobileAccountArray.push_back(std::make_shared<MobileAccountList>("13800138000", "123456", "券商"));
        engine->selectVerifiedPhone(engine->MobileAccountArray.front());
        engine->observer->attachObserver(rec);
    }

    // The security code of an order the server read (its whole text when it names none).
    static std::string codeOf(const std::optional<Packet>& p) {
        auto opened = p ? openInner(kSessionKey, p->body) : std::nullopt;
        if (!opened) return "(none)";
        const size_t at = opened->second.find("1036=");
        return at == std::string::npos ? opened->second : opened->second.substr(at + 5, 6);
    }

    // The text of the next encrypted request the peer read; "" when none came or it did not open with the session key.
    static std::string textRead(Peer& at) {
        auto p = at.read();
        auto opened = p ? openInner(kSessionKey, p->body) : std::nullopt;
        return opened ? opened->second : std::string();
    }

    // Sends the handshake and returns the packet the server read.
    // A handshake sent through the engine's door (its outcome told to `done`), and the packet the peer read.
    Packet handshake(WTCompletion done = nullptr) {
        engine->call(std::move(done), [&] { return engine->requestD("券商", 0, "13800138000", 2); });
        if (peer.fd < 0) {
            EXPECT_TRUE(peer.accept());
        }
        auto p = peer.read();
        EXPECT_TRUE(p);
        return p ? *p : Packet{};
    }

    void handshakeAccepted() {
        handshake();
        peer.send(acceptReply(100));
        ASSERT_TRUE(pumpUntil([&] { return rec->d == 1; }));
        ASSERT_EQ(engine->Judgekey, 1);
    }

    // Logs in and returns the text of the login request.
    std::string login() {
        handshakeAccepted();
        std::string typed = "secret";
        testsupport::send(*engine, [&] { return engine->request11100("secret", "001", "ACC1", "15", "13800138000", "1", "", "", "-1", "", "", 2); });
        auto p = peer.read();
        EXPECT_TRUE(p);
        if (!p) return {};
        EXPECT_EQ(p->cookie, kCookie);
        auto opened = openInner(kSessionKey, p->body);
        EXPECT_TRUE(opened);
        peer.send(reply(kLogin));
        EXPECT_TRUE(pumpUntil([&] { return !rec->c.empty(); }));
        return opened ? opened->second : std::string();
    }
};

TEST_F(Engine, HandshakeRecordAndAcceptedKey) {
    Packet p = handshake();
    EXPECT_EQ(p.type, 13);
    EXPECT_EQ(p.cookie, 0);
    ASSERT_EQ(p.body.size(), 64u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p.body.data())), "券商");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p.body.data() + 24)), "13800138000");
    peer.send(acceptReply(100));
    ASSERT_TRUE(pumpUntil([&] { return rec->d == 1; }));
    EXPECT_EQ(engine->Judgekey, 1);
    EXPECT_EQ(engine->DType, 2);
    EXPECT_EQ(WTEngineWireForTests::sessionKey(*engine), kSessionKey);
    EXPECT_EQ(WTEngineWireForTests::cookie(*engine), kCookie);
    EXPECT_EQ(WTEngineWireForTests::sequence(*engine), 100);
}

TEST_F(Engine, WrongPasswordZeroesTheKeyAndStillNotifies) {
    engine->MobileAccountArray[0]->password = "654321";
    handshake();
    peer.send(acceptReply(100));
    ASSERT_TRUE(pumpUntil([&] { return rec->d == 1; }));
    EXPECT_EQ(engine->Judgekey, 0);
    EXPECT_EQ(WTEngineWireForTests::sessionKey(*engine), WTSessionKey{});
}

// Each handshake reply answers a handshake of its own: a refusal, empty or not, is told as one.
TEST_F(Engine, RefusalsAndRejectedReplies) {
    engine->Judgekey = 7;
    std::vector<WTOutcome> results;
    auto refusedWith = [&](const Bytes& reply, int heard) {
        handshake([&](const WTOutcome& o) { results.push_back(o); });
        peer.send(reply);
        return pumpUntil([&] { return rec->d == heard; });
    };
    // An empty refusal changes no slot but is still told, as a refusal without a reason.
    ASSERT_TRUE(refusedWith(refuseReply(""), 1));
    EXPECT_EQ(engine->Judgekey, 7);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, WTOutcome::Kind::Refusal);
    EXPECT_EQ(results[0].handshake, 2);
    EXPECT_EQ(results[0].words, kWTRefusedWithoutReason);
    ASSERT_TRUE(refusedWith(refuseReply("21009=账户不存在"), 2));
    EXPECT_EQ(engine->Judgekey, 2);
    EXPECT_EQ(engine->Str21009, "账户不存在");
    EXPECT_EQ(results.back().words, "账户不存在");
    ASSERT_TRUE(refusedWith(refuseReply("server busy"), 3));
    EXPECT_EQ(engine->Str21009, "server busy");
    // A refusal whose text has no terminating zero is read to the end of the packet, and told.
    Bytes unterminated(37, 0);
    std::string message = "21009=密码错误";
    unterminated.insert(unterminated.end(), message.begin(), message.end());
    ASSERT_TRUE(refusedWith(outer(13, kCookie, unterminated), 4));
    EXPECT_EQ(engine->Str21009, "密码错误");
    EXPECT_EQ(engine->openRequests(), 0u);
}

TEST_F(Engine, LoginEndToEnd) {
    std::string request = login();
    EXPECT_EQ(request.rfind("8=QEL1.0\x01" "21004=11100\x01" "1030=secret\x01" "1005=001\x01", 0), 0u);
    EXPECT_EQ(rec->c, std::vector<int>{11101});
    EXPECT_TRUE(engine->isTradeLogin());
    EXPECT_STREQ(g_head.f21010, "TICKET");
    EXPECT_STREQ(g_head.f1203, "13800138000");
    EXPECT_EQ(engine->GDYD1019, WTTextList{"A123456789"});
    EXPECT_EQ(engine->fields11147, (WTTextList{"1036", "1037"}));

    // The next request carries the session head and the following sequence number.
    testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11104"}) + loginhead(false).substr(1) + "1028=0\x01", kWTRequestBuffer); });
    auto p = peer.read();
    ASSERT_TRUE(p);
    auto opened = openInner(kSessionKey, p->body);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->first, 101);
    EXPECT_NE(opened->second.find("21010=TICKET\x01" "1205=15\x01"), std::string::npos);

    // An error reply reaches Str21009 and the observers.
    peer.send(reply(text({"8=QEL1.0", "21004=11104", "21008=-1", "1459=E1", "21009=资金账号错误"})));
    ASSERT_TRUE(pumpUntil([&] { return rec->c.size() == 2; }));
    EXPECT_EQ(rec->c[1], 11104);
    EXPECT_EQ(engine->Str21009, "资金账号错误");
    EXPECT_EQ(engine->STR1459, "E1");
}

// Replies cut and joined in every way reach the requests they answer.
TEST_F(Engine, RepliesInAnyChunksReachTheirRequests) {
    handshakeAccepted();
    auto err = [](int n) { return text({"8=QEL1.0", "21004=" + std::to_string(n), "21008=-1", "21009=m"}); };
    auto ask = [&](int n) {
        ASSERT_TRUE(testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=" + std::to_string(n)}), kWTRequestBuffer); }));
        ASSERT_TRUE(peer.read());
    };
    // Two replies in one chunk, the second compressed twice over.
    ask(11104);
    ask(11146);
    Bytes both = reply(err(11104));
    Bytes zipped = reply(err(11146) + std::string(200, 'z'), true, true);
    both.insert(both.end(), zipped.begin(), zipped.end());
    peer.send(both);
    ASSERT_TRUE(pumpUntil([&] { return rec->c.size() == 2; }));
    EXPECT_EQ(rec->c, (std::vector<int>{11104, 11146}));
    // A reply in tiny chunks: 2 bytes, 20 bytes, then the rest byte by byte.
    ask(11132);
    Bytes split = reply(err(11132));
    peer.send(Bytes(split.begin(), split.begin() + 2));
    peer.send(Bytes(split.begin() + 2, split.begin() + 22));
    for (size_t i = 22; i < split.size(); ++i) peer.send(Bytes{split[i]});
    ASSERT_TRUE(pumpUntil([&] { return rec->c.size() == 3; }));
    EXPECT_EQ(rec->c.back(), 11132);
    EXPECT_EQ(engine->openRequests(), 0u);
}

// A server that closes the connection right after its reply: the reply is answered all the same,
// whether the main thread parses before or after the socket thread reports the closed link. The
// client's reconnect is awaited without running the main loop, so the report always comes first.
TEST_F(Engine, AReplyJustBeforeTheServerClosesIsNeverLost) {
    handshakeAccepted();
    for (int i = 0; i < 20; ++i) {
        engine->tradeLogout();
        engine->observer->attachObserver(rec);
        rec->c.clear();
        ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request11100("secret", "001", "ACC1", "15", "13800138000", "1", "", "", "-1", "", "", 2); }));
        ASSERT_TRUE(peer.read()) << i;
        peer.send(reply(kLogin));
        peer.closeClient();
        ASSERT_TRUE(peer.accept(false)) << i;  // the client saw the close and connects again
        ASSERT_TRUE(pumpUntil([&] { return !rec->c.empty(); })) << i;
        EXPECT_EQ(rec->c, std::vector<int>{11101}) << i;
        EXPECT_TRUE(engine->isTradeLogin()) << i;
    }
}

// Only an incomplete packet at the end of a closed connection is dropped; it is never joined to what
// the next connection brings. The request it would have answered is lost with its link.
TEST_F(Engine, APartialPacketOfAClosedConnectionIsDroppedAlone) {
    handshakeAccepted();
    auto err = [](int n) { return text({"8=QEL1.0", "21004=" + std::to_string(n), "21008=-1", "21009=m"}); };
    std::vector<WTOutcome::Kind> told;
    auto ask = [&](int n) {
        ASSERT_TRUE(engine->call([&](const WTOutcome& o) { told.push_back(o.kind); },
                                 [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=" + std::to_string(n)}), kWTRequestBuffer); }));
        ASSERT_TRUE(peer.read());
    };
    ask(11104);
    ask(11146);
    Bytes bytes = reply(err(11104));
    Bytes cut = reply(err(11146));
    bytes.insert(bytes.end(), cut.begin(), cut.begin() + 30);
    peer.send(bytes);
    peer.closeClient();
    ASSERT_TRUE(peer.accept(false));
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(told, (std::vector<WTOutcome::Kind>{WTOutcome::Kind::Refusal, WTOutcome::Kind::LinkLost}));
    ask(11132);
    peer.send(reply(err(11132)));
    ASSERT_TRUE(pumpUntil([&] { return rec->c.size() == 2; }));
    EXPECT_EQ(rec->c, (std::vector<int>{11104, 11132}));
}

// Two queries of one function await their replies on one link: the server answers in order, so the first reply
// is the first query's, whatever its contents.
TEST_F(Engine, RepliesOfOneFunctionCompleteItsRequestsInOrder) {
    handshakeAccepted();
    std::vector<std::string> told;
    for (const char* code : {"600000", "000001"}) {
        ASSERT_TRUE(engine->call([&told, code](const WTOutcome& o) { told.push_back(std::string(code) + ":" + o.value(1061)); },
                                 [&] { return engine->request11110("1", "A123456789", "1", code, "10.00", "0", "0", 0); }));
        ASSERT_TRUE(peer.read());
    }
    for (const char* most : {"first", "second"})
        peer.send(reply(text({"8=QEL1.0", "21004=11111", "21000=1", "21002=0", std::string("1061=") + most, "21003=0",
                              "21001=1"})));
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(told, (std::vector<std::string>{"600000:first", "000001:second"}));
}

// A request its caller gave up on (time-out) stays open for its late answer. A server that never answers it
// would make the next request of its function take its place in the order, so the next one waits: for the
// late answer a grace time (then it follows it on the same link), else until nothing else is awaited on the
// link, which ends (the given-up one lost with it), and it goes out on a new link where its answer is its own.
TEST_F(Engine, ARequestGivenUpOnIsNeverAnsweredByTheNextOfItsFunction) {
    TradeEngineTiming t;
    t.restartPauseMs = 20;
    t.givenUpGraceSeconds = 0.3;
    engine->setTiming(t);
    handshakeAccepted();
    auto order = [](const std::string& contract) {
        return text({"8=QEL1.0", "21004=11111", "21000=1", "21002=0", "1061=" + contract, "21003=0", "21001=1"});
    };
    std::vector<std::string> told;
    auto ask = [&](const char* name, int fn) {
        const uint64_t id = engine->call(
            [&told, name](const WTOutcome& o) {
                told.push_back(std::string(name) + ":" + std::to_string(int(o.kind)) + ":" + o.value(1061));
            },
            [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=" + std::to_string(fn)}), kWTRequestBuffer); });
        EXPECT_NE(id, 0u);
        return id;
    };
    // A slow server: the next of its function waits, the late answer is the given-up one's, and the next follows it on
    // the same link.
    const uint64_t link = engine->currentLink();
    const uint64_t a = ask("A", 11110);
    ASSERT_TRUE(peer.read());
    ASSERT_TRUE(pumpUntil([&] { return engine->linkOf(a) == link; }));  // the engine knows it was written
    EXPECT_FALSE(engine->giveUp(a));
    ask("B", 11110);
    EXPECT_EQ(WTEngineWireForTests::queued(*engine), 1u);  // B waits in the engine
    peer.send(reply(order("a")));
    auto b = peer.read();  // on the same link
    ASSERT_TRUE(b);
    ASSERT_NE(openInner(kSessionKey, b->body)->second.find("21004=11110"), std::string::npos);
    peer.send(reply(order("b")));
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(told, (std::vector<std::string>{"A:0:a", "B:0:b"}));
    EXPECT_EQ(engine->currentLink(), link);

    // Never answered, while a query of another function is awaited on the link: the next of its function waits out the
    // grace and the query's answer, then a new link.
    told.clear();
    const uint64_t c = ask("C", 11110);
    ASSERT_TRUE(peer.read());
    ask("Q", 11104);
    ASSERT_TRUE(peer.read());
    ASSERT_TRUE(pumpUntil([&] { return engine->linkOf(c) == link; }));
    EXPECT_FALSE(engine->giveUp(c));
    ask("D", 11110);
    const double graceEnds = ns::clock().now() + t.givenUpGraceSeconds;
    ns::RunLoop::Main().runUntil([&] { return ns::clock().now() > graceEnds + 0.1; }, 10);
    EXPECT_EQ(WTEngineWireForTests::queued(*engine), 1u);  // past the grace, D still waits: the query is awaited
    EXPECT_EQ(engine->currentLink(), link);
    peer.send(reply(text({"8=QEL1.0", "21004=11105", "1289=0", "21000=0"})));  // the query's answer
    ASSERT_TRUE(peer.accept());  // the link ends once nothing else is awaited: D goes on the next
    auto d = peer.read();
    ASSERT_TRUE(d);
    ASSERT_NE(openInner(kSessionKey, d->body)->second.find("21004=11110"), std::string::npos);
    peer.send(reply(order("d")));
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 3; }));
    EXPECT_EQ(told, (std::vector<std::string>{"Q:0:", "C:3:", "D:0:d"}));  // C lost with the link it was given up on
    EXPECT_EQ(engine->openRequests(), 0u);
}

// A login its caller gave up on at its time-out is answered late, and opens the first customer's session; another
// account logs in with no logout between. His session is his own from its start: nothing of the first one's (the
// risk level and score, and tag 1403, which a login reply carries only when the server has them) is read as his,
// and it has a number of its own, as has the session a late answer opens under his (what a page bound to one
// session goes in no other).
TEST_F(Engine, AnotherAccountsLoginAfterALateLoginAnswerStartsFresh) {
    handshakeAccepted();
    auto login = [&](const char* account, std::vector<WTOutcome>& told) {
        return engine->call([&told](const WTOutcome& o) { told.push_back(o); }, [&] {
            return engine->request11100("secret", "001", account, "15", "13800138000", "1", "", "", "-1", "", "", 2);
        });
    };
    std::vector<WTOutcome> first, second;
    const uint64_t a = login("ACC1", first);
    ASSERT_NE(a, 0u);
    ASSERT_TRUE(peer.read());
    ASSERT_TRUE(pumpUntil([&] { return engine->linkOf(a) != 0; }));  // the engine knows it was written
    EXPECT_FALSE(engine->giveUp(a));
    peer.send(reply(text({"8=QEL1.0", "21004=11101", "21000=1", "21002=0", "21010=T1", "1207=X", "1005=001",
                          "1016=ACC1", "1322=R1", "1393=57", "1403=1", "21003=0", "21001=1"})));
    ASSERT_TRUE(pumpUntil([&] { return !first.empty(); }));
    ASSERT_TRUE(engine->isTradeLogin());
    ASSERT_EQ(engine->JJDFSTR, "R1");
    std::vector<uint64_t> sessions = {engine->session()};

    ASSERT_NE(login("ACC2", second), 0u);
    ASSERT_TRUE(peer.read());
    peer.send(reply(text({"8=QEL1.0", "21004=11101", "21000=1", "21002=0", "21010=T2", "1207=Y", "1005=002",
                          "1016=ACC2", "21003=0", "21001=1"})));
    ASSERT_TRUE(pumpUntil([&] { return !second.empty(); }));
    EXPECT_EQ(second[0].kind, WTOutcome::Kind::Reply);
    EXPECT_STREQ(g_head.f1016, "ACC2");
    EXPECT_STREQ(g_head.f1005, "002");
    EXPECT_EQ(engine->JJDFSTR, "");
    EXPECT_EQ(engine->JJVALUE, "");
    EXPECT_EQ(engine->str1403, "");
    sessions.push_back(engine->session());

    // A login given up while his session is open, answered late.
    std::vector<WTOutcome> third;
    const uint64_t c = login("ACC3", third);
    ASSERT_NE(c, 0u);
    ASSERT_TRUE(peer.read());
    ASSERT_TRUE(pumpUntil([&] { return engine->linkOf(c) != 0; }));
    EXPECT_FALSE(engine->giveUp(c));
    peer.send(reply(text({"8=QEL1.0", "21004=11101", "21000=1", "21002=0", "21010=T3", "1207=Z", "1005=003",
                          "1016=ACC3", "21003=0", "21001=1"})));
    ASSERT_TRUE(pumpUntil([&] { return !third.empty(); }));
    EXPECT_STREQ(g_head.f1016, "ACC3");
    sessions.push_back(engine->session());
    EXPECT_EQ(std::count(sessions.begin(), sessions.end(), 0u), 0) << testing::PrintToString(sessions);
    EXPECT_EQ(std::set<uint64_t>(sessions.begin(), sessions.end()).size(), 3u) << testing::PrintToString(sessions);
}

// Two orders of one function from two pages: answers are paired by their order, so while a confirmed one is
// open the other is not written; it is held back, and only requests of its function wait behind it. A server
// that drops the first: its caller gives up, the grace passes, the link ends and the second goes on the next
// link with its own answer. A server that answers the first twice: the second copy answers nothing, and the
// second order gets its own answer.
TEST_F(Engine, AConfirmedRequestKeepsTheNextOfItsFunctionOffTheLinkUntilItsOutcome) {
    TradeEngineTiming t;
    t.restartPauseMs = 20;
    t.givenUpGraceSeconds = 0.3;
    engine->setTiming(t);
    handshakeAccepted();
    auto order = [](const std::string& contract) {
        return reply(text({"8=QEL1.0", "21004=11117", "21000=1", "21002=0", "1042=" + contract, "21003=0", "21001=1"}));
    };
    std::vector<std::string> told;
    auto place = [&](const char* name, const char* code) {
        return engine->call(
            [&told, name](const WTOutcome& o) {
                told.push_back(std::string(name) + ":" + std::to_string(int(o.kind)) + ":" + o.value(1042));
            },
            [&] { return engine->request11116("1", "1", "A123456789", "", code, "10.00", "0", "100", 0); },
            &kConfirmedOrder);
    };

    // The first dropped by the server.
    const uint64_t a = place("A", "600000");
    ASSERT_EQ(codeOf(peer.read()), "600000");
    place("B", "000001");  // the quick form's, while the full page's is open
    ASSERT_TRUE(testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11104"}), kWTRequestBuffer); }));  // another function goes at once
    auto q = peer.read();
    ASSERT_TRUE(q);
    EXPECT_NE(openInner(kSessionKey, q->body)->second.find("21004=11104"), std::string::npos);
    EXPECT_EQ(WTEngineWireForTests::queued(*engine), 1u);  // B waits
    peer.send(reply(text({"8=QEL1.0", "21004=11105", "1289=0", "21000=0"})));
    EXPECT_FALSE(engine->giveUp(a));  // its caller's time-out
    ASSERT_TRUE(peer.accept());       // after the grace the link ends, A with it
    ASSERT_EQ(codeOf(peer.read()), "000001");
    peer.send(order("b"));
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(told, (std::vector<std::string>{"A:3:", "B:0:b"}));

    // The first answered twice.
    told.clear();
    const uint64_t link = engine->currentLink();
    place("C", "600000");
    ASSERT_EQ(codeOf(peer.read()), "600000");
    place("D", "000001");
    EXPECT_EQ(WTEngineWireForTests::queued(*engine), 1u);
    Bytes twice = order("c");
    Bytes again = order("c");
    twice.insert(twice.end(), again.begin(), again.end());
    peer.send(twice);
    ASSERT_EQ(codeOf(peer.read()), "000001");
    peer.send(order("d"));
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
    ns::RunLoop::Main().runUntil([] { return false; }, 0.05);  // anything more would come now
    EXPECT_EQ(told, (std::vector<std::string>{"C:0:c", "D:0:d"}));
    EXPECT_EQ(engine->currentLink(), link);
    EXPECT_EQ(engine->openRequests(), 0u);
}

// What a request is comes from the function it writes, never from the road its caller chose: a confirmed request
// that writes a function its confirmation does not name, or a plain one that writes an order, a transfer or
// another change the customer confirms, is refused at once and never written; its caller is never called.
TEST_F(Engine, ARequestGoesOnlyByTheRoadOfTheFunctionItWrites) {
    handshakeAccepted();
    const WTConfirmedFunctions transfer = WTConfirmedFunctionsForTests::of({12094});
    struct Case {
        const char* what;
        const char* function;
        const WTConfirmedFunctions* confirmed;
        bool taken;
    };
    const Case cases[] = {
        {"an order confirmed as an order", "11116", &kConfirmedOrder, true},
        {"a market order confirmed as a limit order", "12014", &kConfirmedOrder, false},
        {"an order confirmed as a transfer", "11116", &transfer, false},
        {"an order sent plain", "11116", nullptr, false},
        {"a transfer sent plain", "12094", nullptr, false},
        {"a cancel sent plain", "11114", nullptr, false},
        {"a query sent plain", "11104", nullptr, true},
        {"a query confirmed as an order", "11104", &kConfirmedOrder, false},
    };
    int called = 0;
    for (const Case& c : cases) {
        const size_t open = engine->openRequests();
        const uint64_t id = engine->call([&](const WTOutcome&) { ++called; },
                                         [&] { return WTRequestText::encrypted(text({"8=QEL1.0", std::string("21004=") + c.function}), kWTRequestBuffer); },
                                         c.confirmed);
        EXPECT_EQ(id != 0, c.taken) << c.what;
        EXPECT_EQ(engine->openRequests(), open + (c.taken ? 1 : 0)) << c.what;
        if (c.taken) {
            EXPECT_EQ(engine->writtenFunction(id), std::stoi(c.function)) << c.what;
            auto written = peer.read();
            ASSERT_TRUE(written) << c.what;
            EXPECT_NE(openInner(kSessionKey, written->body)->second.find(std::string("21004=") + c.function), std::string::npos);
        }
    }
    ns::RunLoop::Main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(called, 0);  // the refused ones are never told anything; the taken ones await their answers
}

// The table fails closed: a text that does not name exactly one function of the table is refused at once, unwritten,
// and the operator's log says why (never the value): a function without a row, no function field, an empty one or
// one that is no number, two of them (a server that reads the other one carries out another request than the one
// checked), and a value that holds the field separator, which would write fields of its own: a request's value, a
// code of the favourites list, a value of the session head.
TEST_F(Engine, ATextThatDoesNotNameOneFunctionOfTheTableIsRefusedUnwritten) {
    handshakeAccepted();
    std::mutex m;
    std::vector<std::string> logged;
    ns::setLogObserver([&](const std::string& line) {
        std::lock_guard lk(m);
        logged.push_back(line);
    });
    const auto encrypted = [](std::initializer_list<std::string> fields) {
        return [t = text(fields)] { return WTRequestText::encrypted(t, kWTRequestBuffer); };
    };
    const std::string injected = "0\x01" "1016=ACC2";  // another account
    struct Case {
        const char* what;
        WTMakeRequest make;
        const char* says;
    };
    const Case cases[] = {
        {"a function without a row", encrypted({"8=QEL1.0", "21004=99999", "1028=0"}),
         "WT request 99999 refused: no function of the table"},
        {"no function", encrypted({"8=QEL1.0", "1028=0"}), "WT request 0 refused: its text names no one function"},
        {"an empty function", encrypted({"8=QEL1.0", "21004=", "1028=0"}), "WT request 0 refused: its text names no one"},
        {"a function that is no number", encrypted({"8=QEL1.0", "21004=11104x", "1028=0"}), "WT request 0 refused"},
        {"a query, then an order", encrypted({"8=QEL1.0", "21004=11104", "21004=11116"}), "WT request 0 refused"},
        {"an order first, then a query", encrypted({"21004=11116", "8=QEL1.0", "21004=11104"}), "WT request 0 refused"},
        {"two functions in a plain packet",
         [] { return WTRequestText::plain(text({"8=QEL1.0", "21004=13054", "21004=13028"}), kWTLoginBuffer); },
         "WT request 0 refused"},
        {"a request's value with the separator", [&] { return engine->request11104(injected, "", 1); },
         "WT request 11104 not made: its value of 1028 holds the field separator"},
        {"a code of the favourites with the separator",
         [&] { return engine->request13080("13800138000", "ACC1", {"1", "1"}, {"600000", "600001\x01" "1036=000001"}); },
         "WT request 13080 not made: its value of 1036 holds the field separator"},
        {"a value of the session head with the separator",
         [&] {
             wtCopyField(g_head.f1203, sizeof g_head.f1203, "13800138000\x01" "1016=ACC2");
             WTRequestText made = engine->request11104("0", "", 1);
             gSession = {};
             return made;
         },
         "WT request 11104 not made: a value of its session head holds the field separator"},
    };
    int called = 0;
    for (const Case& c : cases) {
        {
            std::lock_guard lk(m);
            logged.clear();
        }
        EXPECT_EQ(engine->call([&](const WTOutcome&) { ++called; }, c.make), 0u) << c.what;
        EXPECT_EQ(engine->openRequests(), 0u) << c.what;
        std::lock_guard lk(m);
        const auto says = [&](const std::string& l) { return l.find(c.says) == 0; };
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), says)) << c.what << ": " << ::testing::PrintToString(logged);
        for (const std::string& l : logged) EXPECT_EQ(l.find("ACC2"), std::string::npos) << c.what << ": " << l;
    }
    ns::setLogObserver(nullptr);
    // Nothing of them was written: the first packet the server reads is the next request's, and no refused one is
    // ever told anything.
    const std::string capital = text({"8=QEL1.0", "21004=11104", "1028=0"});
    ASSERT_NE(testsupport::send(*engine, [&] { return WTRequestText::encrypted(capital, kWTRequestBuffer); }), 0u);
    auto written = peer.read();
    ASSERT_TRUE(written);
    EXPECT_EQ(openInner(kSessionKey, written->body)->second, capital);
    ns::RunLoop::Main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(called, 0);
}

// Every change of the table sent plain, as an encrypted text or a plain packet, is refused unwritten, and taken
// confirmed as itself: the engine's check reads the table and nothing else.
TEST_F(Engine, EveryChangeOfTheTableGoesOnlyConfirmed) {
    handshakeAccepted();
    int called = 0, changes = 0;
    for (const WTTradeFunction& f : wtTradeFunctions()) {
        if (f.kind != WTFunctionKind::Change) continue;
        ++changes;
        const std::string t = text({"8=QEL1.0", "21004=" + std::to_string(f.number)});
        const size_t open = engine->openRequests();
        for (auto make : {&WTRequestText::encrypted, &WTRequestText::plain})  // by either packet type
            EXPECT_EQ(engine->call([&](const WTOutcome&) { ++called; }, [&] { return make(t, kWTRequestBuffer); }), 0u) << f.number;
        EXPECT_EQ(engine->openRequests(), open) << f.number;
        const WTConfirmedFunctions itself = WTConfirmedFunctionsForTests::of({f.number});
        const uint64_t id = engine->call([&](const WTOutcome&) { ++called; }, [&] { return WTRequestText::encrypted(t, kWTRequestBuffer); }, &itself);
        ASSERT_NE(id, 0u) << f.number;
        auto written = peer.read();
        ASSERT_TRUE(written) << f.number;
        const auto inner = openInner(kSessionKey, written->body);
        ASSERT_TRUE(inner) << f.number << ": the first written is not the confirmed one";
        EXPECT_NE(inner->second.find("21004=" + std::to_string(f.number)), std::string::npos);
        peer.send(reply(text({"8=QEL1.0", "21004=" + std::to_string(f.reply)})));
        ASSERT_TRUE(pumpUntil([&] { return engine->openRequests() == open; })) << f.number;
    }
    EXPECT_GT(changes, 20);
    EXPECT_EQ(called, changes);  // each confirmed one told its answer; no refused one told anything
}

#ifndef NDEBUG
// "Main thread only" is checked in Debug builds: a request asked from another thread stops the process there.
TEST_F(Engine, ARequestAskedFromAnotherThreadStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([&] { engine->call([](const WTOutcome&) {}, [] { return WTRequestText(); }); }).join(),
                 "TradeDataEngine::call: main thread only");
}
#endif

// A request whose caller never gives it up (a caller without a time-out of its own)
// is given up by the engine at its time-out: unanswered, it holds a confirmed request of its function back for its
// time-out and the grace only; then the link is renewed and the confirmed one goes, with its own answer.
TEST_F(Engine, TheEngineGivesUpEveryRequestAtItsTimeOutWhoeverAskedIt) {
    TradeEngineTiming t;
    t.restartPauseMs = 20;
    t.givenUpGraceSeconds = 0.2;
    t.requestTimeoutSeconds = 0.3;
    engine->setTiming(t);
    handshakeAccepted();
    ASSERT_TRUE(testsupport::sendConfirmed(*engine, 11116, [&] { return engine->request11116("1", "1", "A123456789", "", "600000", "10.00", "0", "100", 0); }));  // never answered
    ASSERT_EQ(codeOf(peer.read()), "600000");
    std::vector<std::string> told;
    ASSERT_NE(engine->call([&](const WTOutcome& o) { told.push_back(std::to_string(int(o.kind)) + ":" + o.value(1042)); },
                           [&] { return engine->request11116("1", "1", "A123456789", "", "000001", "10.00", "0", "100", 0); },
                           &kConfirmedOrder, 30),
              0u);
    ASSERT_TRUE(peer.accept());  // the first's time-out and the grace passed: a new link
    ASSERT_EQ(codeOf(peer.read()), "000001");
    peer.send(reply(text({"8=QEL1.0", "21004=11117", "21000=1", "21002=0", "1042=b", "21003=0", "21001=1"})));
    ASSERT_TRUE(pumpUntil([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<std::string>{"0:b"});
}

// A request given up before it was written is withdrawn: its caller is told at once that it was not sent, and
// it never reaches the server, whether it waited in the socket thread's ring (no server could be reached) or in
// the engine's queue (behind a confirmed one of its function).
TEST_F(Engine, ARequestGivenUpBeforeItIsWrittenIsWithdrawnAndNeverGoesOut) {
    WT_Timing wt = WT_getTiming();
    wt.connectAttempts = 1000000;  // keeps trying while the server cannot be reached (taken by the next thread)
    WT_setTiming(wt);
    Peer away(false);
    const std::string address = away.address();
    engine->serverAddressSource = [address] { return std::vector<std::string>{address}; };
    engine->InitSockServerList();
    std::vector<WTOutcome> outcomes;
    const uint64_t x = engine->call([&](const WTOutcome& o) { outcomes.push_back(o); },
                                    [&] { return engine->request13054("13800138000"); });
    ASSERT_NE(x, 0u);
    EXPECT_EQ(WTEngineWireForTests::queued(*engine), 0u);  // in the socket thread's ring
    EXPECT_TRUE(engine->giveUp(x));
    ASSERT_EQ(outcomes.size(), 1u);  // told before giveUp returned
    EXPECT_EQ(outcomes[0].kind, WTOutcome::Kind::NotSent);
    EXPECT_EQ(outcomes[0].words, "请求在时限内未能发往交易服务器，已经撤回，没有发出。请稍后重试。");
    EXPECT_EQ(rec->c, std::vector<int>{13054});
    away.listen();  // the server is back
    ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request13056(); }));
    ASSERT_TRUE(away.accept());
    auto first = away.read();  // the first thing it reads is the later request
    ASSERT_TRUE(first);
    EXPECT_EQ(std::string(first->body.begin(), first->body.end()), text({"8=QEL1.0", "21004=13056"}));
    stopSocketThread();
    wt.connectAttempts = 3;
    WT_setTiming(wt);
    engine->serverAddressSource = [address = peer.address()] { return std::vector<std::string>{address}; };
    engine->InitSockServerList();
    // Behind a confirmed one of its function.
    handshakeAccepted();
    std::vector<std::string> told;
    auto place = [&](const char* name, const char* code) {
        return engine->call([&told, name](const WTOutcome& o) { told.push_back(std::string(name) + ":" + std::to_string(int(o.kind))); },
                            [&] { return engine->request11116("1", "1", "A123456789", "", code, "10.00", "0", "100", 0); },
                            &kConfirmedOrder);
    };
    place("A", "600000");
    ASSERT_TRUE(peer.read());
    const uint64_t b = place("B", "000001");
    EXPECT_EQ(WTEngineWireForTests::queued(*engine), 1u);
    EXPECT_TRUE(engine->giveUp(b));
    EXPECT_EQ(WTEngineWireForTests::queued(*engine), 0u);
    EXPECT_EQ(told, std::vector<std::string>{"B:2"});
    peer.send(reply(text({"8=QEL1.0", "21004=11117", "21000=1", "21002=0", "1042=a", "21003=0", "21001=1"})));
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
    ASSERT_TRUE(testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11104"}), kWTRequestBuffer); }));
    auto next = peer.read();  // the next thing the server reads is the later query, never B
    ASSERT_TRUE(next);
    EXPECT_NE(openInner(kSessionKey, next->body)->second.find("21004=11104"), std::string::npos);
    EXPECT_EQ(told, (std::vector<std::string>{"B:2", "A:0"}));
}

// A customer logs out while requests of his are open: what was not written is withdrawn, what was written
// is given up and its link ends, so that no late answer of his reaches the next customer, whose requests
// (of the same function too) go out on a new link at once and get their own answers.
TEST_F(Engine, LogoutClosesTheOpenRequestsOfTheCustomerWhoLeft) {
    login();
    std::vector<WTOutcome> told;
    auto place = [&](const char* code) {
        return engine->call([&](const WTOutcome& o) { told.push_back(o); },
                            [&] { return engine->request11116("1", "1", "A123456789", "", code, "10.00", "0", "100", 0); },
                            &kConfirmedOrder);
    };
    place("600000");
    ASSERT_TRUE(peer.read());
    place("000001");  // waits behind the first
    const uint64_t link = engine->currentLink();
    engine->tradeLogout();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].kind, WTOutcome::Kind::LinkLost);
    EXPECT_EQ(told[0].words, "退出交易登录时请求已发出，还没有收到应答。");
    EXPECT_TRUE(told[0].loggedOut);
    EXPECT_EQ(told[1].kind, WTOutcome::Kind::NotSent);
    EXPECT_EQ(told[1].words, "已退出交易登录，请求已经撤回，没有发出。");
    EXPECT_TRUE(told[1].loggedOut);
    EXPECT_EQ(engine->openRequests(), 0u);
    EXPECT_EQ(WTEngineWireForTests::queued(*engine), 0u);

    // The next customer: a new link, his own answers.
    told.clear();
    engine->observer->attachObserver(rec);
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(pumpUntil([&] { return engine->currentLink() > link; }));
    handshakeAccepted();
    place("600036");
    auto p = peer.read();
    ASSERT_TRUE(p);
    EXPECT_NE(openInner(kSessionKey, p->body)->second.find("1036=600036"), std::string::npos);
    peer.send(reply(text({"8=QEL1.0", "21004=11117", "21000=1", "21002=0", "1042=next", "21003=0", "21001=1"})));
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 1; }));
    EXPECT_EQ(told[0].kind, WTOutcome::Kind::Reply);
    EXPECT_EQ(told[0].value(1042), "next");
}

// The link-fault table: whatever the server does to the link, each request's caller is told its own outcome,
// exactly once, and the next request gets its own reply, never an earlier one's. The server here is written
// with zlib and OpenSSL alone.
TEST_F(Engine, EveryRequestIsToldItsOwnOutcomeWhateverTheLinkDoes) {
    using K = WTOutcome::Kind;
    // What the server does with the first request (11116, a confirmed order): it has read it.
    enum Action { Answer, Refuse, CloseBeforeReply, ResetMidReply, Oversized, BadCrc, Duplicate, StrayFirst,
                  EmptyFirst, NothingInflatedFirst, ShortInnerFirst, SessionUnknown, UnreadableInner };
    struct Row {
        const char* name;
        Action action;
        K first;
        int heard;  // broadcasts the observers hear for the first request
    };
    const Row rows[] = {
        {"answered", Answer, K::Reply, 1},
        {"refused", Refuse, K::Refusal, 1},
        {"closed before its reply", CloseBeforeReply, K::LinkLost, 0},
        {"reset in the middle of its reply", ResetMidReply, K::LinkLost, 0},
        {"a packet head of absurd length", Oversized, K::LinkLost, 0},
        {"its reply damaged (CRC)", BadCrc, K::LinkLost, 0},
        {"its reply under another key", UnreadableInner, K::LinkLost, 0},
        {"its reply sent twice", Duplicate, K::Reply, 1},
        {"a stray reply before its own", StrayFirst, K::Reply, 1},
        {"an empty packet before its reply", EmptyFirst, K::Reply, 1},
        {"a compressed packet announcing nothing before its reply", NothingInflatedFirst, K::Reply, 1},
        {"a packet of 3 bytes for an inner one before its reply", ShortInnerFirst, K::Reply, 1},
        {"the session unknown to the server", SessionUnknown, K::Refusal, 1},
    };
    handshakeAccepted();
    auto order = [](const std::string& contract) {
        return text({"8=QEL1.0", "21004=11117", "21000=1", "21002=0", "1042=" + contract, "21003=0", "21001=1"});
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rec->c.clear();
        const uint64_t link = engine->currentLink();
        std::vector<WTOutcome> first, second;
        ASSERT_TRUE(engine->call([&](const WTOutcome& o) { first.push_back(o); },
                                 [&] { return engine->request11116("1", "1", "A123456789", "", "600000", "10.00", "0", "100", 0); }, &kConfirmedOrder));
        ASSERT_TRUE(peer.read());
        switch (row.action) {
            case Answer: peer.send(reply(order("A"))); break;
            case Refuse:
                peer.send(reply(text({"8=QEL1.0", "21004=11116", "21008=-51", "1459=-51", "21009=资金不足"})));
                break;
            case CloseBeforeReply: peer.closeClient(); break;
            case ResetMidReply: {
                Bytes r = reply(order("A"));
                peer.send(Bytes(r.begin(), r.begin() + 30));
                linger off{1, 0};
                setsockopt(peer.fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
                peer.closeClient();
                break;
            }
            case Oversized: {
                Bytes head(22, 0);
                putLE32(head.data() + 18, 0x40000000);
                peer.send(head);
                break;
            }
            case BadCrc: {
                Bytes r = reply(order("A"));
                r[30] ^= 1;
                peer.send(r);
                break;
            }
            case UnreadableInner: peer.send(outer(12, kCookie, inner(Key{}, 1, order("A")))); break;
            case Duplicate: {
                Bytes twice = reply(order("A"));
                Bytes again = reply(order("A"));
                twice.insert(twice.end(), again.begin(), again.end());
                peer.send(twice);
                break;
            }
            case StrayFirst: {
                Bytes both = reply(text({"8=QEL1.0", "21004=11147", "1289=0", "21000=0"}));
                Bytes own = reply(order("A"));
                both.insert(both.end(), own.begin(), own.end());
                peer.send(both);
                break;
            }
            case EmptyFirst:
            case NothingInflatedFirst:
            case ShortInnerFirst: {
                // None of them can be a reply: no inner packet is shorter than 32 bytes.
                Bytes both = row.action == EmptyFirst             ? outer(12, kCookie, {})
                             : row.action == NothingInflatedFirst ? outer(12, kCookie, {}, true)
                                                                  : outer(12, kCookie, {1, 2, 3});
                Bytes own = reply(order("A"));
                both.insert(both.end(), own.begin(), own.end());
                peer.send(both);
                break;
            }
            case SessionUnknown:
                peer.send(outer(15, kCookie, [] {
                    std::string t = text({"8=QEL1.0", "21004=0", "21008=-101", "1459=-101", "21009=交易会话已失效"});
                    return Bytes(t.begin(), t.end());
                }()));
                break;
        }
        ASSERT_TRUE(pumpUntil([&] { return !first.empty(); }));
        EXPECT_EQ(first[0].kind, row.first);
        EXPECT_EQ(first[0].function, 11116);
        if (row.first == K::Reply) {
            EXPECT_EQ(first[0].value(1042), "A");
        }
        if (row.action == Refuse) {
            EXPECT_EQ(first[0].words, "资金不足");
            EXPECT_EQ(first[0].code, "-51");
        }
        EXPECT_EQ(first[0].sessionEnded, row.action == SessionUnknown);
        if (row.first == K::LinkLost) {
            EXPECT_EQ(first[0].words, kWTLinkLostUnanswered);
        }

        // The next order, on the same link or, where the link went, on a new one.
        ASSERT_TRUE(engine->call([&](const WTOutcome& o) { second.push_back(o); },
                                 [&] { return engine->request11116("1", "0", "A123456789", "", "000001", "10.00", "0", "300", 0); }, &kConfirmedOrder));
        if (row.first == K::LinkLost) {  // the link went: the order goes on the next
            ASSERT_TRUE(peer.accept());
        } else {
            EXPECT_EQ(engine->currentLink(), link);  // what the link carried did not end it
        }
        auto p = peer.read();
        ASSERT_TRUE(p);
        ASSERT_NE(openInner(kSessionKey, p->body)->second.find("1036=000001"), std::string::npos);
        peer.send(reply(order("B")));
        ASSERT_TRUE(pumpUntil([&] { return !second.empty(); }));
        ns::RunLoop::Main().runUntil([] { return false; }, 0.05);  // anything more would come now
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].kind, K::Reply);
        EXPECT_EQ(second[0].value(1042), "B");
        EXPECT_EQ(rec->c.size(), size_t(row.heard + 1));
        EXPECT_EQ(engine->openRequests(), 0u);
    }
}

// A type-12 packet whose body, as sent or once inflated, no inner packet can have (any length but whole 16-byte
// blocks from 32 on) answers nothing: it is dropped alone, and the reply behind it in the same chunk reaches its
// request on the same link. One of an inner packet's lengths that fails its digest ends the link as any damaged
// reply does: its request is told its result is unknown, and the next goes on a new link.
TEST_F(Engine, ATypeTwelveBodyNoInnerPacketHasIsDroppedAloneAndTheLinkKept) {
    using K = WTOutcome::Kind;
    handshakeAccepted();
    int placed = 0;
    for (bool compressed : {false, true}) {
        for (size_t length = 0; length <= 64; ++length) {
            SCOPED_TRACE(std::string(compressed ? "compressed, " : "") + std::to_string(length) + " bytes");
            const bool innerLength = length >= 32 && length % 16 == 0;
            const uint64_t link = engine->currentLink();
            const std::string contract = "C" + std::to_string(++placed);
            std::vector<WTOutcome> told;
            ASSERT_NE(engine->call([&](const WTOutcome& o) { told.push_back(o); },
                                   [&] { return engine->request11116("1", "1", "A123456789", "", "600000", "10.00", "0", "100", 0); },
                                   &kConfirmedOrder),
                      0u);
            ASSERT_TRUE(peer.read());
            Bytes body(length);
            for (size_t i = 0; i < length; ++i) body[i] = uint8_t(i * 37 + length);
            Bytes chunk = outer(12, kCookie, body, compressed);
            Bytes own = reply(text({"8=QEL1.0", "21004=11117", "21000=1", "21002=0", "1042=" + contract, "21003=0", "21001=1"}));
            chunk.insert(chunk.end(), own.begin(), own.end());
            peer.send(chunk);
            ASSERT_TRUE(pumpUntil([&] { return !told.empty(); }));
            if (innerLength) {
                EXPECT_EQ(told[0].kind, K::LinkLost);
                EXPECT_EQ(told[0].words, kWTLinkLostUnanswered);
                ASSERT_TRUE(peer.accept());  // the next request's link
                ASSERT_TRUE(pumpUntil([&] { return engine->currentLink() > link; }));
            } else {
                EXPECT_EQ(told[0].kind, K::Reply);
                EXPECT_EQ(told[0].value(1042), contract);
                EXPECT_EQ(engine->currentLink(), link);
            }
            EXPECT_EQ(told.size(), 1u);
            EXPECT_EQ(engine->openRequests(), 0u);
        }
    }
}

// A socket thread that ends just as a request is handed to it took nothing of it: the request goes to a new
// thread, which sends it on its link, where it gets its own answer; where no new thread can reach a server, the
// request is told that no server could be reached, never that a link was lost under it.
TEST_F(Engine, ARequestRefusedByAThreadThatEndedAsItWasHandedOverGoesToANewThread) {
    handshakeAccepted();
    const uint64_t link = engine->currentLink();
    std::vector<WTOutcome> told;
    auto place = [&](const char* code) {
        return engine->call([&](const WTOutcome& o) { told.push_back(o); },
                            [&] { return engine->request11116("1", "1", "A123456789", "", code, "10.00", "0", "100", 0); }, &kConfirmedOrder);
    };
    WT_EndAtNextHandOver();
    ASSERT_NE(place("600000"), 0u);
    ASSERT_TRUE(peer.accept());
    ASSERT_EQ(codeOf(peer.read()), "600000");
    peer.send(reply(text({"8=QEL1.0", "21004=11117", "21000=1", "21002=0", "1042=A", "21003=0", "21001=1"})));
    ASSERT_TRUE(pumpUntil([&] { return !told.empty(); }));
    EXPECT_EQ(told[0].kind, WTOutcome::Kind::Reply);
    EXPECT_EQ(told[0].value(1042), "A");
    EXPECT_GT(engine->currentLink(), link);

    told.clear();
    WT_ClearServerInfo();  // the new thread finds no server
    WT_EndAtNextHandOver();
    ASSERT_NE(place("000001"), 0u);
    ASSERT_TRUE(pumpUntil([&] { return !told.empty(); }));
    EXPECT_EQ(told[0].kind, WTOutcome::Kind::NotSent);
    EXPECT_EQ(told[0].words, kWTNotSentNoServer);
    ns::RunLoop::Main().runUntil([] { return false; }, 0.05);  // anything more would come now
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(engine->openRequests(), 0u);
}

// A request held back behind a confirmed one of its function is handed to the socket thread as soon as that one is
// told it was not sent, whether its caller withdrew it or the socket thread gave up on the server: nothing else
// may come to offer it (the server cannot be reached), and it goes out once the server can be, with its own
// answer. (A reply, a refusal or a lost link is followed by a hand-over of its own: the packets read, a new link.)
TEST_F(Engine, ARequestHeldBehindOneNotSentIsHandedOverOnceThatOneIsTold) {
    handshakeAccepted();  // the session's key outlives the link
    enum How { Withdrawn, NoServer };
    for (How how : {Withdrawn, NoServer}) {
        SCOPED_TRACE(how == Withdrawn ? "withdrawn by its caller" : "no server reached");
        Peer away(false);
        engine->serverAddressSource = [address = away.address()] { return std::vector<std::string>{address}; };
        engine->InitSockServerList();  // the server in use is no longer listed: the next request goes to a new thread
        WT_Timing wt = WT_getTiming();
        wt.connectAttempts = how == Withdrawn ? 1000000 : 3;
        WT_setTiming(wt);
        std::vector<std::string> told;
        auto place = [&](const char* name, const char* code) {
            return engine->call(
                [&told, name](const WTOutcome& o) {
                    told.push_back(std::string(name) + ":" + std::to_string(int(o.kind)) + ":" + o.words + o.value(1042));
                },
                [&] { return engine->request11116("1", "1", "A123456789", "", code, "10.00", "0", "100", 0); }, &kConfirmedOrder);
        };
        const uint64_t a = place("A", "600000");
        ASSERT_NE(a, 0u);
        wt.connectAttempts = 1000000;  // the threads after the first keep trying
        WT_setTiming(wt);
        ASSERT_NE(place("B", "000001"), 0u);
        EXPECT_EQ(WTEngineWireForTests::queued(*engine), 1u);  // B is held in the engine
        if (how == Withdrawn) {
            EXPECT_TRUE(engine->giveUp(a));
        }
        ASSERT_TRUE(pumpUntil([&] { return !told.empty(); }));
        EXPECT_EQ(told[0], std::string("A:2:") + (how == Withdrawn ? kWTNotSentWithdrawn : kWTNotSentNoServer));
        ASSERT_TRUE(pumpUntil([&] { return WTEngineWireForTests::queued(*engine) == 0; }));  // B went to the socket thread
        EXPECT_EQ(WT_getAskNum(), 1);
        away.listen();
        ASSERT_TRUE(away.accept());
        auto p = away.read();
        ASSERT_TRUE(p);
        ASSERT_NE(openInner(kSessionKey, p->body)->second.find("1036=000001"), std::string::npos);
        away.send(reply(text({"8=QEL1.0", "21004=11117", "21000=1", "21002=0", "1042=b", "21003=0", "21001=1"})));
        ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
        EXPECT_EQ(told[1], "B:0:b");
        EXPECT_EQ(engine->openRequests(), 0u);
        stopSocketThread();
    }
}

TEST_F(Engine, ReconnectKeepsTheSessionWithoutANewHandshake) {
    handshakeAccepted();
    peer.closeClient();  // the link drops: the socket thread reports it and reconnects by itself
    ASSERT_TRUE(peer.accept());
    testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11146"}), kWTRequestBuffer); });
    auto p = peer.read();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, 12);
    EXPECT_EQ(p->cookie, kCookie);
    auto opened = openInner(kSessionKey, p->body);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->second, text({"8=QEL1.0", "21004=11146"}));
    peer.send(reply(text({"8=QEL1.0", "21004=11146", "21008=-1", "21009=none"})));
    ASSERT_TRUE(pumpUntil([&] { return !rec->c.empty(); }));
}

// Requests made in a row, encrypted and plain, all go out once and in the order they were made: none
// cancels another that is not written yet.
TEST_F(Engine, RequestsGoOutOnceInTheOrderTheyWereMade) {
    handshakeAccepted();
    ASSERT_TRUE(testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11104"}), kWTRequestBuffer); }));
    ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request13054("13800138000"); }));
    ASSERT_TRUE(testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11146"}), kWTRequestBuffer); }));
    ASSERT_TRUE(testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11132"}), kWTRequestBuffer); }));
    std::vector<std::string> got;
    while (got.size() < 4) {
        auto p = peer.read();
        ASSERT_TRUE(p) << got.size();
        if (p->type == 15) {
            got.emplace_back(p->body.begin(), p->body.end());
        } else {
            auto opened = openInner(kSessionKey, p->body);
            ASSERT_TRUE(opened);
            got.push_back(opened->second);
        }
    }
    EXPECT_EQ(got, (std::vector<std::string>{text({"8=QEL1.0", "21004=11104"}),
                                             text({"8=QEL1.0", "21004=13054", "2002=13800138000"}),
                                             text({"8=QEL1.0", "21004=11146"}), text({"8=QEL1.0", "21004=11132"})}));
    EXPECT_EQ(WTEngineWireForTests::queued(*engine), 0u);
}

// A request that cannot be written (no server registered) is told to the observers as a refusal the server
// never saw, and nothing of it is left: the next request, once there is a server, is the first it reads.
TEST_F(Engine, ARequestThatCouldNotBeWrittenIsToldAndNeverGoesOutLater) {
    TradeEngineTiming fast;
    fast.startAttempts = 1;
    fast.restartPauseMs = 1;
    engine->setTiming(fast);
    WT_ClearServerInfo();
    ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request13054("13800138000"); }));
    ASSERT_TRUE(pumpUntil([&] { return !rec->c.empty(); }));
    EXPECT_EQ(rec->c, std::vector<int>{13054});
    EXPECT_TRUE(engine->requestNotSent);
    EXPECT_EQ(engine->Str21009, kWTNotSentNoServer);

    engine->InitSockServerList();  // the peer again
    ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request13056(); }));
    ASSERT_TRUE(peer.accept());
    auto p = peer.read();
    ASSERT_TRUE(p);
    EXPECT_EQ(std::string(p->body.begin(), p->body.end()), text({"8=QEL1.0", "21004=13056"}));
    EXPECT_EQ(rec->c, std::vector<int>{13054});
}

// A handshake with a server that refuses every connection: the socket thread gives up, and the handshake it
// could not write is told as refused (Judgekey 2) with the engine's own message.
TEST_F(Engine, AHandshakeNoServerTakesIsToldAsNotSent) {
    Listener refused(false);
    const std::string address = "127.0.0.1:" + std::to_string(refused.port);
    engine->serverAddressSource = [address] { return std::vector<std::string>{address}; };
    engine->InitSockServerList();
    engine->Judgekey = 1;
    testsupport::send(*engine, [&] { return engine->requestD("券商", 0, "13800138000", 2); });
    ASSERT_TRUE(pumpUntil([&] { return rec->d == 1; }));
    EXPECT_EQ(engine->Judgekey, 2);
    EXPECT_TRUE(engine->requestNotSent);
    EXPECT_EQ(engine->Str21009, kWTNotSentNoServer);
    EXPECT_EQ(engine->DType, 2);
}

// When the servers move (another registration without the one in use), the next request goes to a server of
// the new list, not over the connection to the old one.
TEST_F(Engine, ARegistrationWithoutTheServerInUseMovesTheNextRequest) {
    handshakeAccepted();
    Peer moved;
    const std::string address = moved.address();
    engine->serverAddressSource = [address] { return std::vector<std::string>{address}; };
    engine->InitSockServerList();
    ASSERT_TRUE(testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11104"}), kWTRequestBuffer); }));
    ASSERT_TRUE(moved.accept());
    auto p = moved.read();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, 12);
}

// The broker's servers taken again without the one the link is on (the login's broker moved while a step waited
// there): a request written there and unanswered is lost with the link at once, not at its
// time-out; one the socket thread had not written (the server refuses every connection, and the thread keeps trying)
// goes to the server of the new list, once, and its answer is its own.
TEST_F(Engine, LeavingAnUnlistedServerLosesWhatWaitsThereAndMovesWhatWasNotWritten) {
    handshakeAccepted();
    std::vector<WTOutcome> told;
    auto call = [&] {
        return engine->call([&told](const WTOutcome& o) { told.push_back(o); },
                            [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11104"}), kWTRequestBuffer); });
    };
    ASSERT_NE(call(), 0u);
    ASSERT_TRUE(peer.read());  // written; the peer never answers it
    Peer refusing(false), moved;
    WT_Timing wt = WT_getTiming();
    wt.connectAttempts = 1000000;
    WT_setTiming(wt);
    for (const Peer* to : {&refusing, &moved}) {
        engine->serverAddressSource = [address = to->address()] { return std::vector<std::string>{address}; };
        engine->takeServersOf("券商");
        if (to != &refusing) continue;
        ASSERT_TRUE(pumpUntil([&] { return told.size() == 1; }));
        EXPECT_EQ(told[0].kind, WTOutcome::Kind::LinkLost);
        ASSERT_NE(call(), 0u);  // handed to a thread that cannot connect
        ASSERT_TRUE(pumpUntil([&] { return WT_getServerPort() == refusing.port && WT_getAskNum() == 1; }));
    }
    ASSERT_TRUE(moved.accept());
    EXPECT_EQ(textRead(moved), text({"8=QEL1.0", "21004=11104"}));
    moved.send(reply(text({"8=QEL1.0", "21004=11105", "1289=0", "21000=0"})));
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(told[1].kind, WTOutcome::Kind::Reply);
    EXPECT_EQ(engine->openRequests(), 0u);
}

// The login turned to another broker while a request made for the one before waited in the socket thread (its server
// refuses every connection, and the thread keeps trying): a change of broker carries nothing. The request is told not
// sent, whether the thread stays on a server the new broker's list names too or leaves one it does not, and the server
// reads the new broker's request first.
TEST_F(Engine, AnotherBrokersServersCarryNothingOfTheBrokerBefore) {
    handshakeAccepted();  // the session's key outlives the link
    WT_Timing wt = WT_getTiming();
    wt.connectAttempts = 1000000;
    WT_setTiming(wt);
    auto encrypted = [](const char* function) {
        return [function] { return WTRequestText::encrypted(text({"8=QEL1.0", function}), kWTRequestBuffer); };
    };
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "a server both brokers list" : "a server of the new broker's own");
        Peer away(false), moved;
        engine->serverAddressSource = [address = away.address()] { return std::vector<std::string>{address}; };
        engine->takeServersOf("甲");
        std::vector<WTOutcome> told;
        ASSERT_NE(engine->call([&told](const WTOutcome& o) { told.push_back(o); }, encrypted("21004=11104")), 0u);
        ASSERT_TRUE(pumpUntil([&] { return WT_getServerPort() == away.port && WT_getAskNum() == 1; }));
        Peer& next = shared ? away : moved;
        engine->serverAddressSource = [address = next.address()] { return std::vector<std::string>{address}; };
        engine->takeServersOf("乙");
        ASSERT_TRUE(pumpUntil([&] { return !told.empty(); }));
        EXPECT_EQ(told[0].kind, WTOutcome::Kind::NotSent);
        EXPECT_EQ(told[0].words, kWTNotSentLinkLost);
        if (shared) away.listen();
        ASSERT_NE(engine->call([&told](const WTOutcome& o) { told.push_back(o); }, encrypted("21004=11146")), 0u);
        ASSERT_TRUE(next.accept());
        EXPECT_EQ(textRead(next), text({"8=QEL1.0", "21004=11146"}));
        EXPECT_EQ(told.size(), 1u);
        stopSocketThread();
        ns::RunLoop::Main().runUntil([] { return false; }, 0.05);  // what the thread told as it ended
    }
}

// A list that names no trade server (none at all, or no entry of a host and a port). For the broker registered it
// changes nothing: the link stays, what was written there is answered, and the next request goes there too. For another
// broker, none of the earlier one's servers serves him: the link ends under what was written there, and his requests
// find no server.
TEST_F(Engine, AListNamingNoServerKeepsItsBrokersLinkAndGivesAnotherBrokerNone) {
    handshakeAccepted();
    engine->takeServersOf("甲");  // the server in use, listed
    std::vector<WTOutcome> told;
    // A query written to the peer.
    auto asked = [&] {
        if (!engine->call([&told](const WTOutcome& o) { told.push_back(o); },
                          [] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11104"}), kWTRequestBuffer); }))
            return false;
        return textRead(peer) == text({"8=QEL1.0", "21004=11104"});
    };
    auto answered = [&](size_t n) {
        peer.send(reply(text({"8=QEL1.0", "21004=11105", "1289=0", "21000=0"})));
        return pumpUntil([&] { return told.size() == n; }) && told.back().kind == WTOutcome::Kind::Reply;
    };
    for (const std::vector<std::string>& none : {std::vector<std::string>{}, std::vector<std::string>{"127.0.0.1"}}) {
        SCOPED_TRACE(none.empty() ? "an empty list" : "an entry without a port");
        told.clear();
        const uint64_t link = engine->currentLink();
        ASSERT_TRUE(asked());
        engine->serverAddressSource = [none] { return none; };
        engine->takeServersOf("甲");
        EXPECT_TRUE(answered(1));
        ASSERT_TRUE(asked());
        EXPECT_TRUE(answered(2));
        EXPECT_EQ(engine->currentLink(), link);
        engine->serverAddressSource = [address = peer.address()] { return std::vector<std::string>{address}; };
    }
    told.clear();
    ASSERT_TRUE(asked());
    engine->serverAddressSource = [] { return std::vector<std::string>{}; };
    engine->takeServersOf("乙");
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 1; }));
    EXPECT_EQ(told[0].kind, WTOutcome::Kind::LinkLost);
    ASSERT_NE(engine->call([&told](const WTOutcome& o) { told.push_back(o); },
                           [] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11104"}), kWTRequestBuffer); }),
              0u);
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(told[1].kind, WTOutcome::Kind::NotSent);
    EXPECT_EQ(told[1].words, kWTNotSentNoServer);
}

TEST_F(Engine, HeartbeatAndIdleLogout) {
    TradeEngineTiming t;
    t.restartPauseMs = 20;
    t.tickSeconds = 0.002;
    t.heartbeatTicks = 5;
    engine->setTiming(t);
    setProtectorMinutesText("1");  // 60 ticks
    login();
    ASSERT_TRUE(engine->isTradeLogin());
    bool timedOut = false, loggedOut = false;
    int marker;
    auto& nc = ns::NotificationCenter::Default();
    nc.addObserver(&marker, WTEntrustDidTimeoutNotification, engine.get(), [&](const ns::Notification&) {
        timedOut = true;
        EXPECT_TRUE(engine->isTradeLogin());  // told before the logout
    });
    nc.addObserver(&marker, WTEntrustDidLogoutNotification, engine.get(), [&](const ns::Notification&) { loggedOut = true; });

    testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11104"}), kWTRequestBuffer); });  // the first send while logged in starts both threads
    EXPECT_TRUE(engine->heartbeatRunning());
    EXPECT_TRUE(engine->idleLogoutRunning());
    int heartbeats = 0;
    while (heartbeats == 0) {
        auto p = peer.read();
        ASSERT_TRUE(p);
        auto opened = openInner(kSessionKey, p->body);
        ASSERT_TRUE(opened);
        if (opened->second == "8=CTRL1.0\x01" "21004=10\x01") ++heartbeats;
    }
    ASSERT_TRUE(pumpUntil([&] { return loggedOut; }));
    nc.removeObserver(&marker);
    EXPECT_TRUE(timedOut);
    EXPECT_FALSE(engine->isTradeLogin());
    // After the logout both threads end and nothing more is sent.
    ASSERT_TRUE(pumpUntil([&] { return !engine->heartbeatRunning() && !engine->idleLogoutRunning(); }));
    uint64_t seqBefore = uint64_t(WTEngineWireForTests::sequence(*engine));
    ns::RunLoop::Main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(uint64_t(WTEngineWireForTests::sequence(*engine)), seqBefore);
}

// The idle count runs on the engine clock, driven by hand here: a user request at second 59 of a
// one-minute idle time restarts the count, and the time-out comes a full minute after it.
TEST_F(Engine, AUserRequestRestartsTheIdleCount) {
    auto clock = std::make_shared<ns::ManualClock>();
    ns::setClock(clock);
    struct Restore {
        ~Restore() { ns::setClock(nullptr); }  // the clock itself is kept alive for late readers
    } restore;
    TradeEngineTiming t;
    t.restartPauseMs = 20;
    t.heartbeatTicks = 100000;
    engine->setTiming(t);
    setProtectorMinutesText("1");
    login();
    bool timedOut = false;
    int marker;
    ns::NotificationCenter::Default().addObserver(&marker, WTEntrustDidTimeoutNotification, engine.get(),
                                                  [&](const ns::Notification&) { timedOut = true; });
    auto advanceTo = [&](int seconds) {
        clock->advance(seconds);
        return pumpUntil([&] { return engine->protecttime.load() == seconds || timedOut; });
    };
    ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request11104("0", "", 1); }));  // the first send while logged in starts the count
    ASSERT_TRUE(engine->idleLogoutRunning());
    ASSERT_TRUE(advanceTo(59)) << engine->protecttime.load();
    ASSERT_TRUE(testsupport::send(*engine, [&] { return engine->request11146("", "", "0", "10", 1); }));
    EXPECT_EQ(engine->protecttime.load(), 0);
    WTEngineWireForTests::sendHeartbeat(*engine);  // a heartbeat is no user request
    ASSERT_TRUE(advanceTo(59));
    EXPECT_FALSE(timedOut);
    clock->advance(1);
    EXPECT_TRUE(pumpUntil([&] { return timedOut; }));
    ns::NotificationCenter::Default().removeObserver(&marker);
    EXPECT_FALSE(engine->isTradeLogin());
}

TEST_F(Engine, IdleTimeOffEndsTheIdleThread) {
    TradeEngineTiming t;
    t.restartPauseMs = 20;
    t.tickSeconds = 0.002;
    engine->setTiming(t);
    setProtectorMinutesText("5");
    login();
    testsupport::send(*engine, [&] { return WTRequestText::encrypted(text({"8=QEL1.0", "21004=11104"}), kWTRequestBuffer); });
    EXPECT_TRUE(engine->idleLogoutRunning());
    setProtectorMinutesText("0");
    ASSERT_TRUE(pumpUntil([&] { return !engine->idleLogoutRunning(); }));
    EXPECT_TRUE(engine->isTradeLogin());
}

}  // namespace
