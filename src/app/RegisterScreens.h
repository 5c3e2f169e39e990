#pragma once
// The application is the one place that knows every screen: at start-up it has each feature area register
// its page classes and popups (ui/ScreenRegistry.h).
void RegisterScreens();
