/*
 * Draws a row of joined text buttons as one control from a bitmap prepared in advance. SetTitle
 * measures the titles, sizes the view and renders two bands, the lit look above the normal one;
 * drawRect copies the normal band and lays lit slices over it. SelectID marks the pressed button
 * and statuSave the buttons that stay lit; touchesEnded sets or clears the pressed button's latch
 * by the action's answer.
 */
#include "ui/HGroupTxtBtn.h"

#include <cmath>

#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"

int HGroupTxtBtn::CreateCount = 0;

HGroupTxtBtn::HGroupTxtBtn(cg::Point pos, std::optional<std::string> title, int height)
    : UIB(cg::Rect(pos.x, pos.y, 82, height)) {
    ++CreateCount;
    setBackgroundColor(cg::fromRGBA(1.0, 0, 0, 0.1));
    // Rows created with a title have counted too, so the numbers in default titles can have gaps.
    if (!title) title = "按钮" + std::to_string(CreateCount);
    SetTitle(std::move(title));
}

void HGroupTxtBtn::SetTitle(std::optional<std::string> title) {
    // The frame read below depends on the transform, so that is reset first. A null title stops
    // after this and keeps the old buttons.
    setTransform(cg::AffineTransform::identity());
    if (!title) return;
    ShowTitle = title;
    // The latches go by button index, so they would light the wrong buttons under new titles.
    std::fill(std::begin(statuSave), std::end(statuSave), 0);
    titles_ = ns::split(*title, ":");
    rects_.clear();
    const cg::Rect f = frame();
    const double H = f.height();
    auto measure = cg::Font::boldSystemFont(14);
    double x = 6, width = 14;
    for (const std::string& t : titles_) {
        double w = cg::measureText(t, *measure).width + 24;
        // Titles measuring 40 and 30 get widths 64 and 54, slots 6 to 70 and 70 to 124, and a view
        // 14 + 64 + 54 = 132 wide.
        rects_.emplace_back(x, 0, w, H);
        x = std::trunc(x + w);
        width += w;
    }
    setTransform(cg::AffineTransform::identity());
    setHidden(false);
    setFrame(cg::Rect(f.origin.x, f.origin.y, width, H));
    auto bmp = cg::Context::createBitmap(int(width), int(2 * H), cg::Origin::TopLeft);
    if (!bmp) return;
    CreateBG(*bmp, 0, cg::fromRGBA(0, 0.3, 0.3, 0.3), width, H);
    bmp->translate(0, H);
    CreateBG(*bmp, 1, cg::fromRGBA(0, 0, 0, 0.4), width, H);
    BtnBgBit = bmp->makeImage();
    setNeedsDisplay();
}

void HGroupTxtBtn::CreateBG(cg::Context& ctx, int, cg::Color fill, double W, double H) {
    ctx.save();
    DrawTool::FPOCL(ctx, RoundedButtonPath(cg::Rect(2, 2, W - 4, H - 4)), fill);
    DrawTool::FPTCL(ctx, RoundedButtonPath(cg::Rect(0, 0, W, H)), cg::Rect(0, 0, 0, H), 0x00FFFFFF, 0x20FFFFFF, false, 2);
    ctx.setLineWidth(1);
    ctx.setStrokeColor(cg::fromRGBA(0, 0, 0, 0.7));
    ctx.addPath(RoundedButtonPath(cg::Rect(1, 1, W - 2, H - 3)));
    ctx.strokePath();
    DrawTool::FPTCR(ctx, RoundedButtonPath(cg::Rect(2, 2, W - 4, H - 4)), cg::Rect(W / 2, H / 2, W / 2, H / 2),
                    cg::Point(0, W / 2 + 10), 0x44FFFFFF, 0x00FFFF00, 0);
    DrawTool::FPTCL(ctx, RoundedButtonPath(cg::Rect(2, 2, W - 4, H - 4)), cg::Rect(2, 2, 0, (H - 4) / 2), 0x44FFFFFF,
                    0x08FFFFFF, true, 0);
    ctx.restore();
    if (rects_.size() >= 2) {
        ctx.save();
        ctx.setShouldAntialias(false);
        for (size_t i = 0; i + 1 < rects_.size(); ++i) {
            double x = rects_[i].origin.x + rects_[i].size.width;
            DrawTool::PRTL(ctx, cg::Rect(x, 2, x, H - 3), 0x58000000, 1, cg::Size(0, 0));
        }
        ctx.restore();
    }
    ctx.save();
    ctx.setShadow(ShadowV, 0, 0xFF000000);
    ctx.setShouldAntialias(true);
    ctx.setFillColor(cg::fromRGBA(1, 1, 1, 0.7333));
    auto font = cg::Font::boldSystemFont(16);
    for (size_t i = 0; i < rects_.size(); ++i) {
        double th = cg::measureText(titles_[i], *font).height;
        cg::Rect r = rects_[i];
        cg::drawText(ctx, titles_[i], cg::Rect(r.origin.x, (H - th) / 2 + 1, r.size.width, H), *font,
                     cg::LineBreakMode::WordWrap, cg::TextAlignment::Center);
    }
    ctx.restore();
}

void HGroupTxtBtn::SetStatus(int index, bool clean) {
    // SetStatus(-1, true) clears the latches and leaves SelectID alone. No redraw is requested
    // here.
    if (clean) std::fill(std::begin(statuSave), std::end(statuSave), 0);
    if (index >= 0) SelectID = index;
}

// The end slices reach the view's edges. With slots 6 to 70 and 70 to 124 in a 132 wide view,
// button 0 gets 0 to 71 and button 1 gets 132 - 61 = 71 to 132, so the two meet without a gap.
cg::Rect HGroupTxtBtn::litSlice(int i) const {
    const double H = frame().height();
    double X = std::trunc(rects_[i].origin.x), L = std::trunc(rects_[i].size.width);
    const size_t n = rects_.size();
    if (n == 1) {
        X = 0;
        L = frame().width();
    } else if (i == 0) {
        X = 0;
        L += 7;
    } else if (size_t(i) == n - 1) {
        L += 7;
        X = frame().width() - L;
    }
    return cg::Rect(X, 2, L, H - 4);
}

void HGroupTxtBtn::selectTouched(const ui::TouchSet& touches) {
    if (touches.empty()) return;
    int i = hitIndex(touches.front()->locationInView(this));
    // A miss keeps the earlier SelectID, so a finger that goes down on a button and lifts outside
    // the row still counts for that button.
    if (i >= 0) SelectID = i;
}

int HGroupTxtBtn::hitIndex(cg::Point p) const {
    const size_t n = rects_.size();
    for (size_t i = 0; i < n; ++i) {
        cg::Rect r(std::trunc(rects_[i].origin.x), 0, std::trunc(rects_[i].size.width), frame().height());
        if (n == 1) {
            r.size.width += 14;
        } else if (i == 0) {
            // The outer slots grow by 7 towards the rounded ends: 6 to 70 becomes -1 to 70, and a
            // last slot of 70 to 124 becomes 70 to 131.
            r.origin.x -= 7;
            r.size.width += 7;
        } else if (i == n - 1) {
            r.size.width += 7;
        }
        if (cg::contains(r, p)) return int(i);
    }
    return -1;
}

void HGroupTxtBtn::drawRect(cg::Context& ctx, const cg::Rect& rect) {
    if (!BtnBgBit) return;
    // The image is translucent, so what was drawn before must be wiped or it would show through.
    ctx.clearRect(cg::Rect(0, 0, rect.width(), rect.height()));
    const double iw = BtnBgBit->width(), half = BtnBgBit->height() / 2;
    if (auto normal = BtnBgBit->crop(cg::Rect(0, half, iw, half))) ctx.drawImageUpright(cg::Rect(0, 0, iw, half), *normal);
    auto lit = [&](int i) {
        if (i < 0 || size_t(i) >= rects_.size()) return;
        cg::Rect s = litSlice(i);
        if (auto part = BtnBgBit->crop(s)) ctx.drawImageUpright(s, *part);
    };
    if (SelectID >= 0) lit(SelectID);
    for (int i = 0; i < kMaxButtons; ++i)
        if (statuSave[i] == 1) lit(i);
}

void HGroupTxtBtn::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    UIB::touchesBegan(touches, event);
    selectTouched(touches);
    setNeedsDisplay();
}

void HGroupTxtBtn::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    auto keep = shared_from_this();
    UIB::touchesEnded(touches, event);
    selectTouched(touches);
    if (touchesEndedSEL) {
        // Copied, so an action that replaces touchesEndedSEL does not destroy the function while
        // it runs.
        auto action = touchesEndedSEL;
        // SelectID is read again after this call, so an action that uses SetStatus can change
        // which latch is written.
        int answer = action(this);
        // A touch that hit no button has no latch to write.
        if (SelectID >= 0 && SelectID < kMaxButtons) statuSave[SelectID] = answer == 1 ? 1 : 0;
    }
    SelectID = -1;
    setNeedsDisplay();
}
