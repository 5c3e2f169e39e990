/*
 * Stores a button's look per control state and works out layout and drawing from it. Setters write
 * one slot and ask for a redraw; getters go through lookup, which falls back to other slots.
 * Layout builds up from contentSize to contentRect, then to the image and title rectangles that
 * drawRect paints into. Nothing is cached, so each drawing follows the current state, font and
 * bounds.
 */
#include "uikit/button.h"

#include <cmath>

#include "graphics/text.h"

namespace ui {

namespace {
constexpr Color kRoundedTitle = cg::rgb(0x32, 0x4F, 0x85);
constexpr Color kRoundedBorder = cg::rgb(0x8E, 0x8E, 0x93);
constexpr Color kRoundedHighlight = cg::rgb(0x1A, 0x6F, 0xE8);
constexpr double kRoundedRadius = 9;
constexpr double kImageTitleGap = 0;
}  // namespace

ns::Ref<Button> Button::buttonWithType(ButtonType type, const Rect& frame) {
    return std::make_shared<Button>(type, frame);
}

Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) {
    // A custom button may leave parts of its bounds unpainted, so what lies behind must show
    // through.
    setOpaque(false);
    setContentMode(ContentMode::Redraw);
    font_ = type == ButtonType::RoundedRect ? cg::Font::boldSystemFont(15) : cg::Font::boldSystemFont(18);
    if (type == ButtonType::RoundedRect) {
        states_[slot(ControlStateNormal)].titleColor = kRoundedTitle;
        states_[slot(ControlStateHighlighted)].titleColor = cg::kWhite;
        states_[slot(ControlStateDisabled)].titleColor = cg::withAlpha(kRoundedTitle, 0.5);
    } else {
        states_[slot(ControlStateNormal)].titleColor = cg::kWhite;
    }
}

// Disabled wins over everything: disabled and selected together use slot 2. The numbers index
// states_ and are relied on by lookup.
int Button::slot(unsigned state) {
    bool h = state & ControlStateHighlighted, s = state & ControlStateSelected;
    if (state & ControlStateDisabled) return 2;
    if (h && s) return 4;
    if (s) return 3;
    if (h) return 1;
    return 0;
}

// Tries the state's own slot, then selected for slot 4, then normal. Each value falls back
// separately, so a state may have its own image and share the normal title. `get` must return
// something testable as set or unset. A title set to an empty string counts as set and hides the
// normal one.
template <class F> auto Button::lookup(unsigned state, F get) const -> decltype(get(PerState())) {
    int i = slot(state);
    if (auto v = get(states_[i])) return v;
    if (i == 4)
        if (auto v = get(states_[3])) return v;
    return get(states_[0]);
}

void Button::setTitle(const std::string& title, unsigned state) {
    states_[slot(state)].title = title;
    setNeedsDisplay();
}
std::string Button::titleForState(unsigned state) const {
    return lookup(state, [](const PerState& p) { return p.title; }).value_or("");
}
void Button::setTitleColor(Color color, unsigned state) {
    states_[slot(state)].titleColor = color;
    setNeedsDisplay();
}
Color Button::titleColorForState(unsigned state) const {
    return lookup(state, [](const PerState& p) { return p.titleColor; }).value_or(cg::kWhite);
}
void Button::setImage(cg::ImageRef image, unsigned state) {
    states_[slot(state)].image = std::move(image);
    setNeedsDisplay();
}
cg::ImageRef Button::imageForState(unsigned state) const {
    return lookup(state, [](const PerState& p) { return p.image; });
}
void Button::setBackgroundImage(cg::ImageRef image, unsigned state, int leftCap, int topCap) {
    auto& b = states_[slot(state)].background;
    if (image)
        b = Background{std::move(image), std::max(0, leftCap), std::max(0, topCap)};
    else
        b.reset();
    // Passing a null image above clears the slot, so the state falls back again.
    setNeedsDisplay();
}
cg::ImageRef Button::backgroundImageForState(unsigned state) const {
    auto b = lookup(state, [](const PerState& p) { return p.background; });
    return b ? b->image : nullptr;
}

void Button::setFont(cg::FontRef font) {
    // The font is dereferenced when measuring and drawing, so null is replaced by a default, the
    // 18-point one for either button type.
    font_ = font ? std::move(font) : cg::Font::boldSystemFont(18);
    setNeedsDisplay();
}

Size Button::contentSize() const {
    Size s;
    if (auto img = currentImage()) s = img->size();
    std::string t = currentTitle();
    if (!t.empty()) {
        Size ts = cg::measureText(t, *font_);
        // Rounding up keeps fractional text widths from being cut: a 20 x 20 image with a 33.4 x
        // 17.2 title gives 54 x 20.
        s.width += (s.width > 0 ? kImageTitleGap : 0) + std::ceil(ts.width);
        s.height = std::max(s.height, std::ceil(ts.height));
    }
    return s;
}

Rect Button::contentRect() const {
    Size c = contentSize();
    Rect b = bounds();
    double x = b.origin.x, y = b.origin.y;
    switch (contentHorizontalAlignment()) {
        // Content 54 wide in bounds 100 wide starts 23 in; content wider than the bounds gets a
        // negative offset and overhangs both sides equally.
        case ContentHorizontalAlignment::Center: x += (b.size.width - c.width) / 2; break;
        case ContentHorizontalAlignment::Right: x += b.size.width - c.width; break;
        case ContentHorizontalAlignment::Left: break;
        // Fill widens the content area only; the image keeps its own size and the title still
        // follows it.
        case ContentHorizontalAlignment::Fill: c.width = b.size.width; break;
    }
    switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Center: y += (b.size.height - c.height) / 2; break;
        case ContentVerticalAlignment::Bottom: y += b.size.height - c.height; break;
        case ContentVerticalAlignment::Top: break;
        case ContentVerticalAlignment::Fill: c.height = b.size.height; break;
    }
    // Whole-point origins keep images and text from landing between pixels.
    return Rect(std::round(x), std::round(y), c.width, c.height);
}

Rect Button::imageRect() const {
    auto img = currentImage();
    if (!img) return Rect();
    Rect c = contentRect();
    Size s = img->size();
    return Rect(c.origin.x, c.origin.y + std::round((c.size.height - s.height) / 2), s.width, s.height);
}

Rect Button::titleRect() const {
    std::string t = currentTitle();
    if (t.empty()) return Rect();
    Rect c = contentRect();
    Rect img = imageRect();
    double x = img.size.width > 0 ? img.maxX() + kImageTitleGap : c.origin.x;
    Size ts = cg::measureText(t, *font_);
    // The title stops at the button's right edge: starting at 60 in bounds ending at 100, a
    // 70-wide title gets 40. The lower limit of 0 covers an image that already reaches past the
    // edge.
    double w = std::max(0.0, std::min(std::ceil(ts.width), bounds().maxX() - x));
    return Rect(x, c.origin.y + std::round((c.size.height - ts.height) / 2), w, std::ceil(ts.height));
}

// The proposed size is ignored. The result covers the content and the background image's natural
// size, whichever is larger in each direction.
Size Button::sizeThatFits(Size) const {
    Size s = contentSize();
    auto b = lookup(state(), [](const PerState& p) { return p.background; });
    if (b) {
        s.width = std::max(s.width, double(b->image->width()));
        s.height = std::max(s.height, double(b->image->height()));
    }
    if (type_ == ButtonType::RoundedRect) {
        s.width += 2 * kRoundedRadius;
        // With the side margins, 54 x 20 content becomes 72 x 37, the minimum height; content 32
        // high gives 40.
        s.height = std::max(s.height + 8, 37.0);
    }
    return s;
}

void Button::drawRect(cg::Context& ctx, const Rect&) {
    Rect b = bounds();
    unsigned st = state();
    if (type_ == ButtonType::RoundedRect) {
        // The half-point inset puts the one-point border wholly inside the bounds, on whole
        // pixels.
        Rect r = cg::inset(b, 0.5, 0.5);
        addRoundedRectPath(ctx, r, kRoundedRadius);
        ctx.setFillColor(isHighlighted() ? kRoundedHighlight : cg::kWhite);
        ctx.fillPath();
        addRoundedRectPath(ctx, r, kRoundedRadius);
        ctx.setLineWidth(1);
        ctx.setStrokeColor(kRoundedBorder);
        ctx.strokePath();
    }
    // Painted back to front: a background image covers the rounded body, and the image and title
    // go over both.
    auto bg = lookup(st, [](const PerState& p) { return p.background; });
    if (bg) ctx.drawImageStretchable(b, *bg->image, bg->leftCap, bg->topCap);
    if (auto img = currentImage()) ctx.drawImageUpright(imageRect(), *img);
    std::string t = currentTitle();
    if (!t.empty()) {
        Rect tr = titleRect();
        ctx.setFillColor(currentTitleColor());
        cg::drawText(ctx, t, tr.origin, tr.size.width, *font_, cg::LineBreakMode::TailTruncation);
    }
}

}  // namespace ui
