// The trade server restarts while a customer's confirmed request waits for its answer, in the running
// application (headless host, the bundle's own configuration, both test servers over loopback), worked as a
// customer works it: an order, a bank transfer and a fund purchase, each typed key by key and confirmed. The
// server carries the request out and restarts before it answers (its sessions forgotten, its book kept). The
// customer reads, once, that the result is unknown and where to look; the page he looks in says the trade
// session ended and offers the login; logged in again, he finds the request there, carried out once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/running_app.h"
#include "common/trade_engine.h"
#include "funds/WTFundEntrustViewController.h"
#include "orders/WTBankTransferViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTContainerViewController.h"
#include "trade_kit/WTGridPageController.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"

namespace {

class TradeRestart : public testsupport::RunningAppTest {
public:
    TradeRestart() : RunningAppTest({.folder = "trade-restart-app", .trade = true, .snapshots = APP_SNAPSHOTS "/restart"}) {}

    // Waits for an alert other than the one answered last (closing the engine's notices of its link that come
    // between, while they are expected), and answers what it says.
    std::string nextAlert(double seconds = 15) {
        alertShowsBesideNotices(seconds);
        host->advance(0.3);
        return alertText();
    }
};

// One request of the table: the page it is made on, how it is typed and confirmed, its function, what the
// customer reads of it, the page that shows its result and how many the book holds.
struct Kind {
    const char* name;
    const char* itemId;   // the trade menu's item of its page
    int function;
    const char* what;     // the words' name of it
    const char* lookIn;   // the trade menu's page that shows its result
    const char* lookInId;
    std::function<void(TradeRestart&)> make;  // types it and confirms it
    std::function<size_t(const sim::trade::Ledger&)> carried;  // how many of its kind the book holds
};

TEST_F(TradeRestart, AConfirmedRequestSurvivesARestartOfTheTradeServerAndTheCustomerIsToldWhatHappened) {
    namespace st = sim::trade;
    const Kind kinds[] = {
        {"order", "11", 11116, "委托", "当日委托", "21",
         [](TradeRestart& t) {
             auto buy = t.openTradePage<WTEntrustTradingViewController>("11");
             ASSERT_TRUE(buy);
             WTEntrustTradingView& form = *buy->entrustTradingView();
             t.typeInto(*form.securitiesCodeField(), "600000");
             ASSERT_TRUE(t.runUntil([&] { return !form.maxQuantityLab()->text().empty(); }));
             t.typeInto(*form.quantityField(), "100");
             t.tapView(*form.submitBtn());
             ASSERT_EQ(t.alertText().rfind("委托信息|", 0), 0u) << t.alertText();
             t.pressAlert("确定");
         },
         [](const st::Ledger& l) { return l.orders.size(); }},
        {"transfer", "31", 11122, "转账", "转账查询", "33",
         [](TradeRestart& t) {
             auto page = t.openTradePage<WTBankTransferViewController>("31");
             ASSERT_TRUE(page);
             ASSERT_TRUE(t.runUntil([&] { return !page->bankNameField()->text().empty(); }));
             t.typeInto(*page->amountField(), "150.00");
             t.typeInto(*page->bankPasswordField(), st::kDemoBankPassword);
             t.tapView(*page->submitButton());
         },
         [](const st::Ledger& l) { return l.transfers.size(); }},
        {"fund purchase", "53", 11900, "委托", "历史委托", "58",
         [](TradeRestart& t) {
             auto p = t.openTradePage<WTFundEntrustViewController>("53");
             ASSERT_TRUE(p);
             t.typeInto(*p->fundCodeField(), "110011");
             ASSERT_TRUE(t.runUntil([&] { return !p->availableFundsField()->text().empty(); }));
             t.typeInto(*p->amountField(), "500.00");
             t.tapView(*p->submitButton());
             ASSERT_EQ(t.alertText().rfind("开放式基金申购确认信息|", 0), 0u) << t.alertText();
             t.pressAlert("确定");
         },
         [](const st::Ledger& l) { return l.fundOrders.size(); }},
    };
    ASSERT_EQ(logInThroughTheScreens(), "");
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const size_t before = k.carried(trade->ledger(0));
        // Carried out at once, never answered: the restart ends its link.
        trade->setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {k.function}, .times = 1}});
        const size_t sent = testsupport::requestsOf(*trade, k.function).size();
        k.make(*this);
        ASSERT_TRUE(runUntil([&] { return testsupport::requestsOf(*trade, k.function).size() == sent + 1; }));
        ASSERT_TRUE(runUntil([&] { return k.carried(trade->ledger(0)) == before + 1; }));
        trade->restart();
        // The engine's notices of its link come when connects fail twice in a row, as they may while the server
        // restarts on a busy machine. They say nothing of a request.
        const auto notices = expectNotices(testsupport::kTradeLinkNotices);

        // Told at once, in words naming it: its result is unknown, and where to look.
        EXPECT_EQ(nextAlert(), std::string("提示信息|与交易服务器的连接中断，") + k.what + "结果未知，请到“" + k.lookIn +
                                   "”查看。|返回");
        bothOrientations(std::string("restart_unknown_") + (k.function == 11122 ? "transfer" : k.function == 11900 ? "fund" : "order"));
        pressAlert("返回");

        // The next request (the page's own, or the page he looks in) hears that the server no longer knows the
        // session: the login is offered, and the unknown result is not told again.
        host->advance(1);
        if (!alertShowsBesideNotices(0)) {
            ASSERT_TRUE(tapTradeMenuItem(k.lookInId));
        }
        EXPECT_EQ(nextAlert(), "提示信息|交易会话已经结束，请重新登录。|取消|重新登录");
        pressAlert("重新登录");
        ASSERT_TRUE(runUntil([] { return !TradeDataEngine::Instance().isTradeLogin(); }));
        ASSERT_EQ(logInAgainThroughTheScreens(), "");
        EXPECT_FALSE(alertShowsBesideNotices(0)) << alertText();

        // Logged in again: the page that shows it answers, and the book holds it once; it never went again.
        ASSERT_TRUE(tapTradeMenuItem(k.lookInId));
        auto* grid = dynamic_cast<WTGridPageController*>(tradeWindow()->currentViewCtrl());
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(runUntil([&] { return !grid->busy(); })) << k.lookIn;
        if (k.function == 11116) {
            const std::string contract = trade->ledger(0).orders.back().contract;
            EXPECT_TRUE(runUntil([&] {
                for (const auto& row : grid->listData)
                    if (row->stringForKey("1042") == contract) return true;
                return false;
            })) << "the order is not among today's";
        }
        EXPECT_EQ(alertText(), "");
        EXPECT_EQ(k.carried(trade->ledger(0)), before + 1);
        EXPECT_EQ(testsupport::requestsOf(*trade, k.function).size(), 0u);  // the restarted server never saw it again
        trade->clearFaults();
    }
}

}  // namespace
