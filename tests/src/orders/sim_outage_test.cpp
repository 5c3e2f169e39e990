// The trade server going away while the customer is logged in, and coming back: every page of the trade
// window opened by its name says in words that its query did not go out, in one dialog (the engine's
// network alert and the page's words share one place), its spinner ends and no figure is left looking
// current; the capital page clears its assets and holdings, and asks again by itself once the server
// answers again.
#include <memory>
#include <string>
#include <vector>

#include "common/refusing_port.h"
#include "orders/WTCapitalViewController.h"
#include "orders/WTTransferInquireViewController.h"
#include "orders_fixture.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTradeEngineDisplay.h"

namespace {

using ordtest::tagValue;

class Outage : public ordtest::OrdersTest {
protected:
    void SetUp() override {
        ordtest::OrdersTest::SetUp();
        WTInstallTradeEngineDisplay(engine);  // the network alert as the application shows it
    }
    void TearDown() override {
        ordtest::OrdersTest::TearDown();
        engine.ui = {};
    }
    using ordtest::OrdersTest::settle;
    // Runs the network until the condition holds, then a little longer for anything that would follow.
    bool settle(const std::function<bool()>& done) {
        const bool ok = waitFor(done);
        ns::RunLoop::Main().runUntil([] { return false; }, 0.3);
        pumpAll();
        return ok;
    }
    // The server goes away, its port refusing connections meanwhile; the engine hears it and shows its network
    // alert, which the customer closes.
    void serverGoesAway() {
        port_ = server.port();
        server.stop();
        gone_ = std::make_unique<testsupport::RefusingPort>(port_);
        ASSERT_TRUE(settle([&] { return engine.nNetWorkStatus != 0; }));
        while (ui::AlertView::current()) answerAlert(0);
    }
    // The server comes back on its port.
    void serverComesBack() {
        sim::TradeSimOptions again;
        again.port = port_;
        gone_.reset();
        server.start(again);
    }
    // The interface's clock runs until `done` holds: the server's first answer (the heartbeat's, within its 90
    // seconds) brings the pages' queries back.
    bool untilAskedAgain(const std::function<bool()>& done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            advance(1);
            ns::RunLoop::Main().runUntil(done, 0.05);
        }
        return done();
    }

private:
    uint16_t port_ = 0;
    std::unique_ptr<testsupport::RefusingPort> gone_;
};

TEST_F(Outage, EveryPageSaysItsQueryDidNotGoOutAndTheCapitalPageAsksAgainWhenTheServerIsBack) {
    openWindow();
    waitForReply(11147);
    auto capital = std::dynamic_pointer_cast<WTCapitalViewController>(ns::self(tw->currentViewCtrl()));
    ASSERT_NE(capital, nullptr);
    ASSERT_FALSE(capital->capitalByCurrency().empty());
    std::string tag = engine.fields11105.at(0) == "1028" ? engine.fields11105.at(1) : engine.fields11105.at(0);
    const std::string balance = WTRowValue(capital->assetsShown(), tag);
    ASSERT_NE(balance, "");
    ASSERT_NE(balance, "--");

    serverGoesAway();

    const std::string words = std::string("提示信息|") + kWTNotSentNoServer;
    const struct {
        const char* name;
        const char* button;
        bool grid;
    } pages[] = {
        {"EntrustBuy", "返回", false},      {"EntrustSell", "返回", false},      {"Withdrawals", "返回", true},
        {"Entrust", "返回", true},          {"Bargain", "返回", true},           {"EntrustHistory", "返回", true},
        {"BargainHistory", "返回", true},   {"Turnover", "返回", true},          {"Lucky", "返回", true},
        {"TransferB2T", "返回", false},     {"TransferT2B", "取消", false},      {"TransferInquire", "取消", true},
        {"BankBalance", "取消", false},     {"FundsAccountInfo", "返回", true},  {"FundsCollect", "返回", false},
        {"FundsFlit", "返回", false},       {"FundsInquiry", "返回", true},      {"HistoryFundsInquiry", "返回", true},
        {"Capital", "返回", true},
    };
    for (const auto& p : pages) {
        post(p.name);
        ASSERT_TRUE(settle([] { return ui::AlertView::current() != nullptr; })) << p.name << ": nothing said";
        EXPECT_EQ(alertText(), words + "|" + p.button) << p.name;
        EXPECT_EQ(ui::AlertView::queuedCount(), 0u) << p.name << ": a second dialog waits";
        if (p.grid) {
            auto* grid = dynamic_cast<WTGridPageController*>(tw->currentViewCtrl());
            ASSERT_NE(grid, nullptr) << p.name;
            EXPECT_FALSE(grid->indicatorView->isAnimating()) << p.name;
            EXPECT_TRUE(grid->listData.empty()) << p.name;
            EXPECT_EQ(grid->listView->emptyMessage(), kWTNotSentNoServer) << p.name;
        }
        answerAlert(0);
        EXPECT_EQ(alertText(), "") << p.name;
    }
    // The capital page shows none of its figures as current: every asset "--", no holding, the words.
    capital = std::dynamic_pointer_cast<WTCapitalViewController>(ns::self(tw->currentViewCtrl()));
    ASSERT_NE(capital, nullptr);
    window->layoutAndDisplay();
    snapshot("orders_capital_outage");
    EXPECT_TRUE(capital->capitalByCurrency().empty());
    for (const auto& tag : engine.fields11105) EXPECT_EQ(WTRowValue(capital->assetsShown(), tag), "--") << tag;

    // "Refresh" says so again, in one dialog.
    capital->refreshDataWithDelay(0);
    ASSERT_TRUE(settle([] { return ui::AlertView::current() != nullptr; }));
    EXPECT_EQ(alertText(), words + "|返回");
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u);
    answerAlert(0);

    // The server comes back: its first answer brings the page's figures back without a tap.
    serverComesBack();
    const size_t asked = requestsOf(11104).size();
    const size_t holdings = requestsOf(11146).size();
    ASSERT_TRUE(untilAskedAgain([&] {
        return requestsOf(11104).size() > asked && requestsOf(11146).size() > holdings && !capital->capitalByCurrency().empty();
    })) << "no refresh";
    ASSERT_TRUE(settle([&] { return !capital->indicatorView->isAnimating() && !capital->listData.empty(); }));
    EXPECT_EQ(WTRowValue(capital->assetsShown(), tag), balance);
    EXPECT_EQ(capital->listView->emptyMessage(), "没有相应的查询数据");
    EXPECT_EQ(alertText(), "");
}

// The transfer records page opened while the server is away got no bank list, so no bank is chosen. When the server
// answers again it asks for the bank list, then for the records of the bank that list chooses: never for records
// of no bank (which would be every bank's), and it says nothing of a bank not chosen.
TEST_F(Outage, TheTransferRecordsPageAsksForItsBanksWhenTheServerIsBack) {
    openWindow();
    waitForReply(11147);
    serverGoesAway();
    post("TransferInquire");
    auto* page = dynamic_cast<WTTransferInquireViewController*>(tw->currentViewCtrl());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settle([] { return ui::AlertView::current() != nullptr; }));
    EXPECT_EQ(alertText(), std::string("提示信息|") + kWTNotSentNoServer + "|取消");
    answerAlert(0);
    EXPECT_EQ(page->bankNameField()->text(), "");

    serverComesBack();
    const size_t banks = requestsOf(11130).size(), records = requestsOf(11124).size();
    ASSERT_TRUE(untilAskedAgain([&] { return requestsOf(11124).size() > records && !page->busy(); })) << "no records asked";
    settle();
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(requestsOf(11130).size(), banks + 1);
    ASSERT_EQ(requestsOf(11124).size(), records + 1);
    EXPECT_EQ(tagValue(lastRequest(11124), "1186"), "1");
    EXPECT_EQ(page->bankNameField()->text(), "示范银行");
}

}  // namespace
