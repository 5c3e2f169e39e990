/*
 * Fits the screen's picture into the window once, in the constructor, and maps points back through
 * the stored rectangle.
 */
#include "host/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace host {

PictureFit::PictureFit(cg::Size window, cg::Size pixels, cg::Size screen)
    : window_(window), pixels_(pixels), screen_(screen) {
    if (window.width <= 0 || window.height <= 0 || pixels.width <= 0 || pixels.height <= 0 || screen.width <= 0 ||
        screen.height <= 0)
        return;
    // The tighter side decides: a 320x480 screen in 800x600 pixels gets min(2.5, 1.25) = 1.25, so
    // a 400x600 picture with 200 pixels of bar left and right.
    const double scale = std::min(pixels.width / screen.width, pixels.height / screen.height);
    // Whole pixels, so that the rectangle drawn into is the one points are read back through.
    const double w = std::min(pixels.width, std::round(screen.width * scale));
    const double h = std::min(pixels.height, std::round(screen.height * scale));
    if (w < 1 || h < 1) return;
    picture_ = cg::Rect(std::floor((pixels.width - w) / 2), std::floor((pixels.height - h) / 2), w, h);
}

cg::Point PictureFit::toScreen(cg::Point p) const {
    // An empty picture maps to a point off the screen, so shows() is false, and the divisions
    // below are not reached with a zero size.
    if (picture_.isEmpty()) return {-1, -1};
    const double px = p.x * pixels_.width / window_.width, py = p.y * pixels_.height / window_.height;
    return {(px - picture_.origin.x) * screen_.width / picture_.size.width,
            (py - picture_.origin.y) * screen_.height / picture_.size.height};
}

bool PictureFit::shows(cg::Point p) const {
    const cg::Point s = toScreen(p);
    return s.x >= 0 && s.y >= 0 && s.x < screen_.width && s.y < screen_.height;
}

}  // namespace host
