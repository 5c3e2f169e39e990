#pragma once
// The trade window: the one full page of the main area in which a logged-in customer works with the
// broker. A tree menu of trade functions on the left (180 points, slides away on the side tab), and on
// the right a content area with the header menu bar (44 points) across its top and one trade page below
// it. Pages are chosen by name: the window turns a page name into one of its page actions,
// "invoke<name>Action:" (the table is in WTContainerActions.cpp). It also answers the trade session's
// idle time-out (an alert) and logout (it goes back), and offers the stock search from the top bar.
//
// Appearance: the window tells its page viewWillAppear when the page shows inside a window on screen
// and viewWillDisappear when it leaves or the window is covered, so a page hears trade replies only
// while it can be seen.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "foundation/notification_center.h"
#include "foundation/value.h"
#include "trade_window/WTHeaderMenu.h"
#include "ui/CenterCtrl.h"
#include "ui/MenuTreeCtrl.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/ScreenProtocols.h"
#include "ui/SideBtn.h"
#include "ui/VCtrlB.h"
#include "uikit/alert_view.h"

class WTContainerViewController : public VCtrlB,
                                  public WTContainerProtocol,
                                  public MenuTreeDelegate,
                                  public WTHeaderMenuDelegate,
                                  public TopRightBtnTarget,
                                  public ui::AlertViewDelegate {
public:
    static constexpr double kMenuWidth = 180, kHeaderHeight = 44, kMenuSlide = 0.3, kPageSlide = 0.4, kGap = 1;
    // The user default that selects the margin menu (1).

    // Made with its menu tree (the tree reports to the window).
    static ns::Ref<WTContainerViewController> create();
    WTContainerViewController();
    ~WTContainerViewController() override;

    // ---- set by the main frame --------------------------------------------------------------------
    void setTheCenterCtrl(ns::Weak<CenterCtrl> ctrl) override { theCenterCtrl_ = std::move(ctrl); }
    ns::Ref<CenterCtrl> theCenterCtrl() const { return theCenterCtrl_.lock(); }

    // ---- page contract --------------------------------------------------------------------------
    void loadView() override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    void ContentShowed() override;
    void ContentHiddened() override;
    void killObject() override;
    void viewDidUnload() override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void willAnimateRotationToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int from) override;

    // ---- page switching --------------------------------------------------------------------------
    // Runs the page action of the name with the page data; a name without an action only logs.
    void actionForCMD(const std::string& pageName, const ns::Ref<ns::Dictionary>& pageData);
    // Shows a page (keeping the shown one when it is of the page's class or a subclass of it).
    // `className` names the page's class, which gives the name of the menu item it belongs to.
    void setContentViewCtrl(const ns::Ref<ui::ViewController>& page, const std::string& className = "");
    void showTopMenu(bool show);
    void selectMenuItem(const std::string& pageName);
    void selectCurrentItem();
    void resetTopTitle();
    // Slides the menu in or out (toggle: flips the tree's shown state); NO while a slide runs.
    bool OpenMenu(bool toggle);
    void loadDefaultPage();
    ns::Ref<ns::Array> getConfigMainMenuItems() const;
    void laodMainMenuData();
    // The page name of a page class: its name without the first two letters and "ViewController".
    static std::string pageNameOfClass(const std::string& className);

    // ---- callbacks --------------------------------------------------------------------------------
    void OnMenuChange(const ns::Ref<ns::Dictionary>& item) override;
    int OnMenuLuckBtnClick(UIB* tab);
    void headerMenuClickChanged(WTBarButtonItem* item) override;
    int OnTRBtnClick(HGroupTxtBtn* group) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void animationFinished(const std::string& animationID, bool finished);
    void jumpToSpecifiedPage(const ns::Notification& note);
    void entrustDidTimeout(const ns::Notification& note);
    void entrustDidLogout(const ns::Notification& note);

    // ---- parts --------------------------------------------------------------------------------------
    ns::Ref<ns::Dictionary> itemData() const { return itemData_.lock(); }
    ns::Ref<MenuTreeCtrl> theMenuTreeCtrl;
    ns::Ref<SideBtn> menuOffBtn;
    ns::Ref<WTHeaderMenu> traderTopMenu;
    bool headerMenuShowStatus = true;
    ns::Ref<ui::View> contentView;
    ui::ViewController* currentViewCtrl() const { return currentViewCtrl_.get(); }
    const std::string& currentClassName() const { return currentClassName_; }

    // The page actions of the window by operation name ("invokeCapitalAction:").
    using PageAction = std::function<void(WTContainerViewController&, const ns::Ref<ns::Dictionary>&)>;
    // Built from the declared pages at each use (areas declare theirs at start-up).
    static std::map<std::string, PageAction> pageActions();

    // The alerts the page actions show (their answers are handled above).
    void showLogoutAlert();
    void showChangeAccountAlert();
    void showFundNewAccountAlert();
    void showFundAssessmentAlert();
    // The broker name of the phone verification in use (empty when there is none).
    static std::string currentBrokerName();
    // The fund account agreement and the default risk notice: texts of the string table ("WTFundAgreement",
    // "WTFundRiskNotice"), the broker named where they say "%@".
    static std::string fundAgreementText(const std::string& broker);
    static std::string fundRiskNotice(const std::string& broker);

private:
    void pageAppear();
    void pageDisappear();
    bool onScreen();
    cg::Rect contentFrameForMenu(bool shown);
    ns::Ref<ui::AlertView> confirm(const std::string& title, const std::string& message, const std::string& cancel,
                                   const std::string& other);
    void observeLogout();

    ns::Weak<ns::Dictionary> itemData_;
    ns::Weak<CenterCtrl> theCenterCtrl_;
    ns::Ref<ui::ViewController> currentViewCtrl_;
    std::string currentClassName_;
    bool pageAppeared_ = false;
    bool shown_ = false;
    const uint64_t session_;  // the customer's trade session the window was opened in
    // Identities of the five confirmation alerts, to tell which one answered.
    ns::Weak<ui::AlertView> _LogoutMsgView, _ChangeAccountMsgView, _FundOpenMsgView, _NoAssessmentMsgView,
        _RiskAssessmentMsgView;
};
