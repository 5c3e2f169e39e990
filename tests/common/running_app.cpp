#include "common/running_app.h"

#include <algorithm>
#include <chrono>

#include <filesystem>
#include <fstream>

#include "app/FuturesHalvoraAppDelegate.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "common/scratch_app.h"
#include "common/trade_engine.h"
#include "detail/StockDetailCtrl.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "sim/trade/trade_sim.h"
#include "toolkit/global.h"
#include "trade/TradeDataEngine.h"
#include "ui/CenterCtrl.h"
#include "uikit/application.h"

namespace fs = std::filesystem;

namespace testsupport {

// A bound for a failure only: the application's launch alone takes two or three seconds on an idle machine, and
// ten times as long on one running four times as many jobs as it has cores.
RunningAppTest::RunningAppTest(RunningAppOptions o) : options(std::move(o)) { waitLimit = 120; }
RunningAppTest::~RunningAppTest() = default;

void RunningAppTest::SetUp() {
    sim::QuoteSimOptions o;
    o.clock = options.clock ? options.clock : [t = options.serverTime] { return t; };
    o.openSince = o.clock();  // both servers' sessions start together
    if (options.trade) {
        prepareTradeEngine(TradeDataEngine::Instance());
        trade = std::make_unique<sim::TradeSim>();
        sim::TradeSimOptions to;
        to.clock = o.clock;
        to.openSince = o.openSince;
        o.tradeServers = {"127.0.0.1:" + std::to_string(trade->start(to))};
    }
    const sim::QuoteSimPorts ports = server.start(o);
    const std::string nav = std::to_string(ports.nav);
    quoteOptions_ = o;
    quoteOptions_.navPort = ports.nav;
    quoteOptions_.poolPort = ports.pool;
    quoteOptions_.newsPort = ports.news ? ports.news : o.newsPort;
    const ScratchApp scratch = enterScratchApp(options.folder, {"Config.xml"});
    root = scratch.root;
    std::ofstream(scratch.resources + "/Config.xml")
        << (options.config.empty() ? replaceAll(readText(bundleSource() + "/Config.xml"), "127.0.0.1:9000", "127.0.0.1:" + nav)
                                   : replaceAll(readText(options.config), "@NAVPORT@", nav));
    beforeLaunch();
    host = std::make_unique<host::HeadlessHost>();
    if (trade) waitForTheServerBeforeClockSteps([this] { return tradeSimOwes(*trade, TradeDataEngine::Instance()); });
    app = std::make_shared<FuturesHalvoraAppDelegate>();
    ui::Application::shared().setDelegate(app);
    // The shared application launches once per process; each test runs the launch of a fresh delegate.
    app->didFinishLaunching(ui::Application::shared());
    if (options.waitForMainFrame) {
        ASSERT_TRUE(runUntil([&] { return mainFrameShown(); }));
    }
}

void RunningAppTest::TearDown() {
    stopWaitingForTheServer();
    dismissAlerts();
    if (trade) releaseTradeEngine(TradeDataEngine::Instance());
    dismissAlerts();  // what the release told of requests left open
    if (auto m = main()) m->killObject();
    if (auto pool = AppDataPool()) pool->EndMainData();
    Global::Instance(true);
    if (app && app->window) app->window->removeFromSuperview();
    ui::Application::shared().setDelegate(nullptr);
    ui::Application::shared().enterForeground();  // a test that minimised leaves the next one in front
    app.reset();
    host.reset();
    server.stop();
    if (trade) trade->stop();
    leaveScratchApp();
}

void RunningAppTest::minimise() {
    deactivate();
    ui::Application::shared().enterBackground();
}

void RunningAppTest::deactivate() {
    auto& shared = ui::Application::shared();
    if (shared.state() == ui::Application::State::NotRunning) {
        // In front as after its launch; the launch itself was the fresh delegate's, in SetUp.
        shared.setDelegate(nullptr);
        shared.launch();
        shared.setDelegate(app);
    }
    shared.resignActive();
}

void RunningAppTest::restore() {
    auto& shared = ui::Application::shared();
    if (shared.state() == ui::Application::State::Inactive) shared.enterBackground();
    shared.enterForeground();
}

ns::Ref<FuturesHalvoraMainCtrl> RunningAppTest::main() {
    return std::dynamic_pointer_cast<FuturesHalvoraMainCtrl>(RootCtrl());
}

bool RunningAppTest::mainFrameShown() {
    auto m = main();
    return m && !m->theWaitingCtrl && m->theStatuCtrl->isViewLoaded() && m->theStatuCtrl->view()->alpha() == 1;
}

void RunningAppTest::tapScreen(ui::Point p) { host->tap(p); }
void RunningAppTest::letTimePass(double seconds) { host->advance(seconds); }
void RunningAppTest::afterPoll() {
    // The application's clock never runs ahead of the network: a reply the servers take long to write under
    // load must not meet a time-out that passed on the clock alone.
    const auto now = std::chrono::steady_clock::now();
    const double real = lastPoll_ ? std::chrono::duration<double>(now - *lastPoll_).count() : 0.005;
    lastPoll_ = now;
    host->advance(std::clamp(real, 0.0, 0.05), 0.05);
}

void RunningAppTest::tapView(const ui::View& v) {
    if (tapThroughNotices(v)) host->advance(0.5);
}

void RunningAppTest::bothOrientations(const std::string& name, bool landscape) {
    fs::create_directories(options.snapshots);
    host->advance(options.settle);
    EXPECT_TRUE(host->writePNG(options.snapshots + "/" + name + "_portrait.png"));
    if (!landscape) return;
    host->rotate(3);
    host->advance(1);
    EXPECT_TRUE(host->writePNG(options.snapshots + "/" + name + "_landscape.png"));
    host->rotate(1);
    host->advance(1);
}

void RunningAppTest::typeKeys(const std::string& text) {
    for (const std::string& key : keysOf(text)) {
        host->type(key);
        host->advance(0.05);
    }
}

void RunningAppTest::typeInto(const ui::View& field, const std::string& text) {
    // Keys typed after a tap that did not reach the field would go nowhere.
    if (!tapThroughNotices(field)) return;
    host->advance(0.5);
    typeKeys(text);
}

ns::Ref<StockDetailCtrl> RunningAppTest::openDetailWithOrderBook(const std::string& code) {
    main()->parseWebCmd("http://page.qel.local/@min=" + code, nullptr);
    ns::Ref<StockDetailCtrl> page;
    const bool shown = runUntil([&] {
        auto stack = main()->theCenterCtrl();
        page = std::dynamic_pointer_cast<StockDetailCtrl>(stack->pageAt(int(stack->AppCtrLib->count()) - 1));
        return page && page->m_5BSView && page->m_5BSView->rowCount() == 10;
    });
    return shown ? page : nullptr;
}

void RunningAppTest::restartQuoteServer() { server.start(quoteOptions_); }

}  // namespace testsupport
