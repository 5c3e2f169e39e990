#pragma once
// The main frame of one run of the application: top bar, page area, status bar and bottom menu bar, with
// the start-up screen (welcome picture, progress bar, two banners) until the quote side has loaded. It is
// the quote data pool's delegate, the registry's root controller through which screens open pages and the
// one popup, and the judge of the addresses web screens are about to load.
#include <optional>
#include <string>

#include "quote/DataPoolProtocol.h"
#include "quote/QuoteRequester.h"
#include "ui/BtnEventDelegate.h"
#include "ui/CenterCtrl.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/VCtrlB.h"
#include "ui/WebViewCtrl.h"

class WaitingCtrlC;
class POPCtrlB;
class FuturesHalvoraTopCtrl;
class FuturesHalvoraStatuCtrl;
class FuturesHalvoraBottomCtrl;
class LoadingCtrl;
class AidImgBtn_AD;

// The page area: below the top bar, leaving 100 points at the bottom for the status and bottom bars.
class QELCenterCtrl : public CenterCtrl {
public:
    void ResetRect(const cg::Rect& rect) override;
    static cg::Rect PageRect(const cg::Rect& rect);
};

class FuturesHalvoraMainCtrl : public VCtrlB,
                               public QELMainCtrlProtocol,
                               public DataPoolProtocol,
                               public CenterProtocol,
                               public BtnEventDelegate,
                               public WebCmdProtocol {
public:
    // Made and initialised (the children need a reference back to the frame).
    static ns::Ref<FuturesHalvoraMainCtrl> create();
    FuturesHalvoraMainCtrl();
    ~FuturesHalvoraMainCtrl() override;

    static std::string ResPath(const std::string& file);  // "./res_FuturesHalvora/<file>"

    ns::Ref<WaitingCtrlC> theWaitingCtrl;
    ns::Ref<FuturesHalvoraTopCtrl> theTopCtrl;
    ns::Ref<FuturesHalvoraStatuCtrl> theStatuCtrl;
    ns::Ref<FuturesHalvoraBottomCtrl> theBottomCtrl;
    int32_t m_NetStateMes = 1;
    ns::Ref<AidImgBtn_AD> m_adTopImg;
    ns::Ref<AidImgBtn_AD> m_adButtonImg;
    // The loading requests (server list, merchandise menu, code tables) go out through it.
    QuoteRequester m_quote{"auto"};

    ns::Ref<CenterCtrl> theCenterCtrl() const override;
    ns::Ref<LoadingCtrl> theLoadingCtrl() const override;
    ns::Ref<POPCtrlB> thePopWinCtrl() const override;

    void loadView() override;
    void StartCreateView() override;
    void ResetRect(const cg::Rect& rect) override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int from) override;
    void animationFinished(const std::string& animationID, bool finished);
    void killObject() override;

    // --- page creation
    bool needShowTradePopupWin() override;
    void CreateWebView(std::optional<std::string> classid, std::optional<std::string> appDNA,
                       std::optional<std::string> atitle, std::optional<std::string> url) override;
    void CreateHQList(std::optional<std::string> classid, std::optional<std::string> appDNA,
                      std::optional<std::string> atitle, std::optional<std::string> code) override;
    void CreateJCList(std::optional<std::string> classid, std::optional<std::string> appDNA,
                      std::optional<std::string> atitle, std::optional<std::string> cmd) override;
    void CreateDetailView(std::optional<std::string> classid, std::optional<std::string> appDNA,
                          std::optional<std::string> atitle, std::optional<std::string> code, int index) override;
    void CreateTraderView() override;
    void CreateEntrustTraderView(const std::string& classid, std::optional<std::string> appDNA,
                                 std::optional<std::string> atitle) override;

    // --- popups
    ns::Ref<POPCtrlB> PopWinCreate(int id, std::optional<std::string> atitle) override;
    void OnCancel(int n) override;
    int OnConfigBtnClick(ns::Object* sender);
    // The rectangle a popup's full-screen view gets for the class-wide placement code.
    cg::Rect PopupRect();
    // The same for an orientation the frame is turning to (its own still says the old one).
    cg::Rect PopupRect(int orientation) const;

    // --- relays to the top bar
    void TopCtrl_SetTitle(const std::optional<std::string>& title) override;
    void TopCtrl_ResetRightBtn(const std::optional<std::string>& titles, ns::Weak<ns::Object> delegate) override;
    void TopCtrl_SetPrNeBtnTarget(ns::Weak<ns::Object> target) override;
    bool TopCtrl_RefurbishLoginBTN() override;

    // --- callbacks
    void OnBtnEvent(UIB* btn) override;
    void OnNetState(int32_t state) override;
    void ReportHQBP(float progress, const std::string& note) override;
    void AppCtrlAdded(const std::string& title, const std::optional<std::string>& backTitle) override;
    bool parseWebCmd(const std::string& url, VCtrlB* obj) override;

    // The advisor web host and its salt (configured endpoints of the service).
    static const char* const kAdvisorHost;
    static const char* const kAdvisorSalt;
    // The advisor token for a login name, a random value in [0, 1) and a time in milliseconds.
    static std::string AdvisorToken(const std::string& name, double random, double millis);

private:
    void init();
    ns::Ref<POPCtrlB> buildPopup(int id, const std::optional<std::string>& atitle);

    ns::Ref<POPCtrlB> thePopWinCtrl_;      // the one open popup
    ns::Ref<QELCenterCtrl> theCenterCtrl_;  // the page area
    ns::Ref<LoadingCtrl> theLoadingCtrl_;  // the busy indicator shared with the pages
};
