// The buy and sell pages after a login at the trade test server: the code's look-up and maximum, the
// checks, the confirmation, the order and its effect on the server's book, the order types without a
// price, and what the page keeps when the form changes while a confirmed order waits.
#include <string>
#include <vector>

#include "orders/WTEntrustTradingViewController.h"
#include "orders_fixture.h"
#include "sim/trade/account_book.h"
#include "orders/WTKLinePopoverController.h"

namespace {

using ordtest::tagValue;

class OrderPages : public ordtest::OrdersTest {
protected:
    ns::Ref<WTEntrustTradingViewController> page;
    WTEntrustTradingView* form() { return page->entrustTradingView(); }

    void open(const char* className) {
        page = show<WTEntrustTradingViewController>(className);
        waitForReply(11146);  // the holdings
    }
    // The code put in as the trade window's page data does, answered with its look-up and maximum.
    void lookUp(const std::string& code, int maximum) {
        page->setStockCode(code);
        waitForReply(11102);
        waitForReply(maximum);
    }
    int64_t holding(const sim::trade::Ledger& l, const std::string& code, const std::string& account = "A100000001") {
        for (const auto& h : l.holdings)
            if (h.code == code && h.account == account) return h.quantity;
        return 0;
    }
    // The price the server trades the code at now, in cents.
    int64_t quoted(const std::string& code) const { return testsupport::quotedPrice(server, code).cents; }
    // The code typed key by key, answered with its look-up and maximum.
    void typeCode(const std::string& code, int maximum) {
        type(form()->securitiesCodeField(), code);
        waitForReply(11102);
        waitForReply(maximum);
    }
    void submit() {
        window->layoutAndDisplay();
        tapReaching(*form()->submitBtn());
    }
};

// The order request as the trade server received it, from the function number up to the session head,
// and the order's fields written out in their order after the head.
std::string headOf(const std::string& text) { return text.substr(0, text.find("21010=")); }
std::string tailFrom(const std::string& text, const std::string& firstTag) {
    return text.substr(std::min(text.size(), text.rfind("\x01" + firstTag + "=")));
}

TEST_F(OrderPages, BuyLooksTheCodeUpAndPlacesTheConfirmedOrder) {
    open("WTEntrustBuyViewController");
    const std::string holdings = lastRequest(11146);
    EXPECT_EQ(tagValue(holdings, "1019") + tagValue(holdings, "1036"), "");
    EXPECT_EQ(tagValue(holdings, "1206"), "0");
    EXPECT_EQ(tagValue(holdings, "1277"), "10");
    EXPECT_EQ(page->listData.size(), 3u);  // the demo customer's holdings
    EXPECT_EQ(form()->shareHolderAccountField()->text(), "A100000001");

    const auto price = testsupport::quotedPrice(server, "600000");
    type(form()->securitiesCodeField(), "600000");
    waitForReply(11102);
    waitForReply(11110);
    EXPECT_EQ(tagValue(lastRequest(11102), "1003"), "0");
    EXPECT_EQ(tagValue(lastRequest(11102), "1036"), "600000");
    EXPECT_EQ(form()->securitiesNameField()->text(), "示范银行");
    EXPECT_EQ(form()->priceField()->text(), price.text());
    const std::string most = lastRequest(11110);
    for (auto [tag, value] : std::vector<std::pair<std::string, std::string>>{
             {"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"}, {"1036", "600000"}, {"1041", price.text()}, {"1078", "0"},
             {"1247", "0"}})
        EXPECT_EQ(tagValue(most, tag), value) << tag;
    EXPECT_EQ(form()->maxQuantityLab()->text(), engine.Str1061);
    EXPECT_GT(std::stoi(engine.Str1061), 100);
    ASSERT_EQ(page->sellBuyListView->sellBuyItems().size(), 10u);
    EXPECT_EQ(page->sellBuyListView->sellBuyItems()[4]->price, price.text(1));  // the best ask
    snapshot("orders_buy_looked_up");

    page->textField(*form()->quantityField(), 2);
    form()->submitAction();
    EXPECT_EQ(alertText(), "委托信息|买卖方向：买入\n股东帐号：A100000001\n股票名称：示范银行\n股票代码：600000\n"
                           "委托数量：100\n委托价格：" + price.text() + "\n   是否交易？\n|返回|确定");
    const sim::trade::Ledger before = book();
    answer(1);
    EXPECT_EQ(form()->securitiesCodeField()->text(), "");  // emptied as the order leaves
    waitForReply(11116);
    const std::string order = lastRequest(11116);
    for (auto [tag, value] : std::vector<std::pair<std::string, std::string>>{
             {"1026", "0"}, {"1021", "3"}, {"1019", "A100000001"}, {"1003", "1"}, {"1036", "600000"}, {"1041", price.text()},
             {"1029", "1"}, {"1040", "100"}})
        EXPECT_EQ(tagValue(order, tag), value) << tag;
    EXPECT_EQ(alertText(), "提示信息|  委托请求提交成功。合同号为：" + engine.GPWT1042 + "|返回");
    waitForReply(11146);  // the holdings again

    // The server's book: the order filled at the market price, cash into shares.
    const sim::trade::Ledger after = book();
    ASSERT_EQ(after.orders.size(), before.orders.size() + 1);
    EXPECT_EQ(after.orders.back().contract, engine.GPWT1042);
    EXPECT_EQ(after.orders.back().quantity, 100);
    EXPECT_EQ(holding(after, "600000"), holding(before, "600000") + 100);
    EXPECT_EQ(after.capital[0].balance, before.capital[0].balance - 100 * price.cents);
}

// A market order typed key by key: the chosen type hides the price, the confirmation names the type, the
// order goes as 12014 with the type and no price, and the server fills it at the price it quotes. The
// limit order of the same list goes as 11116 with its price, as before.
TEST_F(OrderPages, BuyPageSendsAMarketOrderAs12014AndItFillsAtTheQuotedPrice) {
    open("WTEntrustBuyViewController");
    EXPECT_EQ(form()->entrustTypeField()->text(), "限价委托");
    typeCode("600000", 11110);
    EXPECT_EQ(form()->entrustTypeChooser()->list()->contentData(),
              (std::vector<std::string>{"限价委托", "最优五档即时成交剩余撤销", "最优五档即时成交剩余转限价"}));
    EXPECT_FALSE(form()->priceField()->isHidden());
    window->layoutAndDisplay();
    snapshot("orders_buy_limit_portrait");

    chooseEntrustType(*form()->entrustTypeChooser(), "最优五档即时成交剩余撤销", "orders_buy_types_portrait");
    EXPECT_TRUE(form()->priceField()->isHidden());
    EXPECT_TRUE(form()->priceTitleLab()->isHidden());
    type(form()->quantityField(), "200");
    window->layoutAndDisplay();
    snapshot("orders_buy_market_portrait");
    submit();
    EXPECT_EQ(alertText(), "委托信息|买卖方向：买入\n股东帐号：A100000001\n股票名称：示范银行\n股票代码：600000\n"
                           "委托数量：200\n委托方式：最优五档即时成交剩余撤销\n   是否交易？\n|返回|确定");
    const sim::trade::Ledger before = book();
    answer(1);
    waitForReply(12014);
    EXPECT_TRUE(requestsOf(11116).empty());
    ASSERT_EQ(requestsOf(12014).size(), 1u);
    const std::string sent = requestsOf(12014)[0];
    // Head form A: the function number, an empty field, then the session head.
    EXPECT_EQ(headOf(sent), std::string("8=QEL1.0\x01" "21004=12014\x01\x01"));
    EXPECT_EQ(tailFrom(sent, "1026"), std::string("\x01" "1026=0\x01" "1021=3\x01" "1019=A100000001\x01" "1003=1\x01"
                                                  "1036=600000\x01" "1213=4\x01" "1029=1\x01" "1040=200\x01"));
    EXPECT_FALSE(testsupport::hasTag(sent, "1041"));
    EXPECT_EQ(alertText(), "提示信息|  委托请求提交成功。合同号为：" + engine.RETURN12015_1042 + "|返回");
    answer(0);

    // The server's book: one order, filled at its own price.
    const sim::trade::Ledger after = book();
    const int64_t price = quoted("600000");
    ASSERT_EQ(after.orders.size(), before.orders.size() + 1);
    EXPECT_EQ(after.orders.back().contract, engine.RETURN12015_1042);
    EXPECT_EQ(after.orders.back().price, price);
    EXPECT_EQ(after.orders.back().filled, 200);
    ASSERT_EQ(after.trades.size(), before.trades.size() + 1);
    EXPECT_EQ(after.trades.back().price, price);
    EXPECT_EQ(holding(after, "600000"), holding(before, "600000") + 200);
    EXPECT_EQ(after.capital[0].balance, before.capital[0].balance - 200 * price);

    // The form starts again: the limit order, no list until the next look-up, the price shown.
    EXPECT_EQ(form()->entrustTypeField()->text(), "限价委托");
    EXPECT_TRUE(form()->entrustTypeChooser()->list()->contentData().empty());
    EXPECT_FALSE(form()->priceField()->isHidden());

    // Another type and back to the limit order: it goes as 11116 with its price.
    typeCode("600000", 11110);
    chooseEntrustType(*form()->entrustTypeChooser(), "最优五档即时成交剩余转限价");
    chooseEntrustType(*form()->entrustTypeChooser(), "限价委托");
    EXPECT_FALSE(form()->priceField()->isHidden());
    const std::string limitPrice = form()->priceField()->text();
    type(form()->quantityField(), "100");
    submit();
    EXPECT_NE(alertText().find("委托价格：" + limitPrice + "\n"), std::string::npos) << alertText();
    answer(1);
    waitForReply(11116);
    EXPECT_EQ(requestsOf(12014).size(), 1u);
    ASSERT_EQ(requestsOf(11116).size(), 1u);
    EXPECT_EQ(tailFrom(requestsOf(11116)[0], "1026"),
              "\x01" "1026=0\x01" "1021=3\x01" "1019=A100000001\x01" "1003=1\x01" "1036=600000\x01" "1041=" +
                  limitPrice + "\x01" "1029=1\x01" "1040=100\x01");
}

// The sell page in landscape, a Shenzhen stock: its own list of types; a refusal of 12014 shows the
// server's words and ends the spinner, and the page sends again.
TEST_F(OrderPages, SellPageSendsAMarketOrderAndARefusalLeavesItReady) {
    window->setOrientation(ui::OrientationLandscapeRight, 0);
    advance(0.5);
    page = show<WTEntrustTradingViewController>("WTEntrustSellViewController", cg::Rect(0, 44, 1024, 604));
    waitForReply(11146);
    typeCode("000858", 11146);
    EXPECT_EQ(form()->shareHolderAccountField()->text(), "0100000001");
    EXPECT_EQ(form()->entrustTypeChooser()->list()->contentData(),
              (std::vector<std::string>{"限价委托", "对方最优价格", "本方最优价格", "即时成交剩余撤销",
                                        "最优五档即时成交剩余撤销", "全额成交或撤销"}));
    window->layoutAndDisplay();
    snapshot("orders_sell_limit_landscape");
    chooseEntrustType(*form()->entrustTypeChooser(), "对方最优价格");
    EXPECT_TRUE(form()->priceField()->isHidden());

    // More than is held: the server refuses.
    type(form()->quantityField(), "5000");
    window->layoutAndDisplay();
    snapshot("orders_sell_market_landscape");
    submit();
    answer(1);
    waitForReply(12014);
    EXPECT_EQ(answer(0), "提示信息|可用股份不足|返回");
    waitForReply(11146);  // the holdings again, as after every order's outcome
    EXPECT_FALSE(page->indicatorView->isAnimating());
    EXPECT_FALSE(page->requester().busy());

    // Again, within the holding.
    const sim::trade::Ledger before = book();
    typeCode("000858", 11146);
    chooseEntrustType(*form()->entrustTypeChooser(), "对方最优价格");
    type(form()->quantityField(), "300");
    submit();
    EXPECT_NE(alertText().find("买卖方向：卖出\n"), std::string::npos) << alertText();
    EXPECT_NE(alertText().find("委托方式：对方最优价格\n"), std::string::npos) << alertText();
    answer(1);
    waitForReply(12014);
    EXPECT_EQ(answer(0), "提示信息|  委托请求提交成功。合同号为：" + engine.RETURN12015_1042 + "|返回");
    ASSERT_EQ(requestsOf(12014).size(), 2u);
    EXPECT_EQ(tailFrom(requestsOf(12014)[1], "1026"),
              std::string("\x01" "1026=1\x01" "1021=2\x01" "1019=0100000001\x01" "1003=0\x01" "1036=000858\x01"
                          "1213=1\x01" "1029=1\x01" "1040=300\x01"));
    const sim::trade::Ledger after = book();
    const int64_t price = quoted("000858");
    EXPECT_EQ(after.orders.back().price, price);
    EXPECT_EQ(holding(after, "000858", "0100000001"), holding(before, "000858", "0100000001") - 300);
    EXPECT_EQ(after.capital[0].balance, before.capital[0].balance + 300 * price);
    EXPECT_TRUE(requestsOf(11116).empty());
}

TEST_F(OrderPages, SellAsksThePositionOfTheCodeAndSellsIt) {
    open("WTEntrustSellViewController");
    page->setShareHoderAccountOfIndex(1);  // the Shenzhen account; the look-up chooses the code's market
    lookUp("600000", 11146);
    const std::string position = lastRequest(11146);
    EXPECT_EQ(tagValue(position, "1019"), "A100000001");
    EXPECT_EQ(tagValue(position, "1036"), "600000");
    EXPECT_EQ(tagValue(position, "1206") + "/" + tagValue(position, "1277"), "0/1");
    EXPECT_TRUE(requestsOf(11110).empty());
    EXPECT_EQ(form()->maxQuantityLab()->text(), "1000");

    page->textField(*form()->quantityField(), 2);
    page->textField(*form()->quantityField(), 2);
    const sim::trade::Ledger before = book();
    form()->submitAction();
    answer(1);
    waitForReply(11116);
    EXPECT_EQ(tagValue(lastRequest(11116), "1026"), "1");
    EXPECT_EQ(tagValue(lastRequest(11116), "1040"), "200");
    EXPECT_EQ(holding(book(), "600000"), holding(before, "600000") - 200);
    EXPECT_EQ(book().capital[0].balance, before.capital[0].balance + 200 * testsupport::quotedPrice(server, "600000").cents);
    waitForReply(11146);

    // A code that is not held: no maximum, and the quantity stepper stays at 0.
    lookUp("600519", 11146);
    EXPECT_EQ(form()->securitiesNameField()->text(), "高原酒业");
    EXPECT_EQ(form()->maxQuantityLab()->text(), "");
    page->textField(*form()->quantityField(), 2);
    EXPECT_EQ(form()->quantityField()->text(), "0");
}

// The maximum's reply is withheld: the confirmed order waits behind it, goes out after the time-out with
// what the confirmation showed (whatever the form shows by then), and the user is told the server did not
// answer. Closed before that, the page says the order did not go out, and nothing reaches the server.
TEST_F(OrderPages, AConfirmedOrderGoesOutWithWhatWasConfirmedOrTheUserIsTold) {
    open("WTEntrustBuyViewController");
    lookUp("600000", 11110);
    holdAnswer(11110);
    type(form()->quantityField(), "200");
    // A price step asks the maximum again: its reply comes only after its time-out.
    page->textField(*form()->priceField(), 2);
    waitUntilHeld();
    const std::string price = form()->priceField()->text();
    form()->submitAction();
    ASSERT_NE(alertText().find("买卖方向：买入\n"), std::string::npos) << alertText();
    ASSERT_NE(alertText().find("委托数量：200\n委托价格：" + price + "\n"), std::string::npos) << alertText();
    answer(1);
    EXPECT_TRUE(WTConfirmedRequests::session().open({11116}));  // waiting its turn
    form()->quantityField()->setText("900");
    form()->priceField()->setText("1.00");
    page->setShareHoderAccountOfIndex(1);
    advance(WTPageRequester::replyTimeout + 1);
    EXPECT_EQ(answer(0), "提示信息|服务器没有应答，请稍后再试。|返回");
    server.releaseHeld();
    waitForReply(11116);
    ASSERT_EQ(requestsOf(11116).size(), 1u);
    const std::string order = lastRequest(11116);
    EXPECT_EQ(tagValue(order, "1040"), "200");
    EXPECT_EQ(tagValue(order, "1041"), price);
    EXPECT_EQ(tagValue(order, "1019"), "A100000001");
    EXPECT_EQ(tagValue(order, "1026"), "0");
    while (ui::AlertView::current()) answer(0);

    // Again, but the page closes while the order waits.
    lookUp("600000", 11110);
    holdAnswer(11110);
    page->textField(*form()->priceField(), 2);
    type(form()->quantityField(), "300");
    waitUntilHeld();
    form()->submitAction();
    answer(1);
    EXPECT_TRUE(WTConfirmedRequests::session().open({11116}));  // waiting its turn
    leave(*page);
    EXPECT_EQ(alertText(), "提示信息|页面已关闭，委托没有发出。|返回");
    server.releaseHeld();
    advance(WTPageRequester::replyTimeout + 1);
    settle();
    EXPECT_EQ(requestsOf(11116).size(), 1u);
}

TEST_F(OrderPages, LayoutFollowsTheOrientation) {
    open("WTEntrustSellViewController");
    const double W = 768, H = 860;
    EXPECT_TRUE(twtest::rectNear(page->tradeView->frame(), cg::Rect(0, 0, 3 * W / 5, 280)));
    EXPECT_TRUE(twtest::rectNear(page->sellBuyListView->frame(), cg::Rect(3 * W / 5 + 1, 1, 2 * W / 5 - 2, 280)));
    EXPECT_TRUE(twtest::rectNear(page->holdingListView->frame(), cg::Rect(1, 280, W - 2, 127)));
    EXPECT_TRUE(twtest::rectNear(page->kLineViewCtrl->view()->frame(), cg::Rect(0, 407, W, H - 407)));

    window->setOrientation(ui::OrientationLandscapeRight, 0);
    page->view()->setFrame(cg::Rect(0, 44, 1024, 604));
    page->didRotateFromInterfaceOrientation(ui::OrientationPortrait);
    EXPECT_TRUE(twtest::rectNear(page->tradeView->frame(), cg::Rect(0, 0, 1024 * 2 / 5.0, 280)));
    EXPECT_TRUE(twtest::rectNear(page->sellBuyListView->frame(), cg::Rect(768, 280, 254, 604 - 280)));
    EXPECT_TRUE(twtest::rectNear(page->holdingListView->frame(), cg::Rect(1024 * 2 / 5.0, 20, 1024 * 3 / 5.0, 223)));
    EXPECT_TRUE(twtest::rectNear(page->kLineViewCtrl->view()->frame(), cg::Rect(0, 280, 768, 604 - 280)));
    lookUp("000858", 11146);
    window->layoutAndDisplay();
    snapshot("orders_sell_looked_up_landscape");
}

// The trade window gives a page its frame after the page was built at the application's size: the areas
// and the form's rows follow that frame, so no field runs under the grid or the bid and ask list beside it.
TEST_F(OrderPages, FormRowsStayInsideTheFormInTheTradeWindowsPageArea) {
    struct Case {
        int orientation;
        cg::Rect area;  // the trade window's page area, menu tree shown
    } cases[] = {{ui::OrientationPortrait, cg::Rect(180, 44, 588, 860)},
                 {ui::OrientationLandscapeRight, cg::Rect(180, 44, 844, 604)}};
    for (const Case& c : cases) {
        window->setOrientation(c.orientation, 0);
        advance(0.5);
        page = show<WTEntrustTradingViewController>("WTEntrustSellViewController", c.area);
        const double W = c.area.width();
        const bool portrait = c.orientation == ui::OrientationPortrait;
        window->layoutAndDisplay();
        const cg::Rect f = form()->frame();
        EXPECT_TRUE(twtest::rectNear(f, cg::Rect(0, 0, (portrait ? 3 : 2) * W / 5, 280))) << portrait;
        const cg::Rect beside = portrait ? page->sellBuyListView->frame() : page->holdingListView->frame();
        EXPECT_LE(f.maxX(), beside.origin.x + 1e-6) << portrait;
        for (ui::View* v : {static_cast<ui::View*>(form()->shareHolderAccountField()), static_cast<ui::View*>(form()->priceField()),
                            static_cast<ui::View*>(form()->quantityField()), static_cast<ui::View*>(form()->maxQuantityLab()),
                            static_cast<ui::View*>(form()->securitiesNameField())})
            EXPECT_NEAR(v->frame().maxX(), f.width() - 10, 1e-6) << portrait;
        EXPECT_TRUE(twtest::rectNear(form()->securitiesCodeField()->frame(), cg::Rect(90, 53, f.width() - 180, 28)));
        EXPECT_NEAR(form()->submitBtn()->frame().midX(), f.width() / 2, 1e-6);
        snapshot(twtest::cat("orders_sell_in_page_area_", portrait ? "portrait" : "landscape"));
        leave(*page);
    }
}

TEST_F(OrderPages, ChecksRefuseAnIncompleteOrderInTheirOrder) {
    open("WTEntrustBuyViewController");
    struct Case {
        const char *account, *code, *price, *quantity, *message;
    } cases[] = {
        {"", "600000", "10.50", "100", "没有股东账号不能交易。"},
        {"A100000001", "", "", "", "  股票代码必须填写。"},
        {"A100000001", "60000", "", "", "  股票代码须为完整 6 位。"},
        {"A100000001", "600000", "", "", "  委托价格必须填写。"},
        {"A100000001", "600000", "10.50.0", "100", "  委托价格格式有误。"},
        {"A100000001", "600000", ".", "100", "  委托价格格式有误。"},
        {"A100000001", "600000", "10.50", "", "  委托数量必须填写。"},
        // Complete, but the code was never looked up: its market and exchange are unknown.
        {"A100000001", "600000", "10.50", "100", "  股票代码尚未查询成功，不能交易。"},
    };
    for (const Case& c : cases) {
        form()->shareHolderAccountField()->setText(c.account);
        form()->securitiesCodeField()->setText(c.code);
        form()->priceField()->setText(c.price);
        form()->quantityField()->setText(c.quantity);
        form()->submitAction();
        EXPECT_EQ(answer(0), std::string("提示信息|") + c.message + "|取消");
    }
    EXPECT_TRUE(requestsOf(11116).empty());
}

TEST_F(OrderPages, StepperKeepTheirRangesAndPriceStepsAskTheMaximumOnce) {
    open("WTEntrustBuyViewController");
    struct Quantity {
        const char *typed, *most;
        int button;
        const char* expected;
    } quantities[] = {{"450", "500", 2, "500"}, {"50", "500", 1, "0"}, {"200", "500", 2, "300"}, {"", "", 2, "0"}};
    for (const Quantity& q : quantities) {
        form()->quantityField()->setText(q.typed);
        form()->maxQuantityLab()->setText(q.most);
        page->quantityToBuyOrSellStepChanges(q.button);
        EXPECT_EQ(form()->quantityField()->text(), q.expected) << q.typed;
    }
    const size_t asked = requestsOf(11110).size();
    struct Price {
        const char* typed;
        int button;
        const char* expected;
    } prices[] = {{"10.00", 2, "10.01"}, {"0.00", 1, "0.00"}, {"", 2, "0.01"}, {"10.01", 1, "10.00"}};
    for (const Price& p : prices) {
        form()->priceField()->setText(p.typed);
        page->entrustPriceStepChanges(p.button);
        EXPECT_EQ(form()->priceField()->text(), p.expected) << p.typed;
    }
    // Three steps asked the maximum: one went at once, the others left one step waiting behind it.
    waitForReply(11110);
    waitForReply(11110);
    EXPECT_EQ(requestsOf(11110).size(), asked + 2);
    EXPECT_FALSE(page->requester().busy());
}

TEST_F(OrderPages, AccountsWrapAndFollowTheMarketOfTheCode) {
    open("WTEntrustBuyViewController");
    page->setShareHolderAccountList({"A", "B", "C"});
    page->setShareHoderAccountOfIndex(2);
    page->shareHoderAccountChanges(2);
    EXPECT_EQ(form()->shareHolderAccountField()->text(), "A");
    page->shareHoderAccountChanges(1);
    EXPECT_EQ(form()->shareHolderAccountField()->text(), "C");
    page->setShareHoderAccountOfCode("Z");
    EXPECT_EQ(form()->shareHolderAccountField()->text(), "A");

    // The login's account and market lists are read as pairs, however long each is.
    struct Case {
        WTTextList accounts, markets;
        const char* chosen;
    } cases[] = {{{"S1", "H1", "S2"}, {"2", "3", "2"}, "H1"},
                 {{"H1", "S1", "H2"}, {"3", "2", "3"}, "H2"},
                 {{"S1", "H1", "H2"}, {"2", "3"}, "H1"}};
    for (const Case& c : cases) {
        engine.GDYD1019 = c.accounts;
        engine.GDYD1021 = c.markets;
        page->setShareHoderAccountOfIndex(0);
        lookUp("600000", 11110);
        EXPECT_EQ(form()->shareHolderAccountField()->text(), c.chosen);
        EXPECT_EQ(tagValue(lastRequest(11110), "1019"), c.chosen);
    }

    // Without accounts no order can go: the look-up shows the security only.
    engine.GDYD1019.clear();
    page->setShareHolderAccountList({});
    form()->shareHolderAccountField()->setText("");
    const size_t asked = requestsOf(11110).size();
    page->setStockCode("600000");
    waitForReply(11102);
    EXPECT_EQ(form()->securitiesNameField()->text(), "示范银行");
    EXPECT_FALSE(page->requester().busy());  // no maximum was asked for
    form()->quantityField()->setText("100");
    form()->submitAction();
    EXPECT_EQ(answer(0), "提示信息|没有股东账号不能交易。|取消");
    EXPECT_EQ(requestsOf(11110).size(), asked);
    EXPECT_TRUE(requestsOf(11116).empty());
}

}  // namespace
