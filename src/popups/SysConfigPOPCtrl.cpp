/*
 * Runs the settings window: a column of menu buttons on the left and a pane on the right that
 * OpenWin refills. The constructor reads the menu titles, loadView builds both sides, and a button
 * press comes back through OnBtnEvent as a title for OpenWin. Page titles empty the pane and put
 * in a new page; the upgrade and restart titles leave it alone and raise alerts, whose answers
 * arrive in alertViewWillDismissWithButtonIndex and are told apart by tag. Pages call back through
 * OnResetRect and OnAccountSetting.
 */
#include "popups/SysConfigPOPCtrl.h"

#include <spawn.h>

#include <algorithm>

#include "foundation/log.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "popups/AccountSettingView.h"
#include "popups/BasicSettingCtrl.h"
#include "popups/DelegateTradeSetting.h"
#include "popups/PopupSupport.h"
#include "quote/DataPool.h"
#include "toolkit/draw_tool.h"
#include "ui/AidTxtBtn02.h"
#include "ui/QELMainCtrlProtocol.h"

extern char** environ;

namespace {

// Hands the address to the desktop's opener, without waiting for it.
void openWithDesktop(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns an error number instead of setting errno. Zero means only that the
    // process was started, not that the address was opened.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        ns::Log("无法打开:%s", url.c_str());
}

}  // namespace

void (*SysConfigPOPCtrl::openURL)(const std::string& url) = openWithDesktop;

// ---- TextNoter ------------------------------------------------------------------------------------------

TextNoter::TextNoter(const cg::Rect& frame, const std::string& notestr) : UIB(frame) {
    theTextView = std::make_shared<ui::TextView>(cg::Rect(0, 0, frame.width(), frame.height()));
    theTextView->setBackgroundColor(cg::RGBA{0.3, 0, 0, 0});
    theTextView->setTextColor(cg::fromRGBA(0, 0, 0, 0.8));
    theTextView->setFont(cg::Font::withName("Arial", 18));
    theTextView->setText(notestr);
    addSubview(theTextView);
}

ns::Ref<TextNoter> TextNoter::create(const cg::Rect& frame, const std::string& notestr) {
    auto noter = std::make_shared<TextNoter>(frame, notestr);
    // Done here and not in the constructor, because a weak reference to the noter needs the shared
    // owner that make_shared has just set up.
    noter->theTextView->setTextDelegate(ns::Weak<ui::TextViewDelegate>(noter));
    return noter;
}

// Refusing to begin editing, after giving up first responder, keeps the text displayed but not
// editable.
bool TextNoter::textViewShouldBeginEditing(ui::TextView& view) {
    view.resignFirstResponder();
    return false;
}

// ---- SysConfigPOPCtrl -----------------------------------------------------------------------------------

SysConfigPOPCtrl::SysConfigPOPCtrl() {
    Closing = false;
    borderSize = 14;
    titleHeight = 28;
    if (auto pool = popups::Pool(); pool && pool->IO_SysSettingMenu)
        for (auto& v : *pool->IO_SysSettingMenu)
            if (auto item = v.dictionary()) LeftMenuData.push_back(item->stringForKey("title"));
}

void SysConfigPOPCtrl::loadView() {
    POPCtrlB::loadView();
    ContentView->setFrame(cg::Rect(0, 0, 610, 490));
    centreWindow();
    computeWorkArea();
    const cg::Rect wa = WorkArea;
    LeftView = std::make_shared<UIB>(cg::Rect(wa.minX(), wa.minY(), 140, wa.height()));
    LeftView->setTheDelegate(weak_from_this());
    ContentView->addSubview(LeftView);
    // Rows repeat every 50 and a button is 49 high, which leaves a line of 1 between neighbours:
    // the third button (i = 2) starts at 101 and ends at 150, and the next starts at 151.
    for (size_t i = 0; i < LeftMenuData.size(); ++i) {
        auto btn = AidTxtBtn::initWithFrame<AidTxtBtn02>(
            cg::Rect(0, 50.0 * double(i) + 1, LeftView->bounds().width() - 1, 49), LeftMenuData[i]);
        btn->setTheDelegate(weak_from_this());
        LeftView->addSubview(btn);
    }
    // The pane starts 8 to the right of the 140 wide menu and keeps 8 free on its other sides, so
    // 156 is 140 + 8 + 8. A work area 580 wide would leave a pane of 424.
    RightView = std::make_shared<UIB>(cg::Rect(wa.minX() + 148, wa.minY() + 8, wa.width() - 156, wa.height() - 16));
    RightView->setTheDelegate(weak_from_this());
    ContentView->addSubview(RightView);
    // This comes last because OpenWin marks the buttons in LeftView and returns at once while
    // RightView is missing.
    OpenWin("基本设置");
}

void SysConfigPOPCtrl::OnBtnEvent(UIB* btn) {
    if (auto* b = dynamic_cast<AidTxtBtn*>(btn); b && b->ShowTitle) OpenWin(*b->ShowTitle);
}

void SysConfigPOPCtrl::OpenWin(const std::string& title) {
    auto at = std::find(LeftMenuData.begin(), LeftMenuData.end(), title);
    // Only titles of the menu open anything.
    if (at == LeftMenuData.end() || !RightView) return;
    auto pool = popups::Pool();
    ns::Ref<ns::Dictionary> item;
    if (pool && pool->IO_SysSettingMenu)
        item = pool->IO_SysSettingMenu->objectAtIndex(size_t(at - LeftMenuData.begin())).dictionary();
    const std::string config = item ? item->stringForKey("config") : std::string();

    // The two actions open no page, so the mark stays on the button of the page that is still
    // showing.
    if (title != "软件升级" && title != "重启软件") {
        for (auto& v : LeftView->subviews()) {
            auto* b = dynamic_cast<AidTxtBtn*>(v.get());
            if (!b) continue;
            const bool mine = b->ShowTitle && *b->ShowTitle == title;
            if (mine && !b->IsSelected) b->setIsSelected(true);
            else if (!mine && b->IsSelected) b->setIsSelected(false);
            b->setNeedsDisplay();
        }
    }
    const cg::Rect pane(0, 0, RightView->bounds().width(), RightView->bounds().height());
    if (title == "基本设置") {
        CleanRightWin();
        // The controller is held in a member because the pane receives just its view; the other
        // pages are views themselves, and the pane's subview list holds them. killObject also
        // reaches the controller through this member.
        theBasicSettingCtrl = std::make_shared<BasicSettingCtrl>();
        theBasicSettingCtrl->setTheDelegate(weak_from_this());
        theBasicSettingCtrl->setShowConfig(config);
        RightView->addSubview(theBasicSettingCtrl->viewRef());
    } else if (title == "委托设置") {
        CleanRightWin();
        RightView->addSubview(DelegateTradeSetting::create(pane));
    } else if (title == "账号设置") {
        CleanRightWin();
        auto page = AccountSettingView::create(pane);
        page->setTheDelegate(weak_from_this());
        RightView->addSubview(page);
    } else if (title == "软件升级") {
        checkUpgrade();
    } else if (title == "重启软件") {
        auto alert = std::make_shared<ui::AlertView>("系统提标", "\n您现在要重新启动本软件吗？",
                                                     ns::Weak<ui::AlertViewDelegate>(ns::self(this)), "确 定",
                                                     std::vector<std::string>{"取 消"});
        // Both alerts use this popup as delegate and the same button titles, so the tag is what
        // tells the answer handler which action was confirmed.
        alert->tag = kRestartTag;
        alert->show();
    } else if (title == "关于我们") {
        CleanRightWin();
        RightView->addSubview(TextNoter::create(cg::Rect(10, 0, pane.width(), pane.height()),
                                                          AboutText(config)));
    }
}

bool SysConfigPOPCtrl::IsNewerVersion(const std::string& newverno) {
    // Only the part before the point counts: against "1.00", a "2.1" compares as 2 > 1 and is
    // newer, while "1.9" compares as 1 > 1 and is not.
    return ns::intValue(newverno) > ns::intValue(kVersion);
}

std::string SysConfigPOPCtrl::AboutText(const std::string& config) {
    std::string text = config;
    // Only the first "%@" is replaced, but line breaks go in everywhere: "V%@b.rHelp" becomes
    // "V1.00", a line break and "Help".
    if (size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, kVersion);
    return ns::replaceAll(text, "b.r", "\n");
}

void SysConfigPOPCtrl::checkUpgrade() {
    auto pool = popups::Pool();
    const std::string newest = pool && pool->IO_IndexServerINF ? pool->IO_IndexServerINF->newverno : std::string();
    if (IsNewerVersion(newest)) {
        auto alert = std::make_shared<ui::AlertView>(
            "系统提示", "有最新版本" + newest + ",是否现在升级？", ns::Weak<ui::AlertViewDelegate>(ns::self(this)),
            "确 定", std::vector<std::string>{"取 消"});
        alert->tag = kUpgradeTag;
        alert->show();
    } else {
        popups::Notice("系统提示", "没有发现新的版，软件不需要升级。", "确 定");
    }
}

void SysConfigPOPCtrl::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) {
    // The choice is recognised by its title, so this text must stay identical, inner space
    // included, to the one given to both alerts.
    if (alert.buttonTitleAtIndex(index) != "确 定") return;
    if (alert.tag == kUpgradeTag) {
        auto pool = popups::Pool();
        // The address is read from the pool when the user confirms, not when the alert was raised,
        // so it is the one known at that moment.
        const std::string address = pool && pool->IO_IndexServerINF ? pool->IO_IndexServerINF->downloadaddrs : "";
        ns::Log("download:%s", address.c_str());
        if (openURL) openURL(address);
    } else if (alert.tag == kRestartTag) {
        if (auto app = RootDelegate()) app->RestartApp(0.3);
    }
}

// Empties the pane before a new page goes in. Removing a view changes the subview list, so the
// loop asks for the last one anew each time instead of iterating over the list. A BasicSettingCtrl
// whose view is removed here stays in its member.
void SysConfigPOPCtrl::CleanRightWin() {
    if (!RightView) return;
    while (!RightView->subviews().empty()) RightView->subviews().back()->removeFromSuperview();
}

bool SysConfigPOPCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    computeWorkArea();
    if (&v != ContentView.get()) return true;
    DrawWindowFrame(c);
    const cg::Rect& wa = WorkArea;
    c.setShouldAntialias(false);
    // The rectangle carries the two end points of a line, not an origin and a size: x is the same
    // in both, and y runs from the top to the bottom of the work area. The two lines lie side by
    // side where the 140 wide menu ends.
    DrawTool::PRTL(c, cg::Rect(wa.minX() + 140, wa.minY(), wa.minX() + 140, wa.maxY()), 0x32000000, 1, cg::Size());
    DrawTool::PRTL(c, cg::Rect(wa.minX() + 141, wa.minY(), wa.minX() + 141, wa.maxY()), 0x1EFFFFFF, 1, cg::Size());
    popups::DrawSettingsTitle(c, *this, v);
    return true;
}

void SysConfigPOPCtrl::OnResetRect(VCtrlB& page) {
    if (!RightView) return;
    page.view()->setFrame(cg::Rect(0, 0, RightView->bounds().width(), RightView->bounds().height()));
}

void SysConfigPOPCtrl::OnAccountSetting(int n) {
    auto root = RootCtrl();
    if (!root) return;
    // Opening the login popup releases this one: it stays alive until the page's handler has returned.
    auto keep = ns::self(this);
    // The local reference ends with this method, while the calling page may still be running its
    // own code. The empty task holds a second reference until the run loop gets to it, after the
    // current handler.
    ns::RunLoop::Current().post([keep] {});
    if (n == 0) root->TopCtrl_RefurbishLoginBTN();
    else if (n == 1) root->PopWinCreate(kServiceLoginPopup, std::nullopt);
}

void SysConfigPOPCtrl::killObject() {
    // The settings page is shut down before its host, while the popup it calls back to is still
    // intact.
    if (theBasicSettingCtrl) theBasicSettingCtrl->killObject();
    POPCtrlB::killObject();
}
