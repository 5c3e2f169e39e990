/*
 * Shows a date as three wheels and changes it when a drag or tap ends. The base control feeds
 * touches to the tracking hooks: the first picks the wheel, the moves only shift its drawing, and
 * the last converts the distance to rows. turn then applies the rows to the local calendar fields,
 * and a value-changed event goes out if the date moved. Drawing and turning use the same row
 * height and wrapping rules, so the row that reaches the middle is the value chosen.
 */
#include "uikit/date_picker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/text.h"

namespace ui {

namespace {
int daysInMonth(int year, int month) {  // month 1-12
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: February has 28 days in 1900 and 29 in
    // 2000.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}
const double kColumnShare[3] = {0.4, 0.3, 0.3};
}  // namespace

DatePicker::DatePicker(const Rect& frame)
    : Control(frame.size.width > 0 ? frame : Rect(frame.origin.x, frame.origin.y, kWidth, kHeight)), date_(ns::Date::now()) {
    setBackgroundColor(cg::rgb(0x2B, 0x2E, 0x38));
    setContentMode(ContentMode::Redraw);
}

std::tm DatePicker::local() const {
    // Floor rather than a plain cast, which rounds toward zero: -0.5 must give second -1. turn
    // takes its fraction by the same rule.
    std::time_t t = std::time_t(std::floor(date_.seconds));
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

void DatePicker::setDate(ns::Date date, bool) {
    date_ = date;
    setNeedsDisplay();
}

Size DatePicker::sizeThatFits(Size) const { return Size(kWidth, kHeight); }

Rect DatePicker::rectForComponent(int c) const {
    Rect b = cg::inset(bounds(), 10, 0);
    double x = b.origin.x;
    // At the default width the inset leaves 300 points, so the wheels start at 10, 130 and 220 and
    // are 120, 90 and 90 wide.
    for (int i = 0; i < c; ++i) x += b.size.width * kColumnShare[i];
    return Rect(x, b.origin.y, b.size.width * kColumnShare[std::clamp(c, 0, 2)], b.size.height);
}

int DatePicker::valueForComponent(int c) const {
    std::tm tm = local();
    return c == 0 ? tm.tm_year + 1900 : c == 1 ? tm.tm_mon + 1 : tm.tm_mday;
}

bool DatePicker::turn(int c, int rows) {
    if (rows == 0 || c < 0 || c > 2) return false;
    std::tm tm = local();
    int year = tm.tm_year + 1900, month = tm.tm_mon + 1, day = tm.tm_mday;
    if (c == 0) year = std::clamp(year + rows, kMinimumYear, kMaximumYear);
    // Month and day wheels go round.
    if (c == 1) month = ((month - 1 + rows) % 12 + 12) % 12 + 1;
    if (c == 2) {
        // The day wraps within its month without carrying: in a month of 31 days, one row past 31
        // gives 1 and one before 1 gives 31.
        int n = daysInMonth(year, month);
        day = ((day - 1 + rows) % n + n) % n + 1;
    }
    // A new year or month may be too short for the old day: 31 January turned one month on becomes
    // the last day of February.
    day = std::min(day, daysInMonth(year, month));
    std::tm out = tm;
    out.tm_year = year - 1900;
    out.tm_mon = month - 1;
    out.tm_mday = day;
    out.tm_isdst = -1;  // the time of day stays as shown, across a change of summer time
    std::time_t t = std::mktime(&out);
    if (t == std::time_t(-1)) return false;
    double fraction = date_.seconds - std::floor(date_.seconds);
    ns::Date next{double(t) + fraction};
    // A year already at its limit, for example, gives the same date, and the false result keeps
    // endTracking from sending an event.
    if (next == date_) return false;
    date_ = next;
    setNeedsDisplay();
    return true;
}

bool DatePicker::beginTracking(Point p) {
    component_ = -1;
    for (int c = 0; c < 3; ++c)
        if (cg::contains(rectForComponent(c), p)) component_ = c;
    start_ = p;
    drag_ = 0;
    // A touch in the side margins hits no wheel; returning false makes the base class ignore it,
    // with no highlight or event.
    return component_ >= 0;
}

void DatePicker::continueTracking(Point p) {
    drag_ = p.y - start_.y;
    setNeedsDisplay();
}

void DatePicker::endTracking(Point p, bool) {
    int c = component_;
    // The wheel and drag are cleared before the event is sent, so a redraw shows the new date
    // unshifted. The local copy still names the wheel to turn.
    component_ = -1;
    double dy = p.y - start_.y;
    drag_ = 0;
    setNeedsDisplay();
    int rows;
    // Less than 11 points of movement is a tap. In a picker 216 high, a tap at y 150 is 42 below
    // the middle and rounds to one row later; a drag of 60 down rounds to one row earlier.
    if (std::fabs(dy) < kRowHeight / 4) {
        // A tap: the row tapped comes to the middle.
        rows = int(std::lround((p.y - bounds().midY()) / kRowHeight));
    } else {
        // Dragging down brings earlier values to the middle.
        rows = -int(std::lround(dy / kRowHeight));
    }
    if (turn(c, rows)) sendActionsForControlEvents(ControlEventValueChanged);
}

void DatePicker::drawRect(cg::Context& ctx, const Rect&) {
    Rect b = bounds();
    auto font = cg::Font::boldSystemFont(20);
    std::tm tm = local();
    int year = tm.tm_year + 1900, month = tm.tm_mon + 1;
    for (int c = 0; c < 3; ++c) {
        Rect r = cg::inset(rectForComponent(c), 2, 8);
        ctx.setFillColor(cg::kWhite);
        ctx.fillRect(r);
        // Each wheel clips its own rows; without the restore, the next wheel's clip would be
        // intersected with this one.
        ctx.save();
        ctx.clipToRect(r);
        int value = valueForComponent(c);
        double shift = c == component_ ? drag_ : 0;
        // For a height of 216 this is 3 plus a spare row, so rows -4 to 4 are drawn and a small
        // drag uncovers no gap.
        int span = int(std::ceil(b.size.height / kRowHeight / 2)) + 1;
        for (int k = -span; k <= span; ++k) {
            int v = value + k;
            if (c == 0 && (v < kMinimumYear || v > kMaximumYear)) continue;
            if (c == 1) v = ((v - 1) % 12 + 12) % 12 + 1;
            if (c == 2) {
                int n = daysInMonth(year, month);
                v = ((v - 1) % n + n) % n + 1;
            }
            std::string text = std::to_string(v) + (c == 0 ? "年" : c == 1 ? "月" : "日");
            Size ts = cg::measureText(text, *font);
            double y = b.midY() + k * kRowHeight + shift - ts.height / 2;
            ctx.setFillColor(k == 0 ? cg::kBlack : cg::rgb(0x70, 0x70, 0x70));
            cg::drawText(ctx, text, Point(std::round(r.midX() - ts.width / 2), std::round(y)), *font);
        }
        ctx.restore();
    }
    // The selection band across the middle.
    Rect band(b.origin.x + 8, b.midY() - kRowHeight / 2, b.size.width - 16, kRowHeight);
    // Drawn last and translucent, so the middle row shows through.
    ctx.setFillColor(cg::argb(0x40, 0x6E, 0x8C, 0xD8));
    ctx.fillRect(band);
    ctx.setStrokeColor(cg::argb(0xA0, 0x40, 0x50, 0x80));
    ctx.setLineWidth(1);
    ctx.strokeRect(cg::inset(band, 0.5, 0.5));
}

}  // namespace ui
