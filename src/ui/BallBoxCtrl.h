#pragma once
// A decorative page of translucent white balls that drift and bounce off the page edges, moved every
// 0.02 s. The page stops its timer when it is torn down or released.
#include "foundation/timer.h"
#include "ui/VCtrlB.h"

class BallView : public UIB {
public:
    // Not opaque, a random speed of [-4, 4) points per tick on each axis.
    explicit BallView(const cg::Rect& frame);
    cg::Point ballspeed;
    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    // One step inside `bounds`: a ball carried past an edge is put back on it and that axis turns round.
    void selfMove(const cg::Rect& bounds);
};

class BallBoxCtrl : public VCtrlB {
public:
    static constexpr int kBalls = 20;
    static constexpr double kTick = 0.02;

    ~BallBoxCtrl() override;
    ns::Ref<ns::Timer> MoveTimer;

    void loadView() override;
    void OnTimeMove();
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    void killObject() override;
};
