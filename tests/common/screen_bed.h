#pragma once
// The screen test bed shared by the fixtures that work screens as a user does: alerts read and answered by a
// tap on their buttons, the run loop run until a condition (bounded by real time), and pictures of the screen
// for a person to look at. Two ways of driving the interface build on it: a window of the UI tests on the
// manual clock (WindowBed, below) and the whole application in the headless host (RunningAppTest).
// The quote test server and a data pool connected to it: quotetest::connectPool (src/quote/quote_test_support.h).
// A bed whose interface talks to a server on its own real clock (trade-sim) makes the interface's clock wait for
// it before each step (waitForTheServerBeforeClockSteps).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "src/ui/ui_fixture.h"
#include "uikit/alert_view.h"

namespace testsupport {

class ScreenBed {
public:
    virtual ~ScreenBed() = default;

    // The keys of a text as the hosts type them: one UTF-8 character each ("１", "。" are one key each).
    static std::vector<std::string> keysOf(const std::string& text) {
        std::vector<std::string> keys;
        for (size_t i = 0; i < text.size();) {
            size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
            keys.push_back(text.substr(i, n));
            i += n;
        }
        return keys;
    }

    // The visible alert's message, or "" when none.
    static std::string alertMessage() {
        auto* a = ui::AlertView::current();
        return a ? a->message() : "";
    }
    // The visible alert's title, message and buttons joined by "|", or "" when none.
    static std::string alertText() {
        auto* a = ui::AlertView::current();
        if (!a) return "";
        std::string s = a->title() + "|" + a->message();
        for (int i = 0; i < a->numberOfButtons(); ++i) s += "|" + a->buttonTitleAtIndex(i);
        return s;
    }
    // Presses the visible alert's button of that title with a tap and lets the alert fade.
    void pressAlert(const std::string& title) {
        auto* a = ui::AlertView::current();
        ASSERT_TRUE(a) << "no alert for " << title;
        for (int i = 0; i < a->numberOfButtons(); ++i)
            if (a->buttonTitleAtIndex(i) == title) return pressButton(*a, i);
        FAIL() << "no button " << title << " on " << a->message();
    }
    // Presses the visible alert's button at that index with a tap and lets the alert fade.
    void answerAlert(int index) {
        auto* a = ui::AlertView::current();
        ASSERT_TRUE(a) << "no alert for button " << index;
        ASSERT_LT(index, a->numberOfButtons()) << a->message();
        pressButton(*a, index);
    }
    // Answers every alert with its first button, one after the other.
    void closeAlerts() {
        for (int i = 0; i < 20 && ui::AlertView::current(); ++i) {
            ui::AlertView::current()->dismissWithClickedButtonIndex(0, false);
            letTimePass(0.5);
        }
    }
    // Runs until an alert shows (bounded); whether one does.
    bool alertShows(double seconds = 10) {
        return runUntil([] { return ui::AlertView::current() != nullptr; }, seconds);
    }
    // Takes every alert away at once, as if its button `button` were pressed (-1: none): for tear-downs, so
    // that no alert reaches the next test.
    static void dismissAlerts(int button = -1) {
        for (int i = 0; i < 20 && ui::AlertView::current(); ++i)
            ui::AlertView::current()->dismissWithClickedButtonIndex(button, false);
    }

    // Runs the network in real time until done, at most `seconds` (waitLimit when not given); once done, what
    // is then due on the interface's clock runs too.
    bool runUntil(const std::function<bool()>& done) { return runUntil(done, waitLimit); }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            ns::RunLoop::Current().runOnce(0.005);
            afterPoll();
        }
        afterRun();
        return true;
    }

    // From now on, until stopWaitingForTheServer(), each step of the interface's clock (the process's manual clock,
    // whoever moves it) first lets the server catch up: the network runs in real time until `owed` answers "" (what
    // the server still owes, else), at most kServerCatchUpLimit: a wait that outlasts it fails the test, and the
    // clock goes on without waiting from then on. A server on a real clock of its own may still be answering a
    // request the screens sent; a time-out that passed on the interface's clock alone would meet its answer.
    void waitForTheServerBeforeClockSteps(std::function<std::string()> owed) {
        stopWaitingForTheServer();
        waitingClock_ = dynamic_cast<ns::ManualClock*>(&ns::clock());
        ASSERT_NE(waitingClock_, nullptr) << "the interface's clock is not a manual one";
        waitingClock_->setBeforeAdvance([this, owed = std::move(owed)] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kServerCatchUpLimit);
            for (std::string what = owed(); !what.empty(); what = owed()) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "the clock moves on while the server still owes " << what;
                    stopWaitingForTheServer();
                    return;
                }
                ns::RunLoop::Current().runOnce(0.005);
            }
        });
    }
    // Before the clock goes (the tear-down).
    void stopWaitingForTheServer() {
        if (waitingClock_) waitingClock_->setBeforeAdvance(nullptr);
        waitingClock_ = nullptr;
    }
    // A bound for a failure only: an answer takes milliseconds, and seconds on a machine running four times as
    // many jobs as it has cores.
    static constexpr double kServerCatchUpLimit = 60;

protected:
    double waitLimit = 10;

    // A tap at a point of the screen (where an alert's button frame is) and time passing on the interface's
    // clock: what each way of driving the interface does its own way.
    virtual void tapScreen(ui::Point p) = 0;
    virtual void letTimePass(double seconds) = 0;
    // After each wait of runUntil, and once its condition holds.
    virtual void afterPoll() {}
    virtual void afterRun() {}

private:
    ns::ManualClock* waitingClock_ = nullptr;

    void pressButton(ui::AlertView& a, int index) {
        const ui::Rect r = a.buttonFrame(index);
        tapScreen({r.midX(), r.midY()});
        letTimePass(0.5);
    }
};

// A window of the UI tests on the manual clock; `snapshot` writes the screen into `snapshots` (a folder of the
// build, which the fixture names).
class WindowBed : public uifwtest::UiTest, public ScreenBed {
protected:
    void snapshot(const std::string& name) {
        ASSERT_FALSE(snapshots.empty()) << "no snapshot folder";
        std::filesystem::create_directories(snapshots);
        ASSERT_TRUE(render()->writePNG(snapshots + "/" + name + ".png"));
    }

    std::string snapshots;

    void tapScreen(ui::Point p) override { tap(p); }
    void letTimePass(double seconds) override { advance(seconds); }
    void afterRun() override { pumpAll(); }
};

}  // namespace testsupport
