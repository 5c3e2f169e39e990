/*
 * Draws the image over the view's whole bounds and asks for a redraw only when a different one is
 * set; with no image, drawing falls to the base View.
 */
#include "uikit/image_view.h"

namespace ui {

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::ImageView(cg::ImageRef image)
    : ImageView(image ? Rect(Point(), image->size()) : Rect()) {
    // The delegated constructor has already read the image's size, so the reference can be moved
    // from now.
    image_ = std::move(image);
}

void ImageView::setImage(cg::ImageRef image) {
    if (image == image_) return;
    image_ = std::move(image);
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size(); }

void ImageView::drawRect(cg::Context& ctx, const Rect& rect) {
    if (!image_) return View::drawRect(ctx, rect);
    ctx.drawImageUpright(bounds(), *image_);
}

}  // namespace ui
