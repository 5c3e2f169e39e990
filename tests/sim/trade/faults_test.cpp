// Each fault mode of trade-sim as the bytes on the wire show it.
#include <gtest/gtest.h>

#include <future>

#include "book_reader.h"
#include "sim/trade/reply_blocks.h"
#include "sim/trade/trade_sim.h"
#include "trade_client.h"

namespace {

using namespace tradetest;
namespace st = sim::trade;
using sim::TradeFault;
using sim::TradeFaultKind;

const std::string kHeartbeat = fields({"8=CTRL1.0", "21004=10"});
const std::string kHeartbeatReply = fields({"8=CTRL1.0", "21004=11"});

struct TradeFaults : ::testing::Test {
    sim::TradeSim server;
    uint16_t port = 0;
    std::unique_ptr<Client> client;

    // A session with the demo phone, then the fault on heartbeats only.
    void start(TradeFault fault) {
        port = server.start(sim::TradeSimOptions{});
        client = std::make_unique<Client>(port);
        ASSERT_TRUE(client->handshake(st::kDemoCell, st::kDemoPhonePassword));
        fault.functions = {st::kHeartbeatFunction};
        server.setFaults({fault});
    }

    std::vector<sim::WriteStep> writes(size_t n) {
        return atLeast(n, [&] { return server.writes(); });
    }
};

TradeFault fault(TradeFaultKind kind) {
    TradeFault f;
    f.kind = kind;
    return f;
}

TEST_F(TradeFaults, BadCrcDamagesOnlyTheCrcField) {
    start(fault(TradeFaultKind::BadCrc));
    client->send(kHeartbeat);
    Outer o = readOuter(*client->peer);
    ASSERT_TRUE(o.complete);
    EXPECT_FALSE(o.crcOk);
    EXPECT_EQ(le32(o.wire, 0) ^ 0xFFu, uint32_t(crc32(0, o.wire.data() + 4, uInt(o.wire.size() - 4))));
    EXPECT_EQ(openInner(client->key, o.body).text, kHeartbeatReply);  // the rest is sound
    // Requests of other functions are served as usual.
    client->send(fields({"8=QEL1.0", "21004=19998"}));
    Outer next = readOuter(*client->peer);
    EXPECT_TRUE(next.crcOk);
}

TEST_F(TradeFaults, SplitChunksWritesTwoBytesTwentyBytesAndTheRest) {
    start(fault(TradeFaultKind::SplitChunks));
    size_t before = server.writes().size();
    client->send(kHeartbeat);
    Inner in = client->reply();
    EXPECT_EQ(in.text, kHeartbeatReply);
    auto w = writes(before + 3);
    ASSERT_EQ(w.size(), before + 3);
    EXPECT_EQ(w[before].bytes, 2u);
    EXPECT_EQ(w[before + 1].bytes, 20u);
    EXPECT_EQ(w[before + 2].bytes, 22u + 48u - 22u);
    EXPECT_EQ(w[before + 1].delayMs, 20);
}

TEST_F(TradeFaults, SplitChunksOfAGivenSize) {
    TradeFault f = fault(TradeFaultKind::SplitChunks);
    f.chunkBytes = 7;
    f.pauseMs = 1;
    start(f);
    size_t before = server.writes().size();
    client->send(kHeartbeat);
    EXPECT_EQ(client->reply().text, kHeartbeatReply);
    auto w = writes(before + 10);  // 70 bytes
    ASSERT_EQ(w.size(), before + 10);
    for (size_t i = before; i < w.size(); ++i) EXPECT_EQ(w[i].bytes, 7u);
}

TEST_F(TradeFaults, TwoRepliesInOneWrite) {
    start(fault(TradeFaultKind::TwoInOne));
    size_t before = server.writes().size();
    int32_t first = client->seq;
    client->send(kHeartbeat);
    Inner a = client->reply(), b = client->reply();
    EXPECT_EQ(a.text, kHeartbeatReply);
    EXPECT_EQ(b.text, kHeartbeatReply);
    EXPECT_EQ(a.seq, first);
    EXPECT_EQ(b.seq, first + 1);
    auto w = writes(before + 1);
    ASSERT_EQ(w.size(), before + 1);
    EXPECT_EQ(w[before].bytes, 2u * 70u);
}

TEST_F(TradeFaults, TwoRepliesAndTheHeadOfAThirdThenItsRest) {
    TradeFault f = fault(TradeFaultKind::TwoInOne);
    f.partialThird = true;
    start(f);
    size_t before = server.writes().size();
    client->send(kHeartbeat);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client->reply().text, kHeartbeatReply) << i;
    auto w = writes(before + 2);
    ASSERT_EQ(w.size(), before + 2);
    EXPECT_EQ(w[before].bytes, 2u * 70u + 35u);
    EXPECT_EQ(w[before + 1].bytes, 35u);
}

TEST_F(TradeFaults, RefusalOfHandshakesCarriesTheMessage) {
    port = server.start(sim::TradeSimOptions{});
    TradeFault f = fault(TradeFaultKind::RefuseHandshake);
    f.message = "系统维护";
    f.times = 1;
    server.setFaults({f});
    Peer peer(port);
    peer.send(outer(13, 0, handshakeRecord("测试", st::kDemoCell)));
    Outer o = readOuter(peer);
    ASSERT_TRUE(o.complete);
    EXPECT_EQ(o.body[0] & 1, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.body.data() + 37)), "21009=系统维护");
    EXPECT_TRUE(server.sessions().empty());
    Client again(port);  // once only
    EXPECT_TRUE(again.handshake(st::kDemoCell, st::kDemoPhonePassword));
}

// A handshake answered as under another communication password: accepted, but the client's key does not check;
// once only, then the handshake keys again.
TEST_F(TradeFaults, KeyMismatchFailsTheClientsKeyCheckOnce) {
    port = server.start(sim::TradeSimOptions{});
    TradeFault f = fault(TradeFaultKind::KeyMismatch);
    f.times = 1;
    server.setFaults({f});
    Client first(port);
    EXPECT_FALSE(first.handshake(st::kDemoCell, st::kDemoPhonePassword));
    Client again(port);
    EXPECT_TRUE(again.handshake(st::kDemoCell, st::kDemoPhonePassword));
}

// A refusal answers under the request's own number: "21008=" the code right after the number, "21009=" the
// server's text right after it, "1459=" the code; the request is not carried out.
TEST(TradeRefusals, RefuseOnceAlwaysAndClear) {
    sim::TradeSim server;
    Trader t(server, server.start({}));
    const std::vector<std::pair<std::string, std::string>> order = {
        {"1026", "0"}, {"1021", "3"},  {"1019", "A100000001"}, {"1003", "1"},
        {"1036", "600000"}, {"1041", "1.00"}, {"1029", "1"}, {"1040", "100"}};
    const size_t orders = server.ledger(0).orders.size();

    server.refuse(11116, -51, "委托失败:交易所休市", 1);
    EXPECT_EQ(t.reply(11116, order), fields({"8=QEL1.0", "21004=11116", "21008=-51", "21009=委托失败:交易所休市", "1459=-51"}));
    EXPECT_EQ(server.ledger(0).orders.size(), orders);  // not carried out
    EXPECT_EQ(t.ask(11116, order).function, 11117);     // once only
    EXPECT_EQ(server.ledger(0).orders.size(), orders + 1);

    server.refuse(11104, 7, "资金查询暂停");  // every time, until cleared
    for (int i = 0; i < 2; ++i) {
        Answer a = t.ask(11104, {{"1028", ""}, {"1234", "1"}});
        EXPECT_EQ(a.function, 11104);
        EXPECT_EQ(a.error, "7");
        EXPECT_EQ(a.message, "资金查询暂停");
    }
    EXPECT_EQ(t.ask(11146, {{"1019", ""}, {"1036", ""}}).function, 11147);  // other functions are served
    server.clearFaults();
    EXPECT_EQ(t.ask(11104, {{"1028", ""}, {"1234", "1"}}).function, 11105);
}

// Requests that come in clear (no session) are refused in clear; a refusal needs no login.
TEST(TradeRefusals, PlainRequestsAreRefusedInClear) {
    sim::TradeSim server;
    uint16_t port = server.start({});
    server.refuse(13028, 2001, "短信网关忙");
    Peer peer(port);
    peer.send(outer(15, 0, bytes(fields({"8=QEL1.0", "21004=13028", "2002=13912345678"}))));
    Outer o = readOuter(peer);
    ASSERT_TRUE(o.complete && o.crcOk);
    EXPECT_EQ(o.type, 15);
    EXPECT_EQ(std::string(o.body.begin(), o.body.end()),
              fields({"8=QEL1.0", "21004=13028", "21008=2001", "21009=短信网关忙", "1459=2001"}));
    EXPECT_FALSE(server.verificationCode("13912345678"));  // no code handed out
}

TEST_F(TradeFaults, SilenceLeavesARequestUnansweredAndTheLinkOpen) {
    TradeFault f = fault(TradeFaultKind::Silence);
    f.times = 1;
    start(f);
    int32_t first = client->seq;
    client->send(kHeartbeat);
    client->send(kHeartbeat);
    // The first answer on the wire is the second request's: nothing came for the first.
    Inner in = client->reply();
    EXPECT_EQ(in.text, kHeartbeatReply);
    EXPECT_EQ(in.seq, first + 1);  // the withheld reply used up its number
    EXPECT_FALSE(client->peer->closed());
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].disposition, st::Disposition::Withheld);
    EXPECT_EQ(seen[2].disposition, st::Disposition::Answered);
}

// A late reply holds back the ones after it on the connection: the server answers in order.
TEST_F(TradeFaults, DelayWritesTheReplyLateAndTheNextOnesAfterIt) {
    TradeFault f = fault(TradeFaultKind::Delay);
    f.times = 1;
    f.pauseMs = 300;
    start(f);
    size_t before = server.writes().size();
    int32_t first = client->seq;
    const auto sent = std::chrono::steady_clock::now();
    client->send(kHeartbeat);
    client->send(kHeartbeat);
    Inner a = client->reply();
    const auto came = std::chrono::steady_clock::now();
    Inner b = client->reply();
    EXPECT_EQ(a.text, kHeartbeatReply);
    EXPECT_EQ(a.seq, first);
    EXPECT_EQ(b.text, kHeartbeatReply);
    EXPECT_EQ(b.seq, first + 1);
    EXPECT_GE(came - sent, std::chrono::milliseconds(300));  // never early
    auto w = writes(before + 2);
    ASSERT_EQ(w.size(), before + 2);
    EXPECT_EQ(w[before].delayMs, 300);
    EXPECT_EQ(w[before + 1].delayMs, 0);  // once only
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].disposition, st::Disposition::Answered);
}

// A held reply goes when the test releases it; the replies after it do not wait for it.
TEST_F(TradeFaults, HoldAsideKeepsTheReplyUntilReleased) {
    TradeFault f = fault(TradeFaultKind::HoldAside);
    f.times = 1;
    start(f);
    int32_t first = client->seq;
    client->send(kHeartbeat);
    client->send(kHeartbeat);
    Inner later = client->reply();
    EXPECT_EQ(later.seq, first + 1);
    EXPECT_EQ(server.held(), 1u);
    server.releaseHeld();
    Inner held = client->reply();
    EXPECT_EQ(held.text, kHeartbeatReply);
    EXPECT_EQ(held.seq, first);
    EXPECT_EQ(server.held(), 0u);
    EXPECT_EQ(server.requests().at(1).disposition, st::Disposition::Answered);
}

// Held replies wait for the test however long it takes, and the ones after them wait behind them; a release
// lets them go in order and ends the fault, also for a request that has not come yet.
TEST_F(TradeFaults, HoldWritesTheRepliesOnlyWhenReleasedInOrder) {
    start(fault(TradeFaultKind::Hold));
    const int32_t first = client->seq;
    client->send(kHeartbeat);
    client->send(kHeartbeat);
    ASSERT_EQ(atLeast(3, [&] { return server.requests(); }).size(), 3u);  // the handshake and both
    EXPECT_FALSE(readOuter(*client->peer, 300ms).complete);
    server.releaseHeld();
    Inner a = client->reply();
    Inner b = client->reply();
    EXPECT_EQ(a.text, kHeartbeatReply);
    EXPECT_EQ(a.seq, first);
    EXPECT_EQ(b.text, kHeartbeatReply);
    EXPECT_EQ(b.seq, first + 1);
    auto w = server.writes();
    ASSERT_GE(w.size(), 2u);
    EXPECT_TRUE(w[w.size() - 2].held);
    EXPECT_TRUE(w.back().held);
    EXPECT_EQ(client->ask(kHeartbeat), kHeartbeatReply);  // released: held no more
    EXPECT_FALSE(server.writes().back().held);

    // Released before its request comes: answered at once.
    TradeFault again = fault(TradeFaultKind::Hold);
    again.functions = {st::kHeartbeatFunction};
    server.setFaults({again});
    server.releaseHeld();
    EXPECT_EQ(client->ask(kHeartbeat), kHeartbeatReply);
}

TEST_F(TradeFaults, ResetClosesInPlaceOfTheReplyAndTheSessionLivesOn) {
    TradeFault f = fault(TradeFaultKind::Reset);
    f.times = 1;
    start(f);
    client->send(kHeartbeat);
    EXPECT_TRUE(client->peer->readToEnd().empty());
    EXPECT_TRUE(client->peer->closed());
    client->reconnect();
    EXPECT_EQ(client->ask(kHeartbeat), kHeartbeatReply);
}

TEST_F(TradeFaults, DroppedConnectionsEndAndTheSessionLivesOn) {
    start(fault(TradeFaultKind::BadCrc));
    Peer idle(port);
    // Dropped are the connections the server has taken in.
    atLeast(2, [&] { return std::string(size_t(server.connections()), 'c'); });
    server.dropConnections();
    EXPECT_TRUE(client->peer->readToEnd().empty());
    EXPECT_TRUE(idle.readToEnd().empty());
    EXPECT_TRUE(idle.closed());
    client->reconnect();
    client->send(fields({"8=QEL1.0", "21004=19998"}));
    EXPECT_EQ(client->reply().text.rfind(head({"8=QEL1.0", "21004=19998", "21008="}), 0), 0u);
}

TEST_F(TradeFaults, CompressedOuterBody) {
    start(fault(TradeFaultKind::CompressOuter));
    client->send(kHeartbeat);
    Outer o = readOuter(*client->peer);
    ASSERT_TRUE(o.complete);
    EXPECT_TRUE(o.crcOk);
    EXPECT_EQ(o.compressed, 1);
    EXPECT_EQ(o.plainLength, 48u);
    ASSERT_EQ(o.body.size(), 48u);  // inflated by zlib here
    EXPECT_EQ(openInner(client->key, o.body).text, kHeartbeatReply);
}

TEST_F(TradeFaults, CompressedInnerText) {
    start(fault(TradeFaultKind::CompressInner));
    client->send(kHeartbeat);
    Outer o = readOuter(*client->peer);
    ASSERT_TRUE(o.complete);
    EXPECT_EQ(o.compressed, 0);
    Inner in = openInner(client->key, o.body);
    EXPECT_TRUE(in.digestOk);
    EXPECT_EQ(in.flags, 1);
    EXPECT_EQ(in.text, kHeartbeatReply);
}

TEST_F(TradeFaults, CompressedPlainAndHandshakeReplies) {
    port = server.start(sim::TradeSimOptions{});
    server.setFaults({fault(TradeFaultKind::CompressOuter)});
    Peer peer(port);
    peer.send(outer(15, 0, bytes(fields({"8=QEL1.0", "21004=13028", "2002=13912345678"}))));
    Outer plain = readOuter(peer);
    EXPECT_EQ(plain.compressed, 1);
    EXPECT_EQ(std::string(plain.body.begin(), plain.body.end()).rfind(head({"8=QEL1.0", "21004=13029"}), 0), 0u);
    peer.send(outer(13, 0, handshakeRecord("测试", st::kDemoCell)));
    Outer hs = readOuter(peer);
    EXPECT_EQ(hs.compressed, 1);
    ASSERT_EQ(hs.body.size(), 38u);
    EXPECT_EQ(hs.body[0] & 1, 1);
}

TEST_F(TradeFaults, FaultsRunOutAfterTheirTimes) {
    TradeFault f = fault(TradeFaultKind::BadCrc);
    f.times = 2;
    start(f);
    for (bool expectOk : {false, false, true}) {
        client->send(kHeartbeat);
        EXPECT_EQ(readOuter(*client->peer).crcOk, expectOk);
    }
}

}  // namespace

// The faults that change what a list says, as a list asked again that changed since: each reply the fault takes
// has its records one place further round; another leaves out the records holding a field. The requests are
// carried out and answered as usual.
TEST(TradeListFaults, ReorderTurnsEachAnswerOnePlaceFurtherAndLeaveOutDropsTheRecordsOfAField) {
    sim::TradeSim server;
    const uint16_t port = server.start(sim::TradeSimOptions{});
    Trader t{server, port};
    auto codes = [&t] {
        Answer a = t.ask(11924, {{"1011", ""}, {"1206", "0"}, {"1277", "40"}});
        std::string out = std::to_string(a.total) + ":";
        for (size_t i = 0; i < a.records.size(); ++i) out += a.at(i, "1115") + a.at(i, "1089") + " ";
        return out;
    };
    const std::string first = codes();
    EXPECT_EQ(first, "3:01稳健基金 02远景基金 03长河基金 ");
    server.setFaults({{.kind = TradeFaultKind::Reorder, .functions = {11924}, .times = 2}});
    EXPECT_EQ(codes(), "3:02远景基金 03长河基金 01稳健基金 ");
    EXPECT_EQ(codes(), "3:03长河基金 01稳健基金 02远景基金 ");
    EXPECT_EQ(codes(), first);  // its times are used up
    server.setFaults({{.kind = TradeFaultKind::LeaveOut, .functions = {11924}, .times = 1, .holding = "1115=02"}});
    EXPECT_EQ(codes(), "2:01稳健基金 03长河基金 ");
    EXPECT_EQ(codes(), first);
    // A tag alone: every record that holds it, the list empty.
    server.setFaults({{.kind = TradeFaultKind::LeaveOut, .functions = {11924}, .times = 1, .holding = "1115"}});
    EXPECT_EQ(codes(), "0:");
    // Restate: one record's field of another value, as figures that moved.
    server.setFaults({{.kind = TradeFaultKind::Restate, .functions = {11924}, .times = 1, .holding = "1115=02", .restated = "1089=远景成长"}});
    EXPECT_EQ(codes(), "3:01稳健基金 02远景成长 03长河基金 ");
    EXPECT_EQ(codes(), first);
    // Set together, they change one answer in turn: a list that lost a record, had its figures moved and came in
    // another order.
    server.setFaults({{.kind = TradeFaultKind::LeaveOut, .functions = {11924}, .times = 1, .holding = "1115=02"},
                      {.kind = TradeFaultKind::Restate, .functions = {11924}, .times = 1, .holding = "1115=01", .restated = "1089=稳健成长"},
                      {.kind = TradeFaultKind::Reorder, .functions = {11924}, .times = 1}});
    EXPECT_EQ(codes(), "2:03长河基金 01稳健成长 ");
    EXPECT_EQ(codes(), first);
    // A changed list set to be held aside too comes changed when released.
    server.setFaults({{.kind = TradeFaultKind::LeaveOut, .functions = {11924}, .times = 1, .holding = "1115=02"},
                      {.kind = TradeFaultKind::HoldAside, .functions = {11924}, .times = 1}});
    auto held = std::async(std::launch::async, codes);
    EXPECT_EQ(atLeast(1, [&] { return server.kept(); }), std::vector<int>{11924});
    server.releaseHeld();
    EXPECT_EQ(held.get(), "2:01稳健基金 03长河基金 ");
}

// The records as the client's decoders read them: numbered from 0 in their new order, each block counted, a
// total before the blocks lowered by what was left out; the fields outside the records stay where they were.
TEST(TradeListFaults, RecordsAreNumberedAndCountedAgain) {
    const std::string paged = fields({"8=QEL1.0", "21004=11925", "1289=3", "21000=3", "21002=0", "1115=01", "21003=0",
                                      "21002=1", "1115=02", "1089=B", "21003=1", "21002=2", "1115=03", "21003=2",
                                      "21001=3"});
    EXPECT_EQ(st::reorderedRecords(paged, 1),
              fields({"8=QEL1.0", "21004=11925", "1289=3", "21000=3", "21002=0", "1115=02", "1089=B", "21003=0", "21002=1",
                      "1115=03", "21003=1", "21002=2", "1115=01", "21003=2", "21001=3"}));
    EXPECT_EQ(st::reorderedRecords(paged, 3), paged);
    EXPECT_EQ(st::recordsLeftOut(paged, "1115=02"),
              fields({"8=QEL1.0", "21004=11925", "1289=2", "21000=2", "21002=0", "1115=01", "21003=0", "21002=1", "1115=03",
                      "21003=1", "21001=2"}));
    // "1115=0" is no field of any record: nothing changes. Two blocks (the login's) are each their own.
    EXPECT_EQ(st::recordsLeftOut(paged, "1115=0"), paged);
    EXPECT_EQ(st::recordsLeftOut(paged, "1089"),
              fields({"8=QEL1.0", "21004=11925", "1289=2", "21000=2", "21002=0", "1115=01", "21003=0", "21002=1", "1115=03",
                      "21003=1", "21001=2"}));
    EXPECT_EQ(st::recordsRestated(paged, "1115=02", "1089=C"),
              fields({"8=QEL1.0", "21004=11925", "1289=3", "21000=3", "21002=0", "1115=01", "21003=0", "21002=1", "1115=02",
                      "1089=C", "21003=1", "21002=2", "1115=03", "21003=2", "21001=3"}));
    const std::string two = fields({"8=QEL1.0", "21004=11101", "21000=1", "21002=0", "1=a", "21003=0", "21001=1", "21000=2",
                                    "21002=0", "2=b", "21003=0", "21002=1", "2=c", "21003=1", "21001=2"});
    EXPECT_EQ(st::reorderedRecords(two, 1),
              fields({"8=QEL1.0", "21004=11101", "21000=1", "21002=0", "1=a", "21003=0", "21001=1", "21000=2", "21002=0", "2=c",
                      "21003=0", "21002=1", "2=b", "21003=1", "21001=2"}));
}
