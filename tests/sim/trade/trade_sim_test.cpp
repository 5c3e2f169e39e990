// trade-sim over loopback, driven by the tests' own client.
#include <gtest/gtest.h>

#include <set>

#include "sim/trade/session_functions.h"
#include "sim/trade/stock_quotes.h"
#include "sim/trade/trade_sim.h"
#include "trade_client.h"

namespace {

using namespace tradetest;
namespace st = sim::trade;

// Drives the simulator over loopback with hand-built packets and compares what comes back with the
// server's own snapshots of sessions, requests and codes. The fixture starts a fresh server for
// each test, and a Client then turns a text into a padded, encrypted packet and opens the reply
// the same way back. A handshake has to come before an encrypted request, because it sets the
// cookie, key and first sequence number that those packets need. Later tests spoil packets,
// connections or replies on purpose and check what the server records or still answers. The
// account book test at the end uses no connection.
struct TradeSimTest : ::testing::Test {
    sim::TradeSim server;
    uint16_t port = 0;
    void SetUp() override { port = server.start(sim::TradeSimOptions{}); }

    // Handshake as the demo phone and log in as the demo customer.
    std::unique_ptr<Client> loggedIn() {
        auto c = std::make_unique<Client>(port);
        // EXPECT and not ASSERT, since a fatal assertion can return only from a void function. A
        // failed handshake therefore still runs on to the login, and both failures are reported.
        EXPECT_TRUE(c->handshake(st::kDemoCell, st::kDemoPhonePassword));
        std::string r = c->ask(loginText(st::kDemoAccount, st::kDemoTradePassword));
        // rfind with start 0 can match only at the front, so this is a starts-with test that does
        // not search the rest of the text.
        EXPECT_EQ(r.rfind(fields({"8=QEL1.0", "21004=11101"}), 0), 0u) << r;
        return c;
    }

    std::vector<st::SeenPacket> seen(size_t n) {
        // After the time limit this returns what there is, possibly fewer than n, so a caller must
        // check the size before it indexes.
        return atLeast(n, [&] { return server.requests(); });
    }
};

// The value of a field with this tag in a reply text, at the start of a field only.
std::string field(const std::string& text, const std::string& tag) {
    std::string key = "\x01" + tag + "=";
    size_t at = text.find(key);
    if (at == std::string::npos) return "<none>";
    at += key.size();
    // When no separator follows, find gives npos and the length is huge, which substr cuts at the
    // end of the text.
    return text.substr(at, text.find('\x01', at) - at);
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search moves on by one character and not by the length of the match, so overlapping
    // matches count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(TradeSimTest, HandshakeAcceptsWithAChallengeTheKeyDecrypts) {
    Peer peer(port);
    peer.send(outer(13, 0, handshakeRecord("测试证券", st::kDemoCell)));
    Outer o = readOuter(peer);
    ASSERT_TRUE(o.complete);
    EXPECT_TRUE(o.crcOk);
    EXPECT_EQ(o.type, 13);
    EXPECT_NE(o.cookie, 0);
    // One flag byte, 16 of challenge, 16 of encrypted challenge and 4 of sequence number make 37;
    // the closing zero of an empty text makes 38.
    ASSERT_EQ(o.body.size(), 38u);
    EXPECT_EQ(o.body[0] & 1, 1);
    Block challenge, encrypted;
    std::copy(o.body.begin() + 1, o.body.begin() + 17, challenge.begin());
    std::copy(o.body.begin() + 17, o.body.begin() + 33, encrypted.begin());
    // The key is the MD5 of challenge, password and client block in that order. Decrypting the
    // second block with it must give back the first, which proves both sides hold the same
    // password without sending it.
    Block key = sessionKey(challenge, st::kDemoPhonePassword, Block{});
    ns::Data back = aes(key, ns::Data(encrypted.begin(), encrypted.end()), false);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), challenge.begin()));
    EXPECT_EQ(o.body[37], 0);

    // The handshake alone opens a session under the cookie sent to the client; loggedIn stays
    // false until a login is accepted.
    auto sessions = server.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].cookie, o.cookie);
    EXPECT_EQ(sessions[0].cell, st::kDemoCell);
    EXPECT_FALSE(sessions[0].loggedIn);
}

TEST_F(TradeSimTest, WrongPasswordGivesAKeyThatFailsTheCheck) {
    Client c(port);
    // handshake() stores the cookie and sequence number before it compares the challenge, and the
    // key only after. That is why a failed check still leaves a cookie to look at.
    EXPECT_FALSE(c.handshake(st::kDemoCell, "654321"));
    EXPECT_NE(c.cookie, 0);  // the server answered; only the client can tell
}

TEST_F(TradeSimTest, UnknownPhoneIsRefusedWithA21009Text) {
    Peer peer(port);
    peer.send(outer(13, 0, handshakeRecord("测试证券", "13912345678")));
    Outer o = readOuter(peer);
    ASSERT_TRUE(o.complete);
    // A refusal has cookie 0 and the flag bit clear, and its text starts at offset 37, where an
    // accepted handshake has its closing zero.
    EXPECT_EQ(o.cookie, 0);
    ASSERT_GT(o.body.size(), 37u);
    EXPECT_EQ(o.body[0] & 1, 0);
    std::string text(reinterpret_cast<const char*>(o.body.data() + 37));
    EXPECT_EQ(text.rfind("21009=", 0), 0u);
    // "21009=" is six characters long, so anything longer means the refusal gives a reason.
    EXPECT_GT(text.size(), 6u);
    EXPECT_EQ(o.body.back(), 0);
    EXPECT_TRUE(server.sessions().empty());
}

// Not on the fixture, because the broker has to be in the options before start(). The fixture's
// tests send two different broker names under default options and are accepted with both.
TEST(TradeSimBroker, AHandshakeMustNameTheBrokerWhenOneIsSet) {
    sim::TradeSim server;
    sim::TradeSimOptions o;
    o.broker = "测试证券";
    uint16_t port = server.start(o);
    Client wrong(port), right(port);
    EXPECT_FALSE(wrong.handshake(st::kDemoCell, st::kDemoPhonePassword, "别家证券"));
    EXPECT_TRUE(right.handshake(st::kDemoCell, st::kDemoPhonePassword, "测试证券"));
}

TEST_F(TradeSimTest, VerificationCodeInClearKeysTheHandshakeOfANewPhone) {
    Peer peer(port);
    // Type 15 carries its text in clear, and cookie 0 goes with it because no session exists yet.
    peer.send(outer(15, 0, bytes(fields({"8=QEL1.0", "21004=13028", "2002=13912345678"}))));
    Outer o = readOuter(peer);
    ASSERT_TRUE(o.complete);
    EXPECT_EQ(o.type, 15);
    std::string text(o.body.begin(), o.body.end());
    EXPECT_EQ(text.rfind(head({"8=QEL1.0", "21004=13029", "2007="}), 0), 0u) << text;
    // The code is taken from the server and then looked for in the reply, so the test does not
    // depend on the wording around it.
    auto code = server.verificationCode("13912345678");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 6u);
    EXPECT_NE(text.find(*code), std::string::npos);

    Client c(port);
    // The code now stands in for the phone password in the key derivation, though this phone had
    // no password before.
    EXPECT_TRUE(c.handshake("13912345678", *code));

    // A number of two digits is refused. The refusal repeats the request's number 13028, where the
    // accepted request above was answered under 13029.
    peer.send(outer(15, 0, bytes(fields({"8=QEL1.0", "21004=13028", "2002=12"}))));
    ns::Data bad = readOuter(peer).body;
    EXPECT_EQ(std::string(bad.begin(), bad.end()).rfind(fields({"8=QEL1.0", "21004=13028", "21008=2001"}), 0), 0u);
}

TEST_F(TradeSimTest, LoginFillsTheHeadAccountsAndAskedLayouts) {
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    // Saved before sending, because cipherPacket() raises seq as it builds the packet.
    int32_t first = c.seq;
    c.send(loginText(st::kDemoAccount, st::kDemoTradePassword, "0", "3,11147,11105,99999"));
    Inner in = c.reply();
    ASSERT_TRUE(in.digestOk);
    EXPECT_EQ(in.seq, first);  // the server's packets count from the same first number
    const std::string& r = in.text;
    ASSERT_EQ(r.rfind(head({"8=QEL1.0", "21004=11101", "21000=1", "21002=0", "21010="}), 0), 0u) << r;

    auto sessions = server.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].loggedIn);
    // The ticket in the reply must be the one the session holds, as later requests with a session
    // head send it back.
    EXPECT_EQ(field(r, "21010"), sessions[0].ticket);
    EXPECT_FALSE(sessions[0].ticket.empty());
    EXPECT_EQ(field(r, "1005"), st::kDemoBranch);
    EXPECT_EQ(field(r, "1016"), st::kDemoAccount);
    EXPECT_EQ(field(r, "1017"), st::kDemoAccount);
    EXPECT_LE(field(r, "1207").size(), 19u);
    EXPECT_EQ(field(r, "1563"), "1");
    EXPECT_EQ(field(r, "1580"), "1");

    // Three blocks: head record, the two shareholder accounts, two layouts (99999 is unknown).
    std::string accounts = fields({"21000=2", "21002=0", "1019=A100000001", "1021=3", "21003=0", "21002=1",
                                   "1019=0100000001", "1021=2", "21003=1", "21001=2"});
    // A block opens with 21000 and its record count, brackets record i between 21002=i and
    // 21003=i, and closes with 21001 and the count again. Searching for the joined string also
    // proves that the blocks follow one another with nothing between.
    EXPECT_NE(r.find(fields({"21003=0", "21001=1"}) + accounts + "21000=2\x01"), std::string::npos) << r;
    // The literal is split after \x01 because a hex escape takes every hex digit that follows;
    // written as one, the digits 1325 would become part of the escape.
    EXPECT_NE(r.find("\x01" "1325=11147,8,1036=证券代码:;1037=证券名称:;"), std::string::npos);
    EXPECT_NE(r.find("\x01" "1325=11105,5,1028=币种:;"), std::string::npos);
    // Three layouts were asked for and two come back: the unknown one is left out without failing
    // the login.
    EXPECT_EQ(count(r, "\x01" "1325="), 2u);
    // Eight characters are the seven of 21001=2 and its separator, so nothing follows the last
    // block.
    EXPECT_EQ(r.substr(r.size() - 8), "21001=2\x01");
}

TEST_F(TradeSimTest, LoginByShareholderAccount) {
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    // Type 2 matches the 1021=2 this account carries in the login reply's shareholder block.
    std::string r = c.ask(loginText("0100000001", st::kDemoTradePassword, "2"));
    EXPECT_EQ(field(r, "21004"), "11101");
    // 1016 repeats the name used to log in, while 1017 gives the capital account it belongs to.
    EXPECT_EQ(field(r, "1016"), "0100000001");
    EXPECT_EQ(field(r, "1017"), st::kDemoAccount);
}

TEST_F(TradeSimTest, RefusedLoginsAnswerUnderTheRequestNumber) {
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    struct Case {
        std::string text;
        int code;
    };
    std::vector<Case> cases = {
        {loginText(st::kDemoAccount, "000000"), st::kLoginWrongPassword},
        {loginText("999", st::kDemoTradePassword), st::kLoginUnknownAccount},
        {loginText(st::kDemoAccount, st::kDemoTradePassword, "1"), st::kLoginUnknownAccount},  // not a SH account
    };
    // All cases run on one session, so each also shows that the refusal before it left the key and
    // connection usable.
    for (const auto& k : cases) {
        std::string r = c.ask(k.text);
        // head() leaves off the last separator, so the match ends right after 21009= and the
        // message itself may be any text.
        EXPECT_EQ(r.rfind(head({"8=QEL1.0", "21004=11100", "21008=" + std::to_string(k.code), "21009="}), 0), 0u)
            << r;
        EXPECT_EQ(field(r, "1459"), std::to_string(k.code));
    }
    // A login in clear is refused even with the session's cookie: the password must not travel so.
    c.peer->send(outer(15, c.cookie, bytes(loginText(st::kDemoAccount, st::kDemoTradePassword))));
    Outer o = readOuter(*c.peer);
    EXPECT_EQ(o.type, 15);
    EXPECT_EQ(std::string(o.body.begin(), o.body.end()).rfind(head({"8=QEL1.0", "21004=11100", "21008=-100"}), 0), 0u);
    // Checked last, so it covers the encrypted refusals and the one in clear together.
    EXPECT_FALSE(server.sessions()[0].loggedIn);
}

TEST_F(TradeSimTest, ErrorRepliesForUnknownFunctionsAndMissingLogin) {
    auto c = loggedIn();
    std::string r = c->ask(fields({"8=QEL1.0", "21004=19998", "1036=600000"}));
    EXPECT_EQ(r.rfind(head({"8=QEL1.0", "21004=19998", "21008=-1", "21009="}), 0), 0u) << r;

    // 12064 carries the session head; a wrong ticket is refused, the right one answered.
    std::string ticket = server.sessions()[0].ticket;
    auto layouts = [&](const std::string& t) {
        // The empty field puts two separators in a row between the function number and the session
        // head.
        return c->ask(fields({"8=QEL1.0", "21004=12064", "", "21010=" + t, "1205=15", "1207=", "1203=", "1005=",
                              "1016=", "1030=", "1325=2,11135,11141"}));
    };
    // The session is logged in and the packet decrypts, yet the request is refused: the ticket is
    // checked apart from the cookie and key.
    r = layouts("forged");
    EXPECT_EQ(field(r, "21004"), "12064");
    EXPECT_EQ(field(r, "21008"), "-100");
    r = layouts(ticket);
    EXPECT_EQ(r.rfind(head({"8=QEL1.0", "21004=12065", "21000=2", "21002=0", "1325=11135,10,"}), 0), 0u) << r;
}

TEST_F(TradeSimTest, HeartbeatIsAnsweredWithAControlText) {
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    // No login comes first; a handshake is enough for a heartbeat.
    EXPECT_EQ(c.ask(fields({"8=CTRL1.0", "21004=10"})), fields({"8=CTRL1.0", "21004=11"}));
}

TEST_F(TradeSimTest, SessionGoesOnOverANewConnectionWithoutHandshake) {
    auto c = loggedIn();
    int32_t cookie = c->cookie;
    // Only the connection is replaced. The client keeps its cookie, key and sequence number, and
    // the server finds the session by the cookie.
    c->reconnect();
    std::string r = c->ask(fields({"8=CTRL1.0", "21004=10"}));
    EXPECT_EQ(r, fields({"8=CTRL1.0", "21004=11"}));
    EXPECT_EQ(server.connections(), 2);
    ASSERT_EQ(server.sessions().size(), 1u);
    EXPECT_EQ(server.sessions()[0].cookie, cookie);
    EXPECT_TRUE(server.sessions()[0].loggedIn);
    // The sequence number went on from where the login left it, so the change of connection must
    // not look like a step back.
    EXPECT_FALSE(server.sessions()[0].clientSeqBackwards);
}

TEST_F(TradeSimTest, SessionsOutliveAServerRestartOnTheSamePort) {
    auto c = loggedIn();
    server.stop();
    sim::TradeSimOptions o;
    // SetUp took whatever port start() returned. Naming it here lets the client's reconnect()
    // reach the server again.
    o.port = port;
    ASSERT_EQ(server.start(o), port);
    c->reconnect();
    EXPECT_EQ(c->ask(fields({"8=CTRL1.0", "21004=10"})), fields({"8=CTRL1.0", "21004=11"}));
}

// Packets the server cannot open are dropped and the next one is served; an encrypted packet of a session
// the server does not know (it restarted) is answered in clear with an error under function 0, since the
// function it asked for cannot be read.
TEST_F(TradeSimTest, PacketsTheServerCannotOpenAreDroppedAndTheNextOneIsServed) {
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    const std::string hb = fields({"8=CTRL1.0", "21004=10"});

    ns::Data badCrc = c.cipherPacket(hb);
    // Byte 30 is the ninth of the body, after the 22-byte head. It is changed after the checksum
    // was computed, so the packet fails there before any decryption matters.
    badCrc[30] ^= 1;
    Block right = c.key;
    // Here the key is wrong while the packet is built, so the checksum over the ciphertext is
    // right and only the digest inside fails. The right key is put back before the good packet is
    // made.
    c.key[0] ^= 1;
    ns::Data wrongKey = c.cipherPacket(hb);
    c.key = right;
    ns::Data noSession = outer(12, c.cookie + 1, aes(c.key, clearInner(0, hb), true));
    ns::Data notText = outer(15, 0, bytes("hello world"));
    ns::Data good = c.cipherPacket(hb);

    ns::Data all;
    // The order fixes which disposition is expected at r[1] to r[5] below. Sent as one chunk, the
    // packets must also be split by their length fields and not by reads.
    for (const auto* p : {&badCrc, &wrongKey, &noSession, &notText, &good}) all.insert(all.end(), p->begin(), p->end());
    c.peer->send(all);  // all in one chunk
    // Two of the five packets are answered: the unknown session's in clear, then the good one
    // encrypted. An answer to any other would turn up in one of these two reads and fail it.
    Outer unknown = readOuter(*c.peer);
    ASSERT_TRUE(unknown.complete);
    EXPECT_EQ(unknown.type, 15);
    EXPECT_EQ(unknown.cookie, c.cookie + 1);
    EXPECT_EQ(std::string(unknown.body.begin(), unknown.body.end()),
              fields({"8=QEL1.0", "21004=0", "21008=-101", "21009=交易会话已失效,请重新登录", "1459=-101"}));
    Inner in = c.reply();
    EXPECT_TRUE(in.digestOk);
    EXPECT_EQ(in.text, fields({"8=CTRL1.0", "21004=11"}));

    auto r = seen(6);
    ASSERT_EQ(r.size(), 6u);  // handshake and the five
    EXPECT_EQ(r[1].disposition, st::Disposition::BadCrc);
    EXPECT_EQ(r[2].disposition, st::Disposition::BadDigest);
    EXPECT_EQ(r[3].disposition, st::Disposition::UnknownCookie);
    EXPECT_EQ(r[4].disposition, st::Disposition::Malformed);
    EXPECT_EQ(r[5].disposition, st::Disposition::Answered);
    EXPECT_EQ(r[5].function, st::kHeartbeatFunction);
}

// A restart forgets every session, keeps the book and serves on the same port: the old session's next
// packet is answered as of an unknown session, and a new handshake is served.
TEST_F(TradeSimTest, ARestartForgetsTheSessionsAndKeepsThePort) {
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    // Unlike stop() followed by start() on the same port, this drops the sessions, so the client's
    // old cookie no longer means anything to the server.
    server.restart();
    c.reconnect();
    c.send(fields({"8=CTRL1.0", "21004=10"}));
    Outer o = readOuter(*c.peer);
    ASSERT_TRUE(o.complete);
    EXPECT_EQ(o.type, 15);
    EXPECT_NE(std::string(o.body.begin(), o.body.end()).find("21004=0\x01" "21008=-101"), std::string::npos);
    Client fresh(port);
    EXPECT_TRUE(fresh.handshake(st::kDemoCell, st::kDemoPhonePassword));
}

// The link faults a test can give a reply: the connection closed after the reply, closed or reset in its
// place, and a head whose length no packet can have.
TEST_F(TradeSimTest, LinkFaultsSpoilTheReplyAsTheyNameAndCarryTheRequestOut) {
    const std::string hb = fields({"8=CTRL1.0", "21004=10"});
    struct Row {
        sim::TradeFaultKind kind;
        bool replied;   // the reply (or a head) comes before the connection ends
        bool closes;
    } rows[] = {
        {sim::TradeFaultKind::CloseAfter, true, true},
        {sim::TradeFaultKind::Reset, false, true},
        {sim::TradeFaultKind::Abort, false, true},
        {sim::TradeFaultKind::Oversize, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.kind));
        Client c(port);
        ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
        // Set after the handshake and limited to one heartbeat, so only the reply under test is
        // spoiled.
        server.setFaults({{.kind = row.kind, .functions = {st::kHeartbeatFunction}, .times = 1}});
        c.send(hb);
        // When the connection ends without a reply this comes back short, which is how a row with
        // replied false passes.
        ns::Data head = c.peer->read(22, 2s);
        EXPECT_EQ(head.size() == 22, row.replied);
        if (row.kind == sim::TradeFaultKind::Oversize) {
            ASSERT_EQ(head.size(), 22u);
            // 0x40000000 is 1,073,741,824 bytes, far beyond any real reply, so the body is not
            // read in this case.
            EXPECT_EQ(le32(head, 18), 0x40000000u);
        }
        if (row.kind == sim::TradeFaultKind::CloseAfter) {
            ASSERT_EQ(head.size(), 22u);
            EXPECT_EQ(c.peer->read(le32(head, 18), 2s).size(), le32(head, 18));  // the whole reply, then the close
        }
        if (row.closes) {
            c.peer->readToEnd();
            EXPECT_TRUE(c.peer->closed());
        }
        server.clearFaults();
    }
}

TEST_F(TradeSimTest, AnAbsurdLengthEndsTheConnection) {
    Peer peer(port);
    ns::Data h(22, 0);
    // Offset 18 holds the length of the body that follows. The server must hang up on it at once
    // and not wait for a gigabyte that never comes.
    put32(h, 18, 0x40000000);
    peer.send(h);
    EXPECT_TRUE(peer.readToEnd().empty());
    EXPECT_TRUE(peer.closed());
}

TEST_F(TradeSimTest, SequenceNumbersOfRepliesCountUpAndClientNumbersAreRecorded) {
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    int32_t first = c.seq;
    const std::string hb = fields({"8=CTRL1.0", "21004=10"});
    for (int i = 0; i < 3; ++i) {
        c.send(hb);
        // With first = 100 the replies carry 100, 101 and 102, in step with the client's own
        // numbers.
        EXPECT_EQ(c.reply().seq, first + i);
    }
    EXPECT_EQ(server.sessions()[0].lastClientSeq, first + 2);
    // After three sends the next number would be first + 3, so going back to first is a clear step
    // backwards.
    c.seq = first;  // a number used again
    // ask() waits for a reply, so the server has had the packet before its session is read on the
    // next line.
    c.ask(hb);
    EXPECT_TRUE(server.sessions()[0].clientSeqBackwards);
}

TEST(TradeSimBook, SameSeedSameBookAndTheDemoCustomerIsFixed) {
    // The quotes run on a fixed clock, so the seed is the only thing that differs between the
    // books compared below.
    const st::StockQuotes quotes(1, 0, [] { return sim::kTradeSimMarketTime; });
    auto a = st::AccountBook::generate(5, 6, quotes), b = st::AccountBook::generate(5, 6, quotes),
         c = st::AccountBook::generate(6, 6, quotes);
    ASSERT_EQ(a.customers.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(a.customers[i].capitalAccount, b.customers[i].capitalAccount);
        EXPECT_EQ(a.phones[i].password, b.phones[i].password);
    }
    EXPECT_EQ(c.customers[0].capitalAccount, st::kDemoAccount);
    // Customer 1 is compared because customer 0 is the same under every seed. Joining password and
    // phone makes a difference in either one enough.
    EXPECT_NE(a.customers[1].tradePassword + a.phones[1].cell, c.customers[1].tradePassword + c.phones[1].cell);
    // Accounts and phones are unique across customers.
    std::set<std::string> names;
    // The set drops duplicates while total counts every insertion, so the two are equal only if no
    // name occurs twice, even between an account and a phone.
    size_t total = 0;
    for (const auto& k : a.customers) {
        names.insert(k.capitalAccount);
        ++total;
        for (const auto& s : k.shareholders) {
            names.insert(s.account);
            ++total;
        }
    }
    for (const auto& p : a.phones) {
        EXPECT_EQ(p.cell.size(), 11u);
        names.insert(p.cell);
        ++total;
    }
    EXPECT_EQ(names.size(), total);
    // Comparing addresses shows that the lookup returns the book's own entry and not a customer
    // that merely looks alike. With an empty type a shareholder account is found as well.
    EXPECT_EQ(a.byLogin(a.customers[3].capitalAccount, "0"), &a.customers[3]);
    EXPECT_EQ(a.byLogin(a.customers[3].shareholders[0].account, ""), &a.customers[3]);
}

}  // namespace
