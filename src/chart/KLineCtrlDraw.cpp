// K-line chart drawing: panels and grid, scales and date labels, the bars with their overlay lines, the
// lower box (volume or one indicator), the legend strips, the cursor and the detail window.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart/ChartCommon.h"
#include "chart/ChartMath.h"
#include "chart/KLineCtrl.h"
#include "chart/PixelCanvas.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"
#include "toolkit/hq_util.h"
#include "toolkit/util.h"
#include "ui/AidTxtBtn.h"

namespace {

using chart::boldFont;
using chart::line;
using chart::panel;
using chart::plainFont;

float mapY(float max, float min, float v, float top, float bottom) {
    return HQUtil::mappingAsixYValue(max, min, v, top, bottom);
}

// Display decimals of the scales: 3 below 9.99 currency units.
int displayDigits(int maxPrice, int decimal) {
    // With a price scale of 100, a top price of 998 is 9.98 and gets three decimals, while 1000 is
    // 10.00 and keeps the instrument's own number.
    return float(maxPrice) / float(chart::priceScale(decimal)) < 9.99f ? 3 : decimal;
}

constexpr cg::Color kRising = 0xFFFF5454, kFalling = 0xFF54FFFF;

// Rising and level bars are red, falling ones cyan; a level bar after a level bar (or first, against 0)
// takes the direction of its close against the previous close.
cg::Color barColour(int32_t open, int32_t close, int32_t prevOpen, int32_t prevClose) {
    // A level bar at 1000 after a level bar at 1010 is cyan. After a bar that opened at 1000 and
    // closed at 1010 this test fails, and the same bar is red by the next line.
    if (prevOpen == prevClose && open == close) return close >= prevClose ? kRising : kFalling;
    return open <= close ? kRising : kFalling;
}

// A bar's open, high, low and close rows in the bar area (whole pixels), and its colour.
struct BarRows {
    float open, high, low, close;
    cg::Color colour;
};

BarRows barRows(const KLineItem& k, const KLineItem* oldK, const cg::Rect& area, int maxPrice, int minPrice) {
    const float top = float(area.minY()), bottom = float(area.maxY()), mx = float(maxPrice), mn = float(minPrice);
    // Rows are cut to whole pixels here, so callers can compare them with ==: two different prices
    // that fall in one row count as a level body.
    auto row = [&](int32_t price) { return std::trunc(mapY(mx, mn, float(price), top, bottom)); };
    return {row(k.openprice), row(k.highprice), row(k.lowprice), row(k.closeprice),
            barColour(k.openprice, k.closeprice, oldK ? oldK->openprice : 0, oldK ? oldK->closeprice : 0)};
}

// One overlay line through the bars' centres: a path stroked one pixel wide, or over bars narrower than a
// pixel drawn on their canvas.
class LinePoints {
public:
    explicit LinePoints(chart::PixelCanvas* canvas = nullptr) : canvas_(canvas) {}
    void add(float x, float y) { canvas_ ? columns_.add(x, y) : DrawTool::APTP(path_, cg::Point(x, y)); }
    void draw(cg::Context& ctx, cg::Color c) {
        canvas_ ? columns_.draw(*canvas_, c) : DrawTool::SPWC(ctx, path_, c, 1, false);
    }

private:
    // Borrowed, and null for the path variant. The canvas has to live until draw() has run, and
    // copies of a LinePoints share it.
    chart::PixelCanvas* canvas_;
    cg::Path path_;
    chart::ColumnLine columns_;
};

}  // namespace

void KLineCtrl::drawBackground(cg::Context& ctx, const cg::Rect& rect) {
    const int n = chart::gridCount(m_ActBox.height());
    const double W = rect.width(), H = rect.height();
    chart::drawPanels(ctx, rect, m_MainBox, m_VolBox, m_VolFAble, m_BackColor);
    line(ctx, 1, m_MainBox.minY() + 1, m_MainBox.width() - 1, m_MainBox.minY() + 1, 0x22FFFFFF);
    if (m_PriceFAble) {
        // The scale labels of drawPriceText sit in a box from -2 to 64, just left of this line, so
        // the two positions have to change together.
        line(ctx, 66, 1, 66, m_MainBox.maxY() - 1, 0x22FFFFFF);
        if (m_KLCQBtn && !m_KLCQBtn->isHidden()) line(ctx, W - 67, 1, W - 67, m_MainBox.minY(), 0x22FFFFFF);
    }
    // n intervals need n - 1 inner lines: at n = 4 and a height of 200 they fall 50, 100 and 150
    // below the top. drawPriceText spaces its labels by its own division of the same height, which
    // must agree for them to meet these lines.
    const double s = m_MainAct.height() / n;
    for (int i = 1; i < n; ++i) {
        const double y = std::trunc(m_MainAct.minY() + s * i);
        line(ctx, m_MainAct.minX(), y, m_ActBox.minX() + m_MainAct.width(), y, 0x22FFFFFF, true);
    }
    if (m_VolFAble) {
        line(ctx, 1, m_VolBox.minY() + 24, W - 1, m_VolBox.minY() + 24, 0x33FFFFFF);
        if (m_PriceFAble && m_KLPBtn) {
            const double x = m_KLPBtn->frame().width() + 1;
            line(ctx, x, m_VolBox.minY() + 1, x, m_VolBox.maxY() - 1, 0x22FFFFFF);
        }
        const double m = m_VolAct.minY() + m_VolAct.height() / 2;
        line(ctx, m_VolAct.minX(), m, m_VolAct.maxX(), m, 0x22FFFFFF);
    }
    // Separates the date labels, which drawPriceText places one point below this line at H - 22.
    line(ctx, 1, H - 23, W - 1, H - 23, 0x33FFFFFF);
}

void KLineCtrl::drawKLS(cg::Context& ctx, const KLineItem& k, const KLineItem* oldK, float X) {
    const auto [yOpen, yHigh, yLow, yClose, c] = barRows(k, oldK, m_MainAct, m_nMaxPrice, m_nMinPrice);
    ctx.setAllowsAntialiasing(false);
    ctx.setStrokeColor(c);
    ctx.setFillColor(c);
    // The inset leaves a gap between neighbours: at w = 8 the body runs from X + 1 to X + 7. At
    // one pixel it is dropped, as 1 - 2 would leave no width.
    const float w = m_ksize[0], d = w > 1 ? 1.0f : 0.0f;
    // A level body has no height to outline, so it becomes a horizontal line. That line stays in
    // the current path and is stroked together with the wicks by strokePath() below.
    if (yOpen == yClose) {
        ctx.moveTo(cg::Point(X + d, yOpen));
        ctx.lineTo(cg::Point(X + w - d, yOpen));
    } else {
        ctx.addRect(cg::Rect(X + d, yOpen, w - 2 * d, yClose - yOpen));
        // Rows grow downwards, so yOpen < yClose is a close below the open: falling bars are
        // filled and rising ones hollow. drawPath() also uses up the path, which leaves only the
        // wicks for strokePath().
        ctx.drawPath(yOpen < yClose ? cg::PathDrawingMode::FillStroke : cg::PathDrawingMode::Stroke);
    }
    const float xm = std::trunc(X + w / 2);
    // The wicks start at the body's edges instead of running from high to low, which would put a
    // line through a hollow body.
    ctx.moveTo(cg::Point(xm, std::min(yOpen, yClose)));
    ctx.lineTo(cg::Point(xm, yHigh));
    ctx.moveTo(cg::Point(xm, std::max(yOpen, yClose)));
    ctx.lineTo(cg::Point(xm, yLow));
    ctx.strokePath();
    drawExrightMark(ctx, k, X);
}

void KLineCtrl::drawExrightMark(cg::Context& ctx, const KLineItem& k, float X) {
    // Only flags 2 and 3 carry a mark; bars with another flag return here, so callers can pass
    // every bar.
    if (k.exrightFlag != 2 && k.exrightFlag != 3) return;
    const float w = m_ksize[0], bottom = float(m_MainAct.maxY());
    cg::Path tri;
    // Flag 2 sets the 8-point triangle against the bar's right edge and flag 3 against its left.
    // On a bar one pixel wide, flag 2 therefore reaches from X - 7 to X + 1, over the bars before
    // it.
    if (k.exrightFlag == 2)
        DrawTool::CreateTrianglePath(tri, cg::Rect(X + w - 8, bottom - 10, 8, 8), 3);
    else
        DrawTool::CreateTrianglePath(tri, cg::Rect(X, bottom - 10, 8, 8), 1);
    DrawTool::FPOCL(ctx, tri, 0xFFFF00FF);
}

void KLineCtrl::drawNarrowBar(chart::PixelCanvas& canvas, const KLineItem& k, const KLineItem* oldK, float X) {
    // drawKLS below a pixel's width, where the outline of the body covers it whole.
    const auto [yOpen, yHigh, yLow, yClose, c] = barRows(k, oldK, m_MainAct, m_nMaxPrice, m_nMinPrice);
    const float w = m_ksize[0], y1 = std::min(yOpen, yClose), y2 = std::max(yOpen, yClose);
    // A one-pixel outline reaches half a pixel past each edge, and the rectangles include that: a
    // body from row 100 to 104 is filled from 99.5 to 104.5. A level body is one row high and is
    // not widened sideways, as its line in drawKLS has no side strokes.
    if (yOpen == yClose)
        canvas.fill(cg::Rect(X, yOpen - 0.5, w, 1), c);
    else
        canvas.fill(cg::Rect(X - 0.5, y1 - 0.5, w + 1, y2 - y1 + 1), c);
    const float xm = std::trunc(X + w / 2);
    // The wicks stop at the body's rows without the half pixel. When the high or low lies in the
    // same row as the body's edge the height is 0.
    canvas.fill(cg::Rect(xm - 0.5, std::min(y1, yHigh), 1, std::abs(y1 - yHigh)), c);
    canvas.fill(cg::Rect(xm - 0.5, std::min(y2, yLow), 1, std::abs(y2 - yLow)), c);
}

void KLineCtrl::drawKVolLine(cg::Context& ctx, const cg::Rect&) {
    if (!m_basicInf || !m_klineList || m_klineList->empty()) return;
    const auto& bars = *m_klineList;
    // The stored range is cut to the bars that exist, because it dates from the last calculation.
    // If nothing is left, from exceeds to and the loops below do not run.
    const int from = std::max(m_nIndexFrom, 0), to = std::min(m_nIndexTo, int(bars.size()) - 1);
    const float w = m_ksize[0], d = w > 1 ? 1.0f : 0.0f;
    const float scale = float(chart::priceScale(m_basicInf->decimal));
    const bool boll = m_AffixTechIndex == TechIndex::BOLL;
    // Bars narrower than a pixel, and the lines over them, go on a canvas.
    std::optional<chart::PixelCanvas> canvas;
    // drawKLS switches antialiasing off for itself; narrow bars bypass it, so it is done once
    // here.
    if (w < 1) {
        ctx.setAllowsAntialiasing(false);
        canvas.emplace(m_canvasPixels, m_MainAct);
    }
    chart::PixelCanvas* narrow = canvas ? &*canvas : nullptr;

    float top = float(m_MainAct.minY()), bottom = float(m_MainAct.maxY());
    int L = 4;
    // The first item decides how many band lines there are. Without items L is 0, and only the
    // bars are drawn.
    if (boll) L = m_bollList.getItem(0) ? m_bollList.getItem(0)->count() : 0;
    std::vector<LinePoints> lines(size_t(std::max(L, 0)), LinePoints(narrow));
    float X = float(m_MainAct.minX());
    const KLineItem* previous = nullptr;
    for (int i = from; i <= to; ++i) {
        const KLineItem& k = *bars[size_t(i)];
        if (narrow)
            drawNarrowBar(*narrow, k, previous, X);
        else
            drawKLS(ctx, k, previous, X);
        const float x = X + w / 2;
        if (boll) {
            if (const TechLineItem* item = m_bollList.getItem(i)) {
                for (int j = 0; j < L; ++j) {
                    const TechLineSubItem* s = item->getSubItem(j);
                    // Band values are in currency units, so the limits are divided by the price
                    // scale to match: with a scale of 100, a top price of 1250 becomes 12.50. The
                    // moving averages below are in the same units as the bars' prices and need no
                    // division.
                    if (s && s->type == 1)
                        lines[size_t(j)].add(
                            x, mapY(float(m_nMaxPrice) / scale, float(m_nMinPrice) / scale, s->value, top, bottom));
                }
            }
        } else if (const MA_VALUE* v = m_maList.getValue(i)) {
            // A value of 0 stands for no average and adds no point. The line then starts at the
            // first bar that has one instead of coming up from zero.
            for (int j = 0; j < 4; ++j)
                if (v->dMA[j] != 0)
                    lines[size_t(j)].add(x, mapY(float(m_nMaxPrice), float(m_nMinPrice), v->dMA[j], top, bottom));
        }
        previous = &k;
        X += w;
    }
    // Drawn after all the bars, so that no bar covers a line.
    for (int j = 0; j < L; ++j) lines[size_t(j)].draw(ctx, m_maColors[size_t(j) % 6]);
    // Bars and lines reach the context as one image here. The ex-rights marks are drawn straight
    // on the context and have to follow it, or the image would cover them; X is summed again from
    // the left edge to give each mark its bar's position.
    if (narrow) {
        narrow->draw(ctx);
        X = float(m_MainAct.minX());
        for (int i = from; i <= to; ++i, X += w) drawExrightMark(ctx, *bars[size_t(i)], X);
    }
    if (!m_VolFAble) return;

    top = float(m_VolAct.minY() + 1);
    bottom = float(m_VolAct.maxY());
    X = float(m_VolAct.minX());
    const bool volume = m_MainTechIndex == TechIndex::VOL;
    L = 4;
    if (!volume) {
        // Only entries of type 1 are lines. The histogram entries of type 3 are drawn bar by bar
        // in the loop below and need no slot in `lines`.
        L = 0;
        if (const TechLineItem* first = m_techIndex.getItem(0))
            for (int j = 0; j < first->count(); ++j) L += first->getSubItem(j)->type == 1;
    }
    if (L == 0) return;
    // emplace() destroys the price canvas and starts a new one over the lower box in the same
    // pixel buffer, which is possible only because the first was already drawn. The lines are then
    // rebuilt so that they refer to the new canvas.
    if (narrow) narrow = &canvas.emplace(m_canvasPixels, m_VolAct);
    lines.assign(size_t(L), LinePoints(narrow));
    float tmax = 0, tmin = 0;
    // The limits come from the bars in view, so the indicator's scale changes with scrolling and
    // zooming. Volume uses 0 to m_nMaxVol instead.
    if (!volume) m_techIndex.getMaxMinInfo(from, to, &tmax, &tmin);
    if (narrow && volume) {
        // A volume bar narrower than a pixel is all outline. Every column lies under three or four of
        // these tall bars, so they go from the last one back, each adding only what shows above the later.
        std::vector<float> xs;  // placed by the same sums as the lines over them
        // Repeated float addition rounds differently from X + i * w, and the gap would grow along
        // the chart. The loop stops at to - from + 1 positions, so from 0 to 2 gives three.
        for (float x = X; int(xs.size()) <= to - from; x += w) xs.push_back(x);
        for (int i = to; i >= from; --i) {
            const KLineItem& k = *bars[size_t(i)];
            const float Xi = xs[size_t(i - from)];
            const float yVol = std::trunc(mapY(float(m_nMaxVol), 0, float(k.vol), top, bottom));
            // Half a pixel is added on each side for the outline, as in drawNarrowBar.
            narrow->fillBehind(cg::Rect(Xi - 0.5, yVol - 0.5, w + 1, bottom - yVol + 1),
                               k.openprice <= k.closeprice ? kRising : kFalling);
        }
    }
    // Narrow volume bars are already on the canvas at this point; for them this pass only collects
    // the points of the average lines.
    for (int i = from; i <= to; ++i) {
        const KLineItem& k = *bars[size_t(i)];
        const float x = X + w / 2;
        if (volume) {
            if (!narrow) {
                const cg::Color c = k.openprice <= k.closeprice ? kRising : kFalling;
                const float yVol = std::trunc(mapY(float(m_nMaxVol), 0, float(k.vol), top, bottom));
                ctx.setStrokeColor(c);
                ctx.setFillColor(c);
                ctx.addRect(cg::Rect(X + d, yVol, w - 2 * d, bottom - yVol));
                // Filled for falling and hollow for rising, as in the price box, but decided by
                // the prices themselves and not by their rows.
                ctx.drawPath(k.openprice > k.closeprice ? cg::PathDrawingMode::FillStroke
                                                        : cg::PathDrawingMode::Stroke);
            }
            if (const MA_VALUE* v = m_volmaList.getValue(i))
                for (int j = 0; j < 4; ++j)
                    if (v->dMA[j] != 0) lines[size_t(j)].add(x, mapY(float(m_nMaxVol), 0, v->dMA[j], top, bottom));
        } else if (const TechLineItem* item = m_techIndex.getItem(i)) {
            // Counts the line entries apart from j, since other types may lie between them: with
            // types 1, 3, 1 the third entry goes to lines[1]. The check against L covers an item
            // with more lines than the first one, which set the size.
            int n = 0;
            for (int j = 0; j < item->count(); ++j) {
                const TechLineSubItem* s = item->getSubItem(j);
                if (s->type == 1) {
                    if (n < L && std::isfinite(s->value))
                        lines[size_t(n)].add(x, mapY(tmax, tmin, s->value, top, bottom));
                    // Counted even when the value was not finite and gave no point, so that the
                    // next entry still goes to its own line.
                    ++n;
                } else if (s->type == 3) {
                    // The histogram of MACD: from the middle of the box to the value.
                    const float middle = top + (bottom - top) / 2, y = mapY(tmax, tmin, s->value, top, bottom);
                    const cg::Color c = s->value >= 0 ? 0xFFFF5252 : 0xFF52FF52;
                    // The value may lie on either side of the middle, so the rectangle starts at
                    // the upper of the two rows and takes the absolute distance as its height.
                    if (narrow)
                        narrow->fill(cg::Rect(x - 0.5, std::min(middle, y), 1, std::abs(y - middle)), c);
                    else
                        line(ctx, x, middle, x, y, c);
                }
            }
        }
        X += w;
    }
    for (int j = 0; j < L; ++j) lines[size_t(j)].draw(ctx, m_maColors[size_t(j) % 6]);
    if (narrow) narrow->draw(ctx);
}

void KLineCtrl::drawPriceText(cg::Context& ctx, const cg::Rect& rect) {
    if (!m_basicInf || !m_klineList || m_klineList->empty()) return;
    ctx.setShouldAntialias(true);
    const cg::Font& font = boldFont();
    // A bar area too low for labels still gets one interval: its top and bottom labels.
    const int n = std::clamp(chart::truncSat(m_ActBox.height() / 40), 1, 12);
    const int decimal = m_basicInf->decimal;
    const int dd = displayDigits(m_nMaxPrice, decimal);
    // The subtraction is done in 64 bits because the difference of two int prices can exceed the
    // range of int.
    const float p = float(m_nMaxPrice - int64_t(m_nMinPrice)) / float(n);
    const double r = m_MainAct.height() / n;
    const double x = m_PriceFAble ? -2 : 4;
    const int align = m_PriceFAble ? 2 : 0;
    const cg::Color priceColour = m_PriceFAble ? 0xFFFF5252 : 0x66FF5252;
    for (int i = 0; i <= n; ++i) {
        // With prices from 1000 to 1200 and n = 4 the step p is 50, and the labels read 1200,
        // 1150, 1100, 1050 and 1000 from the top down.
        const int price = chart::truncSat(double(m_nMaxPrice) - chart::truncSat(p * float(i)));
        double y = m_MainAct.minY() + r * i;
        // The top label hangs below its line, the middle ones move up 10 to straddle theirs, and
        // the last moves up 20 to stay inside the box.
        if (i > 0 && i < n) y -= 10;
        if (i == n) y -= 20;
        DrawTool::PRTT(ctx, cg::Rect(x, y, 66, 0), HQUtil::FormatPrice(float(price), 8, decimal, dd), priceColour,
                       align, font, false);
    }
    if (m_VolFAble) {
        const bool volume = m_MainTechIndex == TechIndex::VOL;
        float tmax = 0, tmin = 0;
        if (!volume) m_techIndex.getMaxMinInfo(m_nIndexFrom, m_nIndexTo, &tmax, &tmin);
        const cg::Color volColour = m_PriceFAble ? 0xFFFFFF52 : 0x66FFFF52;
        for (int j = 0; j < 3; ++j) {
            // Leaves out the middle label when the box without its legend strip is under 50 points
            // high, where the three would crowd each other.
            if (j == 1 && m_VolBox.height() - 23 < 50) continue;
            double y = m_VolBox.minY() + 23 + j * (m_VolBox.height() - 23) / 2;
            if (j == 1) y -= 10;
            if (j == 2) y -= 20;
            std::string text;
            cg::Color colour = priceColour;
            if (volume) {
                // Only the part subtracted is cut to a whole number, so the ends stay exact: a
                // maximum of 1001 gives 1001, 501 and 0.
                text = HQUtil::FormatVolume(m_nMaxVol - chart::truncSat(m_nMaxVol / 2.0 * j), 5, 2, "0");
                colour = volColour;
            } else {
                char buf[64];
                // Runs from the maximum through the middle to the minimum: limits of 3 and -1 give
                // 3.00, 1.00 and -1.00.
                std::snprintf(buf, sizeof buf, "%.2f", double(tmin + (tmax - tmin) - (tmax - tmin) / 2 * float(j)));
                text = buf;
            }
            DrawTool::PRTT(ctx, cg::Rect(x, y, 66, 0), text, colour, align, font, false);
        }
    }
    const auto& bars = *m_klineList;
    // std::clamp needs its lower limit not above the upper one; the return on an empty list at the
    // top guarantees that here.
    const int from = std::clamp(m_nIndexFrom, 0, int(bars.size()) - 1);
    const int to = std::clamp(m_nIndexTo, 0, int(bars.size()) - 1);
    const double H = rect.height();
    const std::string first = HQUtil::formatDate(bars[size_t(from)]->time, KLineType, true);
    const std::string last = HQUtil::formatDate(bars[size_t(to)]->time, KLineType, true);
    const double w1 = cg::measureText(first, font).width, w2 = cg::measureText(last, font).width;
    // Beside a price column the first date is centred on the left edge of the bars, as there is
    // room to its left. Without the column it starts 3 points inside.
    cg::Point at(m_PriceFAble ? m_ActBox.minX() - std::trunc(w1 / 2) : m_ActBox.minX() + 3, H - 22);
    DrawTool::PRTT(ctx, at, cg::Point(0, 0), first, 0x55FFFFFF, 0, font, false);
    at = cg::Point(m_ActBox.maxX() - w2 - 3, H - 22);
    DrawTool::PRTT(ctx, at, cg::Point(0, 0), last, 0x55FFFFFF, 0, font, false);
}

// ---- legend strips, cursor and detail window ------------------------------------------------------------

void KLineCtrl::drawDetialWin(cg::Context& ctx, const cg::Rect&) {
    if (!isViewLoaded()) return;
    const double W = view()->frame().width();
    // Without a cursor the legends describe the last bar in view, so they follow the chart as it
    // scrolls.
    const int i = cursorShown() ? m_CurIndex : m_nIndexTo;
    const double pw = m_KLPBtn ? m_KLPBtn->frame().width() : 65;
    const bool adjVisible = m_KLCQBtn && !m_KLCQBtn->isHidden();
    const cg::Font& font = plainFont(16);

    // Fills the space between the period button and the adjustment button. With W = 400 and both
    // buttons 65 wide it runs from 67 to 333, and to 399 when the adjustment button is hidden.
    cg::Rect strip(1 + pw + 1, 1, W - 2 - (pw + 1) - (adjVisible ? m_KLCQBtn->frame().width() + 1 : 0), 22);
    strip = cg::inset(strip, 1, 1);
    // The inset gives a null rectangle when the buttons leave too little width, and the strip is
    // then skipped.
    if (!strip.isNull()) {
        ctx.save();
        cg::Path outline;
        DrawTool::CreateRectRoundedBtnPath(outline, strip, cg::Rect(0, 0, adjVisible ? 0 : 6, 0));
        DrawTool::FPOCL(ctx, outline, 0x18FFFFFF);
        // Clipping to the outline cuts texts that run past the strip; restore() lifts the clip
        // again before the lower strip is drawn.
        ctx.addPath(outline);
        ctx.clip();
        cg::Point at(pw + 6, 2);
        chart::HeadItems head(ctx, at, strip.maxX(), font);
        for (const LegendItem& item : legendItems(i, false)) head(item.text, item.colour);
        ctx.restore();
    }
    if (!m_VolFAble) return;
    const double tw = m_TIBtn ? m_TIBtn->frame().width() : 65;
    cg::Rect lower = cg::inset(cg::Rect(1 + tw + 1, m_VolBox.minY() + 1, W - 2 - (tw + 1), 22), 1, 1);
    if (lower.isNull()) return;
    ctx.save();
    cg::Path outline;
    DrawTool::CreateRectRoundedBtnPath(outline, lower, cg::Rect(0, 0, 6, 0));
    DrawTool::FPOCL(ctx, outline, 0x18FFFFFF);
    ctx.addPath(outline);
    ctx.clip();
    cg::Point at(pw + 6, m_VolAct.minY() - 23);
    chart::HeadItems head(ctx, at, lower.maxX(), font);
    for (const LegendItem& item : legendItems(i, true)) head(item.text, item.colour);
    ctx.restore();
}

std::vector<KLineCtrl::LegendItem> KLineCtrl::legendItems(int i, bool lower) const {
    std::vector<LegendItem> out;
    char buf[96];
    // Adds nothing when the index has no item for bar i. The texts share `buf`, but each is copied
    // into its LegendItem before the next is written.
    auto lines = [&](const TechIndex& index) {
        if (const TechLineItem* item = index.getItem(i)) {
            for (int j = 0; j < item->count(); ++j) {
                std::snprintf(buf, sizeof buf, "%s:%.3f", index.getTechItemName(j).c_str(),
                              double(item->getSubItem(j)->value));
                out.push_back({buf, m_maColors[size_t(j) % 6]});
            }
        }
    };
    // Averages are cut to whole units before formatting, so 1234.7 is shown as 1234 would be.
    auto averages = [&](const CMA& list, auto format) {
        if (const MA_VALUE* v = list.getValue(i))
            for (int j = 0; j < 4; ++j)
                out.push_back({list.getMATitle(j) + ":" + format(chart::truncSat(v->dMA[j])), m_maColors[size_t(j)]});
    };
    if (!lower) {
        const int decimal = m_basicInf ? m_basicInf->decimal : 2;
        if (m_AffixTechIndex == TechIndex::BOLL) lines(m_bollList);
        else averages(m_maList, [&](int v) { return HQUtil::FormatPrice(v, 8, decimal); });
    } else if (m_MainTechIndex == TechIndex::VOL) {
        averages(m_volmaList, [](int v) { return HQUtil::FormatVolume(v, 5, 2, "--"); });
    } else {
        lines(m_techIndex);
    }
    return out;
}

void KLineCtrl::detailRows(int i, std::vector<std::string>& texts, std::vector<cg::Color>& colours) const {
    texts.clear();
    colours.clear();
    const auto& bars = *m_klineList;
    // Both vectors are already cleared at this point, so a bad index or a missing instrument
    // leaves them empty and not with the rows of an earlier bar.
    if (i < 0 || i >= int(bars.size()) || !m_basicInf) return;
    const KLineItem& k = *bars[size_t(i)];
    const int decimal = m_basicInf->decimal;
    // The change is measured from the previous close. The first bar has none and is measured from
    // its own open.
    const int32_t reference = i > 0 ? bars[size_t(i - 1)]->closeprice : k.openprice;
    auto add = [&](const char* label, const std::string& value, cg::Color c) {
        texts.push_back(std::string(label) + "|" + value);
        colours.push_back(c);
    };
    add("日", HQUtil::formatDate(k.time, KLineType, false), 0xFFFFFF52);
    add("开", HQUtil::FormatPrice(k.openprice, 8, decimal), 0xDDFFFFFF);
    add("高", HQUtil::FormatPrice(k.highprice, 8, decimal), HQUtil::getColorFromPrice(k.openprice, k.highprice));
    add("幅", HQUtil::FormatZAFString(k.closeprice, reference, true),
        HQUtil::getColorFromPrice(k.openprice, k.closeprice));
    add("量", HQUtil::FormatVolume(k.vol, 5, 2, "--"), 0xFFFEE772);
    add("低", HQUtil::FormatPrice(k.lowprice, 8, decimal), HQUtil::getColorFromPrice(k.openprice, k.lowprice));
    add("收", HQUtil::FormatPrice(k.closeprice, 8, decimal), HQUtil::getColorFromPrice(k.openprice, k.closeprice));
    // Without circulating capital the turnover has no number.
    if (m_basicInf->circulatedCapital > 0 && m_basicInf->totalCapital > 0) {
        char buf[48];
        // Volume as a percentage of the circulating capital: 50000 against 10000000 gives 0.50%.
        std::snprintf(buf, sizeof buf, "%.2f%%",
                      double(float(k.vol) * 100.0f / float(m_basicInf->circulatedCapital)));
        add("换", buf, 0xFFFEE772);
    } else if (m_basicInf->totalCapital > 0) {
        add("换", "--", 0xFFFEE772);
    } else {
        // Each of the three branches adds exactly one row, which keeps the total at nine;
        // drawCursor sizes its window for that number.
        add("换", "0.00%", 0xFFFEE772);
    }
    add("额", HQUtil::FormatAmount(k.amount, 5, 2), 0xFFFEE772);
}

void KLineCtrl::drawCursor(cg::Context& ctx, const cg::Rect&) {
    if (!m_basicInf || !m_klineList || m_klineList->empty()) return;
    const cg::Font& bold = boldFont();
    ctx.setShouldAntialias(false);
    line(ctx, m_touchPos.x, m_ActBox.minY(), m_touchPos.x, m_ActBox.maxY(), 0xFFD07010);
    auto valueBox = [&](const std::string& text) {
        const double w = cg::measureText(text, bold).width + 20;
        // Set against the right edge and centred on the cursor's row: the box is 20 high and
        // starts 10 above it.
        const cg::Rect box(m_MainBox.width() - w - 2, m_touchPos.y - 10, w, 20);
        HQUtil::DrawBox(ctx, box);
        DrawTool::PRTT(ctx, cg::Rect(box.minX(), box.minY() + (20 - bold.lineHeight()) / 2, w, 0), text, 0xFFFFFFFF, 1,
                       bold, false);
    };
    if (cg::contains(cg::offset(m_MainAct, 0, 1), m_touchPos)) {
        ctx.setShouldAntialias(false);
        line(ctx, m_MainAct.minX(), m_touchPos.y, m_MainAct.maxX() - 2, m_touchPos.y, 0xFFD07010);
        ctx.setShouldAntialias(true);
        const int dd = displayDigits(m_nMaxPrice, m_basicInf->decimal);
        // Turns the cursor's row back into a price, using the same limits and area that placed the
        // bars.
        const float price = Util::GetValueFromRectByPoint(float(m_nMaxPrice), float(m_nMinPrice), m_MainAct,
                                                          m_touchPos, true);
        valueBox(HQUtil::FormatPrice(price, 8, m_basicInf->decimal, dd));
    }
    if (m_VolFAble && cg::contains(cg::offset(m_VolAct, 0, 1), m_touchPos)) {
        ctx.setShouldAntialias(false);
        line(ctx, m_MainAct.minX(), m_touchPos.y, m_MainAct.maxX() - 2, m_touchPos.y, 0xFFD07010);
        ctx.setShouldAntialias(true);
        const float v = Util::GetValueFromRectByPoint(float(m_nMaxVol), 0, m_VolAct, m_touchPos, true);
        valueBox(HQUtil::FormatVolume(chart::truncSat(v), 5, 2, "0"));
    }
    const auto& bars = *m_klineList;
    // The cross-hair and its value box depend only on the touch position and are drawn by now. The
    // date and the detail window need a bar, so they are left out when the index is outside the
    // view or the list.
    if (m_CurIndex < m_nIndexFrom || m_CurIndex > m_nIndexTo || m_CurIndex < 0 || m_CurIndex >= int(bars.size()))
        return;
    ctx.setShouldAntialias(true);
    const std::string date = HQUtil::formatDate(bars[size_t(m_CurIndex)]->time, KLineType, true);
    const double bw = cg::measureText(date, bold).width + 20;
    // Centred under the cursor until it would pass the right edge: with the edge at 400, a width
    // of 100 and the cursor at 380, it starts at 300 and not at 330.
    const double bx = std::min(m_touchPos.x - std::trunc(bw / 2), m_ActBox.maxX() - bw);
    const cg::Rect dateBox(bx, m_VolBox.maxY() + 1, bw, 20);
    HQUtil::DrawBox(ctx, dateBox);
    DrawTool::PRTT(ctx, cg::Rect(bx, dateBox.minY() + (20 - bold.lineHeight()) / 2, bw, 0), date, 0xFFFFFFFF, 1, bold,
                   false);

    std::vector<std::string> texts;
    std::vector<cg::Color> colours;
    detailRows(m_CurIndex, texts, colours);
    const cg::Font& font = plainFont(15);
    double maxW = 0;
    for (const auto& t : texts) maxW = std::max(maxW, cg::measureText(t, font).width);
    const double lineH = cg::measureText("日", font).height;
    // Room for the nine rows of detailRows, with 3 points left and right of the widest text. Width
    // is measured on the joined label and value, so a longer row widens the window.
    const cg::Rect win(3, m_MainAct.minY() + 1, maxW + 6, 9 * lineH + 9);
    panel(ctx, win, 0x44FFFFFF, 0xDD000000);
    ctx.save();
    ctx.clipToRect(cg::inset(win, 3, 0));
    for (size_t r = 0; r < texts.size(); ++r) {
        // detailRows puts a '|' between label and value in every text, so the search succeeds; the
        // label is drawn with a colon in its place.
        const size_t bar = texts[r].find('|');
        cg::Point at(win.minX() + 3, win.minY() + 3 + double(r) * lineH);
        DrawTool::PRTT(ctx, at, cg::Point(-1, 0), texts[r].substr(0, bar) + ":", 0xDDFFFFFF, 0, font, true);
        DrawTool::PRTT(ctx, at, cg::Point(-1, 0), texts[r].substr(bar + 1), colours[r], 0, font, true);
    }
    ctx.restore();
}
