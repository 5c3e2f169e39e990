/*
 * Draws one grid cell of an image, with optional text, and turns touches into two kinds of action.
 * touchesBegan shows the press and starts the timer, OnTimeEvent may run the hold action, and
 * touchesEnded runs the tap action unless the hold claimed the touch. nowStatu_ joins these to the
 * drawing: x is the state column, y the pressed row. CancelEvent carries the hold action's answer
 * to the touch end.
 */
#include "ui/AidImgBtn.h"

#include <cmath>

#include "graphics/font.h"
#include "graphics/text.h"
#include "toolkit/util.h"
#include "ui/UIImage.h"

namespace {

cg::Rect initialFrame(cg::Rect frame, const cg::ImageRef& img, cg::Point grid) {
    // A 120-wide image with 3 states gives 40-wide cells. A missing image or a zero grid gives 0,
    // which leaves an unset frame side at 0.
    double cw = img && grid.x > 0 ? img->width() / grid.x : 0;
    double ch = img && grid.y > 0 ? img->height() / grid.y : 0;
    if (frame.size.width <= 0) frame.size.width = cw;
    if (frame.size.height <= 0) frame.size.height = ch;
    return frame;
}

}  // namespace

// The image is looked up twice because the base class needs its frame before BtnBit is
// initialised.
AidImgBtn::AidImgBtn(const cg::Rect& frame, const std::string& btnImg, cg::Point status,
                     std::optional<std::string> textStr, ns::Value data)
    : UIB(initialFrame(frame, UIImageNamed(btnImg), status)),
      BtnBit(UIImageNamed(btnImg)),
      AllStatu(status),
      CmdData(std::move(data)),
      BtnText(std::move(textStr)) {
    MBColor = 0;
}

AidImgBtn::~AidImgBtn() {
    if (PressWaiter) PressWaiter->invalidate();
}

cg::Size AidImgBtn::cellSize() const {
    if (!BtnBit || AllStatu.x <= 0 || AllStatu.y <= 0) return cg::Size(0, 0);
    return cg::Size(BtnBit->width() / AllStatu.x, BtnBit->height() / AllStatu.y);
}

void AidImgBtn::addTarget(std::function<int(UIB*)> action, int type) {
    if (type == 1)
        touchesEndedSEL = std::move(action);
    else if (type == 2)
        pressTimeOutSEL = std::move(action);
}

void AidImgBtn::SetStatus(int index) {
    // An index outside the columns is ignored; the pressed row is left as it is.
    if (index < 0 || index >= AllStatu.x) return;
    nowStatu_.x = index;
    setNeedsDisplay();
}

void AidImgBtn::drawRect(cg::Context& ctx, const cg::Rect& rect) {
    const double W = rect.width(), H = rect.height();
    ctx.clearRect(cg::Rect(0, 0, W, H));
    ctx.setFillColor(MBColor);
    ctx.fillRect(cg::Rect(0, 0, W, H));
    ctx.save();
    ctx.setShadow(ShadowV, 0, ShadowColor);
    cg::Size cell = cellSize();
    if (BtnBit && cell.width > 0 && cell.height > 0) {
        cg::ImageRef part = BtnBit->crop(
            cg::Rect(nowStatu_.x * cell.width, nowStatu_.y * cell.height, cell.width, cell.height));
        // The cell keeps its own size and is centred at whole coordinates: a 45-wide view with a
        // 40-wide cell gives 2.5, cut to 2.
        if (part)
            ctx.drawImageUpright(cg::Rect(std::trunc((W - cell.width) / 2), std::trunc((H - cell.height) / 2),
                                          cell.width, cell.height),
                                 *part);
    }
    ctx.restore();
    ctx.setShouldAntialias(true);
    // Image-only buttons carry names beginning "$$": those are never drawn.
    if (BtnText) Util::GetTextAutoSize(*BtnText, int(W - 16), TextSize);
    // The marker suppresses the text wherever it occurs in it.
    if (BtnText && BtnText->find("$$") == std::string::npos) {
        auto font = cg::Font::boldSystemFont(TextSize);
        double th = cg::measureText(*BtnText, *font).height;
        ctx.save();
        ctx.setShadow(ShadowV, 0, textColorA);
        ctx.setFillColor(textColorB);
        cg::drawText(ctx, *BtnText, cg::Rect(0, (H - th) / 2, W, th), *font, cg::LineBreakMode::WordWrap,
                     cg::TextAlignment::Center);
        ctx.restore();
    }
}

void AidImgBtn::showPressed(bool pressed) {
    if (AllStatu.y > 1) {
        nowStatu_.y = pressed ? 1 : 0;
        setNeedsDisplay();
    } else {
        setAlpha(pressed ? 0.6 : 1.0);
    }
}

void AidImgBtn::stopTimer() {
    if (PressWaiter) PressWaiter->invalidate();
    PressWaiter.reset();
}

void AidImgBtn::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    UIB::touchesBegan(touches, event);
    // Forgets the answer of an earlier hold, which would otherwise block this touch's tap action.
    CancelEvent = 0;
    stopTimer();
    ns::Weak<AidImgBtn> weak = ns::self<AidImgBtn>(this);
    // The timer repeats, but OnTimeEvent stops it before running the hold action, so that action
    // runs at most once per touch. With no hold action the ticks do nothing until the touch ends
    // or is cancelled.
    PressWaiter = ns::Timer::scheduled(0.1, true, [weak](ns::Timer&) {
        if (auto self = weak.lock()) self->OnTimeEvent();
    });
    // A locked button hides only the press look; its timer runs, so the hold action can still
    // fire.
    if (!LockOver) showPressed(true);
}

void AidImgBtn::OnTimeEvent() {
    if (!pressTimeOutSEL) return;
    stopTimer();
    // The action may release the button or replace pressTimeOutSEL, so both the button and a copy
    // of the function are kept for the call.
    auto keep = shared_from_this();
    auto action = pressTimeOutSEL;
    CancelEvent = action(this);
}

// A cancelled touch restores the idle look without running the tap action or stepping the state.
void AidImgBtn::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    stopTimer();
    if (!LockOver) showPressed(false);
}

void AidImgBtn::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    auto keep = shared_from_this();
    if (SuperEventAble) UIB::touchesEnded(touches, event);
    stopTimer();
    if (LockOver) return;
    bool advanced = false;
    if (touchesEndedSEL && CancelEvent == 0) {
        auto action = touchesEndedSEL;
        if (action(this) == 1) {
            // With 3 states the column goes 0, 1, 2 and back to 0.
            nowStatu_.x = nowStatu_.x + 1 >= AllStatu.x ? 0 : nowStatu_.x + 1;
            advanced = true;
        }
    }
    // Done directly rather than through showPressed, so a repaint is requested only when the row
    // or column may have changed.
    if (AllStatu.y > 1) nowStatu_.y = 0;
    else setAlpha(1.0);
    if (advanced || AllStatu.y > 1) setNeedsDisplay();
}
