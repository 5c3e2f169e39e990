/*
 * Shows modal alerts one at a time from a shared queue whose front is the one on screen. show
 * queues an alert and presents the front if it is not up; present builds a dimming overlay with
 * the box inside, and relayout sizes both and fills the button rectangles that drawing, hit
 * testing and buttonFrame share. A tap or a dismissal from code ends in close, which tells the
 * delegate, drops the alert from the queue and presents the next. With no key window, alerts stay
 * queued until a later call tries again.
 */
#include "uikit/alert_view.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "graphics/text.h"
#include "uikit/application.h"
#include "uikit/view_controller.h"

namespace ui {

namespace {

// Holds strong references, so an alert stays alive while it waits or shows even if its creator
// lets go of it.
std::deque<ns::Ref<AlertView>>& queue() {
    static std::deque<ns::Ref<AlertView>> q;
    return q;
}

constexpr double kWidth = 284, kButtonHeight = 44, kPad = 16;

// Covers the window and swallows every touch that misses the box.
class Overlay : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}
};

}  // namespace

// The box: draws title, message and buttons; a press on a button lifted inside it closes the alert.
class AlertBox : public View {
public:
    AlertBox(AlertView* alert, Rect frame) : View(frame), alert_(alert) { setOpaque(false); }
    void drawRect(cg::Context& ctx, const Rect&) override {
        Rect b = bounds();
        cg::Path p;
        double r = 10;
        p.moveTo(Point(b.minX() + r, b.minY()));
        p.addArcToPoint(Point(b.maxX(), b.minY()), Point(b.maxX(), b.maxY()), r);
        p.addArcToPoint(Point(b.maxX(), b.maxY()), Point(b.minX(), b.maxY()), r);
        p.addArcToPoint(Point(b.minX(), b.maxY()), Point(b.minX(), b.minY()), r);
        p.addArcToPoint(Point(b.minX(), b.minY()), Point(b.maxX(), b.minY()), r);
        p.closeSubpath();
        ctx.addPath(p);
        ctx.setFillColor(cg::argb(240, 24, 40, 80));
        ctx.fillPath();
        ctx.setFillColor(cg::kWhite);
        double y = kPad;
        auto bold = cg::Font::boldSystemFont(17), plain = cg::Font::systemFont(15);
        // Must measure with the same fonts, width and gap of 8 as relayout, which places the
        // buttons below this text; a change in one place only would make them overlap or drift
        // apart.
        Size t = cg::measureText(alert_->title_, *bold, Size(kWidth - 2 * kPad, 0), cg::LineBreakMode::WordWrap);
        cg::drawText(ctx, alert_->title_, Rect(kPad, y, kWidth - 2 * kPad, t.height), *bold,
                     cg::LineBreakMode::WordWrap, cg::TextAlignment::Center);
        y += t.height + 8;
        Size m = cg::measureText(alert_->message_, *plain, Size(kWidth - 2 * kPad, 0), cg::LineBreakMode::WordWrap);
        cg::drawText(ctx, alert_->message_, Rect(kPad, y, kWidth - 2 * kPad, m.height), *plain,
                     cg::LineBreakMode::WordWrap, cg::TextAlignment::Center);
        for (size_t i = 0; i < alert_->buttonRects_.size(); ++i) {
            Rect br = alert_->buttonRects_[i];
            ctx.setFillColor(int(i) == pressed_ ? cg::argb(255, 90, 110, 160) : cg::argb(255, 60, 76, 120));
            ctx.fillRect(br);
            ctx.setFillColor(cg::kWhite);
            auto f = int(i) == alert_->cancelIndex_ ? bold : cg::Font::boldSystemFont(16);
            double th = f->lineHeight();
            cg::drawText(ctx, alert_->buttons_[i], Rect(br.origin.x, br.midY() - th / 2, br.size.width, th), *f,
                         cg::LineBreakMode::TailTruncation, cg::TextAlignment::Center);
        }
    }
    int buttonAt(Point p) const {
        for (size_t i = 0; i < alert_->buttonRects_.size(); ++i)
            if (cg::contains(alert_->buttonRects_[i], p)) return int(i);
        return -1;
    }
    void touchesBegan(const TouchSet& t, const Event&) override { press(buttonAt(t.front()->locationInView(this))); }
    void touchesMoved(const TouchSet& t, const Event&) override { press(buttonAt(t.front()->locationInView(this))); }
    void touchesCancelled(const TouchSet&, const Event&) override { press(-1); }
    void touchesEnded(const TouchSet& t, const Event&) override {
        int i = buttonAt(t.front()->locationInView(this));
        // The highlight is cleared first because close takes down the overlay holding this box, so
        // nothing here may touch the box afterwards.
        press(-1);
        if (i >= 0) alert_->close(i, true);
    }

private:
    void press(int i) {
        // A finger moving within one button causes no redraw.
        if (i == pressed_) return;
        pressed_ = i;
        setNeedsDisplay();
    }
    // A plain pointer, since the alert owns the overlay that holds this box and a strong one back
    // would form a cycle.
    AlertView* alert_;
    int pressed_ = -1;
};

AlertView::AlertView(std::string title, std::string message, ns::Weak<AlertViewDelegate> delegate,
                     const std::string& cancelButtonTitle, const std::vector<std::string>& others)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
    // The cancel button, if titled, takes index 0 and the others follow from 1; with an empty
    // title the others start at 0.
    if (!cancelButtonTitle.empty()) cancelIndex_ = addButtonWithTitle(cancelButtonTitle);
    for (auto& o : others) addButtonWithTitle(o);
}

AlertView::~AlertView() {
    if (overlay_) overlay_->removeFromSuperview();
}

int AlertView::addButtonWithTitle(const std::string& t) {
    buttons_.push_back(t);
    return int(buttons_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int i) const {
    return i >= 0 && i < int(buttons_.size()) ? buttons_[size_t(i)] : std::string();
}

// Asking can itself present the front alert and so call its delegate; the result is null when the
// queue is empty or there is still no window.
AlertView* AlertView::current() {
    auto& q = queue();
    // An alert shown while no window was up waits at the front: it goes up with the first window.
    if (!q.empty() && !q.front()->visible_) q.front()->present();
    return !q.empty() && q.front()->visible_ ? q.front().get() : nullptr;
}

size_t AlertView::queuedCount() {
    auto& q = queue();
    // Counts only those waiting: three queued with the front up gives 2, but 3 when none can be
    // shown.
    return q.size() - (current() ? 1 : 0);
}

void AlertView::show() {
    auto& q = queue();
    auto me = ns::self(this);
    if (std::find(q.begin(), q.end(), me) != q.end()) return;
    q.push_back(me);
    if (!q.front()->visible_) q.front()->present();
}

void AlertView::showInPlaceOf(AlertView& other) {
    auto& q = queue();
    auto me = ns::self(this);
    auto at = std::find_if(q.begin(), q.end(), [&other](const ns::Ref<AlertView>& a) { return a.get() == &other; });
    // Falls back to a plain show when the other alert is not queued, is this one, or this one is
    // queued already.
    if (&other == this || at == q.end() || std::find(q.begin(), q.end(), me) != q.end()) return show();
    q.insert(std::next(at), me);  // right behind it: its close brings this one up where it stood
    // With A and B queued and C replacing A, the queue goes from A, C, B to C, B, and close then
    // presents C. If the other was still waiting, C just takes its place in line.
    other.close(other.cancelIndex_, false);
}

void AlertView::present() {
    Window* w = Application::shared().keyWindow();
    if (!w) return;
    auto keep = ns::self(this);
    if (auto d = delegate_.lock()) d->willPresentAlertView(*this);
    overlay_ = std::make_shared<Overlay>();
    overlay_->setBackgroundColor(cg::argb(100, 0, 0, 0));
    auto box = std::make_shared<AlertBox>(this, Rect());
    // box_ and overlay_ must be set before relayout, which returns early without them; the empty
    // frame given above is replaced there.
    box_ = box;
    overlay_->addSubview(box);
    relayout();
    w->addSubview(overlay_);
    visible_ = true;
    if (auto d = delegate_.lock()) d->didPresentAlertView(*this);
}

void AlertView::relayout() {
    Window* w = Application::shared().keyWindow();
    auto box = box_.lock();
    if (!w || !overlay_ || !box) return;
    // The overlay reads upright in the current orientation, as the root view does.
    Size screen = w->screenSize();
    AffineTransform toWindow = w->windowToScreen().inverted();
    // Only the turning part of the transform is kept, because the centre set below, in window
    // coordinates, does the placing.
    overlay_->setTransform(AffineTransform{toWindow.a, toWindow.b, toWindow.c, toWindow.d, 0, 0});
    overlay_->setBounds(Rect(0, 0, screen.width, screen.height));
    overlay_->setCenter(w->bounds().center());
    // Layout: text, then one row of buttons for two, a column otherwise.
    auto bold = cg::Font::boldSystemFont(17), plain = cg::Font::systemFont(15);
    double th = cg::measureText(title_, *bold, Size(kWidth - 2 * kPad, 0), cg::LineBreakMode::WordWrap).height;
    double mh = cg::measureText(message_, *plain, Size(kWidth - 2 * kPad, 0), cg::LineBreakMode::WordWrap).height;
    double y = kPad + th + 8 + mh + kPad;
    buttonRects_.clear();
    size_t n = buttons_.size();
    if (n == 2) {
        // Three paddings of 16 leave 236, so each button is 118 wide: the first spans 16 to 134,
        // the second 150 to 268.
        double bw = (kWidth - 3 * kPad) / 2;
        buttonRects_ = {Rect(kPad, y, bw, kButtonHeight), Rect(2 * kPad + bw, y, bw, kButtonHeight)};
        y += kButtonHeight + kPad;
    } else {
        for (size_t i = 0; i < n; ++i) {
            buttonRects_.push_back(Rect(kPad, y, kWidth - 2 * kPad, kButtonHeight));
            y += kButtonHeight + 8;
        }
        // The loop left a gap of 8 under the last button; this widens it to the full padding.
        // Without buttons, y already ends in padding.
        if (n) y += kPad - 8;
    }
    // Rounded down to whole coordinates: a screen 375 wide gives 45, not 45.5.
    box->setFrame(Rect(std::floor((screen.width - kWidth) / 2), std::floor((screen.height - y) / 2), kWidth, y));
    box->setNeedsDisplay();
}

// In screen coordinates while the box is in a window; a null rectangle when there is no box or the
// index is out of range.
Rect AlertView::buttonFrame(int index) const {
    auto box = box_.lock();
    if (!box || index < 0 || index >= int(buttonRects_.size())) return Rect::null();
    Rect r = box->convertRectTo(buttonRects_[size_t(index)], nullptr);
    Window* w = box->window();
    return w ? cg::apply(w->windowToScreen(), r) : r;
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) { close(index, false); }

void AlertView::close(int index, bool clicked) {
    // Erasing the queue's reference below may drop the last one, so this keeps the alert alive to
    // the end of the call.
    auto keep = ns::self(this);
    auto& q = queue();
    // An alert that is not queued is left alone, so a second close sends no callbacks.
    if (std::find(q.begin(), q.end(), keep) == q.end()) return;
    auto d = delegate_.lock();
    if (clicked && d) d->alertViewClickedButtonAtIndex(*this, index);
    if (d) d->alertViewWillDismissWithButtonIndex(*this, index);
    // The delegate may have closed it from code meanwhile (and shown others): it closes once, and only itself.
    auto it = std::find(q.begin(), q.end(), keep);
    if (it == q.end()) return;
    // Taken before the erase invalidates the iterator. Removing an alert from further back must
    // not present anything, as the front is unaffected.
    const bool wasFront = it == q.begin();
    q.erase(it);
    if (overlay_) overlay_->removeFromSuperview();
    overlay_.reset();
    visible_ = false;
    if (d) d->alertViewDidDismissWithButtonIndex(*this, index);
    // Checked again because the delegate may have called show in the callback just above, which
    // already presents the new front.
    if (wasFront && !q.empty() && !q.front()->visible_) q.front()->present();
}

}  // namespace ui
