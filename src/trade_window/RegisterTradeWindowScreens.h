#pragma once
// Registers the screens of the trade window area in the screen registry: the trade window
// ("WTContainerViewController"), the quick order popover ("WTQuickEntrustViewController") and the trade
// pages of this area, each under its class name. The application calls it once at start-up.
void RegisterTradeWindowScreens();
