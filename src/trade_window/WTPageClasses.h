#pragma once
// Trade pages of other areas (order entry, queries, funds) made by class name through the screen registry,
// without linking them.
#include <string>

#include "uikit/view_controller.h"

// A new page of the class, or null when no area provides it.
ns::Ref<ui::ViewController> WTMakePage(const std::string& className);
