#pragma once
// A spinning wheel of twelve spokes. It turns by steps of a twelfth of a turn while animating,
// without redrawing; stopped, it hides itself (hidesWhenStopped).
#include "uikit/view.h"

namespace ui {

// The twelve spokes in a circle of radius r about c, the brightest `phase` twelfths of a turn on.
void drawSpinnerSpokes(cg::Context& ctx, Point c, double r, Color base, int phase = 0);

class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };
    explicit ActivityIndicatorView(Style style = Style::White);
    ~ActivityIndicatorView() override;

    Style style() const { return style_; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped = true;
    void drawRect(cg::Context& ctx, const Rect& rect) override;

private:
    void step();
    Style style_;
    bool animating_ = false;
    int phase_ = 0;
};

}  // namespace ui
