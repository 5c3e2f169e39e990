/*
 * Measures and draws a string in one font. Setters store a value and mark the view for redraw, so
 * nothing is laid out until drawRect, which gets the vertical placement from textRect. One line is
 * placed horizontally here by its measured width; several lines leave wrapping and alignment to
 * cg::drawText.
 */
#include "uikit/label.h"

#include <cmath>

namespace ui {

Label::Label(const Rect& frame) : View(frame), font_(cg::Font::systemFont(17)) {
    setBackgroundColor(cg::kWhite);
    setUserInteractionEnabled(false);
    setContentMode(ContentMode::Redraw);
}

void Label::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    setNeedsDisplay();
}
void Label::setFont(cg::FontRef f) {
    // A null font selects the default, so font_ can be dereferenced without a check elsewhere.
    font_ = f ? std::move(f) : cg::Font::systemFont(17);
    setNeedsDisplay();
}
void Label::setTextColor(Color c) {
    textColor_ = c;
    setNeedsDisplay();
}
void Label::setTextAlignment(cg::TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}
void Label::setLineBreakMode(cg::LineBreakMode m) {
    lineBreak_ = m;
    setNeedsDisplay();
}
void Label::setNumberOfLines(int n) {
    // Negative counts become 0, which means no fixed limit.
    lines_ = std::max(0, n);
    setNeedsDisplay();
}
void Label::setShadowColor(Color c) {
    shadowColor_ = c;
    setNeedsDisplay();
}
void Label::setShadowOffset(Size s) {
    shadowOffset_ = s;
    setNeedsDisplay();
}

// The text's own rectangle: as many lines as allowed and fit, centred vertically.
Rect Label::textRect(const Rect& b) const {
    double maxHeight = b.size.height;
    if (lines_ > 0) maxHeight = std::min(maxHeight, lines_ * font_->lineHeight());
    // A single line cannot wrap, so the wrapping modes are turned into clipping; drawRect does the
    // same.
    cg::LineBreakMode mode = lines_ == 1 && lineBreak_ <= cg::LineBreakMode::CharacterWrap ? cg::LineBreakMode::Clip : lineBreak_;
    // At least one line's height is offered even when the bounds are lower. With bounds 10 high
    // and a 20-point line, h is 20 and the offset -5, so the text sticks out evenly above and
    // below.
    Size s = cg::measureText(text_, *font_, Size(b.size.width, std::max(maxHeight, font_->lineHeight())), mode);
    double h = std::min(s.height, std::max(maxHeight, font_->lineHeight()));
    return Rect(b.origin.x, b.origin.y + std::floor((b.size.height - h) / 2), b.size.width, h);
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return Size();
    // One line reports its natural width and ignores the width offered.
    if (lines_ == 1) return cg::measureText(text_, *font_);
    double maxHeight = lines_ > 0 ? lines_ * font_->lineHeight() : 0;
    return cg::measureText(text_, *font_, Size(size.width, maxHeight), cg::LineBreakMode::WordWrap);
}

void Label::drawRect(cg::Context& ctx, const Rect&) {
    if (text_.empty()) return;
    Rect r = textRect(bounds());
    if (cg::alphaByte(shadowColor_) > 0) ctx.setShadow(shadowOffset_, 0, shadowColor_);
    ctx.setFillColor(textColor_);
    if (lines_ == 1) {
        // One line: fit it to the width, then place it by the alignment.
        cg::LineBreakMode mode = lineBreak_ <= cg::LineBreakMode::CharacterWrap ? cg::LineBreakMode::Clip : lineBreak_;
        // Text wider than the bounds counts as full width, so x stays at the left edge and the
        // line break mode handles the excess. A 40-point text in 100 points starts at 30 when
        // centred and at 60 when right aligned.
        double w = std::min(cg::measureText(text_, *font_).width, r.size.width);
        double x = r.origin.x;
        if (alignment_ == cg::TextAlignment::Center) x += (r.size.width - w) / 2;
        else if (alignment_ == cg::TextAlignment::Right) x += r.size.width - w;
        cg::drawText(ctx, text_, Point(x, r.origin.y), r.size.width - (x - r.origin.x), *font_, mode);
    } else {
        cg::drawText(ctx, text_, r, *font_, lineBreak_, alignment_);
    }
}

}  // namespace ui
