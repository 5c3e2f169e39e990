#pragma once
// Registers the detail screen's pages with the screen registry: "StockDetailCtrl" (the instrument detail
// page the main frame opens by name). The application calls it once at start-up.
void RegisterDetailScreens();
