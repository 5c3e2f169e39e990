/*
 * Renders a button's two looks ahead of time into one bitmap and copies the fitting half when the
 * view draws. ResetData leads to CreateBitData, which opens a canvas with beginLooks, lets
 * drawLooks paint it and stores the image with endLooks. Touches only change IsTouche, which
 * drawRect reads to pick the half, and then inform the stored action or the owner.
 */
#include "ui/AidTxtBtn.h"

#include <cmath>

#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"
#include "ui/BtnEventDelegate.h"

AidTxtBtn::AidTxtBtn(const cg::Rect& frame) : UIB(frame) {}

void AidTxtBtn::ResetData(std::optional<std::string> title, ns::Value data) {
    if (title) ShowTitle = std::move(title);
    if (!data.isNull()) CmdData = std::move(data);
    CreateBitData();
}

bool AidTxtBtn::canRender() const {
    return ShowTitle && !ShowTitle->empty() && ShowTitle->find('$') == std::string::npos;
}

AidTxtBtn::Canvas AidTxtBtn::beginLooks() const {
    Canvas c;
    cg::Rect f = frame();
    c.W = int(f.width());
    c.H = int(f.height());
    c.band = f.height();
    // An 80 x 30 button gets an 80 x 60 bitmap, with the second look starting at y = 30.
    c.ctx = cg::Context::createBitmap(c.W, 2 * c.H, cg::Origin::TopLeft);
    if (c.ctx) c.ctx->setShouldAntialias(true);
    return c;
}

void AidTxtBtn::endLooks(Canvas& canvas) {
    if (!canvas.ctx) return;
    // The image has to be taken before the context is released.
    BtnBgBit = canvas.ctx->makeImage();
    canvas.ctx.reset();
    setNeedsDisplay();
}

// Needs a set ShowTitle, which canRender checks before any look is drawn. The text is centred by
// its measured height: H 30, height 18 and dy 1 put it 7 below y0.
void AidTxtBtn::drawTitle(cg::Context& ctx, double y0, int W, int H, cg::Color color, int dy, bool shadow,
                          int lineBreak) const {
    auto font = cg::Font::boldSystemFont(FontSize);
    const std::string& title = *ShowTitle;
    double th = cg::measureText(title, *font).height;
    // Save and restore keep the shadow and the colour from reaching whatever is drawn next.
    ctx.save();
    if (shadow) ctx.setShadow(ShadowV, 0, ShadowFC);
    ctx.setFillColor(color);
    cg::drawText(ctx, title, cg::Rect(textSpace, y0 + (H - th) / 2 + dy, W - 2 * textSpace, H), *font,
                 cg::LineBreakMode(lineBreak), cg::TextAlignment(std::clamp(theAlignment, 0, 2)));
    ctx.restore();
}

void AidTxtBtn::CreateBitData() {
    if (!canRender()) return;
    Canvas cv = beginLooks();
    if (!cv.ctx) return;
    drawLooks(*cv.ctx, cv);
    endLooks(cv);
}

void AidTxtBtn::drawLooks(cg::Context& ctx, const Canvas& cv) {
    // The border is left out only when both colours are kNoBorder; a single one still draws both.
    const bool border = !(borderColor1 == kNoBorder && borderColor2 == kNoBorder);
    struct Look {
        cg::Color border, top, bottom, text;
    } looks[2] = {{borderColor1, backColor1, backColor2, fontColor1}, {borderColor2, backColor3, backColor4, fontColor2}};
    for (int i = 0; i < 2; ++i) {
        const Look& look = looks[i];
        double y0 = i * cv.band;
        cg::Rect body(0, y0, cv.W, cv.H);
        if (border) {
            cg::Path outer;
            DrawTool::CreateRectRoundedBtnPath(outer, body, Conners);
            DrawTool::FPTCL(ctx, outer, cg::Rect(0, y0, 0, cv.H), look.border, look.border, true, 0);
            // The body shrinks by one on each side so the border shape beneath shows as a rim: 80
            // x 30 becomes 78 x 28.
            body = cg::Rect(1, y0 + 1, cv.W - 2, cv.H - 2);
        }
        cg::Path inner;
        DrawTool::CreateRectRoundedBtnPath(inner, body, Conners);
        DrawTool::FPTCL(ctx, inner, cg::Rect(body.origin.x, body.origin.y, 0, body.size.height), look.top,
                        look.bottom, true, 0);
        drawTitle(ctx, y0, cv.W, cv.H, look.text, 0, true, int(cg::LineBreakMode::Clip));
    }
}

void AidTxtBtn::drawRect(cg::Context& ctx, const cg::Rect& rect) {
    ctx.clearRect(cg::Rect(0, 0, rect.width(), rect.height()));
    if (!BtnBgBit) return;
    unsigned Wb = unsigned(BtnBgBit->width()), Hb = unsigned(BtnBgBit->height());
    // For a 60 high bitmap this is 30 when pressed or selected, otherwise 0.
    unsigned half = Hb / 2;
    // The pressed look is the lower band of the bitmap.
    double top = (IsTouche || IsSelected) ? half : 0;
    cg::ImageRef cut = BtnBgBit->crop(cg::Rect(0, top, Wb, half));
    if (!cut) return;
    ctx.save();
    if (IsShadow) ctx.setShadow(ShadowV, 0, ShadowBC);
    ctx.drawImageUpright(cg::Rect(0, 0, Wb, half), *cut);
    ctx.restore();
}

void AidTxtBtn::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    UIB::touchesBegan(touches, event);
    IsTouche = true;
    setNeedsDisplay();
}

void AidTxtBtn::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    IsTouche = false;
    setNeedsDisplay();
}

void AidTxtBtn::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    auto keep = shared_from_this();  // the owner may drop the button in its callback
    UIB::touchesEnded(touches, event);
    if (IsTouche && touchesEndedSEL) {
        // The action runs from a copy, so it may replace or clear touchesEndedSEL while it is
        // running.
        auto action = touchesEndedSEL;
        action(this);
    } else if (auto owner = delegateAs<BtnEventDelegate>()) {
        owner->OnBtnEvent(this);
    }
    // Cleared after the callback, which therefore still sees IsTouche as true.
    IsTouche = false;
    setNeedsDisplay();
}
