#pragma once
// The buttons of the trade forms: a titled button on stretchable background images, and a bare image
// button as large as its image. The action runs on touch-up inside; the target is the identity the
// action is registered under (for removeTarget).
#include <functional>
#include <string>

#include "graphics/image.h"
#include "uikit/button.h"

class WTButtonFactroy {
public:
    using Action = ui::Control::Action;

    // Custom button with the frame; the title centred both ways, black with darkTextColor else white; the
    // images as normal and highlighted backgrounds stretched between a left cap of 12 and a top cap of 0;
    // clear background.
    static ns::Ref<ui::Button> newButtonWithTitle(const std::string& title, const void* target, Action action,
                                                  const cg::Rect& frame, cg::ImageRef image,
                                                  cg::ImageRef imagePressed, bool darkTextColor);
    // Custom button at the origin with the normal image's size, the images for the normal and highlighted
    // states, clear background.
    static ns::Ref<ui::Button> imgButtonWithTarget(const void* target, Action action, cg::ImageRef image,
                                                   cg::ImageRef imagePressed);
};
