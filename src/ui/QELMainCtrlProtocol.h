#pragma once
// How screens reach the main frame and the application delegate.
//
// The registry (toolkit Global) holds the root controller and the application delegate as plain objects.
// RootCtrl() and RootDelegate() below answer them as the interfaces of this header, so no screen names
// the application's own classes. The main frame of the running application implements
// QELMainCtrlProtocol; the application delegate implements AppProtocol. Main thread only.
//
//     if (auto root = RootCtrl()) root->CreateDetailView("SelfCreate", std::nullopt, "股票详情", code, row);
//     if (auto root = RootCtrl()) root->PopWinCreate(kStockSearchPopup, std::nullopt);
//     if (auto app = RootDelegate()) app->RestartApp(0.3);
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/object.h"

class AidImgBtn;
class CenterCtrl;
class HGroupTxtBtn;
class LoadingCtrl;
class POPCtrlB;

// The main frame's popups, by the id PopWinCreate and the screen registry take.
enum PopupID : int {
    kDecisionMenuPopup = 101,
    kStockSearchPopup = 102,
    kSystemSettingsPopup = 103,
    kTextPopup = 104,
    kRecommendFriendPopup = 105,
    kServiceLoginPopup = 106,
    kServiceRegisterPopup = 107,
    kTradeLoginPopup = 108,
    kTradeQuickMenuPopup = 109,
};

// The one popup of the main frame. The framework (popup close mark, page stack) needs only this part.
class MainCtrlProtocol {
public:
    virtual ~MainCtrlProtocol() = default;
    // Opens popup `id` (a PopupID) with the title, or the popup's default title for none. An open popup is closed first; asking for the id
    // that is open only closes it with its animation. Answers the open popup after the call, or null.
    virtual ns::Ref<POPCtrlB> PopWinCreate(int id, std::optional<std::string> atitle) {
        (void)id, (void)atitle;
        return nullptr;
    }
    // 1 or more: the open popup closes with its animation (which ends in OnCancel(0)); below 1: it is
    // removed at once.
    virtual void OnCancel(int n) { (void)n; }
};

// Everything later screens use of the main frame. Page keys are a classid (the opening group) and an
// appDNA (the page's id in it); a page of an open key is shown again, a page of an open group replaces
// that group's page and everything above it. Every creator refuses (with a console line) while the page
// stack runs a transition.
class QELMainCtrlProtocol : public MainCtrlProtocol {
public:
    // --- page creators
    // A web page (defaults "BMCreate", "Web浏览器"; title: the appDNA) showing `url`; an open one reloads.
    virtual void CreateWebView(std::optional<std::string> classid, std::optional<std::string> appDNA,
                               std::optional<std::string> atitle, std::optional<std::string> url) = 0;
    // The quote-list screen ("IndexCtrl"; defaults "BMCreate", "涨跌排行") on the list-menu item whose
    // "title" is `code` or, for a whole number, whose "data" holds ":" and the code.
    virtual void CreateHQList(std::optional<std::string> classid, std::optional<std::string> appDNA,
                              std::optional<std::string> atitle, std::optional<std::string> code) = 0;
    // The decision lists (a quote-list screen over the fourteen decision boards; defaults "BMCreate",
    // "决策系统"). `cmd` is a head type, "-" and a number: the head type and the item whose "data" holds
    // ":" and the number.
    virtual void CreateJCList(std::optional<std::string> classid, std::optional<std::string> appDNA,
                              std::optional<std::string> atitle, std::optional<std::string> cmd) = 0;
    // The instrument detail screen ("StockDetailCtrl"; defaults "BMCreate", "股票详情页面") opening `code`;
    // `index` is the row in the calling list, -1 when not from a list. Lists, search and web commands pass
    // the classid "SelfCreate" so that they share one detail page.
    virtual void CreateDetailView(std::optional<std::string> classid, std::optional<std::string> appDNA,
                                  std::optional<std::string> atitle, std::optional<std::string> code,
                                  int index) = 0;
    // The trade entry: the trade quick menu (popup 109) when needShowTradePopupWin() says so, else
    // CreateEntrustTraderView("TraderCreate", "委托交易", none).
    virtual void CreateTraderView() = 0;
    // The trade window ("WTContainerViewController"; appDNA default "委托交易"), or the trade login (popup
    // 108) while no trade session is logged in.
    virtual void CreateEntrustTraderView(const std::string& classid, std::optional<std::string> appDNA,
                                         std::optional<std::string> atitle) = 0;
    // YES when a trade session is logged in and the page in front is a detail screen showing a tradable
    // instrument.
    virtual bool needShowTradePopupWin() = 0;
    // Shows the frame's parts (bars and page area).
    virtual void StartCreateView() = 0;

    // --- relays to the top bar
    virtual void TopCtrl_SetTitle(const std::optional<std::string>& title) = 0;
    // `titles`: the right-hand group's button titles joined by ":"; its taps reach `delegate`'s
    // OnTRBtnClick (TopRightBtnTarget). None: the default titles, whose taps reach nobody.
    virtual void TopCtrl_ResetRightBtn(const std::optional<std::string>& titles, ns::Weak<ns::Object> delegate) = 0;
    // The previous and next instrument buttons report to `target` (PrNeBtnTarget) and are shown instead
    // of the logo; an empty target hides them.
    virtual void TopCtrl_SetPrNeBtnTarget(ns::Weak<ns::Object> target) = 0;
    virtual bool TopCtrl_RefurbishLoginBTN() = 0;

    // --- what the creators hand to pages
    virtual ns::Ref<CenterCtrl> theCenterCtrl() const = 0;   // the page stack of the page area
    virtual ns::Ref<LoadingCtrl> theLoadingCtrl() const = 0;  // the shared busy indicator
    virtual ns::Ref<POPCtrlB> thePopWinCtrl() const = 0;      // the open popup, null when none
};

// A page that fills the top bar's right-hand group answers its taps (the group's SelectID and
// ButtonsTitle tell which button).
class TopRightBtnTarget {
public:
    virtual ~TopRightBtnTarget() = default;
    virtual int OnTRBtnClick(HGroupTxtBtn* group) = 0;
};

// The receiver of the top bar's previous and next instrument buttons; their BtnText is "$$PR" or "$$NE".
class PrNeBtnTarget {
public:
    virtual ~PrNeBtnTarget() = default;
    virtual int OnPRNEClick(AidImgBtn* btn) = 0;
};

// What screens use of the application delegate.
class AppProtocol {
public:
    virtual ~AppProtocol() = default;
    // Turns the background view for the interface orientation (1-4).
    virtual void WRTIO(int orientation) = 0;
    // Rebuilds the registry, the main frame and the quote side: now, or after `seconds` on the main run
    // loop (the settings screens pass 0.3 after a change that needs a fresh start).
    virtual void RestartApp() = 0;
    virtual void RestartApp(double seconds) = 0;
};

// The registry's root controller: the main frame of the current run, or null.
ns::Ref<QELMainCtrlProtocol> RootCtrl();
// The root controller as another interface it may implement (the framework's MainCtrlProtocol,
// WebCmdProtocol), or null.
ns::Ref<ns::Object> RootCtrlObject();
template <class T> ns::Ref<T> RootCtrlAs() { return std::dynamic_pointer_cast<T>(RootCtrlObject()); }
// The registry's application delegate, or null.
ns::Ref<AppProtocol> RootDelegate();
