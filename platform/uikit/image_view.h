#pragma once
// Shows an image stretched to its bounds. Made with an image, it takes the image's size.
#include "graphics/image.h"
#include "uikit/view.h"

namespace ui {

class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = Rect());
    explicit ImageView(cg::ImageRef image);
    const cg::ImageRef& image() const { return image_; }
    void setImage(cg::ImageRef image);
    Size sizeThatFits(Size) const override;
    void drawRect(cg::Context& ctx, const Rect& rect) override;

private:
    cg::ImageRef image_;
};

}  // namespace ui
