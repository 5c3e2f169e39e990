// Util operations on the screen and on views.
#include <algorithm>
#include <cmath>

#include "toolkit/util.h"
#include "uikit/application.h"
#include "uikit/gesture.h"
#include "uikit/view.h"

cg::Rect Util::GetRealRect(int orientation) {
    auto& app = ui::Application::shared();
    const cg::Rect bounds = ui::Screen::bounds();
    const cg::Rect bar = app.statusBarFrame();
    // The shorter side is the thickness whichever way the bar's frame is turned: 320 by 20 and 20
    // by 320 both give 20.
    const double thickness = std::trunc(std::min(bar.width(), bar.height()));
    const double less = app.isStatusBarHidden() ? 0 : thickness;
    if (orientation == 1 || orientation == 2) return cg::Rect(0, 0, bounds.width(), bounds.height() - less);
    // Width and height trade places before the bar is taken off: bounds of 320 by 480 with a bar
    // of 20 give 480 by 300.
    if (orientation == 3 || orientation == 4) return cg::Rect(0, 0, bounds.height(), bounds.width() - less);
    return app.applicationFrame();
}

void Util::RotateView(ui::View* view, int orientation) {
    if (!view) return;
    double angle = orientation == 2 ? M_PI : orientation == 3 ? M_PI_2 : orientation == 4 ? -M_PI_2 : 0;
    // Replaces the view's transform instead of adding to it, so repeated calls do not accumulate.
    view->setTransform(angle == 0 ? cg::AffineTransform::identity() : cg::AffineTransform::makeRotation(angle));
}

void Util::addPan(ui::View* view, const ns::Weak<PanGestureTarget>& delegate, int mnt) {
    if (!view) return;
    // Decided once, when the pan is added: a delegate that goes away later does not hand its calls
    // to the view.
    const bool toView = delegate.expired();
    // The view owns the recogniser, so the view outlives every call of the action.
    auto action = [view, delegate, toView](ui::GestureRecognizer& r) {
        // Holds because the action is given only to the pan recogniser made below.
        auto& pan = static_cast<ui::PanGestureRecognizer&>(r);
        if (toView) {
            if (auto* target = dynamic_cast<PanGestureTarget*>(view)) target->handlePanFrom(pan);
        } else if (auto target = delegate.lock()) {
            target->handlePanFrom(pan);
        }
    };
    auto pan = std::make_shared<ui::PanGestureRecognizer>(action);
    pan->maximumNumberOfTouches = mnt > 0 ? size_t(mnt) : 0;
    view->addGestureRecognizer(pan);
}
