/*
 * Formats text and wraps DrawTool calls for the detail views. The functions keep no state of their
 * own; cell builds on fmt, and both rounded fills make their path the same way before painting it.
 */
#include "detail/DetailSupport.h"

#include <cstdarg>
#include <cstdio>

#include "graphics/context.h"
#include "graphics/path.h"
#include "toolkit/draw_tool.h"
#include "uikit/view.h"
#include "uikit/view_controller.h"

namespace detail {

std::string fmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The measuring pass uses up its argument list, hence the copy. It returns the length without
    // the terminator, so the second pass is given one byte more; a failed or empty format yields
    // an empty string.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

std::string cell(std::string_view text, cg::Color color, std::string_view align) {
    return fmt("%.*s|0x%x|%.*s", int(text.size()), text.data(), unsigned(color), int(align.size()), align.data());
}

bool onScreen(const ui::ViewController& ctrl) {
    auto& c = const_cast<ui::ViewController&>(ctrl);
    return c.isViewLoaded() && !c.view()->isHidden() && c.view()->window();
}

void hairline(cg::Context& ctx, double x1, double y1, double x2, double y2, cg::Color color) {
    // A line along x = c (or y = c) fills pixel column (row) c: centred on c + 0.5, its one-point width
    // covers exactly that pixel instead of straddling two.
    const double dx = x1 == x2 ? 0.5 : 0, dy = y1 == y2 ? 0.5 : 0;
    ctx.setShouldAntialias(false);
    DrawTool::PRTL(ctx, cg::Rect(x1 + dx, y1 + dy, x2 + dx, y2 + dy), color, 1, cg::Size(0, 0));
    // Switched on whatever it was before, so a caller that had it off must switch it off again.
    ctx.setShouldAntialias(true);
}

void fillRounded(cg::Context& ctx, const cg::Rect& rect, const cg::Rect& radii, cg::Color color) {
    cg::Path p;
    DrawTool::CreateRectRoundedBtnPath(p, rect, radii);
    DrawTool::FPOCL(ctx, p, color);
}

void gradientRounded(cg::Context& ctx, const cg::Rect& rect, const cg::Rect& radii, const cg::Rect& span,
                     cg::Color top, cg::Color bottom) {
    cg::Path p;
    DrawTool::CreateRectRoundedBtnPath(p, rect, radii);
    // The path gives the shape and the span only the gradient's axis; zero width makes that axis
    // vertical.
    DrawTool::FPTCL(ctx, p, cg::Rect(span.minX(), span.minY(), 0, span.height()), top, bottom, true, 0);
}

}  // namespace detail
