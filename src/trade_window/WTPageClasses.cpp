/*
 * Passes the class name straight to the screen registry and returns its result.
 */
#include "trade_window/WTPageClasses.h"

#include "ui/ScreenRegistry.h"

ns::Ref<ui::ViewController> WTMakePage(const std::string& className) { return ScreenRegistry::MakePage(className); }
