/*
 * Draws a string in a content subview as tall as the wrapped text, and lets the surrounding scroll
 * view move it. Setters store the new value and mark the content for redraw; those that can alter
 * the text's height also request layout, which measures it again. Typed keys edit the same string
 * at its end and then tell the delegate.
 */
#include "uikit/text_view.h"

#include <cmath>

namespace ui {

class TextView::Content : public View {
public:
    explicit Content(TextView* owner) : owner_(owner) {
        setOpaque(false);
        // Repaints after a size change; without this a new width would keep the old line breaks.
        setContentMode(ContentMode::Redraw);
    }
    void drawRect(cg::Context& ctx, const Rect&) override {
        ctx.setFillColor(owner_->textColor_);
        Rect b = bounds();
        cg::drawText(ctx, owner_->text_, cg::inset(b, kMargin, kMargin).isNull() ? b : cg::inset(b, kMargin, kMargin),
                     *owner_->font_, cg::LineBreakMode::WordWrap, owner_->alignment_);
    }

private:
    // A plain pointer, since the owner holds this view strongly and a second strong reference
    // would form a cycle.
    TextView* owner_;
};

TextView::TextView(const Rect& frame) : ScrollView(frame), font_(cg::Font::systemFont(12)) {
    setBackgroundColor(cg::kWhite);
    content_ = std::make_shared<Content>(this);
    addSubview(content_);
    tap_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) {
        if (!editable_) return;
        auto d = textDelegate_.lock();
        if (d && !d->textViewShouldBeginEditing(*this)) return;
        becomeFirstResponder();
    });
    tap_->setCancelsTouchesInView(false);
    addGestureRecognizer(tap_);
}

void TextView::changed() {
    setNeedsLayout();
    content_->setNeedsDisplay();
}

void TextView::setText(const std::string& t) {
    text_ = t;
    changed();
}
void TextView::setFont(cg::FontRef f) {
    font_ = f ? std::move(f) : cg::Font::systemFont(12);
    changed();
}
void TextView::setTextColor(Color c) {
    textColor_ = c;
    content_->setNeedsDisplay();
}
void TextView::setTextAlignment(cg::TextAlignment a) {
    alignment_ = a;
    content_->setNeedsDisplay();
}

void TextView::layoutSubviews() {
    double w = bounds().size.width;
    // A 100-point-wide view wraps at 84; the floor of 1 keeps the wrap width positive in very
    // narrow views.
    Size text = cg::measureText(text_, *font_, Size(std::max(1.0, w - 2 * kMargin), 0), cg::LineBreakMode::WordWrap);
    double h = std::max(bounds().size.height, std::ceil(text.height) + 2 * kMargin);
    content_->setFrame(Rect(0, 0, w, h));
    setContentSize(Size(w, h));
    Point max = maximumOffset();
    // Text that became shorter can leave the offset past the new end.
    if (contentOffset().y > max.y) setContentOffset(Point(contentOffset().x, max.y));
}

void TextView::insertText(const std::string& t) {
    text_ += t;
    changed();
    if (auto d = textDelegate_.lock()) d->textViewDidChange(*this);
}

void TextView::keyPressed(Key key) {
    if (key != Key::Backspace || text_.empty()) return;
    // For a three-byte UTF-8 character the loop steps back twice, so erase drops all three bytes.
    size_t n = text_.size() - 1;
    while (n > 0 && (uint8_t(text_[n]) & 0xC0) == 0x80) --n;  // back to the character's first byte
    text_.erase(n);
    changed();
    if (auto d = textDelegate_.lock()) d->textViewDidChange(*this);
}

}  // namespace ui
