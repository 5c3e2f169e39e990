#pragma once
// Registers the fund pages under their class names (the trade window makes them by name).
void RegisterFundScreens();
