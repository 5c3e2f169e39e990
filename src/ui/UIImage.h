#pragma once
// Images of the bundle by the paths the screens give ("./res_FuturesHalvora/loadBG.png"): relative paths
// are read from the bundle folder, absolute ones as they are. Null when missing or unreadable.
#include <string>

#include "foundation/object.h"
#include "graphics/image.h"

cg::ImageRef UIImageNamed(const std::string& path);

// An image as an object, for dictionaries that carry one.
class UIImage : public ns::Object {
public:
    explicit UIImage(cg::ImageRef image) : image(std::move(image)) {}
    cg::ImageRef image;
};
