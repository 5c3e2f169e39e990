// Reply reassembly, dispatch, loading progress and purging of the request queue, fed with bytes directly.
#include <gtest/gtest.h>
#include <zlib.h>

#include "foundation/run_loop.h"
#include "quote/DataPool.h"
#include "quote_test_support.h"
#include "sim/common/wire.h"

using quotetest::connectedPool;
using quotetest::Recorder;
using quotetest::ScratchEnv;

namespace {

ns::Data cat(std::initializer_list<ns::Data> parts) {
    ns::Data out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Puts a request at the head of the queue and marks it sent, as a connected pool would.
ns::Ref<RequestDescriptor> inFlight(DataPool& pool, int32_t reqType, const ns::Ref<Recorder>& requester,
                                    ns::Ref<ns::Dictionary> params = nullptr, int32_t frames = 1,
                                    std::string appID = "auto") {
    static int n = 0;
    auto d = std::make_shared<RequestDescriptor>();
    d->netType = 100;
    d->reqType = reqType;
    d->appID = appID;
    d->NetDNA = "[" + appID + "-100-" + std::to_string(reqType) + "-" + std::to_string(++n) + "]";
    d->delegate = requester;
    d->delegateKey = requester.get();
    d->reqParams = params;
    // A code-table request carries one frame per market, tagged with the market's position.
    for (int32_t k = 1; k <= frames; ++k)
        d->data = cat({d->data, sim::frame(uint16_t(reqType), {}, 0, reqType == 2956 ? uint8_t(k) : sim::kDefaultTag)});
    pool.IO_RequestGroups.push_back(d);
    pool.SendRequest();
    return d;
}

ns::Data tableFrame(uint8_t tag, uint32_t crc) {
    sim::BodyWriter entries;
    entries.str("600000").str("示范银行").str("SFYH");
    sim::BodyWriter w;
    w.u32(uint32_t(entries.data().size())).u32(crc).u16(1).bytes(entries.data());
    return sim::frame9(2956, w.data(), 0, tag);
}

struct PoolFixture : ::testing::Test {
    ScratchEnv env;
    quotetest::LoopbackPeer peer;
    ns::Ref<DataPool> pool = connectedPool(peer);
    ns::Ref<Recorder> frame = std::make_shared<Recorder>();
    void SetUp() override { pool->setIO_Delegate(frame); }
    void markLoaded() { pool->IO_IntProgress = 2.0f; }
};

}  // namespace

TEST_F(PoolFixture, AFrameSplitAcrossReadsIsParsedOnceWhole) {
    markLoaded();
    auto who = std::make_shared<Recorder>();
    auto inf = std::make_shared<IndexServerINF>();
    inFlight(*pool, 1000, who, ns::Dictionary::create({{"ServerINF", inf}}));
    sim::BodyWriter w;
    w.u16(1).str("127.0.0.1:9001").u16(0).str("").str("").str("").u8(0).u8(0);
    ns::Data f = sim::frame(1000, w.data());
    pool->ReadHQ(ns::Data(f.begin(), f.begin() + 6), 100);  // less than a header: kept, nothing parsed
    EXPECT_FALSE(inf->serverAddrlist);
    pool->ReadHQ(ns::Data(f.begin() + 6, f.begin() + 12), 100);
    EXPECT_FALSE(inf->serverAddrlist);
    EXPECT_TRUE(who->replies.empty());
    pool->ReadHQ(ns::Data(f.begin() + 12, f.end()), 100);
    ASSERT_TRUE(inf->serverAddrlist);
    EXPECT_EQ(1u, inf->serverAddrlist->size());
    EXPECT_EQ((std::vector<int32_t>{1000}), who->replies);
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
    EXPECT_TRUE(pool->isNetIdle());
}

TEST_F(PoolFixture, CodeTableFrameIsParsedOnlyWhenItsWholeBodyIsBuffered) {
    markLoaded();
    inFlight(*pool, 2956, frame, nullptr, 1);
    sim::BodyWriter w;
    w.u32(0).u32(3).u16(0).bytes(ns::Data(100000 - 10, 0));
    ns::Data f = sim::frame9(2956, w.data(), 0, 1);
    ASSERT_EQ(100009u, f.size());
    pool->ReadHQ(ns::Data(f.begin(), f.end() - 1), 100);
    EXPECT_FALSE(pool->IO_NetDataCenter->IO_MktStockCodeLib[0]->crc.has_value());
    pool->ReadHQ(ns::Data(f.end() - 1, f.end()), 100);
    EXPECT_EQ(3u, *pool->IO_NetDataCenter->IO_MktStockCodeLib[0]->crc);
    EXPECT_EQ((std::vector<int32_t>{2956}), frame->replies);
}

TEST_F(PoolFixture, MultiFrameReplyInSeparateReadsKeepsEveryMarketAndEndsLoading) {
    // Each market's frame arrives in a read of its own, every read ending on a frame boundary.
    const size_t markets = pool->IO_NetDataCenter->IO_MktStockCodeLib.size();
    ASSERT_EQ(5u, markets);
    pool->IO_IntProgress = 0.3f;  // server list and menu done
    inFlight(*pool, 2956, frame, nullptr, int32_t(markets));
    for (size_t k = 1; k <= markets; ++k) {
        EXPECT_FALSE(pool->isNetIdle()) << k;  // still in flight
        pool->ReadHQ(tableFrame(uint8_t(k), uint32_t(100 + k)), 100);
    }
    for (auto& m : pool->IO_NetDataCenter->IO_MktStockCodeLib) {
        ASSERT_TRUE(m->Lib) << m->title;
        EXPECT_EQ(1u, m->Lib->size());
    }
    EXPECT_TRUE(pool->isNetIdle());
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
    EXPECT_FLOAT_EQ(2.0f, pool->IO_IntProgress);
    EXPECT_FLOAT_EQ(2.0f, frame->progress_.back());
    // Loading ended with this very reply, so its requester hears of it.
    EXPECT_EQ((std::vector<int32_t>{2956}), frame->replies);
}

TEST_F(PoolFixture, LoadingEndsForAnyNumberOfMarkets) {
    // 0.2 + 0.1 + n x 0.7/n in a float falls short of 1 for several n; loading must end anyway.
    for (size_t n : {1, 3, 5, 7, 8, 10, 13, 30}) {
        auto p = connectedPool(peer);
        auto rec = std::make_shared<Recorder>();
        p->setIO_Delegate(rec);
        auto& lib = p->IO_NetDataCenter->IO_MktStockCodeLib;
        lib.clear();
        for (size_t i = 0; i < n; ++i) {
            auto m = std::make_shared<MarketCodeEntry>();
            m->title = "M" + std::to_string(i);
            lib.push_back(m);
        }
        p->IO_IntProgress = static_cast<float>(0.0 + 0.2);  // the server list (its reply reconnects)
        inFlight(*p, 2937, rec);
        p->ReadHQ(sim::frame(2937, {}), 100);
        inFlight(*p, 2956, rec, nullptr, int32_t(n));
        for (size_t k = 1; k <= n; ++k) {
            EXPECT_FALSE(p->loadingDone()) << n << " markets, after " << k - 1;
            p->ReadHQ(sim::frame9(2956, {}, 0, uint8_t(k)), 100);
        }
        EXPECT_TRUE(p->loadingDone()) << n << " markets";
    }
}

TEST_F(PoolFixture, RepliesReachRequestersOnlyOnceLoadingIsDone) {
    auto who = std::make_shared<Recorder>();
    inFlight(*pool, 2937, who);
    pool->ReadHQ(sim::frame(2937, {}), 100);
    EXPECT_TRUE(who->replies.empty());  // parsed, not delivered while loading
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
    markLoaded();
    inFlight(*pool, 2937, who);
    pool->ReadHQ(sim::frame(2937, {}), 100);
    EXPECT_EQ((std::vector<int32_t>{2937}), who->replies);
}

TEST_F(PoolFixture, AFrameWhoseTagNamesNoMarketIsIgnored) {
    markLoaded();
    pool->IO_IntProgress = 0.3f;
    inFlight(*pool, 2956, frame, nullptr, 2);
    pool->ReadHQ(cat({tableFrame(200, 9), tableFrame(0, 9)}), 100);
    for (auto& m : pool->IO_NetDataCenter->IO_MktStockCodeLib) EXPECT_FALSE(m->Lib);
    EXPECT_FLOAT_EQ(0.3f, pool->IO_IntProgress);  // neither answers a market
    EXPECT_FALSE(pool->isNetIdle());               // nor counts towards the reply
    pool->ReadHQ(tableFrame(1, 9), 100);
    pool->ReadHQ(tableFrame(2, 9), 100);
    EXPECT_TRUE(pool->isNetIdle());
    EXPECT_TRUE(pool->IO_NetDataCenter->IO_MktStockCodeLib[1]->Lib);
}

TEST_F(PoolFixture, APurgedHeadHasItsReplyConsumedWithoutParseOrCallback) {
    markLoaded();
    auto screen = std::make_shared<Recorder>();
    auto inf = std::make_shared<IndexServerINF>();
    inFlight(*pool, 1000, screen, ns::Dictionary::create({{"ServerINF", inf}}), 1, "StockDetailSH600000");
    auto other = std::make_shared<RequestDescriptor>();
    other->netType = 100;
    other->reqType = 2937;
    other->appID = "winStatu";
    other->NetDNA = "[winStatu-100-2937-x]";
    other->delegate = frame;
    other->delegateKey = frame.get();
    pool->IO_RequestGroups.push_back(other);
    pool->DelRequestByAppID("StockDetailSH600000", nullptr);
    ASSERT_EQ(1u, pool->IO_RequestGroups.size());
    sim::BodyWriter w;
    w.u16(1).str("h:1").u16(0).str("").str("").str("").u8(0).u8(0);
    pool->ReadHQ(sim::frame(1000, w.data()), 100);
    EXPECT_FALSE(inf->serverAddrlist);
    EXPECT_TRUE(screen->replies.empty());
    ASSERT_EQ(1u, pool->IO_RequestGroups.size());  // the next request is not answered by that reply
    EXPECT_EQ("[winStatu-100-2937-x]", pool->IO_RequestGroups[0]->NetDNA);

    pool->DelRequestByAppID(std::nullopt, frame.get());
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
}

TEST_F(PoolFixture, AnAbsurdCodeTableLengthEndsTheConnectionInsteadOfBuffering) {
    markLoaded();
    inFlight(*pool, 2956, frame, nullptr, 1);
    pool->ReadHQ(ns::Data{1, 0x8C, 0x0B, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, 100);
    // The connection ends, and a new one starts at once.
    EXPECT_TRUE(ns::RunLoop::Current().runUntil([&] { return peer.accepted() == 2 && pool->isNetIdle(); }, 5));
    EXPECT_TRUE(frame->replies.empty());
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
}

// A server that sends a message type the client does not know (a newer server's): the frame is consumed and
// ignored over the socket, the reply it came with is delivered, and the link stays for the next request.
TEST_F(PoolFixture, AFrameOfATypeTheClientDoesNotKnowIsIgnoredAndTheLinkStays) {
    markLoaded();
    auto who = std::make_shared<Recorder>();
    const ns::Data unknown = {0x7B, 0x39, 0x30, 0, 0, 0x04, 0, 1, 2, 3, 4};  // type 12345, a 4-byte body
    const ns::Data index = sim::frame(2207, sim::BodyWriter().u16(0).take());
    // The peer answers once it holds the request (each a 7-byte frame).
    auto answer = [&](size_t requests, const ns::Data& reply) {
        ASSERT_TRUE(ns::RunLoop::Current().runUntil(
            [&] { return peer.accepted() == 1 && peer.received().size() == 7 * requests; }, 5));
        peer.send(reply);
    };
    inFlight(*pool, 2207, who);
    answer(1, cat({unknown, index}));
    ASSERT_TRUE(ns::RunLoop::Current().runUntil([&] { return who->replies.size() == 1 && pool->isNetIdle(); }, 5));
    inFlight(*pool, 2207, who);
    answer(2, cat({index, unknown}));
    ASSERT_TRUE(ns::RunLoop::Current().runUntil([&] { return who->replies.size() == 2 && pool->isNetIdle(); }, 5));
    EXPECT_TRUE(pool->socket()->isConnected());
    EXPECT_EQ(1, peer.accepted());
}

TEST_F(PoolFixture, FramesOfACancelledReplyAreNeverTakenForTheNextRequestsReply) {
    markLoaded();
    auto ticker = std::make_shared<Recorder>();
    inFlight(*pool, 2956, frame, nullptr, 3);            // the code tables of three markets
    inFlight(*pool, 2207, ticker, nullptr, 1, "winStatu");  // queued behind them
    auto& markets = pool->IO_NetDataCenter->IO_MktStockCodeLib;
    pool->ReadHQ(tableFrame(1, 5), 100);
    ASSERT_TRUE(markets[0]->Lib);
    pool->DelRequestByAppID("auto", nullptr);  // the code-table request is cancelled with two frames to come
    ASSERT_EQ(1u, pool->IO_RequestGroups.size());

    pool->ReadHQ(tableFrame(2, 5), 100);
    EXPECT_FALSE(pool->isNetIdle());  // the rest of the cancelled reply is still on its way
    pool->ReadHQ(tableFrame(3, 5), 100);
    EXPECT_FALSE(markets[1]->Lib);
    EXPECT_FALSE(markets[2]->Lib);
    EXPECT_TRUE(ticker->replies.empty());
    EXPECT_TRUE(frame->replies.empty());
    // Now the ticker's request is in flight; a code-table frame arriving late does not answer it either.
    pool->ReadHQ(tableFrame(2, 5), 100);
    EXPECT_FALSE(markets[1]->Lib);
    EXPECT_TRUE(ticker->replies.empty());
    EXPECT_FALSE(pool->isNetIdle());

    sim::BodyWriter w;
    w.u16(1).str("上证").u8(2).i32(300000).i32(299000).i32(1);
    pool->ReadHQ(sim::frame(2207, w.data()), 100);
    EXPECT_EQ((std::vector<int32_t>{2207}), ticker->replies);
    EXPECT_EQ(1u, pool->IO_NetDataCenter->IO_MarketIndex->count());
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
    EXPECT_TRUE(pool->isNetIdle());
}
