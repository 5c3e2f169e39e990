#pragma once
// What the detail screen's views share: printf-style texts, table cells, whether a page is on screen, and
// drawing steps (one-point lines without antialiasing, rounded rectangles filled with one colour or with a
// top-to-bottom gradient; radii as DrawTool reads them: x top-left, y bottom-left, width top-right, height
// bottom-right).
#include <string>
#include <string_view>

#include "graphics/color.h"
#include "graphics/geometry.h"

namespace cg {
class Context;
}
namespace ui {
class ViewController;
}

namespace detail {

std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A table cell: the text, "0x" and the colour in lower-case hexadecimal, and the alignment mark.
std::string cell(std::string_view text, cg::Color color, std::string_view align);

// The controller's view is loaded, not hidden and in a window.
bool onScreen(const ui::ViewController& ctrl);

// A solid line of width 1 from (x1, y1) to (x2, y2), antialiasing off for it and on again afterwards; a
// vertical line at x fills pixel column x, a horizontal one at y pixel row y.
void hairline(cg::Context& ctx, double x1, double y1, double x2, double y2, cg::Color color);
// The rounded rectangle filled with one colour.
void fillRounded(cg::Context& ctx, const cg::Rect& rect, const cg::Rect& radii, cg::Color color);
// The rounded rectangle filled with a gradient from `top` at span.y to `bottom` at span.y + span.height
// (a vertical gradient), the graphics state kept.
void gradientRounded(cg::Context& ctx, const cg::Rect& rect, const cg::Rect& radii, const cg::Rect& span,
                     cg::Color top, cg::Color bottom);

}  // namespace detail
