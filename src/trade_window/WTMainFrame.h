#pragma once
// How the trade window and its pages reach the main frame: the trade entry, the trade window, popups
// and the top bar. Nothing happens while no main frame runs (tests of single pages).
#include <optional>
#include <string>

#include "foundation/object.h"

namespace WTMainFrame {

void CreateTraderView();
void CreateEntrustTraderView(const std::string& classid, const std::string& appDNA,
                             const std::optional<std::string>& atitle);
void PopWinCreate(int id);
void TopCtrl_SetTitle(const std::string& title);
// `titles`: the right-hand buttons joined by ":"; their taps reach the delegate.
void TopCtrl_ResetRightBtn(const std::string& titles, ns::Weak<ns::Object> delegate);

}  // namespace WTMainFrame
