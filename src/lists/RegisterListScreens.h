#pragma once
// Registers the page classes of the quote list screens: "IndexCtrl", the market menu screen that the main
// frame's quote-list and decision-list creators build; and gives the lists the detail screen's small window.
// The application calls it once at start-up.
void RegisterListScreens();
