/*
 * Looks up the root controller and application delegate in the registry at each call, answering
 * null when the cast fails.
 */
#include "ui/QELMainCtrlProtocol.h"

#include "toolkit/global.h"

ns::Ref<ns::Object> RootCtrlObject() { return Global::Instance()->IO_RootCtrl; }

ns::Ref<QELMainCtrlProtocol> RootCtrl() { return RootCtrlAs<QELMainCtrlProtocol>(); }

ns::Ref<AppProtocol> RootDelegate() {
    return std::dynamic_pointer_cast<AppProtocol>(Global::Instance()->IO_RootDelegate.lock());
}
