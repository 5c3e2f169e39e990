/*
 * Keeps an image path and asks for a redraw; drawRect gets the PNG by that path and tiles it at
 * the image's own size.
 */
#include "ui/AimgView.h"

#include "graphics/image.h"
#include "toolkit/draw_tool.h"

void AimgView::CreateImg(const std::string& path) {
    imgstr = path;
    setNeedsDisplay();
}

void AimgView::drawRect(cg::Context& c, const cg::Rect& r) {
    c.clearRect(cg::Rect(0, 0, r.width(), r.height()));
    cg::ImageRef image = cg::Image::fromPNGFile(imgstr);
    if (!image) return;
    cg::Rect whole(0, 0, image->width(), image->height());
    DrawTool::DIAW(c, image, whole, whole, nullptr, true);
}
