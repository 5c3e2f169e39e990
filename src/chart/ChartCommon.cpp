#include "chart/ChartCommon.h"

#include <algorithm>

#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "quote/DataPool.h"
#include "toolkit/draw_tool.h"
#include "toolkit/util.h"
#include "ui/UIB.h"

namespace chart {

int64_t userSetting(const DataPool* pool, const char* key, int64_t fallback) {
    if (!pool) return fallback;
    ns::Value v = pool->GetUserConfigByKey(key);
    return v.isNull() ? fallback : v.longLongValue();
}

int refreshPeriod(const DataPool* pool, int fallback) {
    const int64_t period = userSetting(pool, "StockDetailRefurbishTime", fallback);
    return period > 0 ? int(std::min<int64_t>(period, 86400)) : fallback;
}

const cg::Font& boldFont() {
    static const cg::FontRef f = cg::Font::withName("Helvetica-Bold", 16);
    return *f;
}

const cg::Font& plainFont(int size) {
    static const cg::FontRef f16 = cg::Font::withName("Helvetica", 16);
    static const cg::FontRef f15 = cg::Font::withName("Helvetica", 15);
    return size == 15 ? *f15 : *f16;
}

void line(cg::Context& ctx, double x1, double y1, double x2, double y2, cg::Color c, bool dashed) {
    DrawTool::PRTL(ctx, cg::Rect(x1, y1, x2, y2), c, 1, dashed ? cg::Size(2, 2) : cg::Size(0, 0));
}

void panel(cg::Context& ctx, const cg::Rect& outer, cg::Color rim, cg::Color body) {
    const cg::Rect radii(6, 6, 6, 6);
    cg::Path o;
    DrawTool::CreateRectRoundedBtnPath(o, outer, radii);
    DrawTool::FPTCL(ctx, o, cg::Rect(outer.minX(), outer.minY(), 0, outer.height()), rim, rim, true, 0);
    const cg::Rect inner = cg::inset(outer, 1, 1);
    if (inner.isNull()) return;
    cg::Path i;
    DrawTool::CreateRectRoundedBtnPath(i, inner, radii);
    ctx.save();
    DrawTool::FPOCL(ctx, i, body);
    ctx.restore();
}

int gridCount(double height) {
    int n = std::max(4, int(std::min(height / 40, 1e6)));
    return n % 2 ? n - 1 : n;
}

void drawPanels(cg::Context& ctx, const cg::Rect& view, const cg::Rect& mainBox, const cg::Rect& volBox,
                bool volume, cg::Color back) {
    ctx.clearRect(cg::Rect(0, 0, view.width(), view.height()));
    ctx.setShouldAntialias(true);
    if (volume) panel(ctx, cg::Rect(0, volBox.minY(), volBox.width(), volBox.height() + 23), 0x33FFFFFF, back);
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

cg::Point clampForCursorPan(const cg::Rect& area, cg::Point p) {
    return {std::clamp(p.x, area.minX(), std::max(area.minX(), area.maxX() - 1)),
            std::clamp(p.y, area.minY() + 1, std::max(area.minY() + 1, area.maxY()))};
}

}  // namespace chart
