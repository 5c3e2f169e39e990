/*
 * Lays out, draws and tracks a row of titled or pictured segments of which at most one is
 * selected. Positions are worked out on demand from the bounds and the segment widths, and hit
 * testing and drawing share that calculation, so they agree without a stored layout. A touch goes
 * from beginTracking, which notes the pressed segment, to endTracking, which may select it and
 * send the value-changed event. Edits from code send no event, but insertion and removal renumber
 * the selection.
 */
#include "uikit/segmented_control.h"

#include <algorithm>
#include <cmath>

#include "graphics/text.h"

namespace ui {

namespace {
constexpr Color kBorder = cg::rgb(0x8E, 0x8E, 0x93);
constexpr Color kDark = cg::rgb(0x4C, 0x56, 0x6C);
constexpr double kRadius = 6;
}  // namespace

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles, const Rect& frame)
    : Control(frame), font_(cg::Font::boldSystemFont(13)) {
    setOpaque(false);
    setContentMode(ContentMode::Redraw);
    for (auto& t : titles) segments_.push_back(Segment{t, nullptr});
    // The image constructor comes through here with no titles, and must not be sized before its
    // segments exist.
    if (frame.size.width <= 0 && !titles.empty()) sizeToFit();
}

SegmentedControl::SegmentedControl(const std::vector<cg::ImageRef>& images, const Rect& frame)
    : SegmentedControl(std::vector<std::string>{}, frame) {
    for (auto& i : images) segments_.push_back(Segment{"", i});
    if (frame.size.width <= 0 && !images.empty()) sizeToFit();
}

void SegmentedControl::insert(Segment s, int index) {
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, std::move(s));
    // Keeps the selection on the same segment: with 1 selected, inserting at 0 makes it 2.
    if (selected_ >= index) ++selected_;
    // The pressed index may now name another segment, so the touch under way is given up and its
    // lift selects nothing.
    pressed_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool) {
    insert(Segment{title, nullptr}, index);
}
void SegmentedControl::insertSegmentWithImage(cg::ImageRef image, int index, bool) {
    insert(Segment{"", std::move(image)}, index);
}

void SegmentedControl::removeSegmentAtIndex(int index, bool) {
    if (!valid(index)) return;
    segments_.erase(segments_.begin() + index);
    // With 2 selected, removing 0 makes it 1; removing 2 itself leaves nothing selected.
    if (selected_ == index)
        selected_ = kNoSegment;
    else if (selected_ > index)
        --selected_;
    pressed_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = pressed_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTitle(const std::string& title, int index) {
    if (!valid(index)) return;
    segments_[index].title = title;
    // A segment shows either a title or an image, so setting one drops the other.
    segments_[index].image = nullptr;
    setNeedsDisplay();
}
std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
    return valid(index) ? segments_[index].title : std::string();
}
void SegmentedControl::setImage(cg::ImageRef image, int index) {
    if (!valid(index)) return;
    segments_[index].image = std::move(image);
    segments_[index].title.clear();
    setNeedsDisplay();
}
cg::ImageRef SegmentedControl::imageForSegmentAtIndex(int index) const {
    return valid(index) ? segments_[index].image : nullptr;
}
void SegmentedControl::setEnabledForSegmentAtIndex(bool on, int index) {
    if (!valid(index)) return;
    segments_[index].enabled = on;
    setNeedsDisplay();
}
bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const { return valid(index) && segments_[index].enabled; }
void SegmentedControl::setWidthForSegmentAtIndex(double width, int index) {
    if (!valid(index)) return;
    // Zero, which negative widths become too, marks a segment that shares the leftover space.
    segments_[index].width = std::max(0.0, width);
    setNeedsDisplay();
}
double SegmentedControl::widthForSegmentAtIndex(int index) const { return valid(index) ? segments_[index].width : 0; }

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index out of range clears the selection.
    selected_ = valid(index) ? index : kNoSegment;
    setNeedsDisplay();
}
void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle s) {
    style_ = s;
    setNeedsDisplay();
}
void SegmentedControl::setTintColor(Color c) {
    tint_ = c;
    setNeedsDisplay();
}
void SegmentedControl::setFont(cg::FontRef f) {
    font_ = f ? std::move(f) : cg::Font::boldSystemFont(13);
    setNeedsDisplay();
}

Rect SegmentedControl::rectForSegmentAtIndex(int index) const {
    if (!valid(index)) return Rect();
    Rect b = bounds();
    double fixed = 0;
    int flexible = 0;
    for (auto& s : segments_) {
        if (s.width > 0)
            fixed += s.width;
        else
            ++flexible;
    }
    // In 320 points, widths of 80, 0 and 0 give each flexible segment 120, so the third starts at
    // 200. If the fixed widths use up the bounds, flexible segments shrink to nothing rather than
    // going negative.
    double share = flexible ? std::max(0.0, b.size.width - fixed) / flexible : 0;
    double x = b.origin.x;
    for (int i = 0; i < index; ++i) x += segments_[i].width > 0 ? segments_[i].width : share;
    double w = segments_[index].width > 0 ? segments_[index].width : share;
    return Rect(x, b.origin.y, w, b.size.height);
}

int SegmentedControl::segmentAtPoint(Point p) const {
    for (int i = 0; i < numberOfSegments(); ++i)
        if (cg::contains(rectForSegmentAtIndex(i), p)) return i;
    return kNoSegment;
}

Size SegmentedControl::sizeThatFits(Size) const {
    double widest = 0, height = style_ == SegmentedControlStyle::Bar ? 30 : 44;
    for (auto& s : segments_) {
        Size c = s.image ? s.image->size() : cg::measureText(s.title, *font_);
        // The widest content sets the size for all: 31.2 and 48.5 give 49 + 20 = 69 each, 138 in
        // all.
        widest = std::max(widest, std::ceil(c.width) + 20);
    }
    return Size(widest * segments_.size(), height);
}

bool SegmentedControl::beginTracking(Point p) {
    int i = segmentAtPoint(p);
    // Covers a touch outside the segments as well, since an invalid index counts as disabled.
    if (!isEnabledForSegmentAtIndex(i)) return false;
    pressed_ = i;
    setNeedsDisplay();
    return true;
}

void SegmentedControl::endTracking(Point p, bool) {
    int i = segmentAtPoint(p);
    int pressed = pressed_;
    pressed_ = kNoSegment;
    setNeedsDisplay();
    // The finger must lift on the segment it pressed: pressing 1 and lifting on 2 changes nothing.
    if (i != pressed || !isEnabledForSegmentAtIndex(i)) return;
    if (momentary_) {
        // The index is set only while the action runs, so handlers can read which segment was
        // tapped.
        selected_ = i;
        sendActionsForControlEvents(ControlEventValueChanged);
        selected_ = kNoSegment;
        return;
    }
    if (i == selected_) return;
    selected_ = i;
    sendActionsForControlEvents(ControlEventValueChanged);
}

void SegmentedControl::drawRect(cg::Context& ctx, const Rect&) {
    // Set half a point in, a one point border covers whole points instead of straddling two.
    Rect b = cg::inset(bounds(), 0.5, 0.5);
    bool bar = style_ == SegmentedControlStyle::Bar;
    ctx.save();
    addRoundedRectPath(ctx, b, kRadius);
    ctx.clip();
    ctx.setFillColor(bar ? tint_ : cg::kWhite);
    ctx.fillRect(bounds());
    for (int i = 0; i < numberOfSegments(); ++i) {
        Rect r = rectForSegmentAtIndex(i);
        bool on = i == selected_ || i == pressed_;
        if (on) {
            ctx.setFillColor(bar ? cg::withAlpha(cg::kBlack, 0.35) : tint_);
            ctx.fillRect(r);
            if (bar) {
                // Tint goes back over the darkened fill: with an opaque tint, a component of 200
                // drops to 130 and returns to 172, a darker shade of the same colour.
                ctx.setFillColor(tint_);
                ctx.setAlpha(0.6);
                ctx.fillRect(r);
                ctx.setAlpha(1);
            }
        }
        auto& s = segments_[i];
        double alpha = s.enabled && isEnabled() ? 1 : 0.4;
        if (s.image) {
            Size is = s.image->size();
            Rect ir(std::round(r.midX() - is.width / 2), std::round(r.midY() - is.height / 2), is.width, is.height);
            ctx.drawImageUpright(ir, *s.image, cg::BlendMode::Normal, alpha);
        } else if (!s.title.empty()) {
            Size ts = cg::measureText(s.title, *font_);
            // Leaves at least 3 points free on each side: a title 80.3 wide in a 70 wide segment
            // gets 64 and is truncated at its end.
            double w = std::min(std::ceil(ts.width), r.size.width - 6);
            Point at(std::round(r.midX() - w / 2), std::round(r.midY() - ts.height / 2));
            ctx.setFillColor(cg::withAlpha(on || bar ? cg::kWhite : kDark, alpha));
            cg::drawText(ctx, s.title, at, w, *font_, cg::LineBreakMode::TailTruncation);
        }
        if (i > 0) {
            ctx.setStrokeColor(bar ? cg::withAlpha(cg::kBlack, 0.5) : kBorder);
            ctx.setLineWidth(1);
            double x = std::round(r.origin.x) + 0.5;
            ctx.strokeLineSegments({Point(x, b.origin.y), Point(x, b.maxY())});
        }
    }
    // Lifts the clip, which would otherwise cut off the outer half of the border.
    ctx.restore();
    addRoundedRectPath(ctx, b, kRadius);
    ctx.setStrokeColor(bar ? cg::withAlpha(cg::kBlack, 0.6) : kBorder);
    ctx.setLineWidth(1);
    ctx.strokePath();
}

}  // namespace ui
