#pragma once
// Touch helpers for the control tests: one finger at a time in screen points.
#include <string>
#include <vector>

#include "fixture.h"
#include "uikit/control.h"

namespace uitest {

class ControlTest : public UiTest {
protected:
    void down(double x, double y, uint64_t id = 1) { send(id, ui::TouchPhase::Began, x, y); }
    void move(double x, double y, uint64_t id = 1) { send(id, ui::TouchPhase::Moved, x, y); }
    void up(double x, double y, uint64_t id = 1) { send(id, ui::TouchPhase::Ended, x, y); }
    void tap(double x, double y) {
        down(x, y);
        up(x, y);
        advance(1);  // past the double-tap interval, so the next tap counts as a new one
    }
    // Records the named events of a control into `log` as "name,name,...".
    void record(ui::Control& c, std::vector<std::pair<unsigned, std::string>> events) {
        for (auto& [e, name] : events)
            c.addTarget(this, [this, n = name](ui::Control&) { log += (log.empty() ? "" : ",") + n; }, e);
    }
    std::string log;

private:
    void send(uint64_t id, ui::TouchPhase phase, double x, double y) {
        window->sendTouches({{id, phase, ui::Point(x, y)}});
        pump();
    }
};

}  // namespace uitest
