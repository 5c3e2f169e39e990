// One road of the running application with every thread it starts (the interface's run loop, the quote
// connection, the web page fetches, the trade socket thread, the heartbeat and the idle watch), worked as a
// customer works it against both test servers: a news page, the trade login through its screens, a buy order
// typed key by key and confirmed, a transfer from the bank, then the trade server going away while logged
// in. Built and run under ThreadSanitizer too (make tsan).
#include <gtest/gtest.h>

#include <fstream>

#include "app/FuturesHalvoraBottomCtrl.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "common/running_app.h"
#include "common/scratch.h"
#include "common/trade_engine.h"
#include "orders/WTBankTransferViewController.h"
#include "orders/WTCapitalViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTContainerViewController.h"
#include "trade_kit/WTTextField.h"
#include "ui/CenterCtrl.h"
#include "ui/WebViewCtrl.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"

namespace {

class AppRoad : public testsupport::RunningAppTest {
public:
    AppRoad() : RunningAppTest({.folder = "app-road", .trade = true, .snapshots = APP_ROAD_SNAPSHOTS}) {}

protected:
    void beforeLaunch() override {
        // The bottom bar's first news item opens a local page; it links to a quote list and the detail screen.
        std::ofstream(root + "/news.html") << "<html><body><h1>财经要闻</h1><a href=\"http://news.qel.local/menu/1\">"
                                              "涨跌排行</a> <a href=\"http://news.qel.local/@min=SH600000\">示范银行</a>"
                                              "</body></html>";
        const std::string config = root + "/bundle/res_FuturesHalvora/Config.xml";
        std::string text = testsupport::readText(config);
        const std::string news = "http://127.0.0.1:9002/staticize/index.html";
        ASSERT_NE(text.find(news), std::string::npos);
        text.replace(text.find(news), news.size(), root + "/news.html");
        std::ofstream(config) << text;
        // A heartbeat every two seconds of the interface's clock, so that it runs beside everything else.
        TradeEngineTiming timing;
        timing.restartPauseMs = 20;
        timing.heartbeatTicks = 2;
        TradeDataEngine::Instance().setTiming(timing);
    }

    template <class Page> ns::Ref<Page> openFromMenu(const std::string& itemId) {
        if (!tapTradeMenuItem(itemId)) return nullptr;
        Page* p = nullptr;
        runUntil([&] { return tradeWindow() && (p = dynamic_cast<Page*>(tradeWindow()->currentViewCtrl())); }, 10);
        return p ? ns::self(p) : nullptr;
    }
    ns::Ref<WebViewCtrl> frontWebPage() {
        auto stack = main()->theCenterCtrl();
        return std::dynamic_pointer_cast<WebViewCtrl>(stack->pageAt(int(stack->AppCtrLib->count()) - 1));
    }
    size_t heartbeats() const {
        size_t n = 0;
        for (const auto& r : trade->requests())
            if (r.function == sim::trade::kHeartbeatFunction) ++n;
        return n;
    }
};

TEST_F(AppRoad, NewsLoginOrderTransferAndTheTradeServerGoingAway) {
    // A news page, fetched on its own thread.
    auto* newsItem = main()->theBottomCtrl->view()->viewWithTag(61);
    ASSERT_TRUE(newsItem);
    tapView(*newsItem);
    ns::Ref<WebViewCtrl> web;
    ASSERT_TRUE(runUntil([&] {
        web = frontWebPage();
        return web && !web->theUIWebView->isLoading() && !web->theUIWebView->url().empty();
    }));
    EXPECT_EQ(web->theUIWebView->url(), "file://" + root + "/news.html");

    // The login, through the broker list, the phone's verification and the account's login.
    ASSERT_EQ(logInThroughTheScreens(), "");

    // A buy order, typed and confirmed; the server fills it at the price shown.
    auto buy = openFromMenu<WTEntrustTradingViewController>("11");  // 买入
    ASSERT_TRUE(buy);
    WTEntrustTradingView& form = *buy->entrustTradingView();
    typeInto(*form.securitiesCodeField(), "600000");
    ASSERT_TRUE(runUntil([&] { return !form.maxQuantityLab()->text().empty(); }));
    const std::string price = form.priceField()->text();
    EXPECT_EQ(price, testsupport::quotedPrice(*trade, "600000").text());
    typeInto(*form.quantityField(), "100");
    const size_t orders = trade->ledger(0).orders.size();
    tapView(*form.submitBtn());
    ASSERT_NE(alertText().find("委托数量：100"), std::string::npos) << alertText();
    pressAlert("确定");
    ASSERT_TRUE(runUntil([&] { return alertText().find("委托请求提交成功") != std::string::npos; })) << alertText();
    const auto book = trade->ledger(0);
    ASSERT_EQ(book.orders.size(), orders + 1);
    EXPECT_EQ(book.orders.back().code, "600000");
    EXPECT_EQ(book.orders.back().quantity, 100);
    EXPECT_EQ(testsupport::QuotedPrice{book.orders.back().price}.text(), price);
    pressAlert("返回");

    // The heartbeat goes out while the customer works.
    const size_t beats = heartbeats();
    ASSERT_TRUE(runUntil([&] { return heartbeats() > beats; }));

    // 1000 yuan from the bank, with the bank's password.
    auto transfer = openFromMenu<WTBankTransferViewController>("31");  // 银行转证券
    ASSERT_TRUE(transfer);
    ASSERT_TRUE(runUntil([&] { return !transfer->bankNameField()->text().empty(); }));
    const int64_t balance = trade->ledger(0).capital[0].balance;
    typeInto(*transfer->amountField(), "1000");
    typeInto(*transfer->bankPasswordField(), sim::trade::kDemoBankPassword);
    tapView(*transfer->submitButton());
    ASSERT_TRUE(runUntil([&] { return alertText().find("转账成功") != std::string::npos; })) << alertText();
    EXPECT_EQ(trade->ledger(0).capital[0].balance, balance + 100000);
    dismissAlerts();

    // The trade server goes away: the application says so, and a query asked for then is not sent. While the
    // server is away each heartbeat's failed connection shows the engine's notice of its link again, which can come
    // over the menu just as it is tapped: the customer closes it and taps again.
    trade->stop();
    ASSERT_TRUE(runUntil([] { return ui::AlertView::current() != nullptr; }, 30));
    {
        const auto notices = expectNotices(testsupport::kTradeLinkNotices);
        ASSERT_TRUE(tapTradeMenuItem("14"));  // 资金股份
        ASSERT_TRUE(tradePage<WTCapitalViewController>());
    }
    ASSERT_TRUE(runUntil([&] { return alertText().find(kWTNotSentNoServer) != std::string::npos; }, 30)) << alertText();
    dismissAlerts();
}

}  // namespace
