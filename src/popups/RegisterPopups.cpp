#include "popups/RegisterPopups.h"

#include "popups/DecisionMakerPOPCtrl.h"
#include "popups/SeachStockPOPCtrl.h"
#include "popups/ShareToFriendPOPCtrl.h"
#include "popups/SimpleTradeMenuPopController.h"
#include "popups/SysConfigPOPCtrl.h"
#include "popups/UserLoginPOPCtrl.h"
#include "ui/ScreenRegistry.h"

namespace {

template <class T> void add(int id) {
    ScreenRegistry::RegisterPopupClass(id, [] { return std::make_shared<T>(); });
}

}  // namespace

void RegisterPopupScreens() {
    add<DecisionMakerPOPCtrl>(101);
    add<SeachStockPOPCtrl>(102);
    add<SysConfigPOPCtrl>(103);
    add<ShareToFriendPOPCtrl>(105);
    add<UserLoginPOPCtrl>(106);
    add<UserRegisterPOPCtrl>(107);
    add<SimpleTradeMenuPopController>(109);
}
