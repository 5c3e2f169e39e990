// The trade server gone while the customer is logged in: every page the trade menu opens says so.
#include <string>
#include <vector>

#include "common/refusing_port.h"
#include "funds_fixture.h"
#include "trade/WTConfigLoader.h"
#include "trade_kit/WTTradeEngineDisplay.h"

namespace {

class MenuOutage : public fundtest::FundsTest {
protected:
    void SetUp() override {
        fundtest::FundsTest::SetUp();
        WTInstallTradeEngineDisplay(engine);
    }
    void TearDown() override {
        fundtest::FundsTest::TearDown();
        engine.ui = {};
    }
    void settle(const std::function<bool()>& done) {
        waitFor(done);
        ns::RunLoop::Main().runUntil([] { return false; }, 0.3);
        pumpAll();
    }
};

// What a page of the trade menu does on opening with the server gone.
enum class Opens {
    Says,           // its first query cannot go out: the link's one dialog says so, with the page's button
    AgreementThen,  // an agreement first; once agreed, the page's first query says so
    AsksNothing,    // a form that asks the server nothing until the user confirms (the kit says then that
                    // the request did not go out)
    Elsewhere,      // no page of its own here (an action, or a page of the credit menu only)
};
struct MenuRow {
    const char* name;
    Opens opens;
    const char* button = "返回";
};
const MenuRow kMenu[] = {
    {"EntrustBuy", Opens::Says},          {"EntrustSell", Opens::Says},       {"Withdrawals", Opens::Says},
    {"Capital", Opens::Says},             {"Entrust", Opens::Says},           {"Bargain", Opens::Says},
    {"EntrustHistory", Opens::Says},      {"BargainHistory", Opens::Says},    {"Turnover", Opens::Says},
    {"Lucky", Opens::Says},               {"TransferB2T", Opens::Says},       {"TransferT2B", Opens::Says, "取消"},
    {"TransferInquire", Opens::Says, "取消"}, {"BankBalance", Opens::Says, "取消"}, {"FundsAccountInfo", Opens::Says},
    {"FundsCollect", Opens::Says},        {"FundsFlit", Opens::Says},         {"FundsInquiry", Opens::Says},
    {"HistoryFundsInquiry", Opens::Says}, {"FundMessageTable", Opens::Says},  {"FundEntrustRG", Opens::Says},
    {"FundEntrustSG", Opens::Says},       {"FundAtone", Opens::Says},         {"FundTransfer", Opens::Says},
    {"FundDividend", Opens::Says},        {"FundCancelTable", Opens::Says},   {"FundEntrustTable", Opens::Says},
    {"FundBargainForm", Opens::Says},     {"FundHoldingTable", Opens::Says},  {"FundNewAccountMsg", Opens::AgreementThen},
    {"FundOpenTable", Opens::Says},       {"FundAssessmentMsg", Opens::AgreementThen}, {"FundRiskInfo", Opens::Says},
    {"IFundEntrustRG", Opens::AsksNothing}, {"IFundEntrustSG", Opens::AsksNothing}, {"IFundAtone", Opens::AsksNothing},
    {"AccountPwd", Opens::AsksNothing},   {"FundPwd", Opens::AsksNothing},    {"TimeoutSetting", Opens::AsksNothing},
    {"ChangeAccount", Opens::Elsewhere},  {"Logout", Opens::Elsewhere},       {"MarginCapital", Opens::Elsewhere},
};

// Every page of both trade menus as the trade configuration lists them, each opened by its name with the
// server stopped: a page whose first query cannot go out says so in one dialog (no second one queued).
TEST_F(MenuOutage, EveryPageOfTheTradeMenuSaysTheServerIsAway) {
    openWindow();
    waitForReply(11147);
    const uint16_t port = server.port();
    server.stop();
    testsupport::RefusingPort gone(port);
    settle([&] { return engine.nNetWorkStatus != 0; });
    while (ui::AlertView::current()) answerAlert(0);

    const std::string words = std::string("提示信息|") + kWTNotSentNoServer;
    WTConfigLoader config;
    std::vector<std::string> names;
    for (const auto& menu : {config.mainMenuItems(), config.marginMainMenuItems()})
        for (size_t i = 0; menu && i < menu->count(); ++i)
            if (auto item = menu->dictionaryAtIndex(i); item && !item->stringForKey("data").empty())
                names.push_back(item->stringForKey("data"));
    ASSERT_GT(names.size(), 40u);
    for (const std::string& name : names) {
        const MenuRow* row = nullptr;
        for (const auto& r : kMenu)
            if (name == r.name) row = &r;
        ASSERT_NE(row, nullptr) << name << ": a page of the trade menu without a row here";
        if (row->opens == Opens::Elsewhere) continue;
        post(name);
        // A form that asks nothing has no dialog to wait for: with the link known to be down a query's notice comes
        // at once, so what is up once the page has settled is all it shows.
        settle([&] { return row->opens == Opens::AsksNothing || ui::AlertView::current() != nullptr; });
        if (row->opens == Opens::AgreementThen) {
            ASSERT_NE(alertText(), "") << name << ": no agreement";
            answerAlert(ui::AlertView::current()->numberOfButtons() - 1);  // agreed
            settle([&] { return alertText().rfind(words, 0) == 0; });
        }
        if (row->opens == Opens::AsksNothing) {
            EXPECT_EQ(alertText(), "") << name;
        } else {
            EXPECT_EQ(alertText(), words + "|" + row->button) << name;
            EXPECT_EQ(ui::AlertView::queuedCount(), 0u) << name << ": a second dialog waits";
        }
        while (ui::AlertView::current()) answerAlert(0);
    }
}

}  // namespace
