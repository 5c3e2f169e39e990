#pragma once
// The client's small drawing vocabulary over the graphics layer: one-colour and two-colour gradient fills,
// strokes and dashed lines, text in rectangles, at running points and as runs of coloured cells, parts of
// images, shaded panel edges, and the outlines of the drawn controls (rounded rectangles with four radii,
// arrow buttons, trapezium tabs, triangles). Colours are ARGB integers; coordinates are the caller's user
// space (in a view, y grows downward and "top" is min y).
//
// Which routines keep the graphics state matters to callers: FPOCL and SPWC leave their colour, width and
// antialiasing set; FPTCL with sCG false leaves the clip of the path in force; the others save and restore.
// Routines that take a path add it to the context's current path before filling, stroking or clipping.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/color.h"
#include "graphics/geometry.h"
#include "graphics/image.h"

namespace cg {
class Context;
class Font;
class Path;
}  // namespace cg

class DrawTool {
public:
    // ---- Fills and strokes ----
    // Fills the path (non-zero winding) in one colour; the state is not saved, the fill colour stays set.
    static void FPOCL(cg::Context& ctx, const cg::Path& path, cg::Color color);
    // Clips to the path and draws a linear gradient C1 -> C2 from rect's origin to (x + width, y + height)
    // with the gradient options DO (1 before the start, 2 after the end). With sCG the state is saved
    // around it; without, the clip stays in force for the caller.
    static void FPTCL(cg::Context& ctx, const cg::Path& path, const cg::Rect& rect, cg::Color C1, cg::Color C2,
                      bool sCG, unsigned DO);
    // Radial gradient inside the path from the circle at (rect.x, rect.y) with radius radius.x to the circle
    // at (rect.width, rect.height) with radius radius.y; the state is saved around it.
    static void FPTCR(cg::Context& ctx, const cg::Path& path, const cg::Rect& rect, cg::Point radius, cg::Color C1,
                      cg::Color C2, unsigned DO);
    // One straight line from (linePos.x, linePos.y) to (linePos.width, linePos.height); a dash other than
    // (0, 0) is dash.width on, dash.height off. The state is saved around it.
    static void PRTL(cg::Context& ctx, const cg::Rect& linePos, cg::Color color, int width, cg::Size dash);
    // Strokes the path; antialiasing, line width and stroke colour stay set.
    static void SPWC(cg::Context& ctx, const cg::Path& path, cg::Color color, int width, bool antialia);
    // Shaded edges inside the panel rect1 (rounded with radius 6 when `round` is not 0): rect2 holds the band
    // widths of the left, top, right and bottom sides (x, y, width, height), rect3 the gradient lengths of
    // the same sides. Each band runs color1 at the edge to color2 inward.
    static void ShadowRectByColor(cg::Context& ctx, const cg::Rect& rect1, const cg::Rect& rect2,
                                  const cg::Rect& rect3, cg::Color color1, cg::Color color2, int round);

    // ---- Text (align 0 left, 1 centre, 2 right; sd draws an opaque black text shadow) ----
    // In rc, clipped at its width; a width or height of 0 takes the text's measured one. Nothing for no text.
    static void PRTT(cg::Context& ctx, const cg::Rect& rc, std::optional<std::string_view> tt, cg::Color color,
                     int align, const cg::Font& font, bool sd);
    // Word-wrapped in the rectangle of the measured size at pos, then moves pos: x by sp.x when that is 0 or
    // more, else by the measured width + |int(sp.x)| - 1; y the same with sp.y and the measured height.
    static void PRTT(cg::Context& ctx, cg::Point& pos, cg::Point sp, std::optional<std::string_view> tt,
                     cg::Color color, int align, const cg::Font& font, bool sd);
    // A run of cells from pos, each "text|width|colour|alignment[|break]": width 0 is the text's own width,
    // colour hexadecimal (optional 0x), alignment "L", "R" or centred; a break other than 0 starts a new
    // line itemH + break - 1 lower (itemH + break for a negative one). Items of fewer fields are skipped.
    static void PRTT(cg::Context& ctx, cg::Point pos, const std::vector<std::string>& arr, int itemH,
                     const cg::Font& font, bool sd);

    // ---- Images ----
    // The srect part of the image (pixels from its top-left), clipped to the path when there is a non-empty
    // one, drawn into drect (tiled when Tiled) under a flip about drect's height: upright in a view when
    // drect.y is 0; a drect.y of d puts the image's top edge at -d. No image draws nothing.
    static void DIAW(cg::Context& ctx, const cg::ImageRef& imgref, const cg::Rect& drect, const cg::Rect& srect,
                     const cg::Path* path, bool Tiled);

    // ---- Path builders: each appends to the caller's path ----
    // A move-to on an empty path, else a line-to.
    static void APTP(cg::Path& path, cg::Point pt);
    // Rounded rectangle; corners.x is the radius at (minX, minY), corners.y at (minX, maxY), corners.width at
    // (maxX, minY), corners.height at (maxX, maxY). Starts at the middle of the min-y edge, towards max x.
    static void CreateRectRoundedBtnPath(cg::Path& path, const cg::Rect& rect, const cg::Rect& corners);
    // Way 1 or 2: a button pointing to min x with an arrow head headSize long; another way only closes the
    // current subpath.
    static void CreateArrowRoundedBtnPath(cg::Path& path, const cg::Rect& rect, int way, int headSize);
    // A tab with one side shortened by sw at both ends (way 1 right, 2 bottom, 3 left, 4 top side), the
    // short side's corners rounded with `corner`. With insize > 0 the shape is fitted to rect inset by insize
    // across and insize / tan((90 - atan(sw / width)) / 2) degrees down, with sw scaled to the new width.
    // Returns the rectangle the shape was fitted to.
    static cg::Rect CreatetTrapeziaPath(cg::Path& path, const cg::Rect& rect, float sw, int way, int corner,
                                        int insize);
    // A triangle filling rect: way 1 points right, 2 down, 3 left, 4 up; another way only closes.
    static void CreateTrianglePath(cg::Path& path, const cg::Rect& rect, int way);
};
