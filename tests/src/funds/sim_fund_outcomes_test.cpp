// What becomes of a fund order the customer confirmed, worked as the customer works it: the outcome of an
// order still on its way when the customer leaves the page is told at window level, once, in words naming
// what it was (the contract number, the server's refusal, or that its result is unknown and where to look),
// on the open-end and on the on-exchange pages; and a dividend-mode change still waiting its turn is never
// replaced by a second submit, which is refused with words.
#include <string>

#include "funds/WTFundDividendViewController.h"
#include "funds/WTFundEntrustViewController.h"
#include "funds/WTIFundEntrustViewController.h"
#include "funds_fixture.h"
#include "trade_kit/WTPageRequester.h"

namespace {

namespace st = sim::trade;

class FundOutcomes : public fundtest::FundsTest {};

TEST_F(FundOutcomes, AnOrderAnsweredAfterThePageClosedIsToldOnceAtWindowLevel) {
    struct Page {
        const char* className;
        int order;        // its request
        const char* lookIn;  // the page of the trade menu that shows the order's result
    };
    enum class Answer { Accepted, Refused, Unanswered };
    const Page pages[] = {{"WTFundEntrustSGViewController", 11900, "历史委托"},
                          {"WTIFundEntrustSGViewController", 12018, "当日委托"}};
    for (const Page& p : pages) {
        for (Answer a : {Answer::Accepted, Answer::Refused, Answer::Unanswered}) {
            SCOPED_TRACE(std::string(p.className) + " " + std::to_string(int(a)));
            auto page = show<WTFormPage>(p.className);
            ASSERT_TRUE(page);
            auto* openEnd = dynamic_cast<WTFundEntrustViewController*>(page.get());
            auto* exchange = dynamic_cast<WTIFundEntrustViewController*>(page.get());
            const std::string code = openEnd ? "110011" : "160505";
            if (openEnd) waitForReply(11916);
            type(openEnd ? openEnd->fundCodeField() : exchange->fundCodeField(), code);
            waitForReply(openEnd ? 11916 : 11102);
            waitForReply(11104);
            type(openEnd ? openEnd->amountField() : exchange->amountField(), "1234.56");

            // The answer is held until the customer has left the page.
            const sim::TradeFault late{.kind = sim::TradeFaultKind::Hold, .functions = {p.order}, .times = 1};
            if (a == Answer::Accepted) server.setFaults({late});
            if (a == Answer::Refused)
                server.setFaults({sim::TradeFault{.kind = sim::TradeFaultKind::Refuse, .functions = {p.order}, .times = 1,
                                                  .message = "基金暂停申购"},
                                  late});
            if (a == Answer::Unanswered) server.setFaults({sim::TradeFault{sim::TradeFaultKind::Silence, {p.order}, 1}});
            const size_t before = requestsOf(p.order).size(), placed = book().fundOrders.size();
            press(page->submitButton());
            ASSERT_NE(alertText().find("确认信息|"), std::string::npos) << alertText();
            answer(1);
            ASSERT_TRUE(waitFor([&] { return requestsOf(p.order).size() == before + 1; }));
            EXPECT_EQ(fundtest::tagValue(lastRequest(p.order), openEnd ? "1093" : "1040"), "1234.56");
            // The customer goes elsewhere before the answer.
            leave(*page);
            page.reset();
            while (ui::AlertView::current()) answer(0);  // the on-exchange page's wait alert, if still up
            server.releaseHeld();

            std::string told;
            if (a == Answer::Unanswered) {
                advance(WTPageRequester::replyTimeout + 0.1);
                told = "提示信息|服务器没有应答，委托结果未知，请到“" + std::string(p.lookIn) + "”查看。|确定";
            } else {
                ASSERT_TRUE(waitFor([&] { return ui::AlertView::current() != nullptr; }));
                told = a == Answer::Refused ? "提示信息|委托没有成功：基金暂停申购|确定"
                                            : "提示信息|  委托请求提交成功。合同号为：" + book().fundOrders.back().contract + "|返回";
            }
            EXPECT_EQ(answer(0), told);
            EXPECT_EQ(book().fundOrders.size(), placed + (a == Answer::Refused ? 0 : 1));
            if (a != Answer::Refused) {
                EXPECT_EQ(book().fundOrders.back().amount, 123456);
            }
            // Told once: nothing more comes of it.
            advance(WTPageRequester::replyTimeout + 0.1);
            runUntil([] { return false; }, 0.4);
            EXPECT_EQ(alertText(), "");
            seen = heard->c.size();  // what the closed page asked was answered by now
            if (a == Answer::Unanswered) {
                // The server never answers it: its link is ended so that no later answer is taken for it.
                server.dropConnections();
                ASSERT_TRUE(waitFor([this] { return engine.openRequests() == 0; }));
                pumpAll();
                while (ui::AlertView::current()) answer(0);
            }
        }
    }
}

// A dividend choice that waits its turn behind a slow query goes as it was submitted: the code and mode of that
// moment, once, whatever the form shows meanwhile. (A second choice sent while one awaits its answer goes after
// it, each told its own outcome: the dividend row of the two-in-a-row table.)
TEST_F(FundOutcomes, ADividendChangeWaitingItsTurnGoesAsItWasSubmitted) {
    auto page = show<WTFundDividendViewController>("WTFundDividendViewController");
    waitForReply(11906);
    ASSERT_EQ(book().fund("110011")->dividendMode + book().fund("160505")->dividendMode, "14");
    type(page->fundCodeField(), "110011");
    waitForReply(11916);
    EXPECT_EQ(page->fundNameField()->text(), fundName("110011"));

    // A slow page of a long holdings list (the pull past its last row) holds the page's queue: the change of
    // the first fund to reinvestment waits its turn behind it.
    server.setFaults({sim::TradeFault{.kind = sim::TradeFaultKind::Hold, .functions = {11906}, .times = 1}});
    page->fundListViewCtrl->totalCount = 60;
    WTListView& grid = *page->fundListViewCtrl->listView;
    page->fundListViewCtrl->listViewDidEndDragging(grid, pastEnd(grid, 101));
    ASSERT_TRUE(waitFor([&] { return requestsOf(11906).size() == 2; }));
    step(page->dividendsWayField(), 2);
    press(page->submitButton());
    EXPECT_EQ(page->fundCodeField()->text(), "");
    EXPECT_EQ(alertText(), "");

    // The customer takes the second fund and cash meanwhile (its look-up waits behind the slow query too).
    tapFund(*page, "160505");
    step(page->dividendsWayField(), 1);
    ASSERT_EQ(page->dividendsWayField()->text(), "现金分红");
    EXPECT_EQ(requestsOf(11914).size(), 0u);

    // The change goes, alone, with the first fund's code and mode, and is told once; the second fund keeps its mode.
    server.releaseHeld();
    waitForReply(11906);
    waitForReply(11914);
    EXPECT_EQ(answer(0).rfind("提示信息|", 0), 0u);
    waitForReply(11916);
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(alertText(), "");
    ASSERT_EQ(requestsOf(11914).size(), 1u);
    EXPECT_EQ(sentTags(11914, {"1090", "1096"}), "110011|4");
    EXPECT_EQ(book().fund("110011")->dividendMode + book().fund("160505")->dividendMode, "44");
    EXPECT_TRUE(page->submitButton()->isEnabled());
}

}  // namespace
