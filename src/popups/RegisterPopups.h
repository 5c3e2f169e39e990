#pragma once
// Registers the main frame's popups of this area by id: 101 decision menu, 102 stock search, 103 system
// settings, 105 recommend a friend, 106 quote-service login, 107 registration, 109 trade quick menu.
// The application calls it once at start-up.
void RegisterPopupScreens();
