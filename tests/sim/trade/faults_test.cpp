// Each fault mode of trade-sim as the bytes on the wire show it.
#include <gtest/gtest.h>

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
