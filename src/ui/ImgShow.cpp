/*
 * Turns finger movement and player commands into one affine transform. A gesture step compares the
 * stored begin points with the present ones and is combined with originalTransform. Moves merely
 * show that combination, while a finger joining or leaving saves it and restarts the fingers that
 * stay down from their present points. The commands write originalTransform too, so the next
 * gesture carries on from where they left the picture.
 */
#include "ui/ImgShow.h"

#include <algorithm>
#include <vector>

#include "foundation/log.h"
#include "toolkit/util.h"
#include "ui/UIImage.h"

ImgShow::ImgShow(const cg::Rect& frame) : UIB(frame) {
    setUserInteractionEnabled(true);
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    isAutoResize = true;
}

ImgShow::~ImgShow() { ns::DebugLog("dealloc:%s", "ImgShow"); }

void ImgShow::drawRect(cg::Context& ctx, const cg::Rect& rect) {
    if (BtnBit) ctx.drawImageUpright(rect, *BtnBit, cg::BlendMode::Normal, 1.0);
}

void ImgShow::ChangeImg(const std::string& name) {
    BtnBit = UIImageNamed(name);
    cg::Size s = BtnBit ? BtnBit->size() : cg::Size(0, 0);
    SetSelfFrame(cg::Rect(cg::Point(0, 0), s));
}

void ImgShow::ensureFirstUse() {
    if (IFRemember) return;
    IFRemember = true;
    OOTransform = cg::AffineTransform::identity();
}

namespace {

// The same two fingers pair up in every phase: order by identity.
std::vector<ui::TouchRef> sorted(const ui::TouchSet& touches) {
    std::vector<ui::TouchRef> v(touches.begin(), touches.end());
    std::sort(v.begin(), v.end(), [](const ui::TouchRef& a, const ui::TouchRef& b) { return a.get() < b.get(); });
    return v;
}

ui::TouchSet minus(const ui::TouchSet& all, const ui::TouchSet& some) {
    ui::TouchSet out;
    for (const auto& t : all)
        if (std::find(some.begin(), some.end(), t) == some.end()) out.push_back(t);
    return out;
}

}  // namespace

cg::AffineTransform ImgShow::incrementalTransformWithTouches(const ui::TouchSet& touches) const {
    std::vector<ui::TouchRef> s = sorted(touches);
    if (s.empty()) return cg::AffineTransform::identity();
    const ui::View* parent = superview();
    // A touch without a stored begin point counts as starting where it is now, so it adds no
    // movement.
    auto begin = [&](const ui::TouchRef& t) {
        auto it = touchBeginPoints.find(t.get());
        return it != touchBeginPoints.end() ? it->second : t->locationInView(parent);
    };
    if (s.size() == 1) {
        cg::Point b = begin(s[0]), now = s[0]->locationInView(parent);
        return cg::AffineTransform::makeTranslation(now.x - b.x, now.y - b.y);
    }
    const cg::Point c = center();
    cg::Point b1 = begin(s[0]), b2 = begin(s[1]);
    cg::Point n1 = s[0]->locationInView(parent), n2 = s[1]->locationInView(parent);
    const double x1 = b1.x - c.x, y1 = b1.y - c.y, x2 = b2.x - c.x, y2 = b2.y - c.y;
    const double x3 = n1.x - c.x, y3 = n1.y - c.y, x4 = n2.x - c.x, y4 = n2.y - c.y;
    // B is the squared distance between the begin points. Near zero it can't serve as a divisor,
    // so the step then follows the first finger alone.
    const double B = (y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2);
    if (B < 0.1) return cg::AffineTransform::makeTranslation(x3 - x1, y3 - y1);
    // C / B is the scale times the cosine of the turn, and W / B carries the sine. Begin points
    // (-50, 0) and (50, 0) moved to (-100, 0) and (100, 0) give B = 10000, C = 20000 and W = 0:
    // scale 2, no turn.
    const double C = (y1 - y2) * (y3 - y4) + (x1 - x2) * (x3 - x4);
    const double W = (y1 - y2) * (x3 - x4) - (x1 - x2) * (y3 - y4);
    const double D = y1 * x2 - x1 * y2, E = x1 * x2 + y1 * y2;
    const double P = x1 * x1 + y1 * y1, Q = x2 * x2 + y2 * y2;
    const double tx = (D * (y4 - y3) - E * (x3 + x4) + x3 * Q + x4 * P) / B;
    const double ty = (-E * (y4 + y3) + D * (x3 - x4) + y3 * Q + y4 * P) / B;
    if (RotateAble) return cg::AffineTransform{C / B, -W / B, W / B, C / B, tx, ty};
    // Fingers that swap sides make C / B negative. The floor of 0.1 keeps one step from mirroring
    // the picture or shrinking it to nothing.
    const double scale = std::max(C / B, 0.1);
    return cg::AffineTransform{scale, 0, 0, scale, tx, ty};
}

void ImgShow::updateOriginalTransformForTouches(const ui::TouchSet& touches, bool save) {
    // The step is measured from the begin points, not from the last move. Storing it on a move
    // without renewing those points would add the same distance again on the next one.
    cg::AffineTransform t = cg::concat(originalTransform, incrementalTransformWithTouches(touches));
    setTransform(t);
    if (save) originalTransform = t;
}

void ImgShow::cacheBeginPointForTouches(const ui::TouchSet& touches) {
    for (const auto& t : touches) touchBeginPoints[t.get()] = t->locationInView(superview());
}

void ImgShow::removeTouchesFromCache(const ui::TouchSet& touches) {
    for (const auto& t : touches) touchBeginPoints.erase(t.get());
}

void ImgShow::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    ui::TouchSet others = minus(event.touchesForView(this), touches);
    // Fingers already down have their movement saved and their begin points renewed before the new
    // finger counts; otherwise that movement would be measured twice and the picture would jump.
    if (!others.empty()) {
        ensureFirstUse();
        updateOriginalTransformForTouches(others, true);
        cacheBeginPointForTouches(others);
    }
    cacheBeginPointForTouches(touches);
}

void ImgShow::touchesMoved(const ui::TouchSet&, const ui::Event& event) {
    ui::TouchSet all = event.touchesForView(this);
    if (all.empty()) return;
    ensureFirstUse();
    updateOriginalTransformForTouches(all, false);
}

void ImgShow::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::TouchSet all = event.touchesForView(this);
    if (!all.empty()) {
        ensureFirstUse();
        updateOriginalTransformForTouches(all, true);
    }
    removeTouchesFromCache(touches);
    // The fingers still down start afresh, because their movement so far is already in
    // originalTransform.
    cacheBeginPointForTouches(minus(all, touches));
}

void ImgShow::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) { touchesEnded(touches, event); }

void ImgShow::resetTransform() {
    if (transform().isIdentity()) return;
    originalTransform = OOTransform;
    setTransform(originalTransform);
}

void ImgShow::FitingIn(const cg::Rect& F, int model) {
    ensureFirstUse();
    resetTransform();
    if (!BtnBit || BtnBit->width() == 0) return;
    cg::Rect fitted = Util::FitInFrame(cg::Rect(cg::Point(0, 0), F.size), cg::Rect(cg::Point(0, 0), BtnBit->size()), model);
    // The width ratio alone sets the scale: a picture 400 wide fitted to 200 gives 0.5. The test
    // above prevents a division by zero, but the reset has already happened by then.
    const double s = fitted.width() / BtnBit->width();
    setTransform(cg::concat(originalTransform, cg::AffineTransform::makeScale(s, s)));
    originalTransform = transform();
}

void ImgShow::zoomInOut(float factor) {
    ensureFirstUse();
    setTransform(cg::concat(originalTransform, cg::AffineTransform::makeScale(factor, factor)));
    originalTransform = transform();
}

void ImgShow::goDULR(cg::Size size) {
    ensureFirstUse();
    resetTransform();
    cg::Size img = BtnBit ? BtnBit->size() : cg::Size(0, 0);
    // A 500 x 400 picture in a 300 x 200 container moves by (-100, 100): its right edge goes from
    // 250 to 150 right of the centre, its top edge from 200 to 100 above it.
    setTransform(cg::AffineTransform::makeTranslation(size.width / 2 - img.width / 2, img.height / 2 - size.height / 2));
    originalTransform = transform();
}
