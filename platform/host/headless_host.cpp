/*
 * Drives a window from a script. An input method looks the window up, sends it an event and pumps
 * the run loop, so that work already due runs before the call returns. The update handler
 * installed by attach() does layout and drawing during those passes, while snapshot() composes the
 * whole picture later and caches it for writePNG() and pixel(). The clock is process-wide state,
 * so two hosts alive at once would replace each other's.
 */
#include "host/headless_host.h"

#include <algorithm>

#include "foundation/run_loop.h"
#include "uikit/application.h"

namespace host {

HeadlessHost::HeadlessHost(std::shared_ptr<ui::Window> window, std::shared_ptr<ns::ManualClock> clock)
    : window_(std::move(window)), clock_(clock ? std::move(clock) : std::make_shared<ns::ManualClock>()) {
    ns::setClock(clock_);
    attach();
}

HeadlessHost::~HeadlessHost() {
    if (auto w = attached_.lock()) w->setUpdateHandler(nullptr);
    if (surface_) cairo_surface_destroy(surface_);
    ns::setClock(nullptr);
}

ui::Window* HeadlessHost::window() const {
    return window_ ? window_.get() : ui::Application::shared().keyWindow();
}

// Moves the update handler to the window shown now and takes it off the previous one. A destroyed
// window locks to null, so a new window that happens to reuse its address still gets a handler.
void HeadlessHost::attach() {
    ui::Window* w = window();
    auto old = attached_.lock();
    if (w == old.get()) return;
    if (old) old->setUpdateHandler(nullptr);
    attached_ = w ? ns::Weak<ui::Window>(ns::self(w)) : ns::Weak<ui::Window>();
    // Layout and drawing happen on the update pass itself, as on screen, so their side effects run; the
    // screen is composed only when a picture is asked for. Composing at every pass (a spinner asks twelve
    // times a second) made the tests' time grow faster than the machine's load.
    if (w) w->setUpdateHandler([w] { w->layoutAndDisplay(); });
}

void HeadlessHost::render() {
    ui::Window* w = window();
    if (!w) return;
    ui::Size s = w->screenSize();
    // The surface is reused between renders and remade when the screen's size changes, as a
    // rotation can cause.
    if (!surface_ || cairo_image_surface_get_width(surface_) != int(s.width) ||
        cairo_image_surface_get_height(surface_) != int(s.height)) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(s.width), int(s.height));
    }
    cairo_t* cr = cairo_create(surface_);
    w->render(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    // The cached copy shows the old picture; dropping it makes snapshot() copy the surface again.
    image_.reset();
    ++renders_;
}

void HeadlessHost::pump(int limit) {
    attach();
    auto& loop = ns::RunLoop::Current();
    // A pass may change the key window, so the handler is checked again after each one. The limit
    // ends the loop when work keeps scheduling more work.
    for (int i = 0; i < limit && loop.runOnce(0); ++i) attach();
}

void HeadlessHost::advance(double seconds, double step) {
    pump();
    double left = seconds;
    // The step must be positive, or `left` would not shrink. With the default step, 0.02 seconds
    // become 0.01667 and then 0.00333; the threshold keeps a rounding remainder from causing an
    // extra step.
    while (left > 1e-12) {
        double d = std::min(step, left);
        clock_->advance(d);
        left -= d;
        pump();
    }
}

void HeadlessHost::touchDown(uint64_t f, ui::Point p) {
    if (auto* w = window()) w->sendTouches({{f, ui::TouchPhase::Began, p}});
    pump();
}
void HeadlessHost::touchMove(uint64_t f, ui::Point p) {
    if (auto* w = window()) w->sendTouches({{f, ui::TouchPhase::Moved, p}});
    pump();
}
void HeadlessHost::touchUp(uint64_t f, ui::Point p) {
    if (auto* w = window()) w->sendTouches({{f, ui::TouchPhase::Ended, p}});
    pump();
}

void HeadlessHost::tap(ui::Point p) {
    touchDown(1, p);
    touchUp(1, p);
}

void HeadlessHost::drag(ui::Point from, ui::Point to, int steps, double duration, bool hold) {
    steps = std::max(1, steps);
    touchDown(1, from);
    for (int i = 1; i <= steps; ++i) {
        // Time passes before each move, so the moves carry different times. With the defaults each
        // takes 0.02 seconds, and move 3 of a drag from x = 0 to x = 100 lands at 30.
        advance(duration / steps);
        double k = double(i) / steps;
        touchMove(1, ui::Point(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k));
    }
    // With hold, finger 1 stays down until the caller lifts it with touchUp(1, ...).
    if (!hold) touchUp(1, to);
}

void HeadlessHost::pinch(ui::Point c, double d0, double d1, int steps, double duration) {
    auto* w = window();
    if (!w) return;
    auto at = [&](double d) {
        return std::pair{ui::Point(c.x - d / 2, c.y), ui::Point(c.x + d / 2, c.y)};
    };
    auto [a0, b0] = at(d0);
    // Both fingers go in one call, so the window gets them together. At centre x = 100 and
    // distance 50 they stand at 75 and 125.
    w->sendTouches({{1, ui::TouchPhase::Began, a0}, {2, ui::TouchPhase::Began, b0}});
    pump();
    steps = std::max(1, steps);
    ui::Point a = a0, b = b0;
    for (int i = 1; i <= steps; ++i) {
        advance(duration / steps);
        std::tie(a, b) = at(d0 + (d1 - d0) * i / steps);
        // The window is looked up again because pumping may have replaced or closed it.
        if (auto* ww = window()) ww->sendTouches({{1, ui::TouchPhase::Moved, a}, {2, ui::TouchPhase::Moved, b}});
        pump();
    }
    if (auto* ww = window()) ww->sendTouches({{1, ui::TouchPhase::Ended, a}, {2, ui::TouchPhase::Ended, b}});
    pump();
}

void HeadlessHost::type(const std::string& text) {
    if (auto* w = window()) w->sendText(text);
    pump();
}

void HeadlessHost::key(ui::Key k) {
    if (auto* w = window()) w->sendKey(k);
    pump();
}

void HeadlessHost::wheel(ui::Point p, double dx, double dy, unsigned modifiers) {
    if (auto* w = window()) w->sendWheel(p, dx, dy, modifiers);
    pump();
}

void HeadlessHost::rotate(int orientation, double duration) {
    if (auto* w = window()) w->setOrientation(orientation, duration);
    pump();
}

cg::ImageRef HeadlessHost::snapshot() {
    pump();
    ui::Window* w = window();
    // With neither a window nor an earlier surface there is no picture: the result is null,
    // writePNG() gives false and pixel() gives 0.
    if (!surface_ || (w && w->needsUpdate())) render();
    if (!image_ && surface_) image_ = cg::Image::fromSurface(surface_);
    return image_;
}

bool HeadlessHost::writePNG(const std::string& path) {
    auto img = snapshot();
    return img && img->writePNG(path);
}

uint32_t HeadlessHost::pixel(int x, int y) {
    auto img = snapshot();
    return img ? img->pixel(x, y) & 0xFFFFFF : 0;
}

}  // namespace host
