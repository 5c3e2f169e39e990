// The quote requests of the main frame (loading) and of the status bar (on its refresh clock), and the status
// bar's replies shown from the data they brought.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "foundation/clock.h"
#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "foundation/user_defaults.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteItems.h"
#include "toolkit/global.h"

namespace {

// The fixture replaces the network with a sink: requests from the net data center land in three
// lists, the types grouped by tick and the app names and parameters in one flat sequence. No reply
// comes back by itself, so a test hands in whatever state or data it needs.
struct FrameRequests : ::testing::Test {
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    ns::Ref<DataPool> pool;
    // Starts with one empty entry, so that ticks.back() in the sink is valid for requests sent
    // before the first tick().
    std::vector<std::vector<int32_t>> ticks{{}};  // the message types sent, per refresh tick
    std::vector<std::string> appIDs;
    std::vector<ns::Ref<ns::Dictionary>> params;

    void SetUp() override {
        const char* t = std::getenv("QEL_TEST_TMP");
        std::string root = std::string(t ? t : "/tmp") + "/app/" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder is named after the running test and emptied first, so nothing stored by
        // another test or an earlier run is read back.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/Documents");
        ns::setDocumentsPath(root + "/Documents");
        ns::setBundlePath(root + "/bundle");
        ns::setClock(clock);
        ns::UserDefaults::resetStandard();
        ns::UserDefaults::standard().setObject("QelIsCommonVersion", true);  // no trade servers to hand over
        pool = DataPool::create();
        pool->IO_NetDataCenter->roleOverride = 2;  // a pool server
        pool->IO_NetDataCenter->requestSink = [this](const ns::Ref<RequestDescriptor>& d) {
            ticks.back().push_back(d->reqType);
            appIDs.push_back(d->appID);
            params.push_back(d->reqParams);
        };
        Global::Instance()->IO_AppDPool = pool;
    }
    void TearDown() override {
        Global::Instance(true);
        ns::UserDefaults::resetStandard();
        ns::setClock(nullptr);
        ns::setDocumentsPath("");
        ns::setBundlePath("");
    }
    void tick(double seconds) {
        // The new entry is added before the clock moves; otherwise requests that fall due now
        // would be counted with the previous tick.
        ticks.emplace_back();
        clock->advance(seconds);
        // Stops at the first pass that reports no work. The limit of five keeps work that queues
        // more work from holding the test forever.
        for (int i = 0; i < 5 && ns::RunLoop::Current().runOnce(0); ++i) {
        }
    }
};

}  // namespace

TEST_F(FrameRequests, MainFrameAsksForTheServerListThenMenuAndCodeTablesThenNothing) {
    auto market = std::make_shared<MarketCodeEntry>();
    market->title = "SH";
    pool->IO_NetDataCenter->IO_MktStockCodeLib.push_back(market);
    auto frame = FuturesHalvoraMainCtrl::create();
    pool->IO_NetDataCenter->roleOverride = 1;  // the navigation server
    frame->OnNetState(2);
    ASSERT_EQ((std::vector<int32_t>{1000}), ticks.back());
    EXPECT_EQ(pool->IO_IndexServerINF, params.back()->objectForKey("ServerINF").objectAs<IndexServerINF>());

    ticks.emplace_back();
    pool->IO_IndexServerINF->serverAddrlist = std::vector<std::string>{"127.0.0.1:9000"};
    pool->IO_NetDataCenter->roleOverride = 2;  // now on a pool server
    // The same state code 2 leads to different requests: at progress 0.2 the frame is still
    // loading and asks for both tables, at 2.0 further down it asks for nothing.
    pool->IO_IntProgress = 0.2f;
    frame->OnNetState(2);
    EXPECT_EQ((std::vector<int32_t>{2937, 2956}), ticks.back());

    ticks.emplace_back();
    pool->IO_IntProgress = 2.0f;  // a reconnect after loading
    frame->OnNetState(2);
    EXPECT_TRUE(ticks.back().empty());
    frame->killObject();
}

TEST_F(FrameRequests, IndicesEveryTickNewsOnTheFirstFifthAndNinth) {
    pool->IO_UserConfig->setObject("DaPanRefurbishTime", "5");
    auto bar = FuturesHalvoraStatuCtrl::create();
    bar->StartUpdateKeeper();
    for (int i = 0; i < 9; ++i) tick(5);
    const std::vector<int32_t> both = {2207, 2600}, index = {2207};
    // Nine ticks give ten entries, because entry 0 holds what StartUpdateKeeper sent at once. News
    // (2600) is in entries 0, 1, 5 and 9, so after the first tick it returns on every fourth.
    EXPECT_EQ((std::vector<std::vector<int32_t>>{both, both, index, index, index, both, index, index, index, both}),
              ticks);
    for (auto& id : appIDs) EXPECT_EQ("winStatu", id);

    bar->killObject();
    // A full refresh interval passes after killObject; a timer still running would send 2207 here.
    tick(5);
    EXPECT_TRUE(ticks.back().empty());
}

TEST_F(FrameRequests, RepliesAreShownFromTheDataTheyBrought) {
    auto bar = FuturesHalvoraStatuCtrl::create();
    bar->SetHorOrVer(cg::Rect(0, 0, 768, 1004));
    ASSERT_EQ(28, bar->view()->bounds().height());
    // A data center that no registry knows: the bar shows what the reply hands it.
    NetDataCenter center;
    for (const char* name : {"上证", "深证", "创业"}) {
        auto item = std::make_shared<DPIndexItem>();
        item->stockName = name;
        center.IO_MarketIndex->addObject(item);
    }
    center.IO_RealNewsJP->content = "快讯";
    bar->OnNetDataBack({2207, nullptr, center});
    // One 28-point row per index: three items make 84 points.
    EXPECT_EQ(3 * 28, bar->MarketIndexView->frame().height());
    // Compares the references, not the contents: the bar must hold the very array of the center
    // passed with the reply, not the one in the fixture's pool.
    EXPECT_EQ(center.IO_MarketIndex, bar->m_MarketIndex);
    bar->OnNetDataBack({2600, nullptr, center});
    EXPECT_EQ("快讯 \xE2\x88\xB7 ", bar->NewsString);
    bar->killObject();
}
