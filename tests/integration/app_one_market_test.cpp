// The application against both test servers, as `make run` starts them: the order page of a stock shows the
// price the quote screens show, its minute chart is live, and an order through the market fills at that
// price.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>

#include "common/send_request.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "chart/MinLineCtrl.h"
#include "common/running_app.h"
#include "foundation/notification_center.h"
#include "orders/WTEntrustTradingViewController.h"
#include "quote/QuoteItems.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_window/WTContainerViewController.h"
#include "orders/WTKLinePopoverController.h"
#include "ui/CenterCtrl.h"
#include "uikit/alert_view.h"

namespace {

namespace st = sim::trade;

struct Heard : WTDataEngineOberverInterface {
    int d = 0;
    void responseD(int32_t, void*) override { ++d; }
    void responseC(int32_t, void*) override {}
};

// 09:40 of Friday 2025-12-12 on the exchanges' clock: ten minutes of the day traded.
std::shared_ptr<std::atomic<int64_t>> theClock = std::make_shared<std::atomic<int64_t>>(1765503600);

class OneMarket : public testsupport::RunningAppTest {
public:
    OneMarket()
        : RunningAppTest({.folder = "one-market",
                          .clock = [c = theClock] { return c->load(); },
                          .trade = true,
                          .snapshots = ONE_MARKET_SNAPSHOTS}) {}

protected:
    void SetUp() override {
        theClock->store(1765503600);
        RunningAppTest::SetUp();
    }

    // The demo customer logged in through the engine's own requests, and the trade window open on the buy page.
    WTEntrustTradingViewController* buyPage() {
        TradeDataEngine& engine = TradeDataEngine::Instance();
        const std::string address = "127.0.0.1:" + std::to_string(trade->port());
        engine.serverAddressSource = [address] { return std::vector<std::string>{address}; };
        engine.InitSockServerList();
        auto heard = std::make_shared<Heard>();
        engine.observer->attachObserver(heard);
        engine.MobileAccountArray = {
            std::make_shared<MobileAccountList>(st::kDemoCell, st::kDemoPhonePassword, "示范证券")};
        engine.selectVerifiedPhone(engine.MobileAccountArray.front());
        testsupport::send(engine, [&] { return engine.requestD("示范证券", 0, st::kDemoCell, 2); });
        EXPECT_TRUE(runUntil([&] { return heard->d == 1; }));
        engine.observer->deatchObserver(heard);
        testsupport::send(engine, [&] { return engine.request11100(st::kDemoTradePassword, st::kDemoBranch, st::kDemoAccount, "15", st::kDemoCell, "0", "",
                            "", "-1", "", "", 1); });
        EXPECT_TRUE(runUntil([&] { return engine.isTradeLogin(); }));
        main()->CreateTraderView();
        auto stack = main()->theCenterCtrl();
        ns::Ref<WTContainerViewController> window;
        EXPECT_TRUE(runUntil([&] {
            window = std::dynamic_pointer_cast<WTContainerViewController>(stack->pageAt(int(stack->AppCtrLib->count()) - 1));
            return window != nullptr;
        }));
        if (!window) return nullptr;
        auto info = ns::Dictionary::create();
        info->setObject(kWTPageName, std::string("EntrustBuy"));
        ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, info);
        WTEntrustTradingViewController* page = nullptr;
        runUntil([&] { return (page = dynamic_cast<WTEntrustTradingViewController*>(window->currentViewCtrl())) != nullptr; });
        host->advance(1);
        return page;
    }

    static size_t minutes(MinLineCtrl& chart) { return chart.m_mlineList ? chart.m_mlineList->count() : 0; }
    static int32_t lastMinutePrice(MinLineCtrl& chart) {
        return chart.m_mlineList->objectAtIndex(chart.m_mlineList->count() - 1).objectAs<StkMinLineItem>()->price;
    }
    static std::string yuan(int32_t cents) {
        char text[32];
        std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
        return text;
    }
};

// 600000 (a demo stock), 000858 (one the quote server drew as well) and a stock of the quote server alone.
TEST_F(OneMarket, TheOrderPageShowsTheQuotedPriceAndALiveMinuteChartAndFillsAtIt) {
    WTEntrustTradingViewController* page = buyPage();
    ASSERT_TRUE(page);
    std::string drawn;
    for (const auto& m : server.markets())
        for (const auto& i : m.instruments)
            if (drawn.empty() && m.title == "SZ" && i.type == sim::InstrumentType::Stock && i.code > "002000") drawn = i.code;
    for (const std::string code : {"600000", "000858", drawn.c_str()}) {
        SCOPED_TRACE(code);
        WTEntrustTradingView& form = *page->entrustTradingView();
        tapView(*form.securitiesCodeField());
        host->type(std::string(6, '\b'));
        host->type(code);
        // The look-up fills the price; the chart shows 09:30 and ten minutes of the quote server's day.
        ASSERT_TRUE(runUntil([&] {
            auto& chart = *page->kLineViewCtrl->theMinLineCtrl;
            return !form.priceField()->text().empty() && minutes(chart) == 11;
        }, 15)) << "price '" << form.priceField()->text() << "', minutes " << minutes(*page->kLineViewCtrl->theMinLineCtrl);
        MinLineCtrl& chart = *page->kLineViewCtrl->theMinLineCtrl;
        EXPECT_EQ(form.priceField()->text(), yuan(lastMinutePrice(chart)));
        if (code == "600000") bothOrientations("order_page_600000");
    }

    // A buy at the price shown fills at the quote server's price.
    WTEntrustTradingView& form = *page->entrustTradingView();
    tapView(*form.securitiesCodeField());
    host->type(std::string(6, '\b'));
    host->type("600000");
    ASSERT_TRUE(runUntil([&] { return minutes(*page->kLineViewCtrl->theMinLineCtrl) == 11 && !form.priceField()->text().empty(); }));
    const int32_t quoted = lastMinutePrice(*page->kLineViewCtrl->theMinLineCtrl);
    const size_t trades = trade->ledger(0).trades.size();
    tapView(*form.quantityField());
    host->type("100");
    tapView(*form.submitBtn());
    ASSERT_TRUE(runUntil([] { return ui::AlertView::current() != nullptr; }));
    EXPECT_NE(ui::AlertView::current()->message().find("委托价格：" + yuan(quoted)), std::string::npos)
        << ui::AlertView::current()->message();
    pressAlert("确定");
    ASSERT_TRUE(runUntil([&] { return trade->ledger(0).trades.size() == trades + 1; }));
    EXPECT_EQ(trade->ledger(0).trades.back().code, "600000");
    EXPECT_EQ(trade->ledger(0).trades.back().price, quoted);

    // A minute later the chart has the new minute by itself, and the look-up its price.
    ASSERT_TRUE(runUntil([] { return ui::AlertView::current() != nullptr; }));
    pressAlert("返回");
    theClock->fetch_add(60);
    ASSERT_TRUE(runUntil([&] { return minutes(*page->kLineViewCtrl->theMinLineCtrl) == 12; }, 30));
    EXPECT_EQ(trade->quote("600000")->price, lastMinutePrice(*page->kLineViewCtrl->theMinLineCtrl));
}

}  // namespace
