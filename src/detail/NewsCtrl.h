#pragma once
// The news and company-profile panel of the detail page (tab "资 讯"): web pages about the shown instrument
// from the news host. A main menu chooses the group ("资讯", "财务信息", "操盘必读"), a sub-menu the page
// within the news and profile groups; the first web view keeps the chosen page and a link followed from it
// opens in the second, beside it in landscape and below it in portrait. A horizontal drag of more than 50
// points on either page is passed to the detail page as a swipe. The menu choice carries over from one
// instrument to the next.
#include <array>
#include <optional>
#include <string>

#include "quote/StockBasicInf.h"
#include "toolkit/util.h"
#include "ui/GroAidTxtBtn.h"
#include "ui/VCtrlB.h"
#include "uikit/web_view.h"

class NewsCtrl : public VCtrlB, public GroAidTxtBtnDelegate, public ui::WebViewDelegate, public PanGestureTarget {
public:
    static constexpr double kMenuHeight = 34;

    static ns::Ref<NewsCtrl> create() { return std::make_shared<NewsCtrl>(); }
    NewsCtrl();

    // The news host (scheme and host, no trailing "/"); a host without "://" makes the pages local files
    // under that folder.
    static void setNewsHost(std::string host);
    static const std::string& newsHost();

    void ChangeStock(const ns::Ref<StockBasicInf>& stock);
    void AutoLoad();
    // Fills the template with the market code and the number code and loads it into the first web view.
    void LoadWebUrl(const std::optional<std::string>& urlTemplate);
    void SetWebSize();
    bool webViewShouldStartLoad(ui::WebView& web, const std::string& url, ui::NavigationType type) override;
    AidTxtBtn* OnGroAidTxtBtnCreate(GroAidTxtBtn& group, const std::string& title, int count, int index,
                                    cg::Point* hcpos) override;
    bool OnGroAidTxtBtnEvent(GroAidTxtBtn& group, AidTxtBtn& btn, int sid) override;
    void handlePanFrom(ui::PanGestureRecognizer& recognizer) override;
    // The drag steps with their locations (the recognisers call this; tests drive it too).
    void panOnPage(ui::GestureState state, cg::Point location);
    bool UIB_drawRect(UIB& view, cg::Context& context) override;

    void loadView() override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    void killObject() override;
    void viewDidUnload() override;

    // The top of the page area: below the sub-menu, or below the main menu for "财务信息".
    double pageTop() const { return m_MainMenuSID == 1 ? 35 : 70; }

    ns::Ref<StockBasicInf> m_basicInf;
    cg::Color m_BackColor = 0xFF110011;
    ns::Ref<GroAidTxtBtn> m_MainMenu;
    ns::Ref<GroAidTxtBtn> m_ZXMenu;
    ns::Ref<GroAidTxtBtn> m_BDMenu;
    int m_MainMenuSID = 0;
    int m_ZXMenuSID = 0;
    int m_BDMenuSID = 0;
    ns::Ref<ui::WebView> m_FstWeb;
    ns::Ref<ui::WebView> m_SecWeb;
    std::array<std::string, 4> m_ZXUrlArr;
    std::array<std::string, 1> m_CWUrlArr;
    std::array<std::string, 5> m_BDUrlArr;
    std::string m_NowUrl;
    cg::Point m_touchPos;
    int m_lockMove = 0;  // 0 undecided, 1 swipe, 3 swipe reported

private:
    void makeMenu(ns::Ref<GroAidTxtBtn>& menu, double y, const std::string& titles, int* sid);
};
