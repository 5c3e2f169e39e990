/*
 * Fills a page with faint white balls that drift and bounce off its edges. loadView creates the
 * balls and starts a repeating timer, and each tick goes through OnTimeMove to every ball's
 * selfMove with the page's current frame. Each ball keeps its own speed, while the controller owns
 * the timer and stops it in killObject or at destruction.
 */
#include "ui/BallBoxCtrl.h"

#include "toolkit/util.h"

BallView::BallView(const cg::Rect& frame) : UIB(frame) {
    setOpaque(false);
    setAlpha(1.0);
    // Each axis gets its own speed and direction: a random number of 0.25 gives 0.25 * 8 - 4 = -2
    // per tick.
    ballspeed = cg::Point(Util::getRandomNum() * 8 - 4, Util::getRandomNum() * 8 - 4);
}

void BallView::drawRect(cg::Context& c, const cg::Rect&) {
    c.setFillColor(cg::kWhite);
    c.setStrokeColor(cg::kClear);
    c.setLineWidth(1.0);
    c.beginPath();
    c.addEllipseInRect(cg::Rect(0, 0, bounds().width(), bounds().height()));
    c.drawPath(cg::PathDrawingMode::FillStroke);
}

void BallView::selfMove(const cg::Rect& r) {
    setTransform(transform().translated(ballspeed.x, ballspeed.y));
    // Read after the move, so the edge test sees the new position.
    cg::Rect f = frame();
    // Past an edge: back on it and that axis turns round (a ball as large as the page meets both edges
    // and turns twice).
    auto bounce = [](double& pos, double& speed, double low, double high) {
        bool hit = false;
        if (pos <= low) {
            pos = low;
            speed = -speed;
            hit = true;
        }
        if (pos >= high) {
            pos = high;
            speed = -speed;
            hit = true;
        }
        return hit;
    };
    // The upper limit leaves room for the ball itself: on a page 320 wide starting at 0, a ball of
    // 50 turns at 270, and one that reached 273 is put back there.
    bool hitX = bounce(f.origin.x, ballspeed.x, r.origin.x, r.origin.x + r.width() - f.width());
    bool hitY = bounce(f.origin.y, ballspeed.y, r.origin.y, r.origin.y + r.height() - f.height());
    // Both axes are tested before they are combined, so a ball in a corner turns on both.
    bool hit = hitX || hitY;
    if (hit) setFrame(f);
}

BallBoxCtrl::~BallBoxCtrl() {
    if (MoveTimer) MoveTimer->invalidate();
}

void BallBoxCtrl::loadView() {
    VCtrlB::loadView();
    ui::View* page = view();
    double W = page->bounds().width(), H = page->bounds().height();
    for (int i = 0; i < kBalls; ++i) {
        int size = int(30 + 50 * Util::getRandomNum());
        // Leaves room for the ball's size: a random 0.5 gives size 55, and on a page 320 wide maxX
        // is 265.
        int maxX = int(W - size), maxY = int(H - size);
        auto ball = std::make_shared<BallView>(
            cg::Rect(Util::getRandomNum() * maxX, Util::getRandomNum() * maxY, size, size));
        ball->setAlpha(0.15);
        page->addSubview(ball);
    }
    // The controller holds the timer, so a strong reference in the callback would keep the
    // controller alive and its destructor would not run.
    ns::Weak<BallBoxCtrl> weak = ns::self(this);
    MoveTimer = ns::Timer::scheduled(kTick, true, [weak](ns::Timer&) {
        if (auto me = weak.lock()) me->OnTimeMove();
    });
}

void BallBoxCtrl::OnTimeMove() {
    ui::View* page = view();
    cg::Rect bounds = page->frame();
    auto balls = page->subviews();
    for (auto& v : balls)
        if (auto* ball = dynamic_cast<BallView*>(v.get())) ball->selfMove(bounds);
}

void BallBoxCtrl::SetHorOrVer(const cg::Rect& rect) { ResetRect(rect); }

// The origin stays at (0, 0) because OnTimeMove hands this frame to balls placed in the page's own
// coordinates.
void BallBoxCtrl::ResetRect(const cg::Rect& rect) { view()->setFrame(cg::Rect(0, 0, rect.width(), rect.height())); }

void BallBoxCtrl::killObject() {
    // The ticks stop before the base class takes the page down.
    if (MoveTimer) MoveTimer->invalidate();
    VCtrlB::killObject();
}
