// Draws the application shell's bundle images: the bar backgrounds, the welcome picture, the two
// start-up banners, the logo, the previous and next instrument buttons and the bottom menu's buttons
// (two states side by side: normal, pressed).
// Usage: make-app-images <folder>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "common/image_kit.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/path.h"
#include "graphics/text.h"

namespace {

using imagekit::Draw;
using imagekit::fillGradient;
using imagekit::rounded;
using imagekit::write;
const double kPi = 3.14159265358979;

// Works like imagekit's label, but the caller picks the font name and the alignment. The text is
// centred vertically by measuring it first: in a box at y 36 with height 18, text measured 16 high
// is drawn from y 37. The 2 added to the height leave slack, so clipping does not cut the last
// line at its measured edge.
void text(cg::Context& c, const std::string& s, const cg::Rect& r, const char* font, double size, cg::Color color,
          cg::TextAlignment align = cg::TextAlignment::Center) {
    auto f = cg::Font::withName(font, size);
    c.setFillColor(color);
    double h = cg::measureText(s, *f).height;
    cg::drawText(c, s, cg::Rect(r.minX(), r.minY() + (r.height() - h) / 2, r.width(), h + 2), *f, cg::LineBreakMode::Clip, align);
}

// fillGradient takes its area as a path to clip to, so a plain rectangle has to be wrapped in one.
cg::Path rectPath(const cg::Rect& r) {
    cg::Path p;
    p.addRect(r);
    return p;
}

// A dark strip with a faint sheen: the bars are drawn over it.
void barBackground(cg::Context& c, int w, int h) {
    // The gradient runs over the full height h, so w and h must be the size of the bitmap that
    // main creates for this bar.
    fillGradient(c, rectPath(cg::Rect(0, 0, w, h)), 0xFF262A33, 0xFF12141A, 0, h);
    c.setFillColor(0x22FFFFFF);
    c.fillRect(cg::Rect(0, 0, w, 1));
}

// A night-blue field with a rising price line, candles and the product name.
void welcome(cg::Context& c) {
    const int w = 1024, h = 1024;
    c.save();
    // The gradient ends at radius 700 around (512, 430), but the two bottom corners lie about 784
    // away. Drawing on after the end fills them with the outer colour; without the flag they would
    // stay unpainted.
    c.drawRadialGradient(cg::Gradient(0xFF1C2B4A, 0xFF05070C), {w / 2.0, h * 0.42}, 0, {w / 2.0, h * 0.42}, 700,
                         cg::kGradientDrawsAfterEnd);
    c.restore();
    c.setStrokeColor(0x14FFFFFF);
    c.setLineWidth(1);
    for (int x = 0; x <= w; x += 64) {
        // The half-pixel offset centres a line of width 1 on one pixel column. On a whole
        // coordinate it would straddle two columns and look blurred.
        c.beginPath();
        c.moveTo({x + 0.5, 0});
        c.lineTo({x + 0.5, double(h)});
        c.strokePath();
    }
    for (int y = 0; y <= h; y += 64) {
        c.beginPath();
        c.moveTo({0, y + 0.5});
        c.lineTo({double(w), y + 0.5});
        c.strokePath();
    }
    // Candles along a gentle rise.
    double prev = 620;
    for (int i = 0; i < 28; ++i) {
        double x = 150 + i * 26;
        // y grows downwards, so taking 9 off per step makes the prices rise, while the sine adds
        // the swings that give some falling candles.
        double mid = 640 - i * 9 + 28 * std::sin(i * 0.9);
        // Each candle runs from the previous middle to its own, and a smaller y means a higher
        // price. The first has prev 620 and mid 640, so it falls; the third goes from about 653 to
        // 649 and rises. Rising is red and falling green, as is usual on Chinese markets.
        bool up = mid < prev;
        // The extra 4 keeps a body visible even when both ends are nearly equal: the first candle
        // spans 620 to 644.
        double top = std::min(prev, mid), bot = std::max(prev, mid) + 4;
        cg::Color col = up ? 0xCCFF5252 : 0xCC52FF52;
        c.setStrokeColor(col);
        c.setLineWidth(1.5);
        c.beginPath();
        // The wick stands at x + 8, the middle of the 12 wide body that starts at x + 2, and
        // sticks out 14 at both ends.
        c.moveTo({x + 8, top - 14});
        c.lineTo({x + 8, bot + 14});
        c.strokePath();
        c.setFillColor(col);
        c.fillRect(cg::Rect(x + 2, top, 12, bot - top));
        prev = mid;
    }
    c.setStrokeColor(0xFFFFC060);
    c.setLineWidth(3);
    c.beginPath();
    for (int i = 0; i < 28; ++i) {
        // 158 is the candles' 150 plus 8, so each point of the line sits over the wick of the
        // candle with the same index.
        double x = 158 + i * 26, y = 600 - i * 9 + 14 * std::sin(i * 0.5);
        if (i == 0) c.moveTo({x, y});
        else c.lineTo({x, y});
    }
    c.strokePath();
    text(c, "期货证券行情交易", cg::Rect(0, 250, w, 70), "bold system", 52, 0xFFFFFFFF);
    text(c, "实时行情 · 资讯 · 委托交易", cg::Rect(0, 325, w, 40), "system", 24, 0xAAFFFFFF);
}

// A banner: an image of one cell drawn on the purple band by the application.
void banner(cg::Context& c, int w, int h, const std::string& title, const std::string& line) {
    fillGradient(c, rounded(cg::Rect(1, 1, w - 2, h - 2), 10), 0xFF3A1A55, 0xFF1A0A2A, 0, h);
    c.setStrokeColor(0x66FFFFFF);
    c.setLineWidth(1);
    c.beginPath();
    // The rim's path lies half a unit inside the plate's edge, so its one-unit stroke covers the
    // outermost pixels of the plate and does not spill outside.
    c.addPath(rounded(cg::Rect(1.5, 1.5, w - 3, h - 3), 10));
    c.strokePath();
    // Only the width of the text boxes follows w. Their heights are fixed at 4 to 30 and 28 to 50,
    // so a banner much lower than 56 would lose its second line.
    text(c, title, cg::Rect(20, 4, w - 40, 26), "bold system", 20, 0xFFFFD060);
    text(c, line, cg::Rect(20, 28, w - 40, 22), "system", 15, 0xDDFFFFFF);
}

// The logo: a rounded badge with a rising arrow and the name.
void logo(cg::Context& c) {
    const int w = 170, h = 40;
    fillGradient(c, rounded(cg::Rect(2, 4, 32, 32), 7), 0xFFFFB040, 0xFFD05A00, 4, 36);
    c.setStrokeColor(cg::kWhite);
    c.setLineWidth(3);
    c.setLineCap(cg::LineCap::Round);
    c.beginPath();
    c.moveTo({8, 29});
    c.lineTo({15, 20});
    c.lineTo({21, 25});
    c.lineTo({29, 12});
    c.strokePath();
    c.beginPath();
    // The head is a corner whose point (29, 12) is also the end of the line drawn before, so both
    // must move together.
    c.moveTo({23, 12});
    c.lineTo({29, 12});
    c.lineTo({29, 18});
    c.strokePath();
    // The box starts at 40, clear of the badge that ends at 34, and takes the full height so that
    // the name is centred beside it.
    text(c, "Halvora 期货", cg::Rect(40, 0, w - 40, h), "bold system", 20, 0xE6FFFFFF, cg::TextAlignment::Left);
}

// A round button with a chevron pointing left (prior) or right (next).
void stockArrow(cg::Context& c, bool next) {
    const int w = 42, h = 36;
    fillGradient(c, rounded(cg::Rect(3, 1, w - 6, h - 2), 8), 0xFF4A4F5A, 0xFF22252C, 1, h - 1);
    c.setStrokeColor(0x55FFFFFF);
    c.setLineWidth(1);
    c.beginPath();
    c.addPath(rounded(cg::Rect(3.5, 1.5, w - 7, h - 3), 8));
    c.strokePath();
    c.setStrokeColor(0xEEFFFFFF);
    c.setLineWidth(3);
    c.setLineCap(cg::LineCap::Round);
    c.beginPath();
    // d mirrors the chevron about the centre (21, 18). For next the points are (17, 10), (25, 18),
    // (17, 26); for prior the x values 17 and 25 change places.
    double cx = w / 2.0, cy = h / 2.0, d = next ? 1 : -1;
    c.moveTo({cx - 4 * d, cy - 8});
    c.lineTo({cx + 4 * d, cy});
    c.lineTo({cx - 4 * d, cy + 8});
    c.strokePath();
}

// Bottom menu icons, drawn in a 28-point box at (ox, oy).
using Icon = std::function<void(cg::Context&, double ox, double oy, cg::Color col)>;

// Four bars share the base line oy + 28 and differ in height. They are 5 wide in steps of 7 from
// ox + 2, so the last ends exactly at the box's right edge, 28.
void iconMarket(cg::Context& c, double ox, double oy, cg::Color col) {
    c.setFillColor(col);
    const double hs[] = {10, 18, 14, 24};
    for (int i = 0; i < 4; ++i) c.fillRect(cg::Rect(ox + 2 + i * 7, oy + 28 - hs[i], 5, hs[i]));
}
void iconNews(cg::Context& c, double ox, double oy, cg::Color col) {
    c.setStrokeColor(col);
    c.setLineWidth(2);
    c.beginPath();
    c.addPath(rounded(cg::Rect(ox + 3, oy + 2, 22, 24), 3));
    c.strokePath();
    c.setFillColor(col);
    // The first row is 14 wide and the others 12, which makes it read as a headline above text.
    for (int i = 0; i < 4; ++i) c.fillRect(cg::Rect(ox + 7, oy + 7 + i * 5, i == 0 ? 14 : 12, 2));
}
void iconFinance(cg::Context& c, double ox, double oy, cg::Color col) {
    c.setStrokeColor(col);
    c.setLineWidth(2);
    c.strokeEllipseInRect(cg::Rect(ox + 2, oy + 2, 24, 24));
    text(c, "¥", cg::Rect(ox, oy + 1, 28, 26), "bold system", 16, col);
}
// Two opposite arrows with one barb each. The lower is the upper turned by half a turn about the
// box's centre (14, 14): (3, 9) becomes (25, 19), so a change to one needs the mirrored change to
// the other.
void iconTrade(cg::Context& c, double ox, double oy, cg::Color col) {
    c.setStrokeColor(col);
    c.setLineWidth(2.5);
    c.setLineCap(cg::LineCap::Round);
    c.beginPath();
    c.moveTo({ox + 3, oy + 9});
    c.lineTo({ox + 24, oy + 9});
    c.lineTo({ox + 18, oy + 3});
    c.moveTo({ox + 25, oy + 19});
    c.lineTo({ox + 4, oy + 19});
    c.lineTo({ox + 10, oy + 25});
    c.strokePath();
}
void iconSetting(cg::Context& c, double ox, double oy, cg::Color col) {
    c.setStrokeColor(col);
    c.setLineWidth(4);
    double cx = ox + 14, cy = oy + 14;
    c.beginPath();
    // Eight teeth, 45 degrees apart, reach from radius 8 to 12. The ring below has radius 7 and
    // width 3, so it covers 5.5 to 8.5 and overlaps the teeth's roots without a gap.
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4;
        c.moveTo({cx + 8 * std::cos(a), cy + 8 * std::sin(a)});
        c.lineTo({cx + 12 * std::cos(a), cy + 12 * std::sin(a)});
    }
    c.strokePath();
    c.setLineWidth(3);
    c.strokeEllipseInRect(cg::Rect(cx - 7, cy - 7, 14, 14));
}

// Two cells of 90 x 57: normal (left) and pressed (right, lit plate, warm icon).
void menuButton(cg::Context& c, const std::string& label, const Icon& icon) {
    const int cw = 90, ch = 57;
    for (int s = 0; s < 2; ++s) {
        double ox = s * cw;
        cg::Rect plate(ox + 4, 2, cw - 8, ch - 4);
        if (s == 1) {
            fillGradient(c, rounded(plate, 8), 0x66FFA030, 0x22FFA030, 2, ch - 2);
            c.setStrokeColor(0x88FFB050);
        } else {
            fillGradient(c, rounded(plate, 8), 0x1AFFFFFF, 0x05FFFFFF, 2, ch - 2);
            c.setStrokeColor(0x22FFFFFF);
        }
        // The width has to be set again in each round, because the icon of the first cell leaves
        // its own width in the context; iconSetting, for one, leaves 3.
        c.setLineWidth(1);
        c.beginPath();
        c.addPath(rounded(cg::Rect(plate.minX() + 0.5, plate.minY() + 0.5, plate.width() - 1, plate.height() - 1), 8));
        c.strokePath();
        cg::Color col = s == 1 ? 0xFFFFC060 : 0xDDFFFFFF;
        // Centres the 28 wide icon box in the cell, at x 31 and 121. It covers y 6 to 34, which
        // leaves room for the label's box from 36 to 54.
        icon(c, ox + (cw - 28) / 2.0, 6, col);
        text(c, label, cg::Rect(ox, 36, cw, 18), "bold system", 13, col);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    // The bar's size is given twice, to the bitmap and to the drawing, since a drawing function
    // receives only the context. The two must agree.
    bool ok = write(folder, "topBg.png", 1024, 50, [](cg::Context& c) { barBackground(c, 1024, 50); });
    // write stands before && so that it runs even after an earlier failure; with ok first, one
    // failed image would skip the rest.
    ok = write(folder, "bottomBg.png", 1024, 72, [](cg::Context& c) { barBackground(c, 1024, 72); }) && ok;
    ok = write(folder, "welcome.png", 1024, 1024, welcome) && ok;
    ok = write(folder, "ad_t.png", 600, 56,
               [](cg::Context& c) { banner(c, 600, 56, "全品种实时行情", "沪深 · 期货 · 黄金 · 港股 · 国际指数，一屏尽览"); }) && ok;
    ok = write(folder, "ad_b.png", 600, 56,
               [](cg::Context& c) { banner(c, 600, 56, "移动委托 安全便捷", "账户加密传输，随时随地下单查询"); }) && ok;
    ok = write(folder, "topLogo.png", 170, 40, logo) && ok;
    ok = write(folder, "priorstock.png", 42, 36, [](cg::Context& c) { stockArrow(c, false); }) && ok;
    ok = write(folder, "nextstock.png", 42, 36, [](cg::Context& c) { stockArrow(c, true); }) && ok;
    const struct {
        const char* file;
        const char* label;
        Icon icon;
    } buttons[] = {
        {"menu_market.png", "行情报价", iconMarket}, {"menu_news.png", "财经要闻", iconNews},
        {"menu_finance.png", "国内财经", iconFinance}, {"menu_trade.png", "委托交易", iconTrade},
        {"menu_setting.png", "系统设置", iconSetting},
    };
    // 180 x 57 is two of menuButton's 90 x 57 cells. Capturing b by reference is enough because
    // write calls the drawing before it returns.
    for (auto& b : buttons)
        ok = write(folder, b.file, 180, 57, [&](cg::Context& c) { menuButton(c, b.label, b.icon); }) && ok;
    return ok ? 0 : 1;
}
