#include "ui/AidImgStatu.h"

#include "ui/UIImage.h"

namespace {

cg::Rect cellFrame(cg::Point origin, const cg::ImageRef& img, int cells) {
    if (!img || cells <= 0) return cg::Rect(origin, cg::Size(0, 0));
    return cg::Rect(origin.x, origin.y, double(img->width()) / cells, img->height());
}

}  // namespace

AidImgStatu::AidImgStatu(cg::Point origin, const std::string& btnImg, int status)
    : UIB(cellFrame(origin, UIImageNamed(btnImg), status)), BtnBit(UIImageNamed(btnImg)), AllStatu(status) {
    setBackgroundColor(cg::fromRGBA(1, 0, 0, 0));
}

void AidImgStatu::SetStatus(int index) {
    nowStatu_ = index;
    setNeedsDisplay();
}

// The cell is drawn with the plain (bottom-up) image drawing, as the icon strips are made for it.
void AidImgStatu::drawRect(cg::Context& ctx, const cg::Rect&) {
    if (!BtnBit) return;
    cg::Rect f = frame();
    double w = f.width(), h = f.height();
    cg::ImageRef part = BtnBit->crop(cg::Rect(w * nowStatu_, 0, w, h));
    if (part) ctx.drawImage(cg::Rect(0, 0, w, h), *part);
}
