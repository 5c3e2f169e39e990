// The trade window after a login: opening from the main frame on the capital page, its menu tree and
// header menu, switching pages by menu, header button and notification, the page registry, the menu
// slide, the confirmation alerts, the time-out and the logout that takes the window away.
#include <functional>
#include <string>
#include <vector>

#include <fstream>

#include "common/send_request.h"
#include "common/scratch.h"
#include "foundation/user_defaults.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTConfigLoader.h"
#include "trade_kit/WTQueryListPage.h"
#include "trade_window/WTTimeoutSettingViewController.h"
#include "ui/HGroupTxtBtn.h"
#include "window_fixture.h"

namespace {

using twtest::StandInPage;

class TradeWindow : public twtest::WindowTest {};

TEST_F(TradeWindow, OpensOnTheCapitalPageWithItsMenus) {
    openWindow();
    EXPECT_EQ(main->log, (std::vector<std::string>{"CreateTraderView", "CreateEntrustTraderView(TraderCreate,委托交易)"}));
    EXPECT_EQ(shownClass(), "WTCapitalViewController");
    EXPECT_EQ(shown()->appeared, 1);
    EXPECT_EQ(main->title, "在线交易-资金股份");
    EXPECT_EQ(main->rightButtons, "查 询");
    EXPECT_TRUE(tw->headerMenuShowStatus);
    EXPECT_EQ(headerStyles(), "bbbDbb");  // the capital button, menu id 14
    EXPECT_EQ(tw->theMenuTreeCtrl->itemWithId("14")->intForKey("openStatu"), 1);
    // The page sits below the header menu, the content area right of the 180-point menu.
    EXPECT_TRUE(twtest::rectNear(tw->contentView->frame(), cg::Rect(181, 0, 768 - 181, 860)));
    EXPECT_TRUE(twtest::rectNear(tw->currentViewCtrl()->view()->frame(), cg::Rect(0, 44, 768 - 181, 860 - 44)));
    snapshot("trade_window_portrait");

    window->setOrientation(ui::OrientationLandscapeRight, 0);
    main->stack->SetHorOrVer(cg::Rect(0, 44, 1024, 604));
    advance(0.5);
    EXPECT_TRUE(twtest::rectNear(tw->contentView->frame(), cg::Rect(181, 0, 1024 - 181, 604)));
    EXPECT_DOUBLE_EQ(tw->menuOffBtn->frame().origin.y, double(long((604 - 120) / 2)));
    snapshot("trade_window_landscape");

    // The top bar's "查 询" opens the stock search.
    auto group = std::make_shared<HGroupTxtBtn>(cg::Point(), std::string("查 询"), 30);
    group->SetStatus(0, true);
    tw->OnTRBtnClick(group.get());
    EXPECT_EQ(main->log.back(), "popup102");
}

TEST_F(TradeWindow, SwitchesPagesByMenuHeaderAndNotification) {
    openWindow();
    // The tree: "当日委托" hides the header menu, the page starts at the content area's top.
    tw->OnMenuChange(tw->theMenuTreeCtrl->itemWithId("21"));
    advance(0.5);
    EXPECT_EQ(shownClass(), "WTEntrustViewController");
    EXPECT_FALSE(tw->headerMenuShowStatus);
    EXPECT_TRUE(tw->traderTopMenu->isHidden());
    EXPECT_DOUBLE_EQ(tw->currentViewCtrl()->view()->frame().origin.y, 0);
    EXPECT_EQ(main->title, "在线交易-当日委托");

    // A header button: "买入" shows the header again and opens its tree item.
    tw->headerMenuClickChanged(tw->traderTopMenu->items()[0]);
    advance(0.5);
    EXPECT_EQ(shownClass(), "WTEntrustBuyViewController");
    EXPECT_TRUE(tw->headerMenuShowStatus);
    EXPECT_EQ(tw->theMenuTreeCtrl->itemWithId("11")->intForKey("openStatu"), 1);

    // The same page asked for again stays as it is, without the code; the idle count still restarts.
    auto buy = ns::self(shown());  // kept beyond its time on screen
    engine.setprotecttime(42);
    post("EntrustBuy", ns::Dictionary::create({{kWTStockCode, "600000"}}));
    EXPECT_EQ(shown(), buy.get());
    EXPECT_EQ(buy->handed, "");
    EXPECT_EQ(engine.protecttime.load(), 0);

    // The sibling page replaces it and takes the code.
    post("EntrustSell", ns::Dictionary::create({{kWTStockCode, "600000"}}));
    EXPECT_EQ(shownClass(), "WTEntrustSellViewController");
    EXPECT_EQ(shown()->handed, "stock:600000");
    EXPECT_EQ(buy->disappeared, 1);
    EXPECT_EQ(headerStyles(), "bDbbbb");

    // Names without an action change nothing, say nothing and leave the idle count alone.
    engine.setprotecttime(42);
    for (const char* name : {"MarginCapital", "NoSuchPage"}) post(name);
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(engine.protecttime.load(), 42);
    tw->actionForCMD("ExerciseOfWarrants", nullptr);  // an action that does nothing
    EXPECT_EQ(shownClass(), "WTEntrustSellViewController");
    post("", nullptr);
    ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, ns::Dictionary::create());
    EXPECT_EQ(shownClass(), "WTEntrustSellViewController");

    // "Refresh" reloads a page that can; the capital page can. Its menu item or its name chosen again while it
    // shows keeps it untouched: it asks nothing.
    tw->actionForCMD("Refresh", nullptr);
    post("Capital");
    tw->actionForCMD("Refresh", nullptr);
    auto* capital = dynamic_cast<twtest::StandInCapital*>(tw->currentViewCtrl());
    ASSERT_NE(capital, nullptr);
    EXPECT_EQ(capital->refreshes, std::vector<int>{0});
    tw->OnMenuChange(tw->theMenuTreeCtrl->itemWithId("14"));
    tw->headerMenuClickChanged(tw->traderTopMenu->items()[3]);
    post("Capital");
    EXPECT_EQ(tw->currentViewCtrl(), capital);
    EXPECT_EQ(capital->refreshes, std::vector<int>{0});
}

// The credit menu (the user default "WTEntrustType" 1): its first page "MarginCapital" has no page, so the
// window opens on the credit menu with its content area empty under the header menu, and says nothing.
TEST_F(TradeWindow, TheCreditMenuOpensWithAnEmptyContentArea) {
    ns::UserDefaults::standard().setObject(kWTEntrustTypeKey, 1);
    openWindow();
    ns::UserDefaults::standard().removeObjectForKey(kWTEntrustTypeKey);
    EXPECT_EQ(tw->currentViewCtrl(), nullptr);
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(tw->headerMenuShowStatus);
    EXPECT_FALSE(tw->traderTopMenu->isHidden());
    EXPECT_EQ(main->title, "在线交易");
    WTConfigLoader config;
    ASSERT_TRUE(config.marginMainMenuItems());
    EXPECT_EQ(tw->theMenuTreeCtrl->MenuData->count(), config.marginMainMenuItems()->count());
    snapshot("trade_window_credit_menu");
}

// Every page action that makes a page: its class, whether the header menu shows, what page data it
// hands on.
TEST_F(TradeWindow, PageRegistryMakesEachPage) {
    openWindow();
    struct Case {
        const char* name;
        const char* cls;
        bool header;
        const char* handed;
    } cases[] = {
        {"EntrustBuy", "WTEntrustBuyViewController", true, "stock:C"},
        {"EntrustSell", "WTEntrustSellViewController", true, "stock:C"},
        {"Withdrawals", "WTWithdrawalsController", true, ""},
        {"Capital", "WTCapitalViewController", true, ""},
        {"Entrust", "WTEntrustViewController", false, ""},
        {"Bargain", "WTBargainViewController", false, ""},
        {"EntrustHistory", "WTEntrustHistoryViewController", false, ""},
        {"BargainHistory", "WTBargainHistoryViewController", false, ""},
        {"Turnover", "WTTurnoverViewController", false, ""},
        {"Lucky", "WTLuckyViewController", false, ""},
        {"TransferB2T", "WTTransferB2TViewController", false, ""},
        {"TransferT2B", "WTTransferT2BViewController", false, ""},
        {"TransferInquire", "WTTransferInquireViewController", false, ""},
        {"BankBalance", "WTBankBalanceViewController", false, ""},
        {"FundsAccountInfo", "WTFundsAccountInfoViewController", false, ""},
        {"FundsCollect", "WTFundsCollectViewController", false, ""},
        {"FundsFlit", "WTFundsFlitViewController", false, ""},
        {"FundsInquiry", "WTFundsInquiryViewController", false, ""},
        {"HistoryFundsInquiry", "WTHistoryFundsInquiryViewController", false, ""},
        {"FundMessageTable", "WTFundMessageTableViewController", false, ""},
        {"FundEntrustRG", "WTFundEntrustRGViewController", false, ""},
        {"FundEntrustSG", "WTFundEntrustSGViewController", false, ""},
        {"FundAtone", "WTFundAtoneViewController", false, "fund:C"},
        {"IFundEntrustRG", "WTIFundEntrustRGViewController", false, ""},
        {"IFundEntrustSG", "WTIFundEntrustSGViewController", false, ""},
        {"IFundAtone", "WTIFundAtoneViewController", false, ""},
        {"FundDividend", "WTFundDividendViewController", false, ""},
        {"FundTransfer", "WTFundTransferViewController", false, ""},
        {"FundCancelTable", "WTFundCancelTableViewController", false, ""},
        {"FundEntrustTable", "WTFundEntrustTableViewController", false, ""},
        {"FundBargainForm", "WTFundBargainFormViewController", false, ""},
        {"FundHoldingTable", "WTFundHoldingTableViewController", false, ""},
        {"FundSelectTrader", "WTFundTraderSelecterViewController", false, ""},
        {"FundOpenForm", "WTFundOpenFormViewController", false, "company:F"},
        {"FundOpenTable", "WTFundOpenTableViewController", false, ""},
        {"FundRiskAssessment", "WTFundRiskAssessmentViewController", false, ""},
        {"FundRiskInfo", "WTFundRiskInfoViewController", false, ""},
        {"TimeoutSetting", "WTTimeoutSettingViewController", false, ""},
        {"AccountPwd", "WTAccountPwdViewController", false, ""},
        {"FundPwd", "WTFundPwdViewController", false, ""},
    };
    auto data = ns::Dictionary::create({{kWTStockCode, "C"}, {kWTFundCompanyName, "F"}});
    // Every declared page has its action, beside the six that make no page (other tests may declare more).
    EXPECT_EQ(WTTradePages().size() + 6, WTContainerViewController::pageActions().size());
    EXPECT_GE(WTTradePages().size(), std::size(cases));
    for (const auto& c : cases) {
        // A different page first, so that each case makes a new one.
        tw->actionForCMD(std::string(c.name) == "Capital" ? "Entrust" : "Capital", nullptr);
        tw->actionForCMD(c.name, data);
        EXPECT_EQ(shownClass(), c.cls) << c.name;
        EXPECT_EQ(tw->headerMenuShowStatus, c.header) << c.name;
        if (auto* page = shown()) {
            EXPECT_EQ(page->handed, c.handed) << c.name;
        }
    }
    tw->actionForCMD("TimeoutSetting", nullptr);
    EXPECT_NE(dynamic_cast<WTTimeoutSettingViewController*>(tw->currentViewCtrl()), nullptr);
}

// A paged query page new to the window: its class, one declaration and a menu item in the configuration
// are all it takes to be shown from the menu and query the server.
class RecentOrdersPage : public WTQueryListPage<WTDateSearchViewController> {
public:
    RecentOrdersPage() : WTQueryListPage(kTable) {}
    static inline const WTQueryTable kTable{
        "近期委托", 11136, 11137, WTQueryCellStyle::BySide,
        [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11136(a.from, a.to, a.first, a.count); },
        [](const TradeDataEngine& e) { return WTRowsOfRecords(e.LSWT11136); },
        [](const TradeDataEngine& e) { return int(e.LSWTCOUNT); }};
};

TEST_F(TradeWindow, ANewQueryPageIsItsClassOneDeclarationAndAMenuItem) {
    const std::string bundle = testsupport::copyBundle(TwTest::root.string());
    const std::string plist = bundle + "/EntrustTrade/WTConfig.plist";
    const std::string item = "<dict><key>data</key><string>RecentOrders</string><key>id</key><string>29</string>"
                             "<key>pid</key><string>2</string><key>title</key><string>近期委托</string></dict>";
    const std::string text = testsupport::readText(plist);
    const std::string after = "<string>历史委托</string>\n\t\t</dict>";
    ASSERT_NE(text.find(after), std::string::npos);
    std::ofstream(plist) << testsupport::replaceAll(text, after, after + item);
    ns::setBundlePath(TwTest::root.string() + "/bundle");

    WTDeclareTradePage<RecentOrdersPage>("RecentOrders");
    openWindow();
    auto menuItem = tw->theMenuTreeCtrl->itemWithId("29");
    ASSERT_NE(menuItem, nullptr);
    const size_t asked = requestsOf(11136).size();
    tw->OnMenuChange(menuItem);
    advance(0.5);
    EXPECT_EQ(shownClass(), "RecentOrdersPage");
    EXPECT_NE(dynamic_cast<RecentOrdersPage*>(tw->currentViewCtrl()), nullptr);
    EXPECT_FALSE(tw->headerMenuShowStatus);
    EXPECT_EQ(main->title, "在线交易-近期委托");
    ASSERT_TRUE(waitFor([&] { return requestsOf(11136).size() == asked + 1; }));
    waitForReply(11136);
}

TEST_F(TradeWindow, PageNamesOfClassesAndTheMenuHighlight) {
    EXPECT_EQ(WTContainerViewController::pageNameOfClass("WTEntrustBuyViewController"), "EntrustBuy");
    EXPECT_EQ(WTContainerViewController::pageNameOfClass("WTWithdrawalsController"), "WithdrawalsController");
    EXPECT_EQ(WTContainerViewController::pageNameOfClass("WT"), "WT");
    openWindow();
    // Withdrawals does not follow the pattern: cancelling an alert leaves the highlight where it was.
    post("Withdrawals");
    EXPECT_EQ(headerStyles(), "bbDbbb");
    tw->actionForCMD("Logout", nullptr);
    answerAlert(0);
    EXPECT_EQ(headerStyles(), "bbDbbb");
    post("EntrustSell");
    tw->traderTopMenu->selectItemBuyMainMenuID("11");
    tw->actionForCMD("ChangeAccount", nullptr);
    answerAlert(0);  // re-highlights the page still shown
    EXPECT_EQ(headerStyles(), "bDbbbb");
}

TEST_F(TradeWindow, SideTabSlidesTheMenuOnce) {
    openWindow();
    cg::Point tab = centreOf(tw->menuOffBtn.get());
    tap(tab);
    tap(tab);  // a second tap while the menu slides starts nothing
    EXPECT_FALSE(tw->theMenuTreeCtrl->menuShowStatu);
    advance(0.4);
    EXPECT_TRUE(tw->theMenuTreeCtrl->view()->isHidden());
    EXPECT_TRUE(twtest::rectNear(tw->contentView->frame(), tw->view()->frame()));
    EXPECT_EQ(tw->menuOffBtn->SDrawClassID, 1);
    EXPECT_TRUE(tw->OpenMenu(true));
    EXPECT_FALSE(tw->OpenMenu(true));
    advance(0.4);
    EXPECT_TRUE(tw->theMenuTreeCtrl->menuShowStatu);
    EXPECT_FALSE(tw->theMenuTreeCtrl->view()->isHidden());
    EXPECT_TRUE(twtest::rectNear(tw->contentView->frame(), cg::Rect(181, 0, 768 - 181, 860)));
}

TEST_F(TradeWindow, LogoutTakesTheWindowAway) {
    openWindow();
    ASSERT_EQ(pages, 2u);
    StandInPage* capital = shown();
    // The header menu's "退出".
    tw->headerMenuClickChanged(tw->traderTopMenu->items()[5]);
    EXPECT_EQ(alertText(), "提示消息|退出委托交易？|取消|确定");
    answerAlert(0);
    EXPECT_TRUE(engine.isTradeLogin());
    tw->headerMenuClickChanged(tw->traderTopMenu->items()[5]);
    main->stack->AddViewCtrl(std::make_shared<VCtrlB>(), "Other", nullptr, "other", true);  // a page in front
    advance(0.6);
    EXPECT_EQ(capital->disappeared, 1);  // covered: it no longer hears replies
    main->stack->CtrlGoBack();
    advance(0.6);
    EXPECT_EQ(capital->appeared, 2);
    answerAlert(1);
    advance(0.6);
    EXPECT_FALSE(engine.isTradeLogin());
    EXPECT_EQ(main->stack->AppCtrLib->count(), pages - 1);
}

// A session that ends while another screen lies over the trade window takes the window from under it: the screen
// over it stays in front, and going back from it never shows the customer's pages again.
TEST_F(TradeWindow, ASessionEndingUnderAnotherScreenTakesTheWindowFromUnderIt) {
    const struct {
        const char* how;
        const char* screen;  // the class of the screen over the window
        std::function<void()> end;
    } ends[] = {
        {"the idle time-out", "OverIdle", [&] { engine.timeout(); }},
        {"the application leaving the front", "OverAway", [&] { engine.tradeLogout(); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.how);
        if (!engine.isTradeLogin()) login();
        openWindow();
        auto over = std::make_shared<VCtrlB>();
        main->stack->AddViewCtrl(over, e.screen, nullptr, e.screen, true);
        advance(0.6);
        e.end();
        advance(0.6);
        closeAlerts();
        EXPECT_FALSE(engine.isTradeLogin());
        const CenterCtrl& stack = *main->stack;
        ASSERT_EQ(stack.AppCtrLib->count(), pages);  // the window out, the screen over it in
        EXPECT_EQ(stack.pageAt(int(pages) - 1).get(), over.get());
        for (size_t i = 0; i < pages; ++i) EXPECT_NE(stack.pageAt(int(i)).get(), tw.get()) << i;
    }
}

TEST_F(TradeWindow, ChangeOfAccountOffersTheLoginAgain) {
    openWindow();
    tw->actionForCMD("ChangeAccount", nullptr);
    EXPECT_EQ(alertText(), "提示消息|更换登录账号？|取消|确定");
    answerAlert(1);
    EXPECT_FALSE(engine.isTradeLogin());
    EXPECT_EQ(main->stack->AppCtrLib->count(), pages - 1);
    EXPECT_EQ(main->log.back(), "popup108");
    EXPECT_EQ(main->log[main->log.size() - 3], "CreateTraderView");
}

TEST_F(TradeWindow, IdleTimeOutShowsItsAlertAndEnds) {
    openWindow();
    engine.timeout();  // what the idle watch runs on the main thread
    advance(0.6);
    EXPECT_EQ(alertText(), "提示信息|委托交易登录已超时|取消");
    EXPECT_FALSE(engine.isTradeLogin());
    EXPECT_EQ(main->stack->AppCtrLib->count(), pages - 1);
}

TEST_F(TradeWindow, FundAccountNoticesLeadOn) {
    openWindow();
    const std::string broker = engine.MobileAccountArray.at(0)->qsname;
    engine.Fun11101No1580 = "1";
    tw->actionForCMD("FundNewAccountMsg", nullptr);
    const std::string agreement = alertText();
    EXPECT_EQ(agreement.substr(0, agreement.find('|')), "风险提示协议");
    EXPECT_NE(agreement.find("    " + broker + "是您申请代理开放式基金交易的机构"), std::string::npos);
    EXPECT_NE(agreement.find("本协议为" + broker + "与您签署的"), std::string::npos);
    EXPECT_EQ(agreement.substr(agreement.size() - 14), "|取消|同意");
    answerAlert(1);
    EXPECT_EQ(shownClass(), "WTFundTraderSelecterViewController");

    engine.Fun11101No1580 = "0";
    tw->actionForCMD("FundNewAccountMsg", nullptr);
    EXPECT_EQ(alertText(), "提示信息|您还未进行风险测评，是否现在开始风险测评|取消|确定");
    answerAlert(1);
    const std::string notice = alertText();
    EXPECT_EQ(notice.substr(0, notice.find('|')), "提示信息");
    EXPECT_NE(notice.find("中国" + broker + "提示您务必接受基金投资风险承受能力测评"), std::string::npos);
    answerAlert(1);
    EXPECT_EQ(shownClass(), "WTFundRiskAssessmentViewController");

    // Both texts are the string table's: a bundle whose table says otherwise shows its words.
    const std::string bundle = testsupport::copyBundle(TwTest::root.string());
    std::ofstream(TwTest::root / "bundle" / "Localizable.strings")
        << "<plist version=\"1.0\"><dict><key>WTFundAgreement</key><string>协议：%@负责，%@不负责。</string>"
           "<key>WTFundRiskNotice</key><string>请%@的客户测评。</string></dict></plist>";
    ns::setBundlePath(TwTest::root.string() + "/bundle");
    engine.Fun11101No1580 = "1";
    tw->actionForCMD("FundNewAccountMsg", nullptr);
    EXPECT_EQ(alertText(), "风险提示协议|协议：" + broker + "负责，" + broker + "不负责。|取消|同意");
    answerAlert(0);
    tw->actionForCMD("FundAssessmentMsg", nullptr);
    EXPECT_EQ(alertText(), "提示信息|请" + broker + "的客户测评。|取消|同意");
    answerAlert(0);

    // No phone verification in use, or one the list no longer holds: the texts name no broker.
    engine.selectVerifiedPhone(nullptr);
    EXPECT_EQ(WTContainerViewController::currentBrokerName(), "");
    engine.selectVerifiedPhone(std::make_shared<MobileAccountList>("13800000000", "x", broker));
    EXPECT_EQ(WTContainerViewController::currentBrokerName(), "");
}

}  // namespace
