// The quick order popover after a login, presented as the detail screen presents it: its segments, the
// buy and sell forms it makes, their order types, the order-cancel page, the jump to the trade window and
// the close button.
#include <string>

#include "sim/trade/account_book.h"
#include "trade_window/WTBuyOrSellViewController.h"
#include "trade_window/WTQuickEntrustViewController.h"
#include "uikit/popover.h"
#include "window_fixture.h"

namespace {

class QuickOrder : public twtest::WindowTest {
protected:
    ns::Ref<WTQuickEntrustViewController> quick = std::make_shared<WTQuickEntrustViewController>();
    ns::Ref<ui::PopoverController> popover;
    int closeNotices = 0;

    void SetUp() override {
        WindowTest::SetUp();
        ns::NotificationCenter::Default().addObserver(this, WTQuickEntrustViewWillClosedNotification, quick.get(),
                                                      [this](const ns::Notification&) { ++closeNotices; });
    }
    void TearDown() override {
        ns::NotificationCenter::Default().removeObserver(this);
        if (popover && popover->isPopoverVisible()) popover->dismissPopoverAnimated(false);
        WindowTest::TearDown();
    }
    void open(int index, const std::string& code = "600000") { popover = presentQuickOrder(quick, index, code); }
    void close() { closeQuickOrder(*quick, *popover); }
    WTBuyOrSellViewController* form() { return dynamic_cast<WTBuyOrSellViewController*>(quick->contentViewCtrl()); }
    // Taps the field and types the text key by key.
    void type(ui::TextField* field, const std::string& text) {
        tapReaching(*field);
        for (char c : text) {
            window->sendText(std::string(1, c));
            pumpAll();
        }
    }
    void tapSegment(int i) { tapQuickSegment(*quick, i); }
};

TEST_F(QuickOrder, BuyAndSellFormsOfThePopoversCode) {
    open(0);
    EXPECT_EQ(quick->view()->bounds().size, cg::Size(460, 380));
    ASSERT_EQ(quick->pageSelecter()->numberOfSegments(), 4);
    EXPECT_EQ(quick->pageSelecter()->titleForSegmentAtIndex(3), "交易");
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->viewType(), 0);
    waitForReply(11110);
    EXPECT_EQ(form()->securitiesNameField()->text(), "示范银行");
    snapshot("trade_window_quick_order");

    // The buy segment again keeps the form and what was typed.
    auto buy = ns::self(form());
    form()->setQuantityToBuyOrSell(300);
    quick->setContentViewIndex(0);
    EXPECT_EQ(form(), buy.get());
    EXPECT_EQ(form()->quantityToBuyOrSellField()->text(), "300");

    // A code given now reaches only forms made later.
    quick->setStockCode("000001");
    EXPECT_EQ(form()->securitiesCodeField()->text(), "600000");
    tapSegment(1);
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->viewType(), 1);
    EXPECT_EQ(form()->securitiesCodeField()->text(), "000001");
    waitForReply(11146);
    EXPECT_EQ(form()->securitiesNameField()->text(), "南方银行");
    quick->setEntrustPrice("11.78");
    EXPECT_EQ(form()->entrustPriceField()->text(), "11.78");
}

// Both forms in both orientations: the types of the code's market, a market order typed key by key that
// goes as 12014 without a price and fills at the server's price.
TEST_F(QuickOrder, FormsOfferTheOrderTypesAndSendAMarketOrderAs12014) {
    struct Case {
        int orientation, side;
        const char *code, *type, *value, *account, *market, *exchange, *name;
        size_t types;
    } cases[] = {
        {ui::OrientationPortrait, 0, "600000", "最优五档即时成交剩余撤销", "4", "A100000001", "3", "1", "portrait_buy", 3},
        {ui::OrientationLandscapeRight, 1, "000858", "本方最优价格", "2", "0100000001", "2", "0", "landscape_sell", 6},
    };
    for (const Case& c : cases) {
        window->setOrientation(c.orientation, 0);
        advance(0.5);
        open(c.side, c.code);
        ASSERT_NE(form(), nullptr);
        waitForReply(c.side == 0 ? 11110 : 11146);
        WTEntrustTypeChooser& chooser = *form()->entrustTypeChooser();
        EXPECT_EQ(chooser.title(), "限价委托");
        EXPECT_EQ(chooser.list()->contentData().size(), c.types);
        window->layoutAndDisplay();
        snapshot(twtest::cat("trade_window_quick_limit_", c.name));
        chooseEntrustType(chooser, c.type, twtest::cat("trade_window_quick_types_", c.name));
        EXPECT_TRUE(form()->entrustPriceField()->isHidden());
        EXPECT_TRUE(form()->entrustPriceTitle()->isHidden());
        type(form()->quantityToBuyOrSellField(), "100");
        window->layoutAndDisplay();
        snapshot(twtest::cat("trade_window_quick_market_", c.name));

        const sim::trade::Ledger before = server.ledger(0);
        tapReaching(*form()->submitButton());
        EXPECT_NE(alertText().find(twtest::cat("委托数量：100\n委托方式：", c.type, "\n")), std::string::npos) << alertText();
        answerAlert(1);
        waitForReply(12014);
        EXPECT_EQ(alertText(), "提示信息|  委托请求提交成功。合同号为：" + engine.RETURN12015_1042 + "|返回");
        answerAlert(0);
        const std::string sent = requestsOf(12014).back();
        EXPECT_EQ(sent.substr(sent.rfind("\x01" "1026=")),
                  twtest::cat("\x01" "1026=", c.side == 0 ? "0" : "1", "\x01" "1021=", c.market, "\x01" "1019=", c.account,
                              "\x01" "1003=", c.exchange, "\x01" "1036=", c.code, "\x01" "1213=", c.value,
                              "\x01" "1029=1\x01" "1040=100\x01"));
        const sim::trade::Ledger after = server.ledger(0);
        ASSERT_EQ(after.trades.size(), before.trades.size() + 1);
        EXPECT_EQ(after.trades.back().price, testsupport::quotedPrice(server, c.code).cents);
        EXPECT_EQ(after.trades.back().quantity, 100);
        // The form looks its code up again after the order. A reply that comes after the form closed would
        // be taken for the next form's look-up of the same function (replies carry no request identity).
        waitForReply(11102);
        waitForReply(c.side == 0 ? 11110 : 11146);
        close();
    }
    EXPECT_TRUE(requestsOf(11116).empty());
}

TEST_F(QuickOrder, CancelPageTradeWindowAndIgnoredIndexes) {
    open(2);
    auto first = ns::self(quick->contentViewCtrl());
    ASSERT_EQ(dynamic_cast<twtest::StandInPage*>(first.get())->className, "WTWithdrawalsController");
    quick->setContentViewIndex(2);
    EXPECT_NE(quick->contentViewCtrl(), first.get());  // a second, new cancel page
    EXPECT_EQ(dynamic_cast<twtest::StandInPage*>(first.get())->disappeared, 1);

    auto shown = quick->contentViewCtrl();
    quick->setEntrustPrice("10.00");  // not a form: nothing happens
    for (int index : {3, 7, -1}) quick->setContentViewIndex(index);
    EXPECT_EQ(quick->contentViewCtrl(), shown);
    EXPECT_TRUE(main->log.empty() || main->log.back().find("CreateEntrustTraderView") == std::string::npos);

    // Only a tap reaches the trade window; the page shown stays.
    tapSegment(3);
    EXPECT_EQ(main->log.back(), "CreateEntrustTraderView(TraderCreate,委托交易)");
    EXPECT_EQ(quick->contentViewCtrl(), shown);
}

TEST_F(QuickOrder, ClosingAndReopeningStartsAFreshForm) {
    open(0);
    waitForReply(11110);
    form()->setQuantityToBuyOrSell(200);
    auto before = ns::self(form());
    tapReaching(*quick->closeButton());
    EXPECT_EQ(closeNotices, 1);
    tap(cg::Point(20, 900));  // outside: the popover stays
    EXPECT_TRUE(popover->isPopoverVisible());
    close();
    EXPECT_EQ(quick->contentViewCtrl(), nullptr);
    EXPECT_EQ(quick->pageSelecter()->selectedSegmentIndex(), -1);
    EXPECT_EQ(before->securitiesCodeField()->text(), "");  // a form that left clears itself

    open(0);
    ASSERT_NE(form(), nullptr);
    EXPECT_NE(form(), before.get());
    EXPECT_EQ(form()->quantityToBuyOrSellField()->text(), "");
}

}  // namespace
