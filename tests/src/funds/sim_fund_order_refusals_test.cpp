// Server refusals on the open-end fund order pages, worked as a customer works them: the fund
// information, the available funds and the order itself, each refused by the trade test server with words
// of its own. The page shows those words, keeps its form (an order has emptied it as it left), stops its
// spinner, lets the customer submit again, and the same work is answered once the server no longer
// refuses.
#include <functional>
#include <string>

#include "funds/WTFundAtoneViewController.h"
#include "funds/WTFundEntrustViewController.h"
#include "funds_fixture.h"

namespace {

class FundOrderRefusals : public fundtest::FundsTest {
protected:
    ns::Ref<WTFundEntrustViewController> purchase;
    ns::Ref<WTFundAtoneViewController> redemption;
    WTFundFormPage* page() {
        return purchase ? static_cast<WTFundFormPage*>(purchase.get()) : static_cast<WTFundFormPage*>(redemption.get());
    }
    WTTextField* codeField() { return purchase ? purchase->fundCodeField() : redemption->fundCodeField(); }

    // The last key of the code taken back and typed again: the page asks about the code once more.
    void retypeLastKey() {
        ASSERT_TRUE(tapReaching(*codeField()));
        const std::string code = codeField()->text();
        ASSERT_FALSE(code.empty());
        window->sendKey(ui::Key::Backspace);
        pumpAll();
        window->sendText(code.substr(code.size() - 1));
        pumpAll();
    }
    // An order typed and confirmed: the code and what it asks, the amount or shares, the submit button, "确定".
    void placeOrder() {
        type(codeField(), purchase ? "110011" : "160505");
        // The customer waits for the fund's lines to show.
        WTTextField* last = purchase ? purchase->availableFundsField() : redemption->redeemableField();
        ASSERT_TRUE(waitFor([&] { return !last->text().empty(); }));
        type(purchase ? purchase->amountField() : redemption->sharesField(), "100");
        press(page()->submitButton());
        ASSERT_NE(alertText().find("确认信息|"), std::string::npos) << alertText();
        answer(1);
    }
    std::string formShown() {
        if (purchase)
            return shown({purchase->fundCodeField(), purchase->amountField(), purchase->fundNameField(),
                          purchase->netValueField(), purchase->fundStateField(), purchase->availableFundsField()});
        return shown({redemption->fundCodeField(), redemption->sharesField(), redemption->fundNameField(),
                      redemption->netValueField(), redemption->redeemableField()});
    }
};

TEST_F(FundOrderRefusals, EachRequestShowsTheServersWordsKeepsItsFormStopsTurningAndSendsAgain) {
    struct Case {
        const char* page;
        int refused;
        std::function<void()> work;         // what the customer does that sends the refused request
        std::string kept;                   // the form after the refusal
        std::function<void()> again;        // the same work once more, the refusal lifted
        std::function<bool()> answered;     // the page and the server's book show it went through
    };
    auto retype = [&] { retypeLastKey(); };
    size_t ordersBefore = 0;
    auto placeAgain = [&] {
        ordersBefore = book().fundOrders.size();
        placeOrder();
    };
    auto placed = [&](const char* kind) {
        return [&, kind] {
            const auto orders = book().fundOrders;
            return orders.size() == ordersBefore + 1 && orders.back().kind == kind &&
                   alertText().find("委托请求提交成功。合同号为：" + orders.back().contract) != std::string::npos;
        };
    };
    const Case cases[] = {
        // The fund information of a typed code: the code stays for another try.
        {"WTFundEntrustSGViewController", 11916, [&] { type(codeField(), "110011"); }, "110011|||||", retype,
         [&] { return purchase->fundNameField()->text() == fundName("110011") && !purchase->availableFundsField()->text().empty(); }},
        // The available funds, asked after the information: what the information showed stays.
        {"WTFundEntrustSGViewController", 11104, [&] { type(codeField(), "110011"); }, "110011||" + fundName("110011") + "|2.3456|正常|",
         retype, [&] { return purchase->availableFundsField()->text() == "100000.00"; }},
        // The order: the form emptied as it left.
        {"WTFundEntrustSGViewController", 11900, [&] { placeOrder(); }, "|||||", placeAgain, placed("1")},
        {"WTFundAtoneViewController", 11916, [&] { type(codeField(), "160505"); }, "160505||||", retype,
         [&] { return redemption->fundNameField()->text() == fundName("160505") && !redemption->redeemableField()->text().empty(); }},
        {"WTFundAtoneViewController", 11900, [&] { placeOrder(); }, "||||", placeAgain, placed("2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.refused));
        if (std::string(c.page) == "WTFundAtoneViewController") {
            redemption = show<WTFundAtoneViewController>(c.page);
            waitForReply(11906);
        } else {
            purchase = show<WTFundEntrustViewController>(c.page);
            waitForReply(11916);
        }
        const std::string words = "暂停受理" + std::to_string(c.refused);
        server.refuse(c.refused, -990, words);
        const size_t before = requestsOf(c.refused).size();
        c.work();
        ASSERT_TRUE(waitFor([&] { return alertText().find(words) != std::string::npos; })) << alertText();
        EXPECT_EQ(requestsOf(c.refused).size(), before + 1);
        auto turning = [&] { return page()->indicatorView->isAnimating() || page()->confirmedAwaited() || page()->busy(); };
        EXPECT_TRUE(waitFor([&] { return !turning(); }));
        EXPECT_TRUE(page()->submitButton()->isEnabled());
        EXPECT_EQ(answer(0), "提示信息|" + words + "|返回");
        EXPECT_EQ(formShown(), c.kept);
        EXPECT_FALSE(c.answered());

        server.clearFaults();
        c.again();
        EXPECT_TRUE(waitFor([&] { return c.answered() && !turning(); })) << formShown() << " " << alertText();
        EXPECT_EQ(requestsOf(c.refused).size(), before + 2);
        while (ui::AlertView::current()) answer(0);
        leave(*page());
        purchase.reset();
        redemption.reset();
    }
}

}  // namespace
