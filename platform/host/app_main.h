#pragma once
// The process entry of a windowed application: launches the application (its delegate makes and
// shows the key window), then shows the window with the SDL host until it is closed. Without a
// display (no display opens, or SDL would fall back to its off-screen or dummy driver), or with
// QEL_HEADLESS=1 in the environment, the window runs headless on the real clock
// and its screen is written to "<Documents>/snapshots/screen.png" after changes (at most once a
// second); the path is printed at start.
#include <memory>
#include <string>

#include "uikit/application.h"

namespace host {

int applicationMain(std::shared_ptr<ui::ApplicationDelegate> delegate, const std::string& title);

}  // namespace host
