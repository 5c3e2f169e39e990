#pragma once
// Images of the bundle by the paths the screens give ("./res_FuturesHalvora/loadBG.png"): relative paths
// are read from the bundle folder, absolute ones as they are. Null when missing or unreadable.
#include <string>

#include "graphics/image.h"

cg::ImageRef UIImageNamed(const std::string& path);
