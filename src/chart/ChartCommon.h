#pragma once
// What the two charts share: their user settings, fonts, one-point lines and rimmed panels, the chart
// surfaces with their recognisers, the clamping of touches to the bar or minute area, and the cursor.
#include <cstdint>
#include <functional>
#include <string_view>

#include "foundation/object.h"
#include "graphics/color.h"
#include "graphics/geometry.h"

namespace cg {
class Context;
class Font;
}  // namespace cg
class DataPool;
class UIB;
namespace ui {
class GestureRecognizer;
class View;
}  // namespace ui

namespace chart {

// A user setting of the pool as an integer; the fallback without a pool or without a value.
int64_t userSetting(const DataPool* pool, const char* key, int64_t fallback);
// The refresh period of the setting "StockDetailRefurbishTime", kept when the setting is missing or not
// positive (a period of 0 would make the refresh timer spin).
int refreshPeriod(const DataPool* pool, int fallback);

const cg::Font& boldFont();        // "Helvetica-Bold" 16: scales, boxes, time labels
const cg::Font& plainFont(int size);  // "Helvetica" 16 or 15

// A solid one-point line from (x1, y1) to (x2, y2), or a dashed one (2 on, 2 off, from the start) drawn
// without antialiasing.
void line(cg::Context& ctx, double x1, double y1, double x2, double y2, cg::Color c, bool dashed = false);
// A colour as the premultiplied pixel the drawing library composites for it.
uint32_t premultiplied(cg::Color c);
// A rounded panel (radius 6) with a one-point rim of `rim` around a body of `body`.
void panel(cg::Context& ctx, const cg::Rect& outer, cg::Color rim, cg::Color body);

// Draws the texts of a chart's head strip one after another from `at` (5 points apart), each only when it
// fits whole before `right`; once one does not, it and the rest are left out, so no value shows cut.
class HeadItems {
public:
    HeadItems(cg::Context& ctx, cg::Point& at, double right, const cg::Font& font)
        : ctx_(ctx), at_(at), right_(right), font_(font) {}
    void operator()(std::string_view text, cg::Color colour);
    // A label and its value as one item, 1 point apart.
    void pair(std::string_view label, cg::Color labelColour, std::string_view value, cg::Color valueColour);

private:
    bool fits(double width);
    cg::Context& ctx_;
    cg::Point& at_;
    double right_;
    const cg::Font& font_;
    bool full_ = false;
};

// The number of price grid intervals of a plotting area: one per 40 points, at least 4, even.
int gridCount(double height);
// The background of a chart: the view cleared, then the volume panel (from the volume box down over the
// 23-point time strip, when shown) and the price panel (from the 23-point strip above the price box down to
// the volume panel, or over the time strip without one). Antialiasing is off afterwards.
void drawPanels(cg::Context& ctx, const cg::Rect& view, const cg::Rect& mainBox, const cg::Rect& volBox,
                bool volume, cg::Color back);

// A chart surface over `root`'s whole frame, owned by `owner` (its drawing and gestures): tap, double tap,
// a pan of at most panTouches, and for the main surface (not the cursor overlay, which starts hidden) a
// long press and, when asked, a pinch.
ns::Ref<UIB> makeSurface(UIB& root, const ns::Ref<ns::Object>& owner, bool cursor, int panTouches, bool pinch);

// A point held inside the area (long press), and the same with the cursor-pan edges (one point in from
// the right and the top).
cg::Point clampToArea(const cg::Rect& area, cg::Point p);
cg::Point clampForCursorPan(const cg::Rect& area, cg::Point p);

// The cursor of a chart: its overlay over the chart surface, showing the item (bar or minute) under the
// touch point. It works on the chart's own fields, which it refers to, and finds the item under an x through
// `pick`; it redraws the surface and the overlay as the chart's drawing needs.
class Cursor {
public:
    Cursor(const ns::Ref<UIB>& surface, const ns::Ref<UIB>& overlay, cg::Point& touchPos, int& index,
           const cg::Rect& area, std::function<int(float x)> pick)
        : surface_(surface), overlay_(overlay), touchPos_(touchPos), index_(index), area_(area), pick_(std::move(pick)) {}
    bool shown() const;
    void hide();
    // A tap on the overlay hides it; one on the surface inside the area shows it on the item under the tap.
    void tap(const ui::View* tapped);
    // A long press on the surface (any state) shows it on the item nearest the finger, held inside the area.
    void press(ui::GestureRecognizer& recognizer);
    // A drag on the overlay moves it with the finger, held one point in from the right and top edges.
    void drag(cg::Point location);
    // Shows it at a point on the given item.
    void show(cg::Point at, int index);

private:
    const ns::Ref<UIB>& surface_;
    const ns::Ref<UIB>& overlay_;
    cg::Point& touchPos_;
    int& index_;
    const cg::Rect& area_;
    std::function<int(float x)> pick_;
};

}  // namespace chart
