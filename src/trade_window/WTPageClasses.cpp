#include "trade_window/WTPageClasses.h"

#include "foundation/log.h"

ns::Ref<ui::ViewController> WTMakePage(const std::string& className) {
    ns::Log("page class %s is not available", className.c_str());
    return nullptr;
}
