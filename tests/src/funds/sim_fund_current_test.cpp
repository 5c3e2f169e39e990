// What an open-end fund page shows beside a code, and confirms, is that code's: a second fund taken in the
// picker or the holdings empties at once what the page showed of the first (name, net value, status,
// available funds or shares), which stays empty when the new fund's information is refused; and no order goes
// before the information of the code shown came, so that the confirmation names the fund whose code is sent.
#include <functional>
#include <string>

#include "funds/WTFundAtoneViewController.h"
#include "funds/WTFundDividendViewController.h"
#include "funds/WTFundEntrustViewController.h"
#include "funds/WTFundTransferViewController.h"
#include "funds_fixture.h"

namespace {

class FundCodeIsCurrent : public fundtest::FundsTest {};

TEST_F(FundCodeIsCurrent, ASecondFundEmptiesTheFirstsLinesAndNothingIsConfirmedBeforeItsInformation) {
    using Page = WTFundFormPage;
    struct Case {
        const char* className;
        int listReply;  // the page's first query: the picker (11916) or the holdings (11906)
        const char *first, *second;  // the funds taken one after the other
        int followUp;                // what a fund's information leads to (0: nothing)
        std::function<WTTextField*(Page&)> code;
        std::function<std::string(Page&)> shown;  // what the page shows of the code, joined by "|"
        const char* nothingShown;
        std::function<void(Page&)> fill;  // the rest of the form, typed
        const char* refusal;              // a submit before the information came
        const char* title;                // of the confirmation; none: the request goes at once
        int order;
    };
    auto buy = [](Page& p) -> WTFundEntrustViewController& { return dynamic_cast<WTFundEntrustViewController&>(p); };
    auto redeem = [](Page& p) -> WTFundAtoneViewController& { return dynamic_cast<WTFundAtoneViewController&>(p); };
    auto convert = [](Page& p) -> WTFundTransferViewController& { return dynamic_cast<WTFundTransferViewController&>(p); };
    auto dividend = [](Page& p) -> WTFundDividendViewController& { return dynamic_cast<WTFundDividendViewController&>(p); };
    const Case cases[] = {
        {"WTFundEntrustSGViewController", 11916, "110011", "160505", 11104,
         [&](Page& p) { return buy(p).fundCodeField(); },
         [&](Page& p) {
             return shown({buy(p).fundNameField(), buy(p).netValueField(), buy(p).fundStateField(), buy(p).availableFundsField()});
         },
         "|||", [&](Page& p) { type(buy(p).amountField(), "100"); }, "  基金代码未查询成功，不能交易。", "开放式基金申购确认信息", 11900},
        {"WTFundAtoneViewController", 11906, "110011", "160505", 11906,
         [&](Page& p) { return redeem(p).fundCodeField(); },
         [&](Page& p) {
             return shown({redeem(p).fundNameField(), redeem(p).netValueField(), redeem(p).fundStateField(),
                           redeem(p).redeemableField()});
         },
         "|||", [&](Page& p) { type(redeem(p).sharesField(), "100"); }, "  基金代码未查询成功，不能交易。",
         "开放式基金赎回确认信息", 11900},
        {"WTFundTransferViewController", 11906, "160505", "110011", 11906,
         [&](Page& p) { return convert(p).outCodeField(); },
         [&](Page& p) { return shown({convert(p).companyField(), convert(p).outNameField(), convert(p).availableField()}); },
         "||",
         [&](Page& p) {
             type(convert(p).inCodeField(), "110022");
             waitForReply(11916);
             type(convert(p).sharesField(), "100");
         },
         "  转出基金代码未查询成功，不能交易。", "开放式基金转换确认信息", 11904},
        {"WTFundDividendViewController", 11906, "110011", "160505", 0,
         [&](Page& p) { return dividend(p).fundCodeField(); }, [&](Page& p) { return dividend(p).fundNameField()->text(); },
         "", [](Page&) {}, " 基金名称没有填写！", nullptr, 11914},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        auto page = show<Page>(c.className);
        ASSERT_TRUE(page);
        waitForReply(c.listReply);
        tapFund(*page, c.first);
        waitForReply(11916);
        if (c.followUp) waitForReply(c.followUp);
        EXPECT_NE(c.shown(*page).find(fundName(c.first)), std::string::npos) << c.shown(*page);
        c.fill(*page);

        // The second fund's information is refused: what was shown of the first goes at once, for good.
        server.refuse(11916, -1, "基金信息暂不可查", 1);
        tapFund(*page, c.second);
        EXPECT_EQ(c.code(*page)->text(), c.second);
        EXPECT_EQ(c.shown(*page), c.nothingShown);
        waitForReply(11916);
        EXPECT_EQ(answer(0), "提示信息|基金信息暂不可查|返回");
        pumpAll();
        EXPECT_EQ(c.shown(*page), c.nothingShown);
        const size_t before = requestsOf(c.order).size();
        press(page->submitButton());
        EXPECT_EQ(answer(0), std::string("提示信息|") + c.refusal + "|返回");
        runUntil([] { return false; }, 0.2);
        EXPECT_EQ(requestsOf(c.order).size(), before);

        // Its information come, the order names the second fund and carries its code.
        tapFund(*page, c.second);
        waitForReply(11916);
        if (c.followUp) waitForReply(c.followUp);
        EXPECT_NE(c.shown(*page).find(fundName(c.second)), std::string::npos) << c.shown(*page);
        press(page->submitButton());
        if (c.title) {
            EXPECT_EQ(alertText().rfind(std::string(c.title) + "|", 0), 0u) << alertText();
            EXPECT_NE(alertText().find(fundName(c.second)), std::string::npos) << alertText();
            EXPECT_EQ(alertText().find(fundName(c.first)), std::string::npos) << alertText();
            answer(1);
        }
        ASSERT_TRUE(waitFor([&] { return requestsOf(c.order).size() == before + 1; }));
        waitForReply(c.order);
        EXPECT_EQ(sent(c.order, "1090"), c.second);
        while (ui::AlertView::current()) answer(0);
        settle(*page);
        leave(*page);
    }
}

}  // namespace
