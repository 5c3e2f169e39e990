#pragma once
// What the main-screen popups share: the quote data pool and the main frame of the running application,
// one-button notices, the window chrome the settings and login popups draw, and the service's
// deployment values.
#include <string>

#include "foundation/object.h"
#include "uikit/label.h"
#include "uikit/text_field.h"
#include "graphics/context.h"
#include "graphics/geometry.h"

class DataPool;
class POPCtrlB;
class UIB;

namespace popups {

// The customer-service telephone number printed in the notices.
inline constexpr const char* kServicePhone = "400-820-5518";
// The service's registration page.
inline constexpr const char* kRegisterURL = "http://reg.qel.local/market/register";
// The bundle folders of the popups' images.
inline constexpr const char* kResFolder = "./res_FuturesHalvora";
inline constexpr const char* kTradeResFolder = "./res_FuturesHalvora/EntrustTrade";
// "<folder>/<file>".
std::string ResPath(const char* folder, const std::string& file);

// The data pool of the running application, or null.
ns::Ref<DataPool> Pool();

// A notice with one button and no delegate.
void Notice(const std::string& title, const std::string& message, const std::string& button);

// The login statuses of the quote service that mean "logged in".
bool IsLoggedInStatus(int status);

// The settings and login popups' window title: grey 0.8 on a black shadow at the window's text-shadow
// offset, centred across the title bar.
void DrawSettingsTitle(cg::Context& ctx, const POPCtrlB& pop, const UIB& window);

// The popups' input field: grey 0.2 "Arial" 20 text, left-aligned, a rounded border, a clear button while
// editing, no correction and no capitals. Callers set the placeholder, keys and secure entry.
ns::Ref<ui::TextField> InputField(const cg::Rect& frame, ns::Weak<ui::TextFieldDelegate> delegate);

// The label of a settings row at y: 26 points in, 150 wide, black at alpha 0.6 in the system font 18.
ns::Ref<ui::Label> RowLabel(const std::string& text, double y);

// The dark panel of the decision menu and the trade quick menu over the whole window: a bevelled frame
// around a dark face with an inner shadow.
void DrawMenuPanel(cg::Context& ctx, const cg::Rect& window);

}  // namespace popups
