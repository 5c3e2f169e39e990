#pragma once
// Registers the order, query and transfer pages in the screen registry, each under its class name (the
// trade window and the quick order popover make them by name). The application calls it once at
// start-up.
void RegisterOrderScreens();
