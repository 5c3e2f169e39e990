#include "trade_window/WTMainFrame.h"

namespace WTMainFrame {

void CreateTraderView() {}
void CreateEntrustTraderView(const std::string&, const std::string&, const std::optional<std::string>&) {}
void PopWinCreate(int) {}
void TopCtrl_SetTitle(const std::string&) {}
void TopCtrl_ResetRightBtn(const std::string&, ns::Weak<ns::Object>) {}

}  // namespace WTMainFrame
