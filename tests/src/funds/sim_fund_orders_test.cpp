// The open-end fund order pages after a login at the trade test server: subscription and purchase with
// their fund picker and the risk-warning round trip, redemption with the large-redemption choice,
// conversion between two funds of a company, and the dividend mode; what each sends and shows.
#include <string>

#include "funds/WTFundAtoneViewController.h"
#include "funds/WTFundDividendViewController.h"
#include "funds/WTFundEntrustViewController.h"
#include "funds/WTFundTransferViewController.h"
#include "funds_fixture.h"

namespace {

class FundOrders : public fundtest::FundsTest {
protected:
    // Taps row `row` of a page's embedded grid, as the customer does.
    static void tapRow(WTFundFormPage& page, int row) {
        page.fundListViewCtrl->listView_didClickAtDataRow(*page.fundListViewCtrl->listView, row);
    }
    int64_t frozenCash() { return book().capital[0].frozen; }
};

TEST_F(FundOrders, SubscriptionFromThePickerThroughTheRiskWarning) {
    auto page = show<WTFundEntrustViewController>("WTFundEntrustRGViewController");
    waitForReply(11916);
    EXPECT_EQ(page->title(), "基金认购");
    EXPECT_EQ(sentTags(11916, {"1090", "1206", "1277", "1321", "1395"}), "|0|25|1|1");
    ASSERT_EQ(page->fundListViewCtrl->listData.size(), 1u);  // the one fund in its offering period
    EXPECT_EQ(cell(*page->fundListViewCtrl->listView, "1091", 0).text, fundName("519888"));

    tapRow(*page, 0);
    waitForReply(11916);
    waitForReply(11104);
    EXPECT_EQ(sentTags(11916, {"1090", "1206", "1277"}), "519888|0|1");
    EXPECT_EQ(sentTags(11104, {"1028", "1234"}), "|1");
    EXPECT_EQ(shown({page->fundCodeField(), page->fundNameField(), page->netValueField(), page->fundStateField(),
                     page->availableFundsField()}),
              "519888|" + fundName("519888") + "|1.0000|认购期|100000.00");

    type(page->amountField(), "1000");
    page->submitAction();
    EXPECT_EQ(answer(1), "开放式基金认购确认信息|基金名称：" + fundName("519888") + "\n认购金额：1000\n可用资金：100000.00\n   是否交易？\n|返回|确定");
    // The form empties at once; the confirmed order goes with the broker's risk check.
    EXPECT_EQ(shown({page->fundCodeField(), page->amountField(), page->fundNameField(), page->availableFundsField()}), "|||");
    waitForReply(11900);
    EXPECT_EQ(sentTags(11900, {"1088", "1090", "1093", "1092", "1097", "1396", "1515", "1583"}), "0|519888|1000|||1|0|");
    // The fund's risk is above the customer's: a warning, and "确定" sends the same order without the check.
    EXPECT_EQ(answer(1), "提示信息|风险提示:" + fundName("519888") + "的风险等级(5)高于您的风险承受能力,是否继续?|取消|确定");
    waitForReply(11900);
    EXPECT_EQ(sentTags(11900, {"1088", "1090", "1093", "1396", "1515"}), "0|519888|1000|0|1");
    const std::string ok = answer(0);
    EXPECT_EQ(ok.substr(0, ok.rfind('|')), "提示信息|  委托请求提交成功。合同号为：" + book().fundOrders.back().contract);
    EXPECT_EQ(frozenCash(), 100000);
}

TEST_F(FundOrders, PurchaseByTypingTheCode) {
    auto page = show<WTFundEntrustViewController>("WTFundEntrustSGViewController");
    waitForReply(11916);
    EXPECT_EQ(sent(11916, "1395"), "2");
    EXPECT_EQ(page->fundListViewCtrl->listData.size(), 4u);  // the funds open for purchase

    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|  基金代码和申购金额必须填写。|返回");
    type(page->fundCodeField(), "11001");
    type(page->amountField(), "500");
    EXPECT_EQ(requestsOf(11916).size(), 1u);  // five characters ask nothing
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|  基金代码必须为完整的6位。|返回");

    // A pasted code longer than six is cut to six, ends the editing and is asked about.
    page->fundCodeField()->setText("");
    type(page->fundCodeField(), "");
    window->sendText("1100119");
    waitForReply(11916);
    waitForReply(11104);
    EXPECT_EQ(page->fundCodeField()->text(), "110011");
    EXPECT_FALSE(page->fundCodeField()->isFirstResponder());
    EXPECT_EQ(sent(11916, "1090"), "110011");
    EXPECT_EQ(shown({page->fundNameField(), page->netValueField(), page->fundStateField(), page->availableFundsField()}),
              fundName("110011") + "|2.3456|正常|100000.00");

    // Shortening the code empties the four lines at once.
    type(page->fundCodeField(), "");
    window->sendKey(ui::Key::Backspace);
    pumpAll();
    EXPECT_EQ(shown({page->fundNameField(), page->netValueField(), page->fundStateField(), page->availableFundsField()}), "|||");
    window->sendText("1");
    waitForReply(11916);
    waitForReply(11104);

    page->submitAction();
    answer(1);
    waitForReply(11900);
    EXPECT_EQ(sentTags(11900, {"1088", "1090", "1093", "1396"}), "1|110011|500|1");
    const std::string ok = answer(0);  // within the customer's risk level: no warning
    EXPECT_NE(ok.find("  委托请求提交成功。合同号为：" + book().fundOrders.back().contract), std::string::npos) << ok;
}

TEST_F(FundOrders, RedemptionOfAHoldingWithTheLargeRedemptionChoice) {
    auto page = show<WTFundAtoneViewController>("WTFundAtoneViewController");
    waitForReply(11906);
    EXPECT_EQ(page->title(), "基金赎回");
    EXPECT_FALSE(carries(11906, "1090"));  // every holding
    EXPECT_EQ(sentTags(11906, {"1206", "1277"}), "0|25");
    ASSERT_EQ(page->fundListViewCtrl->listData.size(), 2u);

    // Either arrow switches between the two choices.
    EXPECT_EQ(page->largeAtoneField()->text(), "取消");
    step(page->largeAtoneField(), 1);
    EXPECT_EQ(page->largeAtoneField()->text(), "延期");
    step(page->largeAtoneField(), 1);
    EXPECT_EQ(page->largeAtoneField()->text(), "取消");
    step(page->largeAtoneField(), 2);
    EXPECT_EQ(page->largeAtoneField()->text(), "延期");
    tap(centreOf(page->largeAtoneField()));
    EXPECT_FALSE(page->largeAtoneField()->isFirstResponder());  // never typed into

    tapRow(*page, 1);
    waitForReply(11916);
    waitForReply(11906);
    EXPECT_EQ(sentTags(11906, {"1090", "1206", "1277"}), "160505|0|1");
    EXPECT_EQ(shown({page->fundCodeField(), page->fundNameField(), page->netValueField(), page->redeemableField()}),
              "160505|" + fundName("160505") + "|1.8210|500.00");

    type(page->sharesField(), "100");
    page->submitAction();
    EXPECT_EQ(answer(1), "开放式基金赎回确认信息|基金名称：" + fundName("160505") + "\n赎回份额：100\n巨额赎回：延期\n可赎份额：500.00\n"
                         "   是否交易？\n|返回|确定");
    EXPECT_EQ(shown({page->fundCodeField(), page->sharesField(), page->redeemableField(), page->fundNameField()}), "|||");
    EXPECT_EQ(page->largeAtoneField()->text(), "延期");  // the choice stays
    waitForReply(11900);
    EXPECT_EQ(sentTags(11900, {"1088", "1090", "1093", "1092", "1583", "1396", "1515"}), "2|160505||100|1|1|0");
    EXPECT_NE(answer(0).find("  委托请求提交成功。合同号为："), std::string::npos);
    // A redemption reloads the holdings, which now hold the shares back.
    waitForReply(11906);
    EXPECT_EQ(cell(*page->fundListViewCtrl->listView, "1098", 1).text, "400.00");

    // A pull past the last row of a long list loads its next page.
    page->fundListViewCtrl->totalCount = 60;
    WTListView& grid = *page->fundListViewCtrl->listView;
    page->fundListViewCtrl->listViewDidEndDragging(grid, pastEnd(grid, 101));
    waitForReply(11906);
    EXPECT_EQ(sentTags(11906, {"1206", "1277"}), "25|25");
}

TEST_F(FundOrders, ConversionWithBothCodesAndTheRiskFlag) {
    auto page = show<WTFundTransferViewController>("WTFundTransferViewController");
    waitForReply(11906);
    EXPECT_EQ(page->title(), "基金转换");

    // A tapped holding is the out fund: its company, name and convertible shares follow.
    tapRow(*page, 0);
    waitForReply(11916);
    waitForReply(11906);
    EXPECT_EQ(shown({page->outCodeField(), page->companyField(), page->outNameField(), page->availableField()}),
              "110011|稳健基金|" + fundName("110011") + "|1000.00");
    type(page->inCodeField(), "110022");
    waitForReply(11916);
    EXPECT_EQ(page->inNameField()->text(), fundName("110022"));
    EXPECT_EQ(page->companyField()->text(), "稳健基金");

    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|  转换份额必须填写。|返回");
    type(page->sharesField(), "100");
    page->submitAction();
    EXPECT_EQ(answer(1), "开放式基金转换确认信息|转出代码：110011\n转出名称：" + fundName("110011") + "\n转入代码：110022\n"
                         "转入名称：" + fundName("110022") + "\n可转份额：1000.00\n转换份额：100\n   是否交易？\n|返回|确定");
    EXPECT_EQ(shown({page->outCodeField(), page->companyField(), page->outNameField(), page->inCodeField(),
                     page->inNameField(), page->availableField(), page->sharesField()}),
              "||||||");
    waitForReply(11904);
    EXPECT_EQ(sentTags(11904, {"1090", "1095", "1093", "1092", "1396", "1515"}), "110011|110022|100|100|1|0");
    // The reply flags a warning (1396 "1"); "确定" sends the stored order again without the check.
    EXPECT_EQ(answer(1), "提示信息|风险提示:" + fundName("110022") + "的风险等级(4)高于您的风险承受能力,是否继续?|取消|确定");
    waitForReply(11904);
    EXPECT_EQ(sentTags(11904, {"1090", "1095", "1093", "1092", "1396", "1515"}), "110011|110022|100|100|0|1");
    EXPECT_EQ(answer(0), "提示信息|  委托请求提交成功。合同号为：" + book().fundOrders.back().contract + "|返回");
    EXPECT_EQ(book().fundOrders.back().into, "110022");
}

TEST_F(FundOrders, ConversionKeepsEachCodesQueryAndForgetsAChangedOutFund) {
    auto page = show<WTFundTransferViewController>("WTFundTransferViewController");
    waitForReply(11906);
    const size_t asked = requestsOf(11916).size();

    // While a step holds the queue, both codes' queries wait: neither replaces the other.
    page->getHoldFundList();
    page->outCodeField()->setText("110011");
    page->getFundInfo("110011", WTFundTransferViewController::kOutKind);
    page->inCodeField()->setText("160505");
    page->getFundInfo("160505", WTFundTransferViewController::kInKind);
    waitForReply(11906);
    waitForReply(11916);
    waitForReply(11916);
    waitForReply(11906);
    auto infos = requestsOf(11916);
    ASSERT_EQ(infos.size(), asked + 2);
    EXPECT_EQ(fundtest::tagValue(infos[asked], "1090") + "|" + fundtest::tagValue(infos[asked + 1], "1090"), "110011|160505");
    EXPECT_EQ(shown({page->companyField(), page->outNameField(), page->inNameField(), page->availableField()}),
              "稳健基金|" + fundName("110011") + "|" + fundName("160505") + "|1000.00");

    // Shortening the out code empties its company, name and convertible shares; the in fund stays.
    type(page->outCodeField(), "");
    window->sendKey(ui::Key::Backspace);
    pumpAll();
    EXPECT_EQ(shown({page->companyField(), page->outNameField(), page->availableField(), page->inNameField()}),
              "|||" + fundName("160505"));
}

TEST_F(FundOrders, DividendModeIsChosenByArrowsOrByTheHolding) {
    auto page = show<WTFundDividendViewController>("WTFundDividendViewController");
    waitForReply(11906);
    EXPECT_EQ(page->title(), "分红方式");
    EXPECT_EQ(page->dividendsWayField()->text(), "现金分红");
    step(page->dividendsWayField(), 2);
    EXPECT_EQ(page->dividendsWayField()->text(), "红利再投");
    step(page->dividendsWayField(), 1);
    EXPECT_EQ(page->dividendsWayField()->text(), "现金分红");

    // The choice cannot be typed into: what it shows is what is sent.
    tap(centreOf(page->dividendsWayField()));
    EXPECT_FALSE(page->dividendsWayField()->isFirstResponder());
    window->sendText("abc");
    EXPECT_EQ(page->dividendsWayField()->text(), "现金分红");

    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息| 基金代码没有填写！|返回");
    type(page->fundCodeField(), "16050");
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息| 基金名称没有填写！|返回");

    // The holding's own mode (1271 "红利再投") comes with it.
    page->fundListViewCtrl->listView_didClickAtDataRow(*page->fundListViewCtrl->listView, 1);
    waitForReply(11916);
    EXPECT_EQ(page->fundCodeField()->text(), "160505");
    EXPECT_EQ(page->fundNameField()->text(), fundName("160505"));
    EXPECT_EQ(page->selectedDividendsWay(), 1);
    step(page->dividendsWayField(), 1);  // cash after all
    page->submitAction();
    waitForReply(11914);
    EXPECT_EQ(sentTags(11914, {"1090", "1096"}), "160505|1");
    EXPECT_EQ(page->fundCodeField()->text(), "");
    EXPECT_EQ(page->fundNameField()->text(), fundName("160505"));
    EXPECT_EQ(answer(0), "提示信息|分红方式已设为现金分红|返回");
    EXPECT_EQ(book().funds[1].dividendMode, "1");
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息| 基金代码没有填写！|返回");
}

// A fund-information reply that comes after the code changed fills nothing beside the new code, and asks
// nothing further about the old one: on the purchase and the redemption pages.
TEST_F(FundOrders, ALateFundInformationReplyFillsNothingBesideANewCode) {
    struct Case {
        const char* className;
        int firstReply;  // of the page's first query
        int followUp;    // what a fund's information leads to
    };
    for (const Case& c : {Case{"WTFundEntrustSGViewController", 11916, 11104}, Case{"WTFundAtoneViewController", 11906, 11906}}) {
        SCOPED_TRACE(c.className);
        auto page = show<WTFundFormPage>(c.className);
        waitForReply(c.firstReply);
        auto* entrust = dynamic_cast<WTFundEntrustViewController*>(page.get());
        auto* atone = dynamic_cast<WTFundAtoneViewController*>(page.get());
        WTTextField* code = entrust ? entrust->fundCodeField() : atone->fundCodeField();
        WTTextField* name = entrust ? entrust->fundNameField() : atone->fundNameField();

        // The reply to the first code is held back while the customer corrects it.
        server.setFaults({sim::TradeFault{.kind = sim::TradeFaultKind::Hold, .functions = {11916}, .times = 1}});
        type(code, "110011");
        type(code, "");  // the full code ended the editing: a tap to edit again
        window->sendKey(ui::Key::Backspace);
        pumpAll();
        const size_t followUps = requestsOf(c.followUp).size();
        server.releaseHeld();
        waitForReply(11916);
        advance(0.1);
        pumpAll();
        EXPECT_EQ(code->text(), "11001");
        EXPECT_EQ(name->text(), "");
        EXPECT_EQ(requestsOf(c.followUp).size(), followUps);

        // The corrected code is asked about and shown.
        window->sendText("1");
        waitForReply(11916);
        EXPECT_EQ(name->text(), fundName("110011"));
        server.setFaults({});
        leave(*page);
    }
}

// The redemption goes with the large-redemption choice its confirmation named, even when the choice is
// changed while the order waits its turn behind the redeemable-shares query.
TEST_F(FundOrders, TheRedemptionSentIsTheOneConfirmed) {
    auto page = show<WTFundAtoneViewController>("WTFundAtoneViewController");
    waitForReply(11906);
    EXPECT_EQ(page->largeAtoneField()->text(), "取消");
    server.setFaults({sim::TradeFault{.kind = sim::TradeFaultKind::Hold, .functions = {11906}, .times = 1}});
    type(page->fundCodeField(), "160505");
    waitForReply(11916);  // the redeemable shares are still on their way
    type(page->sharesField(), "100");
    page->submitAction();
    EXPECT_EQ(answer(1), "开放式基金赎回确认信息|基金名称：" + fundName("160505") + "\n赎回份额：100\n巨额赎回：取消\n可赎份额：\n   是否交易？\n|返回|确定");
    step(page->largeAtoneField(), 2);
    EXPECT_EQ(page->largeAtoneField()->text(), "延期");
    server.releaseHeld();
    waitFor([this] { return !requestsOf(11900).empty(); });
    waitForReply(11900);
    EXPECT_EQ(sentTags(11900, {"1088", "1090", "1092", "1583"}), "2|160505|100|0");
    server.setFaults({});
}

}  // namespace
