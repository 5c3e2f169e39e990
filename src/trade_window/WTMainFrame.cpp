/*
 * Looks the main frame up through RootCtrl() on every call and forwards the arguments to it, so no
 * pointer to it is kept between calls.
 */
#include "trade_window/WTMainFrame.h"

#include "ui/QELMainCtrlProtocol.h"

namespace WTMainFrame {

void CreateTraderView() {
    if (auto root = RootCtrl()) root->CreateTraderView();
}

void CreateEntrustTraderView(const std::string& classid, const std::string& appDNA,
                             const std::optional<std::string>& atitle) {
    if (auto root = RootCtrl()) root->CreateEntrustTraderView(classid, appDNA, atitle);
}

void PopWinCreate(int id) {
    // The frame's second argument is optional; this form always passes it empty.
    if (auto root = RootCtrl()) root->PopWinCreate(id, std::nullopt);
}

void TopCtrl_SetTitle(const std::string& title) {
    if (auto root = RootCtrl()) root->TopCtrl_SetTitle(title);
}

void TopCtrl_ResetRightBtn(const std::string& titles, ns::Weak<ns::Object> delegate) {
    if (auto root = RootCtrl()) root->TopCtrl_ResetRightBtn(titles, std::move(delegate));
}

}  // namespace WTMainFrame
