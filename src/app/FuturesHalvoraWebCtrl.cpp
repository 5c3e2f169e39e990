/*
 * Ties the web view to the top bar: showing the page hands over the button titles with this screen
 * as their receiver, and a tap comes back as an index that is turned into its title and acted on.
 */
#include "app/FuturesHalvoraWebCtrl.h"

#include "ui/HGroupTxtBtn.h"
#include "ui/QELMainCtrlProtocol.h"
#include "uikit/web_view.h"

void FuturesHalvoraWebCtrl::loadView() {
    WebViewCtrl::loadView();
    if (theUIWebView) theUIWebView->setOpaque(false);
    view()->setBackgroundColor(0xFF000000);
}

int FuturesHalvoraWebCtrl::OnTRBtnClick(HGroupTxtBtn* group) {
    if (!group || group->SelectID < 0) return 0;
    const auto& titles = group->ButtonsTitle();
    if (static_cast<size_t>(group->SelectID) >= titles.size()) return 0;
    const std::string& t = titles[static_cast<size_t>(group->SelectID)];
    // The titles are matched as text, inner space included, so a change in kButtons has to be made
    // here too.
    if (t == "查 询") {
        if (auto root = RootCtrl()) root->PopWinCreate(kStockSearchPopup, std::nullopt);
    } else if (t == "刷 新") {
        Reload();
    } else if (t == "后 退") {
        if (theUIWebView) theUIWebView->goBack();
    } else if (t == "前 进") {
        if (theUIWebView) theUIWebView->goForward();
    }
    return 0;
}

void FuturesHalvoraWebCtrl::ContentShowed() {
    WebViewCtrl::ContentShowed();
    if (auto root = RootCtrl()) {
        root->TopCtrl_ResetRightBtn(std::string(kButtons), weak_from_this());
        root->TopCtrl_SetTitle(title());
    }
}
