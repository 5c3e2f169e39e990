#pragma once
// The screen test bed shared by the fixtures that work screens as a user does: alerts read and answered by a
// tap on their buttons, the run loop run until a condition (bounded by real time), and pictures of the screen
// for a person to look at. Two ways of driving the interface build on it: a window of the UI tests on the
// manual clock (WindowBed, below) and the whole application in the headless host (RunningAppTest).
// The quote test server and a data pool connected to it: quotetest::connectPool (src/quote/quote_test_support.h).
// A bed whose interface talks to a server on its own real clock (trade-sim) makes the interface's clock wait for
// it before each step (waitForTheServerBeforeClockSteps).
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "src/ui/ui_fixture.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"
#include "uikit/label.h"
#include "uikit/text_field.h"
#include "uikit/text_view.h"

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
    // Presses the button of that title with a tap, on the alert that shows one (waiting for it, bounded: an alert
    // that answers a request comes when the answer does), and lets the alert fade. No alert with that button
    // fails the test, naming what shows. A notice the test expects (expectNotices) in front of it is closed first.
    void pressAlert(const std::string& title) {
        auto button = [&] {
            auto* a = ui::AlertView::current();
            for (int i = 0; a && i < a->numberOfButtons(); ++i)
                if (a->buttonTitleAtIndex(i) == title) return i;
            return -1;
        };
        waitClosingNotices([&] { return button() >= 0; }, true, waitLimit);
        const int index = button();
        ASSERT_GE(index, 0) << "no alert with a button " << title << ", " << alertShown();
        pressButton(*ui::AlertView::current(), index);
    }
    // Presses the button at that index of the alert that shows (waiting for one, bounded) with a tap, and lets
    // the alert fade. For an alert the test has read; answerAlert(text, index) reads it too.
    void answerAlert(int index) {
        alertShows(waitLimit);
        auto* a = ui::AlertView::current();
        ASSERT_TRUE(a) << "no alert for button " << index;
        ASSERT_LT(index, a->numberOfButtons()) << a->message();
        pressButton(*a, index);
    }
    // The same, once the alert that shows is the one of that text (alertText(): title, message and buttons); an
    // alert of another text is not pressed, and fails the test (a notice the test expects is closed, as pressAlert
    // closes it).
    void answerAlert(const std::string& text, int index) {
        if (!waitClosingNotices([&] { return alertText() == text; }, true, waitLimit).done) {
            ADD_FAILURE() << "no alert " << text << " to answer with button " << index << ", " << alertShown();
            return;
        }
        answerAlert(index);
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
    // Runs until an alert shows that is not a notice the test expects (bounded), closing those that come in front
    // meanwhile as pressAlert does; whether one does.
    bool alertShowsBesideNotices(double seconds) {
        return waitClosingNotices([&] { return ui::AlertView::current() && !expectedNoticeInFront(); }, true, seconds)
            .done;
    }
    // Takes every alert away at once, as if its button `button` were pressed (-1: none): for tear-downs, so
    // that no alert reaches the next test.
    static void dismissAlerts(int button = -1) {
        for (int i = 0; i < 20 && ui::AlertView::current(); ++i)
            ui::AlertView::current()->dismissWithClickedButtonIndex(button, false);
    }

    // ---- notices a test expects ------------------------------------------------------------------------
    // Some notices come by themselves over whatever shows, and again after they are closed: the trade engine's
    // notices of its link, at failed connections while its server is away or starting again. A test that works the
    // screens then names the notices it expects, by their words, for as long as they may come (expectNotices); each
    // step of the beds meanwhile closes such a notice when it stands in front of what the step taps or presses, with
    // a tap on its button as the customer closes it, and tries again: kNoticeCloses times at most in one step, which
    // then fails naming it. Any other cover fails a step as before.
    class ExpectedNotices {
    public:
        ExpectedNotices(const ExpectedNotices&) = delete;
        ExpectedNotices& operator=(const ExpectedNotices&) = delete;
        ~ExpectedNotices() { bed_.expectedNotices_.resize(before_); }

    private:
        friend class ScreenBed;
        ExpectedNotices(ScreenBed& bed, const std::vector<std::string>& words)
            : bed_(bed), before_(bed.expectedNotices_.size()) {
            bed.expectedNotices_.insert(bed.expectedNotices_.end(), words.begin(), words.end());
        }
        ScreenBed& bed_;
        size_t before_;
    };
    // The notices of these words (an alert's message) are expected while the answer lives.
    [[nodiscard]] ExpectedNotices expectNotices(const std::vector<std::string>& words) { return {*this, words}; }
    static constexpr int kNoticeCloses = 10;

    // ---- taps that reach what they name ---------------------------------------------------------------
    // A customer taps a control once he sees it uncovered: while a veil (a waiting view over a request awaited)
    // or an alert lies over it, his tap would go to them. These steps wait for the tap to reach its view.

    // What a tap at the point (in the view's own coordinates) reaches in the view's place: "" when it reaches the
    // view or a view inside it; else the cover (its class and the first words it shows), or why the view takes
    // no tap (hidden, disabled, off the screen).
    static std::string whatATapReaches(const ui::View& v, ui::Point p) {
        const ui::Window* w = v.window();
        if (!w) return className(v) + " is not on the screen";
        for (const ui::View* a = &v; a; a = a->superview()) {
            const std::string who = a == &v ? className(v) : className(v) + " in " + className(*a);
            if (a->isHidden()) return who + " is hidden";
            if (a->alpha() < 0.01) return who + " is transparent";
            if (!a->isUserInteractionEnabled()) return who + " takes no touches";
            if (auto* c = dynamic_cast<const ui::Control*>(a); c && !c->isEnabled()) return who + " is disabled";
        }
        ui::View* hit = const_cast<ui::Window*>(w)->hitTest(v.convertPointTo(p, nullptr), nullptr);
        if (hit == &v || (hit && hit->isDescendantOf(&v))) return "";
        if (!hit) return "nothing: the point is off the window";
        // The cover is the hit's outermost view that does not hold the tapped one.
        const ui::View* cover = hit;
        while (cover->superview() && !v.isDescendantOf(cover->superview())) cover = cover->superview();
        if (cover->superview() == nullptr || v.isDescendantOf(cover)) cover = hit;
        const std::string words = wordsOf(*cover);
        const std::string alert = alertText();
        return className(*cover) + (words.empty() ? "" : " \"" + words + "\"") +
               (alert.empty() ? "" : ", with the alert " + alert);
    }
    static std::string whatATapReaches(const ui::View& v) { return whatATapReaches(v, middleOf(v)); }

    // Waits (bounded by waitLimit) until a tap at the point of the view (its middle when not given) reaches it,
    // then taps there, as tapScreen does. A view that no tap reaches within the wait fails the test, naming what
    // covers it, and is not tapped: false. Whatever covers it, a notice the test expects too.
    bool tapReaching(const ui::View& v) { return tapReaching(v, middleOf(v)); }
    bool tapReaching(const ui::View& v, ui::Point p) { return tapOnceReached(v, p, false); }
    // The same, but a notice the test expects (expectNotices) that covers the view is closed and the tap tried again
    // (kNoticeCloses times at most). Every step of the beds taps through it: without a notice expected it is
    // tapReaching.
    bool tapThroughNotices(const ui::View& v) { return tapThroughNotices(v, middleOf(v)); }
    bool tapThroughNotices(const ui::View& v, ui::Point p) { return tapOnceReached(v, p, true); }
    // Taps the middle of a view that something covers (or that takes no tap): the tap goes to what is there.
    // For a test of what a cover does with a tap, which says so; a view a tap would reach fails the test.
    void tapCovered(const ui::View& v) {
        EXPECT_NE(whatATapReaches(v), "") << "nothing covers " << className(v);
        tapScreen(onScreen(v, middleOf(v)));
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
    std::vector<std::string> expectedNotices_;

    // The alert in front when it is a notice the test expects, else null.
    ui::AlertView* expectedNoticeInFront() const {
        auto* a = ui::AlertView::current();
        const bool expected =
            a && std::find(expectedNotices_.begin(), expectedNotices_.end(), a->message()) != expectedNotices_.end();
        return expected ? a : nullptr;
    }
    // Runs until `done` holds, at most `seconds`; with `closingNotices`, a notice the test expects that stands in front
    // meanwhile is closed by its button, kNoticeCloses times at most. Whether `done` holds, as things stand once the
    // wait ended (what then fell due ran too), and how many notices were closed.
    struct Waited {
        bool done = false;
        int noticesClosed = 0;
    };
    Waited waitClosingNotices(const std::function<bool()>& done, bool closingNotices, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        const auto notice = [&] { return closingNotices ? expectedNoticeInFront() : nullptr; };
        Waited w;
        for (;;) {
            const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            const bool ended = runUntil([&] { return done() || notice() != nullptr; }, std::max(0.0, left));
            if ((w.done = done())) return w;
            if (ui::AlertView* a = notice(); a && w.noticesClosed < kNoticeCloses) {
                pressButton(*a, std::max(0, a->cancelButtonIndex()));
                ++w.noticesClosed;
                continue;
            }
            if (!ended || notice()) return w;
        }
    }
    bool tapOnceReached(const ui::View& v, ui::Point p, bool closingNotices) {
        std::string cover;
        const Waited w = waitClosingNotices([&] { return (cover = whatATapReaches(v, p)).empty(); }, closingNotices,
                                            waitLimit);
        if (!w.done) {
            const std::string closed = std::to_string(w.noticesClosed) + " notices it expects were closed";
            ADD_FAILURE() << "a tap on " << className(v) << " does not reach it: " << cover
                          << (w.noticesClosed ? ", after " + closed : "");
            return false;
        }
        tapScreen(onScreen(v, p));
        return true;
    }

    static ui::Point middleOf(const ui::View& v) { return {v.bounds().midX(), v.bounds().midY()}; }
    // A point of the view in the screen's coordinates (the host's, which turn with the orientation).
    static ui::Point onScreen(const ui::View& v, ui::Point p) {
        const ui::Point inWindow = v.convertPointTo(p, nullptr);
        const ui::Window* w = v.window();
        return w ? cg::apply(w->windowToScreen(), inWindow) : inWindow;
    }
    static std::string className(const ui::View& v) {
        const char* mangled = typeid(v).name();
        int status = 0;
        char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::string name = status == 0 && plain ? plain : mangled;
        std::free(plain);
        return name;
    }
    // The first words a view shows, itself or a view inside it: a label's, a text's, a button's title.
    static std::string wordsOf(const ui::View& v) {
        std::string words;
        if (auto* l = dynamic_cast<const ui::Label*>(&v)) words = l->text();
        else if (auto* t = dynamic_cast<const ui::TextView*>(&v)) words = t->text();
        else if (auto* f = dynamic_cast<const ui::TextField*>(&v)) words = f->text();
        else if (auto* b = dynamic_cast<const ui::Button*>(&v)) words = b->currentTitle();
        for (size_t i = 0; words.empty() && i < v.subviews().size(); ++i) words = wordsOf(*v.subviews()[i]);
        return words;
    }
    // What shows for a failure: the alert's text, or that none shows.
    static std::string alertShown() {
        const std::string text = alertText();
        return text.empty() ? "none shows" : "the alert shows " + text;
    }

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
