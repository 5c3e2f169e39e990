#pragma once
// A view that fills itself with one image file, tiled from its top-left corner.
#include <string>

#include "ui/UIB.h"

class AimgView : public UIB {
public:
    using UIB::UIB;
    std::string imgstr;  // file path of the image
    void CreateImg(const std::string& path);
    // A missing or unreadable file leaves the view clear.
    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
};
