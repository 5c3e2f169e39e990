/*
 * Builds and draws a translucent band with centred text and an arrow at its right side. The
 * background and the arrow are subviews, while the text is painted in drawRect, so a new text
 * shows only after a redraw.
 */
#include "lists/PageStatu.h"

#include <numbers>

#include "graphics/font.h"
#include "graphics/text.h"
#include "ui/UIImage.h"

PageStatu::PageStatu(const cg::Rect& frame) : UIB(frame) {
    const double W = frame.width(), H = frame.height();
    WaitingBgView = std::make_shared<UIB>(cg::Rect(0, 0, W, H));
    WaitingBgView->setBackgroundColor(cg::RGBA{0.5, 0.5, 0.5, 0.06});
    addSubview(WaitingBgView);
    actTestIMG = std::make_shared<ui::ImageView>(cg::Rect(0, 0, kArrowWidth, kArrowHeight));
    actTestIMG->setImage(UIImageNamed("./res_FuturesHalvora/icon90.png"));
    actTestIMG->setCenter(cg::Point(W - kArrowInset, H / 2));
    addSubview(actTestIMG);
}

void PageStatu::SetTestWay(bool way) {
    if (way == testWay_) return;
    testWay_ = way;
    const auto turned = cg::AffineTransform::makeRotation(std::numbers::pi);
    actTestIMG->setTransform(way ? cg::AffineTransform::identity() : turned);
    // The arrow is first put in the old position outside the animation, so that the half turn
    // starts from there even if an earlier turn is still running.
    ui::View::beginAnimations("actTestIMG");
    ui::View::setAnimationDuration(kTurnDuration);
    ui::View::setAnimationCurve(ui::AnimationCurve::Linear);
    actTestIMG->setTransform(way ? turned : cg::AffineTransform::identity());
    ui::View::commitAnimations();
}

void PageStatu::drawRect(cg::Context& ctx, const cg::Rect&) {
    if (!waitingWords_) return;
    auto font = cg::Font::withName("Arial-BoldMT", 14);
    const double W = bounds().width(), H = bounds().height();
    const double th = cg::measureText(*waitingWords_, *font).height;
    ctx.setShouldAntialias(true);
    ctx.setFillColor(cg::RGBA{1, 1, 1, 0.6});
    // The top margin leaves room for twice the measured height: with H 80 and th 16 the text
    // starts at 24.
    cg::drawText(ctx, *waitingWords_, cg::Rect(0, (H - 2 * th) / 2, W, H), *font, cg::LineBreakMode::WordWrap,
                 cg::TextAlignment::Center);
}

void PageStatu::SetSelfFrame(const cg::Rect& frame) {
    setFrame(frame);
    const double W = frame.width(), H = frame.height();
    WaitingBgView->setFrame(cg::Rect(0, 0, W, H));
    actTestIMG->setCenter(cg::Point(W - kArrowInset, H / 2));
    // The text is placed by the bounds, so a new size needs a new drawing.
    setNeedsDisplay();
}
