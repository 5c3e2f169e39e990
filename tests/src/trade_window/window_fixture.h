#pragma once
// The trade window in a main frame of the tests' own: a page stack in the window, the main frame's
// interface recording what screens ask of it (and building the trade window through the screen registry
// as the application does), and stand-ins for the pages of the order and fund areas, registered under
// their class names.
#include <string>
#include <vector>

#include "../ui/main_frame_stub.h"
#include "../trade_kit/sim_fixture.h"
#include "toolkit/global.h"
#include "trade_window/RegisterTradeWindowScreens.h"
#include "trade_window/WTContainerViewController.h"
#include "trade_window/WTQuickEntrustViewController.h"
#include "trade_kit/WTListViewController.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTTradePages.h"
#include "ui/CenterCtrl.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/ScreenRegistry.h"
#include "uikit/popover.h"

namespace twtest {

class FakeMainFrame : public uifwtest::MainFrameStub, public CenterProtocol {
public:
    std::vector<std::string> log;
    std::string title;
    std::string rightButtons;
    ns::Weak<ns::Object> rightDelegate;
    ns::Ref<CenterCtrl> stack = std::make_shared<CenterCtrl>();

    ns::Ref<POPCtrlB> PopWinCreate(int id, std::optional<std::string>) override {
        log.push_back(cat("popup", std::to_string(id)));
        return nullptr;
    }
    void CreateTraderView() override {
        log.push_back("CreateTraderView");
        CreateEntrustTraderView("TraderCreate", std::string("委托交易"), std::nullopt);
    }
    // As the application's main frame: the trade login without a session, else the trade window.
    void CreateEntrustTraderView(const std::string& classid, std::optional<std::string> appDNA,
                                 std::optional<std::string> atitle) override {
        log.push_back("CreateEntrustTraderView(" + classid + "," + appDNA.value_or("") + ")");
        if (!TradeDataEngine::Instance().isTradeLogin()) {
            log.push_back("popup108");
            return;
        }
        const std::string dna = appDNA.value_or("委托交易");
        if (stack->isbusy) return;
        if (stack->ShowAppWIN(classid, dna, true)) return;
        auto page = ScreenRegistry::MakePage("WTContainerViewController");
        auto window = std::dynamic_pointer_cast<WTContainerProtocol>(page);
        if (!window) return;
        window->setTheCenterCtrl(stack);
        page->setTitle(atitle.value_or(dna));
        stack->AddViewCtrl(std::dynamic_pointer_cast<VCtrlB>(page), classid, nullptr, dna, true);
    }
    void TopCtrl_SetTitle(const std::optional<std::string>& t) override { title = t.value_or(""); }
    void TopCtrl_ResetRightBtn(const std::optional<std::string>& titles, ns::Weak<ns::Object> delegate) override {
        rightButtons = titles.value_or("");
        rightDelegate = delegate;
    }
    ns::Ref<CenterCtrl> theCenterCtrl() const override { return stack; }
    void AppCtrlAdded(const std::string&, const std::optional<std::string>&) override {}
};

// A stand-in page of another area: it knows its class name and what it was handed.
class StandInPage : public WTViewController,
                    public WTStockCodePage,
                    public WTFundCodePage,
                    public WTCompanyNamePage,
                    public WTDataEngineOberverInterface {
public:
    explicit StandInPage(std::string cls, std::string pageTitle = "") : className(std::move(cls)) { setTitle(pageTitle); }
    std::string className;
    std::string handed;
    int appeared = 0, disappeared = 0;
    void setStockCode(const std::string& code) override { handed = "stock:" + code; }
    void setFundCode(const std::string& code) override { handed = "fund:" + code; }
    void setCompanyName(const std::string& name) override { handed = "company:" + name; }
    void viewWillAppear(bool) override {
        ++appeared;
        WTEngine().observer->attachObserver(std::dynamic_pointer_cast<WTDataEngineOberverInterface>(shared_from_this()));
    }
    void viewWillDisappear(bool) override {
        ++disappeared;
        WTEngine().observer->deatchObserver(this);
    }
    void responseD(int32_t, void*) override {}
    void responseC(int32_t, void*) override {}
    // One C++ class stands in for many page classes: their names tell them apart.
    bool isKindOfClassOf(const ui::ViewController& page) const override {
        auto* other = dynamic_cast<const StandInPage*>(&page);
        return other && other->className == className;
    }
};

// The capital page's stand-in: it reloads on "Refresh".
class StandInCapital : public StandInPage, public WTRefreshablePage {
public:
    StandInCapital() : StandInPage("WTCapitalViewController", "资金股份") {}
    std::vector<int> refreshes;
    void refreshDataWithDelay(int delay) override { refreshes.push_back(delay); }
};

// Every page of the order and fund areas, declared as the areas declare them but made as stand-ins.
struct StandInDeclaration {
    const char *name, *className;
    WTMenuBar menu;
    WTPageData data;
};
inline const std::vector<StandInDeclaration>& standInPages() {
    using enum WTMenuBar;
    using enum WTPageData;
    static const std::vector<StandInDeclaration> all = {
        {"EntrustBuy", "WTEntrustBuyViewController", Shown, StockCode},
        {"EntrustSell", "WTEntrustSellViewController", Shown, StockCode},
        {"Withdrawals", "WTWithdrawalsController", Shown, None},
        {"Entrust", "WTEntrustViewController", Hidden, None},
        {"Bargain", "WTBargainViewController", Hidden, None},
        {"EntrustHistory", "WTEntrustHistoryViewController", Hidden, None},
        {"BargainHistory", "WTBargainHistoryViewController", Hidden, None},
        {"Turnover", "WTTurnoverViewController", Hidden, None},
        {"Lucky", "WTLuckyViewController", Hidden, None},
        {"TransferB2T", "WTTransferB2TViewController", Hidden, None},
        {"TransferT2B", "WTTransferT2BViewController", Hidden, None},
        {"TransferInquire", "WTTransferInquireViewController", Hidden, None},
        {"BankBalance", "WTBankBalanceViewController", Hidden, None},
        {"FundsAccountInfo", "WTFundsAccountInfoViewController", Hidden, None},
        {"FundsCollect", "WTFundsCollectViewController", Hidden, None},
        {"FundsFlit", "WTFundsFlitViewController", Hidden, None},
        {"FundsInquiry", "WTFundsInquiryViewController", Hidden, None},
        {"HistoryFundsInquiry", "WTHistoryFundsInquiryViewController", Hidden, None},
        {"FundMessageTable", "WTFundMessageTableViewController", Hidden, None},
        {"FundEntrustRG", "WTFundEntrustRGViewController", Hidden, None},
        {"FundEntrustSG", "WTFundEntrustSGViewController", Hidden, None},
        {"FundAtone", "WTFundAtoneViewController", Hidden, FundCode},
        {"IFundEntrustRG", "WTIFundEntrustRGViewController", Hidden, None},
        {"IFundEntrustSG", "WTIFundEntrustSGViewController", Hidden, None},
        {"IFundAtone", "WTIFundAtoneViewController", Hidden, None},
        {"FundDividend", "WTFundDividendViewController", Hidden, None},
        {"FundTransfer", "WTFundTransferViewController", Hidden, None},
        {"FundCancelTable", "WTFundCancelTableViewController", Hidden, None},
        {"FundEntrustTable", "WTFundEntrustTableViewController", Hidden, None},
        {"FundBargainForm", "WTFundBargainFormViewController", Hidden, None},
        {"FundHoldingTable", "WTFundHoldingTableViewController", Hidden, None},
        {"FundSelectTrader", "WTFundTraderSelecterViewController", Hidden, None},
        {"FundOpenForm", "WTFundOpenFormViewController", Hidden, CompanyName},
        {"FundOpenTable", "WTFundOpenTableViewController", Hidden, None},
        {"FundRiskAssessment", "WTFundRiskAssessmentViewController", Hidden, None},
        {"FundRiskInfo", "WTFundRiskInfoViewController", Hidden, None}};
    return all;
}

inline void registerStandIns() {
    RegisterTradeWindowScreens();
    WTDeclareTradePage({"Capital", "WTCapitalViewController", WTMenuBar::Shown, WTPageData::None,
                        [] { return std::make_shared<StandInCapital>(); }});
    for (const auto& d : standInPages()) {
        const std::string cls = d.className;
        std::string title = cls == "WTEntrustBuyViewController"    ? "买入"
                            : cls == "WTEntrustSellViewController" ? "卖出"
                            : cls == "WTEntrustViewController"     ? "当日委托"
                                                                   : "";
        WTDeclareTradePage({d.name, cls, d.menu, d.data, [cls, title] { return std::make_shared<StandInPage>(cls, title); }});
    }
}

// A popover host that keeps the popover open when the customer taps outside it.
class NoOutsideDismiss : public ns::Object, public ui::PopoverControllerDelegate {
public:
    bool popoverControllerShouldDismissPopover(ui::PopoverController&) override { return false; }
};

// A logged-in session with the trade window opened by the main frame as the application opens it.
class WindowTest : public SimTest {
protected:
    ns::Ref<FakeMainFrame> main;
    ns::Ref<ui::ViewController> root;
    ns::Ref<WTContainerViewController> tw;
    size_t pages = 0;  // entries of the page stack with the trade window open
    const cg::Rect pageArea{0, 44, 768, 860};  // in the root view, below the status bar

    void SetUp() override {
        SimTest::SetUp();
        registerStandIns();
        main = std::make_shared<FakeMainFrame>();
        Global::Instance()->IO_RootCtrl = main;
        main->stack->setTheDelegate(main);
        // The page stack lives in the window's root view, which turns with the orientation.
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        root->view()->addSubview(main->stack->viewRef());
        main->stack->SetHorOrVer(pageArea);
        // The home page the trade window is opened over.
        main->stack->AddViewCtrl(std::make_shared<VCtrlB>(), "Home", nullptr, "首页", true);
        advance(0.6);
    }
    void TearDown() override {
        tw.reset();
        main->stack->killObject();
        Global::Instance(true);
        main.reset();
        SimTest::TearDown();
    }
    void openWindow() {
        main->CreateTraderView();
        advance(0.6);
        tw = std::dynamic_pointer_cast<WTContainerViewController>(main->stack->pageAt(int(main->stack->AppCtrLib->count()) - 1));
        pages = main->stack->AppCtrLib->count();
        ASSERT_NE(tw, nullptr);
    }
    StandInPage* shown() { return dynamic_cast<StandInPage*>(tw->currentViewCtrl()); }
    std::string shownClass() { return tw->currentViewCtrl() ? tw->currentClassName() : ""; }
    void post(const std::string& name, ns::Ref<ns::Dictionary> more = nullptr) {
        auto info = more ? more : ns::Dictionary::create();
        info->setObject(kWTPageName, name);
        ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, info);
        advance(0.5);
    }
    // The styles of the header menu's items: D highlighted, b not.
    std::string headerStyles() {
        std::string s;
        for (auto* i : tw->traderTopMenu->items()) s += i->style() == ui::BarButtonItemStyle::Done ? "D" : "b";
        return s;
    }
    cg::Point centreOf(ui::View* v) { return screenCentre(v); }
    // The quick order popover presented as the detail screen presents it: present, then the code, then the page.
    ns::Ref<ui::PopoverController> presentQuickOrder(const ns::Ref<WTQuickEntrustViewController>& quick, int index,
                                                     const std::string& code) {
        quick->view();
        auto popover = std::make_shared<ui::PopoverController>(quick);
        popover->setDelegate(quickHost_);
        popover->setPopoverContentSize(quick->view()->bounds().size);
        quick->viewWillAppear(true);
        popover->presentPopoverFromRect(cg::Rect(384, 500, 1, 1), root->view(), ui::PopoverArrowDirectionAny, false);
        quick->setStockCode(code);
        quick->setContentViewIndex(index);
        advance(0.5);
        return popover;
    }
    void closeQuickOrder(WTQuickEntrustViewController& quick, ui::PopoverController& popover) {
        quick.viewWillDisappear(true);
        popover.dismissPopoverAnimated(false);
        advance(0.5);
    }
    // Taps a segment of the quick order popover's selector.
    void tapQuickSegment(WTQuickEntrustViewController& quick, int i) {
        ui::SegmentedControl* s = quick.pageSelecter();
        const cg::Rect r = s->rectForSegmentAtIndex(i);
        tapThroughNotices(*s, {r.midX(), r.midY()});
        advance(0.5);
    }

private:
    ns::Ref<NoOutsideDismiss> quickHost_ = std::make_shared<NoOutsideDismiss>();

protected:
};

}  // namespace twtest
