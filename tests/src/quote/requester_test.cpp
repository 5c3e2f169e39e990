// The requester helper: sending under its own identity, replies with the parsed data, cancelling, closing and
// the refresh timer.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/QuoteRequester.h"
#include "quote/StockBasicInf.h"
#include "quote_test_support.h"
#include "sim/common/wire.h"
#include "toolkit/global.h"

using quotetest::ScratchEnv;

namespace {

// It lives at file level so that the refresh callbacks can count without capturing anything. Cases
// share it, so each sets it to 0 before starting a timer.
int refreshTicks = 0;

// A copy of a reply that outlives the callback. The center is kept as a bare pointer, good while
// the fixture's pool lives, and lets a test check which center the requester handed over.
struct Heard {
    int32_t type;
    ns::Ref<ns::Dictionary> params;
    NetDataCenter* center;
};

// The order of the members matters. The requester is made last, from the pool and with a callback
// that writes to heard, so it is also destroyed first, while both still exist.
struct RequesterOnPool : ::testing::Test {
    ScratchEnv env;
    quotetest::LoopbackPeer peer;
    ns::Ref<DataPool> pool = quotetest::connectedPool(peer);
    std::vector<Heard> heard;
    QuoteRequester quote{pool, "winStatu", [this](const QuoteReply& r) { heard.push_back({r.reqType, r.params, &r.center}); }};

    void SetUp() override {
        pool->IO_IntProgress = 2.0f;
        pool->socket()->setTheUserData(2);  // a pool server
    }
    // Sending needs the run loop to turn, so this keeps turning it until the bytes appear or the
    // limit of 5 is reached. They may lie anywhere in what the peer has received, so other traffic
    // around them does no harm.
    bool peerGot(const ns::Data& bytes) {
        return ns::RunLoop::Current().runUntil(
            [&] {
                auto got = peer.received();
                return std::search(got.begin(), got.end(), bytes.begin(), bytes.end()) != got.end();
            },
            5);
    }
};

// Two indices in the layout of 2207: the count, then name, dot, price, close and amount for each.
// The second name is what the tests look for to know the whole body was read.
ns::Data indexReply() {
    sim::BodyWriter w;
    w.u16(2).str("上证").u8(2).i32(300012).i32(299000).i32(12345).str("深证").u8(2).i32(1000000).i32(1010000).i32(777);
    return sim::frame(2207, w.data());
}

}  // namespace

TEST_F(RequesterOnPool, SendsUnderItsOwnIdentityAndHandsBackWhatTheParserFilled) {
    quote.send(&NetDataCenter::RequestMarketIndex, quote.appID());
    auto basic = std::make_shared<StockBasicInf>();
    auto params = ns::Dictionary::create({{"basicInf", basic}});
    // No identity is passed here: RequestByStkCode builds its own from the code. The parameters
    // travel with the request, and the parser later fills the record inside them.
    quote.send(&NetDataCenter::RequestByStkCode, std::string("SH600000"), QuoteMsg::StkBaseInfo, params);
    ASSERT_EQ(2u, pool->IO_RequestGroups.size());
    EXPECT_EQ("winStatu", pool->IO_RequestGroups[0]->appID);
    EXPECT_EQ("StockDetailSH600000", pool->IO_RequestGroups[1]->appID);  // the writer's own id
    // The delegates are weak references. If neither orders before the other, both belong to the
    // same owner, which can be told without locking either.
    EXPECT_FALSE(pool->IO_RequestGroups[0]->delegate.owner_before(quote.delegate()) ||
                 quote.delegate().owner_before(pool->IO_RequestGroups[0]->delegate));
    // 2207 with an empty body went out on the wire.
    ASSERT_TRUE(peerGot({0x7B, 0x9F, 0x08, 0, 0, 0, 0}));

    // The reply is handed straight to the pool and does not come from the peer. Replies are
    // matched to requests in sending order, so 2207 has to come before 2939.
    pool->ReadHQ(indexReply(), 100);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(2207, heard[0].type);
    ASSERT_EQ(pool->IO_NetDataCenter.get(), heard[0].center);
    ASSERT_EQ(2u, heard[0].center->IO_MarketIndex->count());
    EXPECT_EQ("深证", heard[0].center->IO_MarketIndex->objectAtIndex(1).objectAs<DPIndexItem>()->stockName);

    sim::BodyWriter w;
    w.str("SH600000").str("示范银行").u8(1).u8(2).u16(100).i32(1000).i32(1100).i32(900).i32(5).i32(6);
    pool->ReadHQ(sim::frame(2939, w.data()), 100);
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ(2939, heard[1].type);
    // The same dictionary comes back, not an equal one, so a caller can recognise its request and
    // find the filled record in it.
    EXPECT_EQ(params, heard[1].params);
    EXPECT_EQ("示范银行", basic->name);
}

TEST_F(RequesterOnPool, CancelDropsQueuedRequestsAndTheReplyInFlightButKeepsTheTimer) {
    // The period is far longer than the test runs, so the timer does not fire and just its
    // survival is checked.
    quote.startRefresh(60.0, [] {});
    quote.send(&NetDataCenter::RequestMarketIndex, quote.appID());
    quote.send(&NetDataCenter::RequestRealInformation, quote.appID());
    ASSERT_EQ(2u, pool->IO_RequestGroups.size());
    quote.cancel();
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
    EXPECT_TRUE(quote.refreshing());
    pool->ReadHQ(indexReply(), 100);  // the reply of the cancelled request in flight
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(0u, pool->IO_NetDataCenter->IO_MarketIndex->count());  // not parsed either
    // The swallowed reply must still end the exchange. Otherwise the pool would go on waiting and
    // hold back the next request.
    EXPECT_TRUE(pool->isNetIdle());
}

TEST_F(RequesterOnPool, ClosingOrDestroyingEndsRequestsTimerAndDeliveries) {
    {
        // The inner scope ends this requester while its first request is in flight and its second
        // is queued. Its destructor has to take out both and leave the request of the other
        // requester alone.
        QuoteRequester shortLived(pool, "hqlist");
        shortLived.send(&NetDataCenter::RequestMarketIndex, shortLived.appID());
        shortLived.send(&NetDataCenter::RequestRealInformation, shortLived.appID());
        quote.send(&NetDataCenter::RequestRealInformation, quote.appID());
        ASSERT_EQ(3u, pool->IO_RequestGroups.size());
    }
    ASSERT_EQ(1u, pool->IO_RequestGroups.size());  // only the other requester's request is left
    EXPECT_EQ("winStatu", pool->IO_RequestGroups[0]->appID);

    quote.startRefresh(60.0, [] {});
    quote.close();
    EXPECT_FALSE(quote.refreshing());
    EXPECT_TRUE(pool->IO_RequestGroups.empty());
    // A request sent after closing is answered, but nobody is told any more.
    quote.send(&NetDataCenter::RequestMarketIndex, quote.appID());
    // The request dropped with shortLived had already gone out, so its answer comes first and has
    // to be used up. Without this frame the next one would be taken for it, and the request sent
    // after closing would not be tested.
    pool->ReadHQ(sim::frame(2207, {}), 100);  // the dropped one's reply
    pool->ReadHQ(indexReply(), 100);
    EXPECT_TRUE(heard.empty());
}

// An owner that others cancel by its own address: the requests are known by the owner, whose own
// OnNetDataBack hears the replies.
struct SelfRequester : ns::Object, DataPoolProtocol {
    // Giving the owner in place of a callback makes the owner the delegate of the requests, so the
    // replies arrive in its OnNetDataBack.
    QuoteRequester quote{"kline", *this};
    std::vector<int32_t> heard;
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>&) override { heard.push_back(reqType); }
};

TEST_F(RequesterOnPool, AnOwnerCanBeTheRequesterTheQueueKnows) {
    // The owner's requester was given no pool of its own and looks for the application's, so this
    // must be set before it sends.
    Global::Instance()->IO_AppDPool = pool;
    {
        SelfRequester unshared;  // no Ref holds it: a request could not be answered to it
        unshared.quote.send(&NetDataCenter::RequestMarketIndex, unshared.quote.appID());
        EXPECT_TRUE(pool->IO_RequestGroups.empty());
    }
    auto owner = std::make_shared<SelfRequester>();
    owner->quote.send(&NetDataCenter::RequestMarketIndex, owner->quote.appID());
    owner->quote.send(&NetDataCenter::RequestRealInformation, owner->quote.appID());
    quote.send(&NetDataCenter::RequestRealInformation, quote.appID());
    ASSERT_EQ(3u, pool->IO_RequestGroups.size());
    // DataPoolProtocol is the second base, so its address can differ from that of the whole
    // object. The queue's key must be compared with the converted pointer.
    EXPECT_EQ(static_cast<DataPoolProtocol*>(owner.get()), pool->IO_RequestGroups[0]->delegateKey);
    // The type stands low byte first after 0x7B: 0x9F, 0x08 is 0x089F, or 2207.
    ASSERT_TRUE(peerGot({0x7B, 0x9F, 0x08, 0, 0, 0, 0}));
    pool->ReadHQ(indexReply(), 100);
    EXPECT_EQ(std::vector<int32_t>{2207}, owner->heard);
    EXPECT_TRUE(heard.empty());

    // Cancelled by its address from outside, by its requester, or by going away: the other requester's
    // request stays.
    pool->DelRequestByAppID(std::nullopt, owner.get());
    ASSERT_EQ(1u, pool->IO_RequestGroups.size());
    // The order of the two ways is fixed: after reset the pointer is empty and nothing more can be
    // sent through it.
    for (int way = 0; way < 2; ++way) {
        owner->quote.send(&NetDataCenter::RequestMarketIndex, owner->quote.appID());
        ASSERT_EQ(2u, pool->IO_RequestGroups.size());
        if (way == 0) owner->quote.cancel();
        else owner.reset();
        ASSERT_EQ(1u, pool->IO_RequestGroups.size()) << way;
        EXPECT_EQ("winStatu", pool->IO_RequestGroups[0]->appID);
    }
    // The global state is shared by the tests in this process, so the pool must not stay behind in
    // it.
    Global::Instance(true);
}

TEST(Requester, FollowsThePoolOfTheCurrentRun) {
    ScratchEnv env;
    std::vector<int32_t> sentTypes;
    QuoteRequester quote("winStatu");  // made before any pool, as the main frame's bars are
    Global::Instance(true);
    EXPECT_FALSE(quote.pool());
    quote.send(&NetDataCenter::RequestMarketIndex, quote.appID());  // nothing to send to: nothing happens
    quote.cancel();

    auto pool = DataPool::create();
    pool->IO_NetDataCenter->roleOverride = 2;
    // The sink records each request, so the test needs no connection to see what was sent.
    pool->IO_NetDataCenter->requestSink = [&](const ns::Ref<RequestDescriptor>& d) { sentTypes.push_back(d->reqType); };
    Global::Instance()->IO_AppDPool = pool;
    EXPECT_EQ(pool, quote.pool());
    quote.send(&NetDataCenter::RequestMarketIndex, quote.appID());
    // Exactly one entry also shows that the request made while there was no pool was not kept and
    // sent later.
    EXPECT_EQ((std::vector<int32_t>{2207}), sentTypes);
    Global::Instance(true);
    EXPECT_FALSE(quote.pool());
}

TEST(Requester, RefreshPeriodIsTheUserSettingInWholeSeconds) {
    ScratchEnv env;
    auto clock = std::make_shared<ns::ManualClock>();
    ns::setClock(clock);
    auto pool = DataPool::create();
    // Moving the clock alone runs nothing. The loop has to turn once for a timer that has come due
    // to fire, and 0 keeps it from waiting.
    auto advance = [&](double s) {
        clock->advance(s);
        ns::RunLoop::Current().runOnce(0);
    };
    // Ticks after period - 0.5, period, 2 x period, and after stopping.
    auto ticksOver = [&](QuoteRequester& quote, double period) {
        std::vector<int> seen;
        // For a period of 3 the readings fall at 2.5, 3, 6 and, after stopping, 9. They give 0, 1,
        // 2 and 2 ticks.
        advance(period - 0.5);
        seen.push_back(refreshTicks);
        advance(0.5);
        seen.push_back(refreshTicks);
        advance(period);
        seen.push_back(refreshTicks);
        quote.stopRefresh();
        advance(period);
        seen.push_back(refreshTicks);
        return seen;
    };
    const std::vector<int> expected = {0, 1, 2, 2};
    // Text and number are both accepted as a setting. Zero, a negative number, a word and an
    // absent setting all fall back to 5.
    const struct {
        ns::Value setting;
        double period;
    } cases[] = {{"3", 3}, {12, 12}, {"0", 5}, {"-2", 5}, {"soon", 5}, {ns::Value(), 5}};
    for (const auto& c : cases) {
        // A null case means the key is absent, so it is removed. Otherwise the value of the case
        // before it would still be there.
        if (c.setting.isNull())
            pool->IO_UserConfig->removeObjectForKey("StockListRefurbishTime");
        else
            pool->IO_UserConfig->setObject("StockListRefurbishTime", c.setting);
        QuoteRequester quote(pool, "hqlist");
        refreshTicks = 0;
        quote.startRefresh("StockListRefurbishTime", [] { ++refreshTicks; });
        EXPECT_EQ(expected, ticksOver(quote, c.period)) << c.period;
    }
    // A period given directly follows the same rule.
    for (auto [asked, period] : {std::pair{2.5, 2.5}, {0.0, 5.0}, {-1.0, 5.0}}) {
        // A fraction is kept here: 2.5 stays 2.5. Zero and negative periods become 5, as with the
        // setting.
        QuoteRequester quote(pool, "hqlist");
        refreshTicks = 0;
        quote.startRefresh(asked, [] { ++refreshTicks; });
        EXPECT_EQ(expected, ticksOver(quote, period)) << asked;
    }
    // The clock was set for the whole process, so the manual one is taken out again before other
    // tests run.
    ns::setClock(nullptr);
}
