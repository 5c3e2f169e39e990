/*
 * Keeps an image and a progress fraction, and paints the image twice: faint in full, then opaque
 * through a clip shaped like a pie sector. The setters only store a value and ask for a redraw.
 */
#include "ui/AidLoading.h"

#include <algorithm>
#include <cmath>

AidLoading::AidLoading(const cg::Rect& frame) : UIB(frame) {}

void AidLoading::setImage(cg::ImageRef img) {
    image = std::move(img);
    setNeedsDisplay();
}

void AidLoading::UpdateProgress(float p) {
    // Written as a negation so that NaN is refused too.
    if (!(p >= 0)) return;
    IntProgress = std::min(p, 1.0f);
    setNeedsDisplay();
}

void AidLoading::drawRect(cg::Context& c, const cg::Rect& r) {
    if (!image) {
        UIB::drawRect(c, r);
        return;
    }
    c.clearRect(cg::Rect(0, 0, r.width(), r.height()));
    cg::Point centre(frame().width() / 2, frame().height() / 2);
    cg::Rect place((r.width() - image->width()) / 2, (r.height() - image->height()) / 2, image->width(),
                   image->height());
    // The faint copy, then the opaque sector over it in the same place (clockwise from 3 o'clock).
    cg::Path sector;
    sector.moveTo(centre);
    // The factor works out to a full turn in radians, about 6.283, so progress 0.25 sweeps about
    // 1.571, a quarter turn.
    sector.addArc(centre, frame().width() / 2, 0, IntProgress * 1130.9733552923256 / 180, false);
    sector.closeSubpath();
    c.drawImageUpright(place, *image, cg::BlendMode::Normal, 0.4);
    if (IntProgress > 0) {
        c.save();
        c.addPath(sector);
        c.clip();
        c.drawImageUpright(place, *image);
        c.restore();
    }
}
