#pragma once
// The drawing routines the framework's views use: rounded outlines, gradient fills clipped to a path,
// plain fills, single lines and image pieces. They follow the common toolkit's drawing conventions
// (colours are ARGB integers, coordinates as the caller's context has them).
// Framework-internal: screens use the toolkit's DrawTool.
#include "graphics/context.h"
#include "graphics/image.h"
#include "graphics/path.h"

class UIDraw {
public:
    // One closed rounded rectangle from the middle of the min-y edge towards max x. Corner radii: x for
    // (min x, min y), y for (min x, max y), width for (max x, min y), height for (max x, max y).
    static void CreateRectRoundedBtnPath(cg::Path& path, const cg::Rect& rect, const cg::Rect& corners);
    // Clipped to the path, a linear gradient C1 -> C2 from (x, y) to (x + width, y + height) of rect;
    // sCG saves and restores the state around it (else the clip stays).
    static void FPTCL(cg::Context& c, const cg::Path& path, const cg::Rect& rect, cg::Color c1, cg::Color c2,
                      bool sCG, unsigned options);
    // Clipped to the path, a radial gradient from the circle at (x, y) of radius.x to the circle at
    // (width, height) of radius.y.
    static void FPTCR(cg::Context& c, const cg::Path& path, const cg::Rect& rect, cg::Point radius, cg::Color c1,
                      cg::Color c2, unsigned options);
    // Fills the path (the fill colour stays set).
    static void FPOCL(cg::Context& c, const cg::Path& path, cg::Color color);
    // A straight line from (x, y) to (width, height) of linePos; dash (on, off) unless (0, 0).
    static void PRTL(cg::Context& c, const cg::Rect& linePos, cg::Color color, int width, cg::Size dash);
    // Cuts srect (pixels from the image's top-left) out of the image and draws it upright into drect,
    // clipped to the path when one is given, tiled in copies of drect's size when asked.
    static void DIAW(cg::Context& c, const cg::Image& image, const cg::Rect& drect, const cg::Rect& srect,
                     const cg::Path* path, bool tiled);
};
