// The charts' value box, drawn with the toolkit's drawing routines.
#include "graphics/context.h"
#include "graphics/path.h"
#include "toolkit/draw_tool.h"
#include "toolkit/hq_util.h"

void HQUtil::DrawBox(cg::Context& context, const cg::Rect& rc) {
    const cg::Rect radii(6, 6, 6, 6);
    cg::Path body;
    DrawTool::CreateRectRoundedBtnPath(body, rc, radii);
    DrawTool::FPTCL(context, body, cg::Rect(rc.origin.x, rc.origin.y, 0, rc.size.height), 0xFF666666, 0xFF333333,
                    true, cg::kGradientNone);
    // A box too small to be inset has no inner edge to stroke.
    const cg::Rect edgeRect = cg::inset(rc, 1, 1);
    if (edgeRect.isNull()) return;
    cg::Path edge;
    DrawTool::CreateRectRoundedBtnPath(edge, edgeRect, radii);
    DrawTool::SPWC(context, edge, 0xFF666666, 1, true);
}
