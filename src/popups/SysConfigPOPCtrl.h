#pragma once
// The system settings popup: a menu of setting pages on the left ("Config.xml" /ROOT/SysSettingMenu) and
// the open page on the right: basic settings, trade settings, the quote-service account and the about
// text. "软件升级" and "重启软件" are actions that ask first. TextNoter is the read-only about text.
#include <string>
#include <vector>

#include "ui/BtnEventDelegate.h"
#include "ui/POPCtrlB.h"
#include "ui/ScreenProtocols.h"
#include "uikit/alert_view.h"
#include "uikit/text_view.h"

class BasicSettingCtrl;

// What the setting pages ask of the popup that hosts them.
class SysConfigPageOwner {
public:
    virtual ~SysConfigPageOwner() = default;
    // Gives the page's view the pane's size.
    virtual void OnResetRect(VCtrlB& page) = 0;
    // 0 after a logout, 1 when the user asks to log in.
    virtual void OnAccountSetting(int n) = 0;
};

class TextNoter : public UIB, public ui::TextViewDelegate {
public:
    static ns::Ref<TextNoter> create(const cg::Rect& frame, const std::string& notestr);
    TextNoter(const cg::Rect& frame, const std::string& notestr);  // use create
    ns::Ref<ui::TextView> theTextView;
    // Read-only: no keyboard.
    bool textViewShouldBeginEditing(ui::TextView& view) override;
};

class SysConfigPOPCtrl : public POPCtrlB,
                         public BtnEventDelegate,
                         public ui::AlertViewDelegate,
                         public SysConfigPageOwner,
                         public SysConfigProtocol {
public:
    static constexpr const char* kVersion = "1.00";
    static constexpr int kRestartTag = 40;
    static constexpr int kUpgradeTag = 1094;

    SysConfigPOPCtrl();

    ns::Ref<UIB> LeftView;
    ns::Ref<UIB> RightView;
    ns::Ref<BasicSettingCtrl> theBasicSettingCtrl;
    std::vector<std::string> LeftMenuData;

    void loadView() override;
    void OnBtnEvent(UIB* btn) override;
    void OpenWin(const std::string& title) override;
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) override;
    void CleanRightWin();
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void OnResetRect(VCtrlB& page) override;
    void OnAccountSetting(int n) override;
    void killObject() override;

    // Whether the announced newest version is newer: the leading whole numbers are compared.
    static bool IsNewerVersion(const std::string& newverno);
    // The about text from its template: the version for "%@", a line break for every "b.r".
    static std::string AboutText(const std::string& config);
    // How the upgrade and restart alerts hand an address to the system (tests replace it).
    static void (*openURL)(const std::string& url);

private:
    void checkUpgrade();
};
