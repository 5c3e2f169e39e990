#include <cstdlib>
#include <ctime>

#include "control_fixture.h"
#include "uikit/date_picker.h"

using namespace ui;
using namespace uitest;

namespace {
// Runs the test in a fixed zone with summer time, restoring the caller's.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};
}  // namespace

TEST_F(ControlTest, DatePickerTurnsWheelsKeepingTheTimeOfDayAndADayInTheMonth) {
    ZoneGuard zone("Europe/Berlin");
    auto picker = std::make_shared<DatePicker>(Rect(100, 100, 0, 0));
    EXPECT_EQ(picker->frame().size, Size(320, 216));
    window->addSubview(picker);
    int changes = 0;
    picker->addTarget(this, [&](Control&) { ++changes; }, ControlEventValueChanged);
    auto at = [](const char* text) { return *ns::parseDate(text, "yyyy-MM-dd HH:mm:ss"); };
    picker->setDate(at("2024-01-31 15:30:00"));
    EXPECT_EQ(changes, 0);

    auto wheel = [&](int c) { return picker->convertRectTo(picker->rectForComponent(c), nullptr); };
    double mid = 100 + 108;
    // A tap one row below the middle of the month wheel: February, and the 31st becomes the 29th.
    tap(wheel(1).midX(), mid + DatePicker::kRowHeight);
    EXPECT_EQ(ns::formatDate(picker->date(), "yyyy-MM-dd HH:mm:ss"), "2024-02-29 15:30:00");
    // Dragging the month wheel down two rows goes back across the new year.
    down(wheel(1).midX(), mid);
    move(wheel(1).midX(), mid + 50);
    up(wheel(1).midX(), mid + 2 * DatePicker::kRowHeight);
    EXPECT_EQ(ns::formatDate(picker->date(), "yyyy-MM-dd HH:mm:ss"), "2024-12-29 15:30:00");
    // Into summer time: the clock time stays.
    picker->setDate(at("2024-03-30 15:30:00"));
    tap(wheel(2).midX(), mid + DatePicker::kRowHeight);
    EXPECT_EQ(ns::formatDate(picker->date(), "yyyy-MM-dd HH:mm:ss"), "2024-03-31 15:30:00");
    // A tap on the middle row changes nothing and says nothing.
    tap(wheel(0).midX(), mid);
    EXPECT_EQ(changes, 3);
    picker->removeTarget(this);
    tap(wheel(0).midX(), mid + DatePicker::kRowHeight);
    EXPECT_EQ(picker->valueForComponent(0), 2025);
    EXPECT_EQ(changes, 3);
}
