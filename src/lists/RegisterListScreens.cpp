#include "lists/RegisterListScreens.h"

#include "lists/IndexCtrl.h"
#include "ui/ScreenRegistry.h"

void RegisterListScreens() {
    ScreenRegistry::RegisterPageClass("IndexCtrl", [] { return IndexCtrl::create(); });
}
