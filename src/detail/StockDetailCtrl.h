#pragma once
// The instrument detail page: one stock, index, futures contract or fund. A title bar (favourite button,
// name, code, latest price, a quote summary and the tab row), a main area showing one of four child pages
// (news, tick list, minute line, K-line) and a side panel at the right with the order book and the quote,
// tick, big-order and index-contribution tables. Its order book opens the quick order entry for a
// tradable stock; its index-contribution and index big-order rows open the member's own detail page.
//
// The main frame opens it by name ("StockDetailCtrl", see RegisterDetailScreens) through
// StockDetailCtrlProtocol: setTheCenterCtrl, setTheLoadingCtrl, then openStock(code, row). The quote
// lists set the tab it opens on with STRMSID before they open it.
//
// The screen asks for the static quote once per instrument, then refreshes the data of the instrument's
// kind every "StockDetailRefurbishTime" seconds while it is shown. The dynamic quote (2940) normally
// comes from the minute chart's requests (through this page's requester); while that chart is not on
// screen the page asks for it itself, so the title, order book and quick-order prices stay live.
//
// The operations are grouped by concern in StockDetailCtrl*.cpp: the controller (this file's first
// section), requests and replies (Net), layout and drawing (View), quick order entry (Trade), the rows of
// the tables (Rows), tabs and side panel (Tabs).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart/ChartDelegate.h"
#include "foundation/value.h"
#include "quote/DataPoolProtocol.h"
#include "quote/QuoteRequester.h"
#include "quote/StockBasicInf.h"
#include "ui/AidTable.h"
#include "ui/GroAidTxtBtn.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/ScreenProtocols.h"
#include "ui/VCtrlB.h"
#include "uikit/popover.h"

namespace ns {
struct Notification;
}  // namespace ns
class CJMXCtrl;
class KLineCtrl;
class KlineBtnB;
class MinLineCtrl;
class NewsCtrl;
class WTQuickEntrustViewController;

class StockDetailCtrl : public VCtrlB,
                        public StockDetailCtrlProtocol,
                        public ChartQuoteHost,
                        public TopRightBtnTarget,
                        public PrNeBtnTarget,
                        public GroAidTxtBtnDelegate,
                        public AidTableProtocol,
                        public OnMCETarget,
                        public ui::PopoverControllerDelegate {
public:
    static constexpr int kSidePanelWidth = 210;
    static constexpr int kTitleHeight = 54;
    static constexpr const char* kTopButtons = "F10:刷新:查 询";
    static constexpr const char* kMainTabs = "资 讯:60,明 细:60,分 时:60,K 线:60,→:32";
    static constexpr const char* kSideTabs = "盘 口,大 单";
    static constexpr const char* kFavouriteOff = "＋";
    static constexpr const char* kFavouriteOn = "－";

    // A new page: children, fixed tables, settings read, refresh timer started.
    static ns::Ref<StockDetailCtrl> create();
    StockDetailCtrl();  // use create()
    ~StockDetailCtrl() override;

    // ---- class-level main tab (0 news, 1 ticks, 2 minute line, 3 K-line), shared by every page ----------
    // A negative tab is ignored.
    static void STRMSID(int tab);
    static int* GTRMSID();

    // Where the company-profile page lives (scheme and host, no trailing "/").
    static void setProfileHost(std::string host);
    static const std::string& profileHost();

    // ---- controller --------------------------------------------------------------------------------------
    void setTheCenterCtrl(ns::Weak<CenterCtrl> ctrl) override { theCenterCtrl_ = std::move(ctrl); }
    void setTheLoadingCtrl(ns::Weak<LoadingCtrl> ctrl) override { theLoadingCtrl_ = std::move(ctrl); }
    ns::Ref<CenterCtrl> theCenterCtrl() const { return theCenterCtrl_.lock(); }
    ns::Ref<LoadingCtrl> theLoadingCtrl() const { return theLoadingCtrl_.lock(); }
    void openStock(const std::optional<std::string>& code, int32_t indexAtList) override;
    void gotoNextStock(bool next);
    // The neighbour `step` entries away in the code's market table (clamped at its ends), or none.
    std::optional<std::string> getNextCode(const std::optional<std::string>& code, int step) const;
    bool isTradeAble() const override;
    // One refresh 1 s from now (a pending one is replaced).
    void DelayRefresh();
    void UpdateNet();
    int OnPRNEClick(AidImgBtn* btn) override;
    int OnTRBtnClick(HGroupTxtBtn* group) override;
    // The favourite button's action.
    int OnKLPClick(UIB* btn);
    void ContentShowed() override;
    void ContentHiddened() override;
    void killObject() override;
    void viewDidUnload() override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    // ---- requests and replies ------------------------------------------------------------------------------
    void ReqStaticInf();
    void ReqDynamicInf();
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params);
    // The minute chart asks for the dynamic quote through the page's requester, so the reply comes here.
    QuoteRequester& chartHostQuote() override { return m_quote; }

    // ---- layout and drawing ---------------------------------------------------------------------------------
    void loadView() override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    AidTxtBtn* OnGroAidTxtBtnCreate(GroAidTxtBtn& group, const std::string& title, int count, int index,
                                    cg::Point* hcpos) override;

    // ---- quick order entry ----------------------------------------------------------------------------------
    void createQuickTradePopoverView();
    void showQuickTradeView(int page, bool animated);
    void showBuyViewWithPrice(const std::string& price);
    void showSellViewWithPrice(const std::string& price);
    void closeQuickTradeView();
    bool popoverControllerShouldDismissPopover(ui::PopoverController&) override { return false; }
    void popMenuDidFinishSelect(const ns::Notification& note);
    void OnRowSelect(AidTable& table, int index) override;
    // The broker's margin-trading menu (a copy); nothing on the screen asks for it.
    ns::Ref<ns::Array> loadMarginTradingItems() const;

    // ---- rows of the tables (each empties the array first, except the fund table which appends) ------------
    void CreateTitleShowArr(std::vector<std::string>& arr) const;
    void CreateMMWDShowArr(std::vector<std::string>& arr);
    void CreateDDLShowArr(std::vector<std::string>& arr) const;
    void CreateGXLShowArr(std::vector<std::string>& arr) const;
    void CreateFBLShowArr(std::vector<std::string>& arr) const;
    void CreateDDBShowArr(std::vector<std::string>& arr) const;
    void CreateBasicShowArr(std::vector<std::string>& arr) const;
    void CreateOpenFunBasicShowArr(std::vector<std::string>& arr) const;
    // An open-end fund's figures: its latest and previous net values and its accumulated net value, from the
    // net-value series its minute chart holds (0 until that series has come).
    struct FundNetValues {
        int32_t latest = 0, previous = 0, accumulated = 0;
    };
    FundNetValues fundNetValues() const;
    // The price the title bar shows large and the one it is measured against: the latest and the previous
    // close, or a fund's latest and previous net values.
    std::pair<int32_t, int32_t> titlePrices() const;
    bool isFund() const;
    // Greys the title, the side panel and the main area while their figures are not current.
    static constexpr double kStaleAlpha = 0.4;
    void ShowCurrency(bool current);
    void CreateIndexBasicShowArr(std::vector<std::string>& arr) const;

    // ---- tabs and side panel -----------------------------------------------------------------------------------
    // Shows or hides the side panel (toggle YES flips it); NO while a panel animation runs.
    bool OpenMenu(bool toggle);
    void ResetViewStatu();
    void ChangeProperty();
    void ChangeMainSub();
    void ChangePropertySub();
    void OnMCE(ns::Object* sender, int dx) override;
    bool OnGroAidTxtBtnEvent(GroAidTxtBtn& group, AidTxtBtn& btn, int sid) override;
    void animationFinished(const std::string& animationID, bool finished, void* context);

    // ---- fields --------------------------------------------------------------------------------------------------
    ns::Ref<StockBasicInf> m_SBI;
    cg::Color m_BackColor = 0xFF111111;
    ns::Ref<MinLineCtrl> theMinLineCtrl;
    ns::Ref<KLineCtrl> theKLineCtrl;
    ns::Ref<NewsCtrl> theNewsCtrl;
    ns::Ref<CJMXCtrl> theCJMXCtrl;
    ns::Ref<UIB> m_TitleView;
    ns::Ref<UIB> m_PropertyView;
    ns::Ref<UIB> m_MainView;
    ns::Ref<GroAidTxtBtn> m_TRMView;
    ns::Ref<GroAidTxtBtn> m_PKDDMView;
    ns::Ref<KlineBtnB> m_SelfSelectBtn;
    ns::Ref<AidTable> m_5BSView;
    ns::Ref<AidTable> m_FBScrollV;
    ns::Ref<AidTable> m_DDScrollV;
    ns::Ref<AidTable> m_PKBView;
    ns::Ref<AidTable> m_DDBView;
    // The page's requests (and the minute chart's dynamic quotes for it) and its refresh timer.
    QuoteRequester m_quote{"StockDetail", [this](const QuoteReply& r) { OnNetDataBack(r.reqType, r.params); }};
    bool UpdateLock = false;
    bool m_bIsIndex = true;
    bool m_bSHSZ = false;
    bool m_bIsHK = false;
    bool m_bIsQH = false;
    bool m_PropertyShow = true;
    int m_indexAtList = -1;
    int m_PEditionT = 0;
    int m_MainVMargin = 6;
    int m_PKDDMSID = 0;
    int m_OldTRMSID = -1;
    int PlayerLR = 0;
    static const std::array<const char*, 10> SellTitle;  // "卖十" ... "卖一"
    static const std::array<const char*, 10> BuyTitle;   // "买一" ... "买十"
    static const std::array<cg::Color, 8> DDColors;
    static const std::array<const char*, 4> m_DDType;
    static const std::array<const char*, 8> m_XZType;
    std::array<int32_t, 10> SBprices{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ns::Ref<ns::Dictionary> StkDDIDict;
    ns::Ref<ns::Dictionary> StkPKIDict;
    ns::Ref<ns::Dictionary> IndexGXDict;
    std::array<ns::Ref<VCtrlB>, 4> m_MCtrlArr;
    ns::Ref<WTQuickEntrustViewController> _QuickTradeViewCtrl;
    ns::Ref<ui::PopoverController> _PopoverController;
    int m_RefurbishTime = 5;

    // The main tab every detail page shows (0 news, 1 ticks, 2 minute line, 3 K-line; initially 2).
    static int TRMSID;

private:
    void init();
    bool viewShown() const;
    void sendByStkCode(int32_t type);
    // The dynamic quote asked for by the page itself while the minute chart is not on screen to ask for it.
    void reqQuoteWhileChartIdle();
    void completeDDDict();
    void lockChildren();
    void onStaticReply();
    void setPageTitle(const std::string& title);
    void observeQuickMenu(bool on);
    // The order book's number of rows on one side (5 for markets "SH"/"SZ", else 1).
    int bookLevels() const { return m_bSHSZ ? 5 : 1; }
    void fillTable(AidTable* table, void (StockDetailCtrl::*builder)(std::vector<std::string>&) const);

    ns::Weak<CenterCtrl> theCenterCtrl_;
    ns::Weak<LoadingCtrl> theLoadingCtrl_;
    bool m_shown = false;
    bool m_observingMenu = false;
    ns::Ref<ns::Array> m_GXShown;  // the index members the contribution rows show
};
