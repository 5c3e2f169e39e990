// Minute-line chart drawing: panels, grid and the session time axis, the price and average lines with the
// volume bars, the scales, the detail line and the cross-hair.
#include <algorithm>
#include <cmath>

#include "chart/ChartCommon.h"
#include "chart/ChartMath.h"
#include "chart/MinLineCtrl.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"
#include "quote/MarketTimes.h"
#include "toolkit/draw_tool.h"
#include "toolkit/hq_util.h"
#include "toolkit/util.h"

namespace {

using chart::boldFont;
using chart::line;
using chart::panel;

// Paints the chart from state prepared elsewhere: the boxes from the layout and the price and
// volume ranges from the last recalculation, both of which must be current before a paint. Lines,
// bars and touch lookup share placeMinutes, which walks the trading sessions, gives each minute it
// accepts an x and stores it as posX. The scales label the same ranges that the lines are mapped
// with, and the cross-hair goes the other way, turning the touch position back into a value. The
// detail line and the time box instead describe the minute at m_CurIndex.
const cg::Font& plainFont() { return chart::plainFont(16); }

// Removes every minus sign, not just a leading one. Used for the percent scale, where the colour
// tells rises from falls.
std::string withoutMinus(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
    return s;
}

}  // namespace

// Works without an instrument as far as the panels and grid; the time axis needs the market's
// sessions and is left out when there are none.
void MinLineCtrl::drawBackground(cg::Context& ctx, const cg::Rect& rect) {
    const int n = chart::gridCount(m_ActBox.height());
    const double W = rect.width(), H = rect.height();
    chart::drawPanels(ctx, rect, m_MainBox, m_VolBox, m_VolFAble, m_BackColor);
    line(ctx, 1, m_MainBox.minY() + 1, m_MainBox.width() - 1, m_MainBox.minY() + 1, 0x33FFFFFF);
    // 66 is the width SetHorOrVer reserves for a label column; the two must change together or the
    // labels would cross these lines.
    auto margins = [&](double y1, double y2) {
        if (m_PriceFAble) line(ctx, 66, y1, 66, y2, 0x33FFFFFF);
        if (m_PercentFAble) line(ctx, m_MainBox.width() - 67, y1, m_MainBox.width() - 67, y2, 0x33FFFFFF);
    };
    margins(m_MainBox.minY() + 1, m_MainBox.maxY() - 1);
    for (int i = 1; i < n; ++i) {
        const double y = std::trunc(m_MainAct.minY() + i * m_MainAct.height() / n);
        // The line at n / 2 is stronger. With an even n it is the middle of the panel, which is
        // the previous close for all but funds, whose scale is not centred on it.
        line(ctx, m_MainAct.minX(), y, m_MainAct.maxX(), y, i == n / 2 ? 0x55FFFFFF : 0x22FFFFFF, true);
    }
    if (m_VolFAble) {
        margins(m_VolBox.minY() + 1, m_VolBox.maxY() - 1);
        // Has to match the count in drawPriceText so that lines and volume labels line up: a box
        // 100 high has 3 intervals and so 2 inner lines.
        const int m = std::max(2, chart::truncSat(m_VolBox.height() / 30));
        for (int j = 1; j < m; ++j) {
            const double y = m_VolBox.minY() + j * m_VolBox.height() / m;
            line(ctx, m_VolAct.minX(), y, m_VolAct.maxX(), y, 0x22FFFFFF, true);
        }
    }
    line(ctx, 1, H - 23, W - 1, H - 23, 0x33FFFFFF);

    if (!m_basicInf) return;
    auto item = MarketTimes::Instance().getItem(m_basicInf->code);
    if (!item || item->times.empty()) return;
    const float left = float(m_MainAct.minX()), right = float(m_MainAct.maxX());
    const float count = float(m_maxMinCount);
    // Minutes here are trading minutes counted from the first opening, not clock time, so a break
    // between sessions takes no width.
    auto x = [&](int minutes) { return HQUtil::mappingAsixXValue(count, 0, float(minutes), left, right); };
    auto vertical = [&](double X, cg::Color c) {
        line(ctx, X, m_MainAct.minY(), X, m_MainAct.maxY(), c, true);
        if (m_VolFAble) line(ctx, X, m_VolAct.minY(), X, m_VolAct.maxY(), c, true);
    };
    const cg::Font& font = boldFont();
    // Trading minutes before the current session. If the first session counts 120, the second
    // starts at x(120) whatever the clock says.
    int s = 0;
    for (size_t k = 0; k < item->times.size(); ++k) {
        const TradeTimeItem& t = *item->times[k];
        const int c = t.getMinCount();
        ctx.setShouldAntialias(false);
        // Half-hour lines strictly inside the session: c = 120 gives 30, 60 and 90. The end is
        // left to the stronger line between sessions below.
        for (int i = 1; i < c / 30; ++i) vertical(std::trunc(x(s + 30 * i)), 0x22FFFFFF);
        ctx.setShouldAntialias(true);
        const std::string open = HQUtil::formatTime(t.opentime, false), close = HQUtil::formatTime(t.closetime, false);
        const double ow = cg::measureText(open, font).width, cw = cg::measureText(close, font).width;
        // With a price column the first opening time can be centred on the axis start, as there is
        // room to its left; otherwise it starts 3 points to the right. At a session change the
        // closing time ends 3 points left of the line and the next opening time starts 3 points
        // right of it.
        cg::Point at(k == 0 && m_PriceFAble ? x(s) - std::trunc(ow / 2) : x(s) + 3, rect.height() - 22);
        DrawTool::PRTT(ctx, at, cg::Point(0, 0), open, 0x55FFFFFF, 0, font, false);
        at = cg::Point(k + 1 == item->times.size() && m_PercentFAble ? x(s + c) - std::trunc(cw / 2)
                                                                      : x(s + c) - (cw + 3),
                       rect.height() - 22);
        DrawTool::PRTT(ctx, at, cg::Point(0, 0), close, 0x55FFFFFF, 0, font, false);
        ctx.setShouldAntialias(false);
        s += c;
        // s already includes this session, so the line falls on the boundary. The last session
        // gets none, as the panel ends there.
        if (k + 1 < item->times.size()) vertical(std::trunc(x(s)), 0x55FFFFFF);
    }
}

// Writes posX even when draw is empty, which is how placeIfNeeded uses it. x is the exact
// position, P and A the price and average to draw after gaps are filled.
void MinLineCtrl::placeMinutes(const std::function<void(const StkMinLineItem&, float, int32_t, int32_t)>& draw) {
    if (!m_basicInf || m_mlineList->empty()) return;
    // Minutes beyond the session count have no place on the axis and are left out.
    const int N = std::min<int>(m_maxMinCount, int(m_mlineList->count()));
    const int32_t close = m_basicInf->closeprice;
    bool leading = true;
    int32_t P = 0, A = 0;
    auto put = [&](StkMinLineItem& m, float x) {
        if (leading && m.price >= 1) leading = false;
        // Until the first priced minute both lines run along the previous close; after it, a
        // minute without a price repeats the last one. With close 1000, the prices 0, 0, 1010, 0,
        // 1012 are drawn as 1000, 1000, 1010, 1010, 1012.
        if (leading) {
            P = A = close;
        } else {
            if (m.price >= 1) P = m.price;
            if (m.ave >= 1) A = m.ave;
        }
        // Stored truncated, while draw gets the untruncated x, so a touch lookup can differ from
        // the drawn point by less than one point.
        m.posX = chart::truncSat(x);
        if (draw) draw(m, x, P, A);
    };
    auto item = MarketTimes::Instance().getItem(m_basicInf->code);
    if (!item || item->times.empty()) {
        // Without session times the minutes are spread evenly: a width of 482 with 241 minutes
        // gives steps of 2. The max keeps a count of 0 from dividing.
        const float step = float(m_MainAct.width()) / float(std::max(m_maxMinCount, 1));
        float x = float(m_MainAct.minX());
        for (int i = 0; i < N; ++i, x += step)
            if (StkMinLineItem* m = minute(size_t(i))) put(*m, x);
        return;
    }
    const float left = float(m_MainAct.minX()), right = float(m_MainAct.maxX());
    const float count = float(m_maxMinCount);
    auto xAt = [&](int minutes) { return HQUtil::mappingAsixXValue(count, 0, float(minutes), left, right); };
    // s counts the trading minutes of the sessions passed. pos is not reset per session: each one
    // takes up the list where the one before stopped.
    int s = 0, pos = 0;
    for (const auto& t : item->times) {
        if (pos >= N) break;
        const int O = t->opentime, C = t->closetime, c = t->getMinCount();
        const float L = xAt(s), R = xAt(s + c);
        s += c;
        // Times are hours * 100 + minutes, so a close below the opening lies on the next day: 2100
        // to 230 becomes 2100 to 2630, and one comparison covers both days.
        const int CE = C < O ? C + 2400 : C;
        int previous = 0;
        bool pastMidnight = false;
        for (; pos < N; ++pos) {
            StkMinLineItem* m = minute(size_t(pos));
            if (!m) continue;
            int T = m->time;
            // A time that falls back means midnight has passed: after 2359 comes 0, taken as 2400,
            // and 100 becomes 2500, still before 2630. The flag holds for the rest of the session,
            // so a following 900 becomes 3300 and ends it.
            if (T < previous) pastMidnight = true;
            previous = T;
            if (pastMidnight) T += 2400;
            // Leaves pos on this minute, so the next session examines it again; a 1300 that ends a
            // session closing at 1130 becomes the first minute of the one opening at 1300.
            if (T > CE) break;
            // Minutes before the opening are passed over for good: they are not drawn and get no
            // new posX.
            if (T < O) continue;
            const int g = HQUtil::getMinCount(O, T);
            // The share of the session gone by sets the x: g = 30 of c = 120 lies a quarter of the
            // way from L to R. A session of no minutes puts its points at L instead of dividing by
            // 0.
            put(*m, c > 0 ? L + float(g) / float(c) * (R - L) : L);
        }
    }
}

// Collects three paths in one walk over the minutes and strokes them afterwards, the volumes first
// so that the price and average lines lie on top.
void MinLineCtrl::drawMinVolLine(cg::Context& ctx, const cg::Rect&) {
    if (!m_basicInf || m_mlineList->empty()) return;
    cg::Path price, average;
    // One point inside the plot at each end, so a price at the very top or bottom of the scale
    // stays clear of the edge.
    const float top = float(m_MainAct.minY() + 1), bottom = float(m_MainAct.maxY() - 1);
    const float vTop = float(m_VolAct.minY()), vBottom = float(m_VolAct.maxY());
    const float mx = float(m_nMaxPrice), mn = float(m_nMinPrice);
    ctx.setShouldAntialias(false);
    cg::Path volumes;  // the bars never overlap, so one stroke draws them all
    placeMinutes([&](const StkMinLineItem& m, float x, int32_t P, int32_t A) {
        DrawTool::APTP(price, cg::Point(x, HQUtil::mappingAsixYValue(mx, mn, float(P), top, bottom)));
        DrawTool::APTP(average, cg::Point(x, HQUtil::mappingAsixYValue(mx, mn, float(A), top, bottom)));
        if (m_VolFAble && m.vol > 0) {
            volumes.moveTo(cg::Point(x, HQUtil::mappingAsixYValue(float(m_nMaxVol), 0, float(m.vol), vTop, vBottom)));
            volumes.lineTo(cg::Point(x, vBottom));
        }
    });
    // The walk has just written posX, so placeIfNeeded need not repeat it.
    placed_ = true;
    if (!volumes.isEmpty()) {
        ctx.save();
        DrawTool::SPWC(ctx, volumes, 0x66FFFF52, 1, false);
        ctx.restore();
    }
    DrawTool::SPWC(ctx, price, 0xFFFFFFFF, 1, false);
    DrawTool::SPWC(ctx, average, 0xFFFFFF00, 1, false);
}

void MinLineCtrl::drawPriceText(cg::Context& ctx, const cg::Rect&) {
    if (!m_basicInf || m_mlineList->empty()) return;
    ctx.setShouldAntialias(true);
    const cg::Font& font = boldFont();
    // One interval per 40 points of height, at most 12, and even so that a label falls on the
    // middle: 250 gives 6, and 130 gives 3, lowered to 2.
    int N = std::min(12, chart::truncSat(m_ActBox.height() / 40));
    if (N % 2) N -= 1;
    // A chart too low for labels still gets one interval: its top and bottom labels.
    N = std::max(N, 1);
    const int decimal = m_basicInf->decimal;
    // A top price under 9.99 gets three decimals, others the instrument's own number. drawCursor
    // applies the same test, so its box reads like the scale.
    const int dd = float(m_nMaxPrice) / float(chart::priceScale(decimal)) < 9.99f ? 3 : decimal;
    const double lineH = font.lineHeight();
    for (int i = 0; i <= N; ++i) {
        // Counts down from the top: a scale of 1030 to 970 with N = 6 gives 1030, 1020 and so on,
        // reaching the previous close of 1000 at i = 3. The 64-bit subtraction keeps a wide range
        // from overflowing.
        const int value = chart::truncSat(double(m_nMaxPrice) -
                                          chart::truncSat(float(m_nMaxPrice - int64_t(m_nMinPrice)) / float(N) * i));
        double y = m_MainAct.minY() + i * m_MainAct.height() / N;
        // The top label hangs below its line, inner ones are raised by 10 and the bottom one by
        // 20, which keeps the outer labels inside the panel.
        if (i > 0 && i < N) y -= 10;
        if (i == N) y -= 20;
        y = std::trunc(y);
        // With N = 1, N / 2 is 0 and the top label would count as the middle one; the extra tests
        // give it the upper colour.
        const bool upper = i < N / 2 || (N == 1 && i == 0), middle = i == N / 2 && N > 1;
        const cg::Color opaque = middle ? 0xFFC0C0C0 : upper ? 0xFFFF5252 : 0xFF52FF52;
        // The same colour at lower opacity, for labels that lie over the plot because their side
        // has no column of its own.
        const cg::Color faded = (opaque & 0x00FFFFFF) | 0x66000000;
        DrawTool::PRTT(ctx, m_PriceFAble ? cg::Rect(-2, y, 66, lineH) : cg::Rect(4, y, 66, lineH),
                       HQUtil::FormatPrice(float(value), 8, decimal, dd), m_PriceFAble ? opaque : faded,
                       m_PriceFAble ? 2 : 0, font, false);
        const std::string percent = withoutMinus(HQUtil::FormatZAFString(value, m_basicInf->closeprice, true));
        const cg::Rect pr = m_PercentFAble ? cg::Rect(m_MainBox.width() - 64, y, 66, lineH)
                                           : cg::Rect(m_MainBox.width() - 70, y, 66, lineH);
        DrawTool::PRTT(ctx, pr, percent, m_PercentFAble ? opaque : faded, m_PercentFAble ? 0 : 2, font, false);
    }
    if (!m_VolFAble) return;
    const int M = std::max(2, chart::truncSat(m_VolBox.height() / 30));
    for (int j = 0; j <= M; ++j) {
        // A box under 50 high has M = 2, so this drops the middle label and leaves the top and
        // bottom ones room.
        if (j == 1 && m_VolBox.height() < 50) continue;
        // A maximum of 9000 with M = 2 gives 9000, 4500 and 0.
        const int value = m_nMaxVol - chart::truncSat(float(m_nMaxVol) / float(M) * float(j));
        double y = m_VolBox.minY() + j * m_VolBox.height() / M;
        if (j > 0 && j < M) y -= 10;
        if (j == M) y -= 20;
        y = std::trunc(y);
        const std::string text = HQUtil::FormatVolume(value, 5, 2, "0");
        DrawTool::PRTT(ctx, m_PriceFAble ? cg::Rect(-2, y, 66, lineH) : cg::Rect(4, y, 66, lineH), text,
                       m_PriceFAble ? 0xFFFFFF52 : 0x66FFFF52, m_PriceFAble ? 2 : 0, font, false);
        DrawTool::PRTT(ctx,
                       m_PercentFAble ? cg::Rect(m_MainBox.width() - 64, y, 66, lineH)
                                      : cg::Rect(m_MainBox.width() - 70, y, 66, lineH),
                       text, m_PercentFAble ? 0xFFFFFF52 : 0x66FFFF52, m_PercentFAble ? 0 : 2, font, false);
    }
}

std::vector<MinLineCtrl::HeadItem> MinLineCtrl::detailItems(int index) const {
    // Covers the -1 that RedrawView sets for an empty list as well as an index left over from a
    // longer one.
    if (index < 0 || index >= int(m_mlineList->count()) || !m_basicInf) return {};
    const StkMinLineItem* m = minute(size_t(index));
    if (!m) return {};
    const int decimal = m_basicInf->decimal;
    if (isFund()) {
        // A fund's points are dated net values: the date, the net value and the accumulated net value. No
        // volume, and no change: a fund has no close to measure one against.
        const StkMinLineItem* before = index > 0 ? minute(size_t(index - 1)) : nullptr;
        // The colour compares with the point before; the first point has none and is compared with
        // 0.
        const int32_t reference = before ? before->price : 0;
        const cg::Color fc = HQUtil::getColorFromPrice(reference, m->price);
        return {{"日:", HQUtil::formatDate(m->time, "/"), 0xFFFFFF52},
                {"净值:", HQUtil::FormatPrice(m->price, 8, decimal), fc},
                {"累计:", HQUtil::FormatPrice(m->ave, 8, decimal), 0xFFC0C0C0},
                {"幅:", "--", fc}};
    }
    // A price equal to the previous close takes the rising colour. The average is coloured by the
    // price too, not by its own value.
    const cg::Color pc = m->price >= m_basicInf->closeprice ? 0xFFFF5252 : 0xFF52FF52;
    return {{"时:", HQUtil::formatTime(m->time, false), 0xFFFFFF52},
            {"价:", HQUtil::FormatPrice(m->price, 8, decimal), pc},
            {"均:", HQUtil::FormatPrice(m->ave, 8, decimal), pc},
            {"量:", std::to_string(m->vol), 0xFFFFFF52},
            {"幅:", HQUtil::FormatZAFString(m->price, m_basicInf->closeprice, true), pc}};
}

// Draws in the strip above the price panel, which starts at 23. With no item for m_CurIndex the
// strip stays empty.
void MinLineCtrl::drawDetialWin(cg::Context& ctx, const cg::Rect&) {
    const auto items = detailItems(m_CurIndex);
    if (items.empty()) return;
    cg::Point at(6, 2);
    chart::HeadItems head(ctx, at, m_MainBox.maxX() - 2, plainFont());
    ctx.setShouldAntialias(true);
    for (const auto& item : items) head.pair(item.label, 0xFFC0C0C0, item.value, item.colour);
}

// The vertical line runs through both plots, while the horizontal line and the side boxes appear
// only when the touch is inside the price or the volume plot. The time box follows m_CurIndex, not
// the touch height.
void MinLineCtrl::drawCursor(cg::Context& ctx, const cg::Rect&) {
    if (!m_basicInf || m_mlineList->empty() || m_CurIndex < 0) return;
    const cg::Font& bold = boldFont();
    ctx.setShouldAntialias(false);
    line(ctx, m_touchPos.x, m_ActBox.minY(), m_touchPos.x, m_ActBox.maxY(), 0xFFD07010);
    const double lineH = bold.lineHeight();
    // 20 high and centred on the touch height; the text is then centred in it by its line height.
    auto box = [&](double x, double w, const std::string& text) {
        const cg::Rect r(x, m_touchPos.y - 10, w, 20);
        HQUtil::DrawBox(ctx, r);
        DrawTool::PRTT(ctx, cg::Rect(r.minX(), r.minY() + (20 - lineH) / 2, w, 0), text, 0xFFFFFFFF, 1, bold, false);
    };
    auto sideBoxes = [&](const std::string& left, const std::string& right) {
        const double lw = cg::measureText(left, bold).width + 20, rw = cg::measureText(right, bold).width + 20;
        box(m_MainBox.width() - rw - 2, rw, right);
        box(2, lw, left);
    };
    if (cg::contains(cg::offset(m_MainAct, 0, 1), m_touchPos)) {
        line(ctx, 8, m_touchPos.y, m_MainBox.width() - 8, m_touchPos.y, 0xFFD07010);
        ctx.setShouldAntialias(true);
        // The value at the finger's height, not the price of the selected minute: halfway down a
        // scale of 1030 to 970 it reads about 1000, and the percentage about 0.
        const float v = Util::GetValueFromRectByPoint(float(m_nMaxPrice), float(m_nMinPrice), m_MainAct, m_touchPos,
                                                      true);
        const int decimal = m_basicInf->decimal;
        const int dd = float(m_nMaxPrice) / float(chart::priceScale(decimal)) < 9.99f ? 3 : decimal;
        sideBoxes(HQUtil::FormatPrice(v, 8, decimal, dd),
                  HQUtil::FormatZAFString(chart::truncSat(v), m_basicInf->closeprice, true));
    }
    if (m_VolFAble && cg::contains(cg::offset(m_VolAct, 0, 1), m_touchPos)) {
        ctx.setShouldAntialias(false);
        line(ctx, 8, m_touchPos.y, m_MainBox.width() - 8, m_touchPos.y, 0xFFD07010);
        ctx.setShouldAntialias(true);
        const float v = Util::GetValueFromRectByPoint(float(m_nMaxVol), 0, m_VolAct, m_touchPos, true);
        const std::string text = HQUtil::FormatVolume(chart::truncSat(v), 5, 2, "0");
        sideBoxes(text, text);
    }
    // The index can be past the end if the list has become shorter since it was set; the
    // cross-hair stays, only the time box is left out.
    if (m_CurIndex >= int(m_mlineList->count())) return;
    const StkMinLineItem* m = minute(size_t(m_CurIndex));
    if (!m) return;
    ctx.setShouldAntialias(true);
    const std::string t = HQUtil::formatTime(m->time, false);
    const double B = cg::measureText(t, bold).width + 20;
    // Centred under the finger but held back at the right edge: with maxX 398 and B 60, a touch at
    // 390 gives 338 instead of 360.
    const double x = std::min(m_touchPos.x - std::trunc(B / 2), m_ActBox.maxX() - B);
    // SetHorOrVer computes m_VolBox even when the volume is hidden, so its bottom always marks the
    // time strip: the box starts at H - 22 and ends 2 points above the view's lower edge.
    const cg::Rect r(x, std::trunc(m_VolBox.maxY() + 1), B, 20);
    HQUtil::DrawBox(ctx, r);
    DrawTool::PRTT(ctx, cg::Rect(r.minX(), r.minY() + (20 - lineH) / 2, B, 0), t, 0xFFFFFFFF, 1, bold, false);
}
