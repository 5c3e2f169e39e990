/*
 * Fills the screen registry with one factory per popup id, so that a popup object is made when its
 * factory is called and not at start-up.
 */
#include "popups/RegisterPopups.h"

#include "popups/DecisionMakerPOPCtrl.h"
#include "popups/SeachStockPOPCtrl.h"
#include "popups/ShareToFriendPOPCtrl.h"
#include "popups/SimpleTradeMenuPopController.h"
#include "popups/SysConfigPOPCtrl.h"
#include "popups/UserLoginPOPCtrl.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/ScreenRegistry.h"

namespace {

template <class T> void add(int id) {
    // The lambda captures nothing, so it stays valid after start-up, and each call makes a new
    // object.
    ScreenRegistry::RegisterPopupClass(id, [] { return std::make_shared<T>(); });
}

}  // namespace

void RegisterPopupScreens() {
    add<DecisionMakerPOPCtrl>(kDecisionMenuPopup);
    add<SeachStockPOPCtrl>(kStockSearchPopup);
    add<SysConfigPOPCtrl>(kSystemSettingsPopup);
    add<ShareToFriendPOPCtrl>(kRecommendFriendPopup);
    add<UserLoginPOPCtrl>(kServiceLoginPopup);
    add<UserRegisterPOPCtrl>(kServiceRegisterPopup);
    add<SimpleTradeMenuPopController>(kTradeQuickMenuPopup);
}
