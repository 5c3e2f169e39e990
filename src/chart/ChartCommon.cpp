/*
 * Draws the common parts of a chart and moves its cursor. The drawing helpers go through DrawTool,
 * except that straight grid dashes are tiled from a small image when their coordinates allow it.
 * Cursor turns taps, presses and drags into a touch point and an item index, which it writes into
 * the chart's own fields before asking the views to redraw. Cursor and HeadItems keep references
 * to their caller's objects, so those must outlive them.
 */
#include "chart/ChartCommon.h"

#include <algorithm>
#include <cmath>

#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "quote/DataPool.h"
#include "toolkit/draw_tool.h"
#include "toolkit/util.h"
#include "ui/UIB.h"
#include "uikit/gesture.h"

namespace chart {

int64_t userSetting(const DataPool* pool, const char* key, int64_t fallback) {
    if (!pool) return fallback;
    ns::Value v = pool->GetUserConfigByKey(key);
    return v.isNull() ? fallback : v.longLongValue();
}

int refreshPeriod(const DataPool* pool, int fallback) {
    // The cap is applied in 64 bits, before the narrowing to int, so a huge setting becomes 86400
    // instead of wrapping.
    const int64_t period = userSetting(pool, "StockDetailRefurbishTime", fallback);
    return period > 0 ? int(std::min<int64_t>(period, 86400)) : fallback;
}

const cg::Font& boldFont() {
    static const cg::FontRef f = cg::Font::withName("Helvetica-Bold", 16);
    return *f;
}

// Any size other than 15 gets the 16-point font.
const cg::Font& plainFont(int size) {
    static const cg::FontRef f16 = cg::Font::withName("Helvetica", 16);
    static const cg::FontRef f15 = cg::Font::withName("Helvetica", 15);
    return size == 15 ? *f15 : *f16;
}

namespace {

// The grid's dashes, for a line running right or down between whole coordinates, tiled from a 4-pixel
// image: the pixels the stroked dashes light, at a thirtieth of the cost (the library composites every
// dash on its own). Such a line lights, without antialiasing, the pixels whose centres it covers: the row
// above a horizontal one (the column left of a vertical one), from its start to before its end.
bool tiledDashes(cg::Context& ctx, double x1, double y1, double x2, double y2, cg::Color c) {
    // The bound keeps the casts to int below within range, and NaN fails the comparison. A false
    // result leaves the line to be stroked by the caller.
    auto whole = [](double v) { return std::abs(v) < 1e6 && v == std::floor(v); };
    const bool across = y1 == y2 && x2 > x1, down = x1 == x2 && y2 > y1;
    if (!(across || down) || !whole(x1) || !whole(y1) || !whole(x2) || !whole(y2)) return false;
    // The tiles are anchored at the origin; the first dash starts at the line's start.
    const int start = int(across ? x1 : y1);
    uint32_t tile[4];
    // The second +4 and % 4 are there because C++ remainders of negative numbers are negative.
    // With start 5, entries 1 and 2 are lit, so the pixels at 5 and 6 are on and those at 7 and 8
    // off.
    for (int i = 0; i < 4; ++i) tile[i] = ((i - start) % 4 + 4) % 4 < 2 ? premultiplied(c) : 0;
    const cg::ImageRef img = across ? cg::Image::fromPixels(4, 1, tile, 4) : cg::Image::fromPixels(1, 4, tile, 1);
    if (!img) return false;
    ctx.drawImagePatternUpright(across ? cg::Rect(x1, y1 - 1, x2 - x1, 1) : cg::Rect(x1 - 1, y1, 1, y2 - y1), *img);
    return true;
}

}  // namespace

uint32_t premultiplied(cg::Color c) {
    // Premultiplied in floating point and held in 16 bits, of which compositing takes the top 8.
    const double a = cg::alphaByte(c) / 255.0;
    // For 0x33FFFFFF each channel is 0.2 * 65535 = 13107, whose top 8 bits are 51, giving the
    // pixel 0x33333333.
    auto channel = [a](uint8_t v) { return uint32_t(v / 255.0 * a * 65535.0 + 0.5) >> 8; };
    return uint32_t(cg::alphaByte(c)) << 24 | channel(cg::redByte(c)) << 16 | channel(cg::greenByte(c)) << 8 |
           channel(cg::blueByte(c));
}

void line(cg::Context& ctx, double x1, double y1, double x2, double y2, cg::Color c, bool dashed) {
    // The rectangle here carries two end points, (x2, y2) standing in its size, not an origin with
    // an extent.
    if (!dashed) return DrawTool::PRTL(ctx, cg::Rect(x1, y1, x2, y2), c, 1, cg::Size(0, 0));
    ctx.save();
    ctx.setShouldAntialias(false);
    if (!tiledDashes(ctx, x1, y1, x2, y2, c)) DrawTool::PRTL(ctx, cg::Rect(x1, y1, x2, y2), c, 1, cg::Size(2, 2));
    ctx.restore();
}

// The whole shape is filled with the rim colour first and the body laid over it one point further
// in, so the order of the two fills matters. An outline too small to leave an inside gets the rim
// fill alone.
void panel(cg::Context& ctx, const cg::Rect& outer, cg::Color rim, cg::Color body) {
    const cg::Rect radii(6, 6, 6, 6);
    cg::Path o;
    DrawTool::CreateRectRoundedBtnPath(o, outer, radii);
    // A solid fill: the same pixels as a ramp from the rim colour to itself, for a fraction of the cost.
    ctx.save();
    DrawTool::FPOCL(ctx, o, rim);
    ctx.restore();
    const cg::Rect inner = cg::inset(outer, 1, 1);
    if (inner.isNull()) return;
    cg::Path i;
    DrawTool::CreateRectRoundedBtnPath(i, inner, radii);
    ctx.save();
    DrawTool::FPOCL(ctx, i, body);
    ctx.restore();
}

// A height of 300 gives 7, lowered to 6; a height of 100 gives 2, raised to 4.
int gridCount(double height) {
    int n = std::max(4, int(std::min(height / 40, 1e6)));
    return n % 2 ? n - 1 : n;
}

void drawPanels(cg::Context& ctx, const cg::Rect& view, const cg::Rect& mainBox, const cg::Rect& volBox,
                bool volume, cg::Color back) {
    ctx.clearRect(cg::Rect(0, 0, view.width(), view.height()));
    ctx.setShouldAntialias(true);
    if (volume) panel(ctx, cg::Rect(0, volBox.minY(), volBox.width(), volBox.height() + 23), 0x33FFFFFF, back);
    // With a price box from y 23 to 223, the panel spans 0 to 223 above a volume panel, and 0 to
    // 246 without one.
    panel(ctx, cg::Rect(mainBox.minX(), mainBox.minY() - 23, mainBox.width(), mainBox.height() + (volume ? 23 : 46)),
          0x33FFFFFF, back);
    ctx.setShouldAntialias(false);
}

ns::Ref<UIB> makeSurface(UIB& root, const ns::Ref<ns::Object>& owner, bool cursor, int panTouches, bool pinch) {
    auto v = std::make_shared<UIB>(root.frame());
    v->setTheDelegate(owner);
    v->isAutoResize = true;
    v->setHidden(cursor);
    v->addTap();
    v->addDblTap();
    // The cast is null when the owner does not implement PanGestureTarget, so an owner that wants
    // pans has to derive from it.
    Util::addPan(v.get(), std::dynamic_pointer_cast<PanGestureTarget>(owner), panTouches);
    if (!cursor) {
        v->addLongPress();
        if (pinch) v->addPinch();
    }
    root.addSubview(v);
    return v;
}

cg::Point clampToArea(const cg::Rect& area, cg::Point p) {
    return {std::clamp(p.x, area.minX(), area.maxX()), std::clamp(p.y, area.minY(), area.maxY())};
}

// In an area of x 10 to 110 and y 20 to 220, the point (200, 0) becomes (109, 21). The inner max
// keeps the upper bound from dropping below the lower one in an area under a point across, which
// std::clamp does not allow.
cg::Point clampForCursorPan(const cg::Rect& area, cg::Point p) {
    return {std::clamp(p.x, area.minX(), std::max(area.minX(), area.maxX() - 1)),
            std::clamp(p.y, area.minY() + 1, std::max(area.minY() + 1, area.maxY()))};
}

// The overlay's hidden flag is the only record of whether the cursor is up.
bool Cursor::shown() const { return overlay_ && !overlay_->isHidden(); }

void Cursor::hide() {
    if (overlay_) overlay_->setHidden(true);
}

void Cursor::tap(const ui::View* tapped) {
    if (!tapped || !surface_ || !overlay_) return;
    if (tapped == overlay_.get()) {
        surface_->setNeedsDisplay();
        hide();
    } else if (tapped == surface_.get()) {
        // The touch point is stored even when the tap misses the area; the index and the overlay
        // then stay as they were.
        touchPos_ = surface_->m_tapPoint;
        if (cg::contains(area_, touchPos_)) show(touchPos_, pick_(float(touchPos_.x)));
    }
}

// Unlike a tap, a press outside the area is not dropped but clamped, so it selects the item at the
// nearest edge.
void Cursor::press(ui::GestureRecognizer& recognizer) {
    if (!surface_ || recognizer.view() != surface_.get()) return;
    const cg::Point p = clampToArea(area_, recognizer.locationInView(surface_.get()));
    show(p, pick_(float(p.x)));
}

// Marks just the overlay for redrawing and leaves its visibility alone.
void Cursor::drag(cg::Point location) {
    touchPos_ = clampForCursorPan(area_, location);
    index_ = pick_(float(touchPos_.x));
    if (overlay_) overlay_->setNeedsDisplay();
}

// The fields are set before the views are checked, so the position and index are kept even when
// there is nothing to draw on.
void Cursor::show(cg::Point at, int index) {
    touchPos_ = at;
    index_ = index;
    if (!surface_ || !overlay_) return;
    surface_->setNeedsDisplay();
    overlay_->setNeedsDisplay();
    overlay_->setHidden(false);
}

// Refusal is permanent: with 50 points left, a 60-point text is refused, and so is a 20-point one
// after it, which keeps later items from filling the gap out of order.
bool HeadItems::fits(double width) {
    if (!full_ && at_.x + width > right_) full_ = true;
    return !full_;
}

void HeadItems::operator()(std::string_view text, cg::Color colour) {
    if (!fits(cg::measureText(text, font_).width)) return;
    DrawTool::PRTT(ctx_, at_, cg::Point(-5, 0), text, colour, 0, font_, false);
}

void HeadItems::pair(std::string_view label, cg::Color labelColour, std::string_view value, cg::Color valueColour) {
    // Both widths are tested together, so a label is never drawn without its value.
    if (!fits(cg::measureText(label, font_).width + cg::measureText(value, font_).width)) return;
    DrawTool::PRTT(ctx_, at_, cg::Point(-1, 0), label, labelColour, 0, font_, false);
    DrawTool::PRTT(ctx_, at_, cg::Point(-11, 0), value, valueColour, 0, font_, false);
}

}  // namespace chart
