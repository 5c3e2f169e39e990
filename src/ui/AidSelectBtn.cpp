/*
 * Lays out, paints and drives a selector whose titles sit side by side in ContentView, clipped by
 * MaskerView to one title's width. SetTitle computes the geometry that drawing, hit testing and
 * sliding all share (rects_, M_) and paints both looks into one bitmap. A touch start records the
 * area in SelectID; the touch end turns it into a new PosIndex, slides the strip, tells the owner
 * and clears SelectID. Changes to SEBW, BTWDMG or fontSize take full effect only through another
 * SetTitle.
 */
#include "ui/AidSelectBtn.h"

#include <cmath>

#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"
#include "uikit/label.h"

int AidSelectBtn::CreateCount = 0;

AidSelectBtn::AidSelectBtn(cg::Point pos, std::optional<std::string> title, int height)
    : UIB(cg::Rect(pos.x, pos.y, 82, height)) {
    // Counts each button built, titled or not, so the numbers in default titles can have gaps.
    ++CreateCount;
    MaskerView = std::make_shared<UIB>(cg::Rect());
    // Touches pass through the mask and strip to the button itself, which does its own hit
    // testing.
    MaskerView->setUserInteractionEnabled(false);
    MaskerView->setClipsToBounds(true);
    addSubview(MaskerView);
    ContentView = std::make_shared<UIB>(cg::Rect());
    ContentView->setUserInteractionEnabled(false);
    MaskerView->addSubview(ContentView);
    if (!title) title = "按钮" + std::to_string(CreateCount);
    SetTitle(std::move(title));
}

void AidSelectBtn::SetTitle(std::optional<std::string> title) {
    setTransform(cg::AffineTransform::identity());
    if (!title) return;
    titles_ = ns::split(*title, ":");
    const int n = int(titles_.size());
    auto font = cg::Font::boldSystemFont(fontSize);
    double widest = 0;
    for (const std::string& t : titles_) widest = std::max(widest, cg::measureText(t, *font).width);
    const int S = SEBW, B = BTWDMG, m = B / 2 - 1;
    const cg::Rect f = frame();
    const double H = f.height();
    // With the default sizes and a widest title of 50.4, W is 50 + 24 + 80 = 154 and M_ is 154 -
    // 80 - 8 - 1 = 65. The areas then start at x 3, 44 and 112.
    const double W = std::trunc(widest) + 24 + 2 * S;
    setFrame(cg::Rect(f.origin.x, f.origin.y, W, H));
    M_ = W - 2 * S - B - 1;
    rects_ = {cg::Rect(m, 0, S, H), cg::Rect(m + S + 1, 0, M_, H), cg::Rect(W - m - S + 1, 0, S - 1, H)};
    MaskerView->setFrame(cg::Rect(m + S + 1, 2, M_, H - 5));
    cg::Rect cf = ContentView->frame();
    // The strip still carries the slide offset of the previous titles; it must be cleared before
    // the frame is set, or the frame would be taken in the shifted state.
    ContentView->setTransform(cg::AffineTransform::identity());
    ContentView->setFrame(cg::Rect(cf.origin.x, cf.origin.y, n * M_, H - 5));
    // Iterates over a copy, since removing a view changes the list of subviews.
    for (const auto& old : std::vector<ns::Ref<ui::View>>(ContentView->subviews())) old->removeFromSuperview();
    for (int i = 0; i < n; ++i) {
        auto label = std::make_shared<ui::Label>(cg::Rect(i * M_, 0, M_, H - 5));
        label->setBackgroundColor(cg::kClear);
        label->setTextColor(cg::fromRGBA(0, 0, 0, 0.6));
        label->setFont(font);
        label->setTextAlignment(cg::TextAlignment::Center);
        label->setText(titles_[size_t(i)]);
        ContentView->addSubview(label);
    }
    // One bitmap, two bars high, holds the pressed look on top and the normal look below; the
    // translation moves the second painting down by one bar.
    auto bmp = cg::Context::createBitmap(int(W), int(2 * H), cg::Origin::TopLeft);
    if (bmp) {
        CreateBG(*bmp, cg::fromRGBA(0, 0.3, 0.3, 0.3), W, H);
        bmp->translate(0, H);
        CreateBG(*bmp, cg::fromRGBA(0, 0, 0, 0.4), W, H);
        BtnBgBit = bmp->makeImage();
    }
    setNeedsDisplay();
    // New titles start at the last one, placed without animation: 3 titles of width 65 give an
    // offset of -130.
    PosIndex = n - 1;
    ContentView->setTransform(cg::AffineTransform::makeTranslation(-PosIndex * M_, 0));
}

// Paints one whole bar at the context's current origin; the two looks differ only in the fill
// colour.
void AidSelectBtn::CreateBG(cg::Context& ctx, cg::Color fill, double W, double H) {
    const int S = SEBW, B = BTWDMG;
    ctx.setShouldAntialias(true);
    ctx.save();
    ctx.setLineWidth(1);
    DrawTool::FPOCL(ctx, RoundedButtonPath(cg::Rect(2, 2, W - 4, H - 4)), fill);
    ctx.addPath(RoundedButtonPath(cg::Rect(0, 0, W, H)));
    ctx.clip();
    ctx.drawLinearGradient(cg::Gradient(cg::fromRGBA(1, 1, 1, 0), cg::fromRGBA(1, 1, 1, 0.2)), {0, 0}, {0, H}, 0);
    ctx.setStrokeColor(cg::fromRGBA(0, 0, 0, 0.7));
    ctx.addPath(RoundedButtonPath(cg::Rect(1, 1, W - 2, H - 3)));
    ctx.strokePath();
    ctx.addPath(RoundedButtonPath(cg::Rect(2, 2, W - 4, H - 4)));
    // Narrows the earlier clip to the inner outline for the two glosses. The restore below lifts
    // both clips before the arrows and dividers are drawn.
    ctx.clip();
    ctx.drawRadialGradient(cg::Gradient(cg::fromRGBA(1, 1, 1, 0.3), cg::fromRGBA(1, 1, 0, 0)), {W / 2, H / 2}, 0,
                           {W / 2, H / 2}, W / 2 + 10, 0);
    ctx.drawLinearGradient(cg::Gradient(cg::fromRGBA(1, 1, 1, 0.3), cg::fromRGBA(1, 1, 1, 0.1)), {2, 2},
                           {2, 2 + (H - 4) / 2}, 0);
    ctx.restore();
    const double ty = (H - 14) / 2;
    cg::Path left, right;
    DrawTool::CreateTrianglePath(left, cg::Rect((S - 12) / 2, ty, 12, 14), 3);
    DrawTool::CreateTrianglePath(right, cg::Rect(W - S + (S - 12) / 2, ty, 12, 14), 1);
    DrawTool::FPOCL(ctx, left, cg::fromRGBA(0, 0, 0, 0.4));
    DrawTool::FPOCL(ctx, right, cg::fromRGBA(0, 0, 0, 0.4));
    ctx.save();
    // Without antialiasing the one-unit divider lines stay sharp.
    ctx.setShouldAntialias(false);
    for (double x : {double(S + B / 2), W - B / 2 - S})
        DrawTool::PRTL(ctx, cg::Rect(x, 2, x, H - 3), 0x33000000, 1, cg::Size(0, 0));
    ctx.restore();
}

void AidSelectBtn::SetStatus(int index) {
    if (index < 0 || index >= int(titles_.size())) return;
    PosIndex = index;
    ScrollItem();
}

void AidSelectBtn::ScrollItem() {
    ui::View::beginAnimations(kSlideAnimation);
    // A tap during a slide continues from where the strip is on screen instead of jumping to the
    // end of the earlier slide.
    ui::View::setAnimationBeginsFromCurrentState(true);
    ui::View::setAnimationCurve(ui::AnimationCurve::Linear);
    ui::View::setAnimationDuration(0.4);
    ContentView->setTransform(cg::AffineTransform::makeTranslation(-PosIndex * M_, 0));
    ui::View::commitAnimations();
}

void AidSelectBtn::selectTouched(const ui::TouchSet& touches) {
    if (touches.empty()) return;
    int i = hitIndex(touches.front()->locationInView(this));
    // A touch outside the areas keeps the earlier SelectID, so a finger that slides off before
    // lifting still acts on the area it pressed.
    if (i >= 0) SelectID = i;
}

int AidSelectBtn::hitIndex(cg::Point p) const {
    const int half = BTWDMG / 2;
    for (size_t i = 0; i < rects_.size(); ++i) {
        cg::Rect r(std::trunc(rects_[i].origin.x), 0, std::trunc(rects_[i].size.width), frame().height());
        if (i == 0) {
            // The arrow areas reach outwards to the bar's ends: with the defaults, area 0 starts
            // at 3 - 4 = -1 and is 44 wide. The narrow gaps beside the window belong to no area.
            r.origin.x -= half;
            r.size.width += half;
        } else if (i == 2) {
            r.size.width += half;
        }
        if (cg::contains(r, p)) return int(i);
    }
    return -1;
}

cg::Rect AidSelectBtn::pressedSlice(int i) const {
    // Grows less than the hit area so that the slice stays inside the bar: for W 154, area 0
    // covers 1 to 43 and area 2 covers 112 to 153.
    const int grow = BTWDMG / 2 - 2;
    double X = std::trunc(rects_[size_t(i)].origin.x), L = std::trunc(rects_[size_t(i)].size.width);
    if (i == 0) {
        X -= grow;
        L += grow;
    } else if (i == 2) {
        L += grow;
    }
    return cg::Rect(X, 2, L, frame().height() - 4);
}

void AidSelectBtn::drawRect(cg::Context& ctx, const cg::Rect& rect) {
    if (!BtnBgBit) return;
    ctx.clearRect(cg::Rect(0, 0, rect.width(), rect.height()));
    const double iw = BtnBgBit->width(), half = BtnBgBit->height() / 2;
    if (auto normal = BtnBgBit->crop(cg::Rect(0, half, iw, half))) ctx.drawImageUpright(cg::Rect(0, 0, iw, half), *normal);
    if (SelectID >= 0 && SelectID < int(rects_.size())) {
        cg::Rect s = pressedSlice(SelectID);
        // The pressed look is the top row of the bitmap, so the same rectangle serves as source
        // and destination.
        if (auto part = BtnBgBit->crop(s)) ctx.drawImageUpright(s, *part);
    }
}

bool AidSelectBtn::UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event&, UIB&) {
    selectTouched(touches);
    setNeedsDisplay();
    return false;
}

bool AidSelectBtn::UIB_touchesEnded(const ui::TouchSet& touches, const ui::Event&, UIB&) {
    // The owner may release the button during its callback, and members are still used afterwards.
    auto keep = shared_from_this();
    selectTouched(touches);
    const int n = int(titles_.size());
    // The window acts like the right arrow. With 3 titles, 2 steps forward to 0 and 0 steps back
    // to 2; a SelectID of -1 moves nothing, yet the owner is still told.
    if (SelectID == 1 || SelectID == 2)
        PosIndex = PosIndex + 1 >= n ? 0 : PosIndex + 1;
    else if (SelectID == 0)
        PosIndex = PosIndex - 1 < 0 ? n - 1 : PosIndex - 1;
    ScrollItem();
    if (auto owner = delegateAs<AidSelectBtnDelegate>()) owner->OnAidSelectBtnChange(*this);
    // Cleared after the callback, so the owner can still read which area was tapped.
    SelectID = -1;
    setNeedsDisplay();
    return false;
}
