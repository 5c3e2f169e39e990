#pragma once
// Runs the window without a display: renders to an image surface, takes scripted touches, drags,
// pinches, text, keys and wheel steps in screen coordinates, drives a manual clock, and writes PNG snapshots.
// Every scripted step runs the loop passes due at the current time afterwards, so drawing,
// animations and delayed calls have happened when it returns.
#include <cairo.h>

#include <memory>
#include <string>

#include "foundation/clock.h"
#include "graphics/image.h"
#include "uikit/window.h"

namespace host {

class HeadlessHost {
public:
    // Installs `clock` as the process clock (a new manual clock when null) until destroyed.
    // Without a window the application's key window is shown (looked up at each render).
    explicit HeadlessHost(std::shared_ptr<ui::Window> window = nullptr,
                          std::shared_ptr<ns::ManualClock> clock = nullptr);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    ui::Window* window() const;
    ns::ManualClock& clock() const { return *clock_; }

    // Runs what is due now (at most `limit` passes), laying out and drawing what the window marked.
    void pump(int limit = 100);
    // Moves the clock in steps of at most `step` seconds, pumping after each.
    void advance(double seconds, double step = 1.0 / 60);

    void touchDown(uint64_t finger, ui::Point p);
    void touchMove(uint64_t finger, ui::Point p);
    void touchUp(uint64_t finger, ui::Point p);
    void tap(ui::Point p);
    // From `from` to `to` in `steps` moves spread over `duration` seconds, then lifts (unless hold).
    void drag(ui::Point from, ui::Point to, int steps = 10, double duration = 0.2, bool hold = false);
    // Two fingers on a horizontal line through `center`, from distance d0 to d1.
    void pinch(ui::Point center, double d0, double d1, int steps = 10, double duration = 0.2);
    void type(const std::string& text);
    void key(ui::Key key);
    // A mouse wheel step at a screen point, in notches (ui::WheelEvent), with modifier keys held.
    void wheel(ui::Point p, double dx, double dy, unsigned modifiers = 0);
    void rotate(int orientation, double duration = 0.4);

    // The screen as it is now (composed here when something changed since the last picture).
    cg::ImageRef snapshot();
    bool writePNG(const std::string& path);
    // Opaque pixel at a screen point, 0xRRGGBB.
    uint32_t pixel(int x, int y);
    uint64_t renders() const { return renders_; }

private:
    void render();
    void attach();
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ns::ManualClock> clock_;
    cairo_surface_t* surface_ = nullptr;
    cg::ImageRef image_;  // copy of surface_ since the last render
    uint64_t renders_ = 0;
    ns::Weak<ui::Window> attached_;
};

}  // namespace host
