// The quick buy and sell form after a login at the trade test server: code entry and look-up, the
// account of the security's market, the quantity queries, steppers, checks, confirmation and order.
#include <string>
#include <vector>

#include "common/send_request.h"
#include "trade_window/WTBuyOrSellViewController.h"
#include "../trade_kit/sim_fixture.h"

namespace {

using twtest::tagValue;

class QuickForm : public twtest::SimTest {
protected:
    ns::Ref<WTBuyOrSellViewController> form;

    void show(int type) {
        form = std::make_shared<WTBuyOrSellViewController>(type);
        form->view()->setFrame(cg::Rect(100, 120, 460, 348));
        window->addSubview(form->viewRef());
        form->viewWillAppear(false);
        window->layoutAndDisplay();
    }
    void focusCode() {
        ui::View* f = form->securitiesCodeField();
        tapReaching(*f, {f->bounds().minX() + 40, f->bounds().midY()});
    }
    void typeCode(const std::string& text) {
        focusCode();
        for (char c : text) {
            window->sendText(std::string(1, c));
            pumpAll();
        }
    }
    void pressButton(WTTextField* field, int which) { form->textField(*field, which); }
};

TEST_F(QuickForm, SixthDigitLooksTheCodeUpOnce) {
    show(0);
    typeCode("60000");
    EXPECT_TRUE(requestsOf(11102).empty());
    EXPECT_NE(window->firstResponder(), nullptr);
    window->sendText("0");
    pumpAll();
    EXPECT_EQ(window->firstResponder(), nullptr);  // the keyboard is put away
    waitForReply(11110);
    ASSERT_EQ(requestsOf(11102).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11102)[0], "1003"), "0");
    EXPECT_EQ(tagValue(requestsOf(11102)[0], "1036"), "600000");
    EXPECT_EQ(form->securitiesNameField()->text(), "示范银行");
    EXPECT_EQ(form->entrustPriceField()->text(), testsupport::quotedPrice(server, "600000").text());
    EXPECT_EQ(form->shareHolderAccountField()->text(), "A100000001");  // the Shanghai account
    ASSERT_EQ(requestsOf(11110).size(), 1u);
    const std::string q = requestsOf(11110)[0];
    EXPECT_EQ(tagValue(q, "1021"), "3");
    EXPECT_EQ(tagValue(q, "1019"), "A100000001");
    EXPECT_EQ(tagValue(q, "1003"), "1");
    EXPECT_EQ(tagValue(q, "1036"), "600000");
    EXPECT_EQ(tagValue(q, "1041"), testsupport::quotedPrice(server, "600000").text());
    EXPECT_EQ(tagValue(q, "1078"), "0");
    EXPECT_EQ(tagValue(q, "1247"), "0");
    EXPECT_EQ(form->quantityCouldBuyOrSellField()->text(), engine.Str1061 + " 股");
    EXPECT_GT(form->quantityCouldBuyOrSell, 0);

    // Deleting a digit clears name, price and quantities and sends nothing.
    focusCode();
    window->sendKey(ui::Key::Backspace);
    pumpAll();
    EXPECT_EQ(form->securitiesNameField()->text(), "");
    EXPECT_EQ(form->entrustPriceField()->text(), "");
    EXPECT_EQ(form->quantityCouldBuyOrSellField()->text(), "0 股");
    EXPECT_EQ(requestsOf(11102).size(), 1u);
    form->quantityToBuyOrSellField()->setText("100");
    form->entrustPriceField()->setText("10.50");
    form->buyAction(nullptr);
    EXPECT_EQ(alertText(), "提示信息|  股票代码须为完整 6 位。|取消");
}

TEST_F(QuickForm, PastedCodeIsCutToSixAndAHostPriceSurvives) {
    show(0);
    focusCode();
    window->sendText("0000019");
    pumpAll();
    EXPECT_EQ(form->securitiesCodeField()->text(), "000001");
    waitForReply(11110);
    EXPECT_EQ(form->securitiesNameField()->text(), "南方银行");
    EXPECT_EQ(form->entrustPriceField()->text(), testsupport::quotedPrice(server, "000001").text());
    EXPECT_EQ(form->shareHolderAccountField()->text(), "0100000001");  // the Shenzhen account

    // The popover's host sets the code, then a price from the order book, before the reply.
    form->setSecuritiesCode("600000");
    form->setEntrustPrice("10.20");
    waitForReply(11110);
    EXPECT_EQ(form->securitiesNameField()->text(), "示范银行");
    EXPECT_EQ(form->entrustPriceField()->text(), "10.20");
    EXPECT_EQ(tagValue(requestsOf(11110).at(1), "1041"), "10.20");
}

TEST_F(QuickForm, LaterAccountOfTheMarketWins) {
    show(0);
    engine.GDYD1019 = {"A1", "B1", "A2"};
    engine.GDYD1021 = {"3", "2", "3"};
    form->setSecuritiesCode("600000");
    waitForReply(11110);
    EXPECT_EQ(form->shareHolderAccountField()->text(), "A2");

    // The arrows wrap around the list.
    form->setShareHoderAccountOfIndex(1);
    pressButton(form->shareHolderAccountField(), 1);
    EXPECT_EQ(form->shareHolderAccountField()->text(), "A1");
    pressButton(form->shareHolderAccountField(), 1);
    EXPECT_EQ(form->shareHolderAccountField()->text(), "A2");
    pressButton(form->shareHolderAccountField(), 2);
    EXPECT_EQ(form->shareHolderAccountField()->text(), "A1");
}

TEST_F(QuickForm, SteppersKeepPriceAndQuantityInRange) {
    show(0);
    struct Case {
        const char* price;
        int button;
        const char* expected;
    } prices[] = {{"0.00", 1, "0.00"}, {"10", 2, "10.01"}, {"10.01", 1, "10.00"}, {"0.01", 1, "0.00"}};
    for (const Case& c : prices) {
        form->setEntrustPrice(c.price);
        pressButton(form->entrustPriceField(), c.button);
        EXPECT_EQ(form->entrustPriceField()->text(), c.expected) << c.price;
        EXPECT_EQ(form->entrustPrice, c.expected) << c.price;
    }
    form->setQuantityCouldBuyOrSell(500);
    struct Quantity {
        int typed, button, expected;
    } quantities[] = {{450, 2, 500}, {50, 1, 0}, {200, 2, 300}, {200, 1, 100}};
    for (const Quantity& c : quantities) {
        form->setQuantityToBuyOrSell(c.typed);
        pressButton(form->quantityToBuyOrSellField(), c.button);
        EXPECT_EQ(form->quantityToBuyOrSellField()->text(), std::to_string(c.expected)) << c.typed;
    }
    form->setQuantityCouldBuyOrSell(0);
    form->setQuantityToBuyOrSell(0);
    pressButton(form->quantityToBuyOrSellField(), 2);
    EXPECT_EQ(form->quantityToBuyOrSell, 0);
}

TEST_F(QuickForm, ChecksConfirmationAndOrder) {
    show(0);
    form->buyAction(nullptr);
    EXPECT_EQ(alertText(), "提示信息|没有股东账号不能交易。|取消");
    answerAlert(0);

    form->setSecuritiesCode("600000");
    waitForReply(11110);
    form->setEntrustPrice("");
    form->buyAction(nullptr);
    EXPECT_EQ(alertText(), "提示信息|  委托价格必须填写。|取消");
    answerAlert(0);
    form->setEntrustPrice("10.480.00");  // a second point typed on the decimal pad
    form->buyAction(nullptr);
    EXPECT_EQ(alertText(), "提示信息|  委托价格格式有误。|取消");
    answerAlert(0);
    form->setEntrustPrice("10.50");
    form->buyAction(nullptr);
    EXPECT_EQ(alertText(), "提示信息|  委托数量必须填写。|取消");
    answerAlert(0);

    // "返回" sends nothing and still clears the form; the account stays.
    form->setQuantityToBuyOrSell(100);
    form->buyAction(nullptr);
    EXPECT_EQ(alertText(),
              "委托信息|买卖方向：买入\n股东帐号：A100000001\n股票名称：示范银行\n股票代码：600000\n委托数量：100\n委托价格：10.50\n   是否交易？\n|返回|确定");
    answerAlert(0);
    EXPECT_TRUE(requestsOf(11116).empty());
    EXPECT_EQ(form->securitiesCodeField()->text(), "");
    EXPECT_EQ(form->securitiesNameField()->text(), "");
    EXPECT_EQ(form->quantityToBuyOrSellField()->text(), "");
    EXPECT_EQ(form->shareHolderAccountField()->text(), "A100000001");

    form->setSecuritiesCode("600000");
    waitForReply(11110);
    form->setQuantityToBuyOrSell(100);
    form->buyAction(nullptr);
    answerAlert(1);
    waitForReply(11116);
    ASSERT_EQ(requestsOf(11116).size(), 1u);
    const std::string order = requestsOf(11116)[0];
    const std::string price = testsupport::quotedPrice(server, "600000").text();
    for (auto [tag, value] : {std::pair{"1026", "0"}, {"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"},
                              {"1036", "600000"}, {"1041", price.c_str()}, {"1029", "1"}, {"1040", "100"}})
        EXPECT_EQ(tagValue(order, tag), value) << tag;
    EXPECT_EQ(alertText(), "提示信息|  委托请求提交成功。合同号为：" + engine.GPWT1042 + "|返回");
    EXPECT_FALSE(engine.GPWT1042.empty());
}

TEST_F(QuickForm, AnOrderNeverMixesTwoSecurities) {
    show(0);
    form->setSecuritiesCode("600000");
    waitForReply(11110);
    // A code the server does not know: the look-up is refused and the last record still describes
    // 600000, so the order must not go out with 999999.
    form->setSecuritiesCode("999999");
    waitForReply(11102);
    EXPECT_EQ(alertText(), "提示信息|证券代码999999不存在|返回");
    answerAlert(0);
    form->setEntrustPrice("10.50");
    form->setQuantityToBuyOrSell(100);
    form->buyAction(nullptr);
    EXPECT_EQ(alertText(), "提示信息|  股票代码尚未查询成功，不能交易。|取消");
    answerAlert(0);
    EXPECT_TRUE(requestsOf(11116).empty());
}

// A look-up that goes unanswered holds the next code's look-up only until its time-out, which is told;
// then the next code is asked for (what the engine does with a connection whose reply never came is its
// own affair: it keeps the next look-up off that link while the answer may still come, then opens a new one).
TEST_F(QuickForm, AnUnansweredLookUpIsToldAndTheNextCodeGoesOn) {
    show(0);
    server.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {11102}, .times = 1}});
    typeCode("000001");
    ASSERT_TRUE(waitFor([&] { return requestsOf(11102).size() == 1; }));
    form->setSecuritiesCode("600000");  // waits behind the first look-up
    EXPECT_EQ(requestsOf(11102).size(), 1u);
    advance(WTPageRequester::replyTimeout + 0.5);
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，请稍后再试。|返回");
    answerAlert(0);
    advance(TradeEngineTiming{}.givenUpGraceSeconds);
    ASSERT_TRUE(waitFor([&] { return requestsOf(11102).size() == 2; }));
    EXPECT_EQ(tagValue(requestsOf(11102)[1], "1036"), "600000");
    // The form shows 600000's own.
    waitForReply(11110);
    EXPECT_EQ(form->securitiesNameField()->text(), "示范银行");
    EXPECT_EQ(form->lookedUpCode(), "600000");
}

// An order whose link was lost in place of its reply: the customer is told its result is unknown, the next
// confirmation names it, and the next order's reply is that order's own (its contract number, its code),
// never taken for the lost one's.
TEST_F(QuickForm, AnOrderLostWithItsLinkIsNeverAnsweredByTheNext) {
    show(0);
    auto order = [&](const std::string& code, int quantity) {
        form->setSecuritiesCode(code);
        waitForReply(11110);
        form->setQuantityToBuyOrSell(quantity);
        form->buyAction(nullptr);
    };
    const size_t before = server.ledger(0).orders.size();  // the demo customer's earlier orders
    server.setFaults({{.kind = sim::TradeFaultKind::Abort, .functions = {11116}, .times = 1}});
    order("600000", 100);
    answerAlert(1);
    EXPECT_EQ(waitForAlert(), "提示信息|与交易服务器的连接中断，委托结果未知，请到“当日委托”查看。|返回");
    answerAlert(0);
    ASSERT_EQ(server.ledger(0).orders.size(), before + 1);  // it was carried out all the same
    waitForReply(11110);  // the emptied form shows the ordered code again
    EXPECT_EQ(form->securitiesCodeField()->text(), "600000");

    order("000001", 300);
    EXPECT_EQ(alertText().rfind("委托信息|注意：上一笔委托结果未知，它可能已经生效。请先查看它的结果，以免重复。\n\n买卖方向：买入", 0), 0u)
        << alertText();
    answerAlert(1);
    const std::string shown = waitForAlert();
    const auto& placed = server.ledger(0).orders;
    ASSERT_EQ(placed.size(), before + 2);
    EXPECT_EQ(placed[before + 1].code, "000001");
    EXPECT_EQ(shown, "提示信息|  委托请求提交成功。合同号为：" + placed[before + 1].contract + "|返回");
    answerAlert(0);
    waitForReply(11110);
    EXPECT_EQ(form->securitiesCodeField()->text(), "000001");  // the code ordered last, never the lost one's
    pumpAll();
    EXPECT_EQ(alertText(), "");
}

// A code typed while an order waits for its answer stays: the ordered code comes back only to an empty form.
TEST_F(QuickForm, ACodeTypedWhileAnOrderIsAwaitedStays) {
    show(0);
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11116}, .times = 1}});
    form->setSecuritiesCode("600000");
    waitForReply(11110);
    form->setQuantityToBuyOrSell(100);
    form->buyAction(nullptr);
    answerAlert(1);
    EXPECT_FALSE(form->submitButton()->isEnabled());  // the order is being sent
    EXPECT_EQ(form->submitButton()->titleForState(ui::ControlStateNormal), "发送中…");
    typeCode("000001");
    server.releaseHeld();
    waitForReply(11116);
    EXPECT_EQ(waitForAlert().rfind("提示信息|  委托请求提交成功。", 0), 0u);
    answerAlert(0);
    pumpAll();
    EXPECT_EQ(form->securitiesCodeField()->text(), "000001");
    EXPECT_TRUE(form->submitButton()->isEnabled());
}

// A form closed while its look-up waits: the late reply (R11103 names no code) is not taken by the next form's
// look-up of the same caller tag, which shows its own security, market and account.
TEST_F(QuickForm, ALookUpLeftByAClosedFormIsNotTakenByTheNextForm) {
    // The first look-up's reply is held until the next form's look-up reached the server, which it then precedes.
    server.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11102}, .times = 1}});
    show(0);
    typeCode("000001");  // Shenzhen
    ASSERT_TRUE(waitFor([&] { return requestsOf(11102).size() == 1; }));
    form->viewWillDisappear(false);
    form->view()->removeFromSuperview();

    show(0);
    typeCode("600000");  // Shanghai
    ASSERT_TRUE(waitFor([&] { return requestsOf(11102).size() == 2; }));
    server.releaseHeld();
    waitForReply(11102);  // the first form's reply: the second's is its own
    waitForReply(11102);
    EXPECT_EQ(form->securitiesNameField()->text(), "示范银行");
    EXPECT_EQ(form->shareHolderAccountField()->text(), "A100000001");  // the Shanghai account
    waitForReply(11110);
    ASSERT_EQ(requestsOf(11110).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11110)[0], "1036"), "600000");
    EXPECT_EQ(tagValue(requestsOf(11110)[0], "1019"), "A100000001");
    EXPECT_EQ(alertText(), "");
}

TEST_F(QuickForm, OtherPagesLookUpsAndEmptyHoldings) {
    show(1);
    EXPECT_FALSE(form->submitButton()->isHidden());
    EXPECT_EQ(form->submitButton()->currentTitle(), "卖出");
    testsupport::send(engine, [&] { return engine.request11102("0", "600519", 0); });  // another page's look-up
    waitForReply(11102);
    EXPECT_EQ(form->securitiesNameField()->text(), "");
    EXPECT_EQ(form->shareHolderAccountField()->text(), "");

    form->setSecuritiesCode("300750");  // not held
    waitForReply(11146);
    ASSERT_EQ(requestsOf(11146).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(11146)[0], "1206"), "0");
    EXPECT_EQ(tagValue(requestsOf(11146)[0], "1277"), "1");
    EXPECT_EQ(form->quantityCouldBuyOrSellField()->text(), "0 股");
    snapshot("trade_window_quick_sell_form");
}

}  // namespace
