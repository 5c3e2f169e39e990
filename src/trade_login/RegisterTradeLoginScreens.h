#pragma once
// Registers the trade login's popup (108) with the screen registry; the application calls it once at
// start-up.
void RegisterTradeLoginScreens();
