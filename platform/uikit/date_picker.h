#pragma once
// Date picker (date mode): three wheels, year, month and day, in the local time zone. A wheel
// turns by a vertical drag (one row per kRowHeight points) or a tap on a row above or below the
// middle; the day is kept inside the chosen month. A change the user makes keeps the date's time of
// day and sends value-changed; setDate from code sends nothing.
#include <ctime>

#include "foundation/date.h"
#include "graphics/font.h"
#include "uikit/control.h"

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime };

class DatePicker : public Control {
public:
    static constexpr double kRowHeight = 44, kWidth = 320, kHeight = 216;
    static constexpr int kMinimumYear = 1900, kMaximumYear = 2100;
    explicit DatePicker(const Rect& frame = Rect());

    ns::Date date() const { return date_; }
    void setDate(ns::Date date, bool animated = false);
    // Only the date mode draws wheels; the mode is kept for callers that set it.
    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }

    // The wheel (0 year, 1 month, 2 day) and the value it shows.
    Rect rectForComponent(int component) const;
    int valueForComponent(int component) const;

    Size sizeThatFits(Size size) const override;
    void drawRect(cg::Context& ctx, const Rect& rect) override;

protected:
    bool beginTracking(Point p) override;
    void continueTracking(Point p) override;
    void endTracking(Point p, bool inside) override;

private:
    // Moves the component by `rows`, keeping the day valid; true when the date changed.
    bool turn(int component, int rows);
    std::tm local() const;
    ns::Date date_;
    DatePickerMode mode_ = DatePickerMode::Date;
    int component_ = -1;
    Point start_;
    double drag_ = 0;  // current drag distance, shown while tracking
};

}  // namespace ui
