/*
 * Builds a fixed scene whose pixels, taps, pinches, scrolling and typing can be checked by
 * position. loadView creates the views once and adds them to the root back to front, so the order
 * of the addSubview calls decides what covers what. Gesture callbacks reach the controller through
 * weak references and start slideBox or pushPage, whose end handlers write to the shared log.
 * Pinch scales and typed text are recorded in other members for a caller to read back.
 */
#include "demo_scene.h"

#include <cmath>

#include "graphics/context.h"
#include "graphics/text.h"

namespace demo {

using namespace ui;

namespace {

// A view that draws through a function.
class Drawn : public View {
public:
    // Not opaque, because a drawing function may leave part of its frame untouched, as the
    // gradient and shadow panels do, and the root's gradient has to show there.
    Drawn(Rect frame, std::function<void(cg::Context&, Rect)> fn) : View(frame), fn_(std::move(fn)) { setOpaque(false); }
    void drawRect(cg::Context& ctx, const Rect& r) override { fn_(ctx, r); }

private:
    std::function<void(cg::Context&, Rect)> fn_;
};

ns::Ref<View> solid(Rect frame, Color c) {
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(c);
    return v;
}

// Takes typed text when it is first responder.
class Field : public View {
public:
    // Keeps a bare pointer and appends to the string, so the string must outlive the field.
    Field(Rect f, std::string* out) : View(f), out_(out) {}
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& t) override { *out_ += t; }

private:
    std::string* out_;
};

}  // namespace

void DemoController::loadView() {
    auto root = std::make_shared<Drawn>(Rect(0, 0, 768, 1004), [](cg::Context& ctx, Rect r) {
        cg::Gradient g(cg::rgb(16, 24, 48), cg::rgb(40, 60, 110));
        ctx.drawLinearGradient(g, Point(0, 0), Point(0, r.size.height), cg::kGradientDrawsBeforeStart | cg::kGradientDrawsAfterEnd);
    });
    setView(root);
    setTitle("演示 Demo");

    root->addSubview(std::make_shared<Drawn>(kGradientPanel, [](cg::Context& ctx, Rect) {
        cg::Gradient g(cg::rgb(255, 0, 0), cg::rgb(0, 0, 255));
        // Coordinates are the panel's own: the panel starts at x 40, so 20 to 220 is 60 to 260 in
        // the root. With no extend flags, nothing is painted on either side of the ramp.
        ctx.drawLinearGradient(g, Point(20, 0), Point(220, 0), cg::kGradientNone);
    }));
    root->addSubview(std::make_shared<Drawn>(kShadowPanel, [](cg::Context& ctx, Rect) {
        // Set before the fill, since it affects only later drawing. With blur 0 the edge is hard:
        // the fill covers x 10 to 90 and y 10 to 40, its shadow x 14 to 94 and y 14 to 44, leaving
        // a black strip 4 wide on the right and below.
        ctx.setShadow(Size(4, 4), 0, cg::rgb(0, 0, 0));
        ctx.setFillColor(cg::rgb(255, 255, 255));
        ctx.fillRect(Rect(10, 10, 80, 30));
    }));
    auto clip = solid(kClipParent, cg::rgb(0, 128, 0));
    clip->setClipsToBounds(true);
    clip->addSubview(solid(Rect(50, 25, 100, 50), cg::rgb(0, 255, 255)));
    root->addSubview(clip);
    auto hidden = solid(kHidden, cg::rgb(255, 0, 255));
    hidden->setHidden(true);
    root->addSubview(hidden);
    // The backing reaches 10 past the faded square on each side and must be added before it: white
    // at 0.5 over black gives about 0x80 in each channel.
    auto black = solid(Rect(kFaded.origin.x - 10, kFaded.origin.y - 10, 120, 120), cg::kBlack);
    root->addSubview(black);
    auto faded = solid(kFaded, cg::kWhite);
    faded->setAlpha(0.5);
    root->addSubview(faded);
    auto turned = solid(kTurned, cg::rgb(255, 255, 0));
    // The turn is about the centre: half the diagonal of a 100 square is about 71, so the tips
    // pass the old edges, 50 away, while the old corners become bare.
    turned->setTransform(AffineTransform::makeRotation(M_PI / 4));
    root->addSubview(turned);

    auto title = std::make_shared<Label>(kTitle);
    title->setBackgroundColor(cg::kClear);
    title->setText("行情与交易 Quotes and Trading");
    title->setFont(cg::Font::boldSystemFont(22));
    title->setTextColor(cg::kWhite);
    title->setShadowColor(cg::kBlack);
    title->setShadowOffset(Size(1, 1));
    root->addSubview(title);

    box = std::make_shared<Drawn>(kBox, [](cg::Context& ctx, Rect r) {
        cg::Gradient g(cg::rgb(255, 200, 0), cg::rgb(200, 80, 0));
        ctx.drawRadialGradient(g, r.center(), 0, r.center(), r.size.width / 2, cg::kGradientDrawsAfterEnd);
        ctx.setFillColor(cg::kBlack);
        cg::drawText(ctx, "点我", Rect(0, 28, r.size.width, 24), *cg::Font::boldSystemFont(18), cg::LineBreakMode::Clip,
                     cg::TextAlignment::Center);
    });
    // Weak, because the controller owns the box, the box its recogniser and the recogniser this
    // callback; a strong reference would close a cycle and none would be freed.
    auto weak = ns::Weak<DemoController>(ns::self(this));
    box->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto c = weak.lock()) c->slideBox();
    }));
    root->addSubview(box);

    pageArea = solid(kPageArea, cg::rgb(80, 80, 80));
    pageArea->setClipsToBounds(true);
    root->addSubview(pageArea);
    // Overlaps the page area's top-right corner, so it is a later sibling in the root. Pages go
    // inside pageArea and therefore cannot cover it.
    auto button = std::make_shared<Drawn>(kPageButton, [](cg::Context& ctx, Rect r) {
        ctx.setFillColor(cg::rgb(30, 120, 220));
        ctx.fillRect(r);
        ctx.setFillColor(cg::kWhite);
        cg::drawText(ctx, "Push", Rect(0, 10, r.size.width, 20), *cg::Font::withName("Helvetica-Bold", 15),
                     cg::LineBreakMode::Clip, cg::TextAlignment::Center);
    });
    button->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto c = weak.lock()) c->pushPage();
    }));
    root->addSubview(button);

    auto pinch = std::make_shared<Field>(kPinch, &typed);
    pinch->setBackgroundColor(cg::rgb(60, 20, 60));
    pinch->setMultipleTouchEnabled(true);
    pinch->addGestureRecognizer(std::make_shared<PinchGestureRecognizer>([weak](GestureRecognizer& g) {
        auto c = weak.lock();
        if (!c) return;
        c->scales.push_back(static_cast<PinchGestureRecognizer&>(g).scale());
        // Focus moves only when the pinch ends, so text typed before that does not reach this
        // field.
        if (g.state() == GestureState::Ended) g.view()->becomeFirstResponder();
    }));
    root->addSubview(pinch);

    list = std::make_shared<ScrollView>(kList);
    list->setBackgroundColor(cg::kWhite);
    // 40 rows of 30 make 1200; in a list 240 high the furthest resting offset is 960.
    list->setContentSize(Size(300, 30 * 40));
    list->setDelegate(ns::Weak<ScrollViewDelegate>(ns::self(this)));
    for (int i = 0; i < 40; ++i) {
        auto row = std::make_shared<Label>(Rect(0, i * 30, 300, 30));
        row->setText("第 " + std::to_string(i + 1) + " 行 row " + std::to_string(i + 1));
        row->setFont(cg::Font::systemFont(15));
        row->setBackgroundColor(i % 2 ? cg::rgb(235, 240, 250) : cg::kWhite);
        list->addSubview(row);
    }
    root->addSubview(list);
}

// Runs two separately named animations at once. The move is committed first but takes 0.5, the
// fade 0.3, so an undisturbed tap logs "fadeBox" and then "moveBox". An animation that is cut
// short is logged with a trailing "-".
void DemoController::slideBox() {
    auto weak = ns::Weak<DemoController>(ns::self(this));
    auto stop = [weak](const std::string& name, bool finished, void*) {
        if (auto c = weak.lock()) c->log.push_back(name + (finished ? "" : "-"));
    };
    View::beginAnimations("moveBox");
    View::setAnimationDuration(0.5);
    View::setAnimationDidStop(stop);
    // Counts from the current centre, so each tap adds another 300: 80, 380, 680.
    box->setCenter(Point(box->center().x + 300, box->center().y));
    View::commitAnimations();
    View::beginAnimations("fadeBox");
    View::setAnimationDuration(0.3);
    View::setAnimationCurve(AnimationCurve::Linear);
    View::setAnimationDidStop(stop);
    box->setAlpha(0.5);
    View::commitAnimations();
}

void DemoController::pushPage() {
    ++pagesPushed;
    Color colors[] = {cg::rgb(200, 60, 60), cg::rgb(60, 160, 60)};
    // The counter has already been raised, so page 1 takes the second colour, green, and page 2
    // the first, red.
    auto page = solid(Rect(0, 0, kPageArea.size.width, kPageArea.size.height), colors[pagesPushed % 2]);
    auto text = std::make_shared<Label>(Rect(20, 80, 360, 40));
    text->setBackgroundColor(cg::kClear);
    text->setText("第 " + std::to_string(pagesPushed) + " 页 Page " + std::to_string(pagesPushed));
    text->setTextColor(cg::kWhite);
    text->setFont(cg::Font::boldSystemFont(20));
    page->addSubview(text);
    pageArea->addSubview(page);
    // Taken before currentPage is replaced; null on the first push.
    auto old = currentPage;
    currentPage = page;
    Transition push;
    push.type = Transition::Type::Push;
    push.subtype = Transition::Subtype::FromRight;
    push.duration = 0.5;
    auto weak = ns::Weak<DemoController>(ns::self(this));
    // Holds the outgoing page itself, since currentPage already names the new one, and removes it
    // only when the transition stops, whether or not it finished. After that pageArea is left with
    // the new page alone.
    push.didStop = [weak, old](bool) {
        if (old) old->removeFromSuperview();
        if (auto c = weak.lock()) c->log.push_back("push");
    };
    page->addTransition(push);
}

}  // namespace demo
