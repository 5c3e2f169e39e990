/*
 * Connects the engine's display hooks to two on-screen helpers. The closures stored in engine.ui
 * own the alert and spinner objects, so those live as long as the hooks do, while the alert refers
 * back to the engine only weakly. A button press goes from the alert view to NetworkAlert and on
 * to the engine; a dismissal made by code does not reach it.
 */
#include "trade_window/WTTradeEngineDisplay.h"

#include "foundation/log.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTEngineText.h"
#include "uikit/activity_indicator.h"
#include "uikit/alert_view.h"
#include "uikit/application.h"
#include "uikit/window.h"

namespace {

// The engine's one network alert; a button press goes back to the engine that showed it.
class NetworkAlert : public ns::Object, public ui::AlertViewDelegate {
public:
    explicit NetworkAlert(std::weak_ptr<TradeDataEngine> engine) : engine_(std::move(engine)) {}

    void show(const std::string& title, const std::string& message, const std::string& button) {
        dismiss();
        alert_ = std::make_shared<ui::AlertView>(title, message, ns::Weak<ui::AlertViewDelegate>(ns::self(this)), button);
        alert_->show();
    }
    void dismiss() {
        // alert_ is emptied before the dismissal, so a click callback caused by it no longer
        // matches in alertViewClickedButtonAtIndex and is dropped.
        if (auto a = std::move(alert_)) a->dismissWithClickedButtonIndex(a->cancelButtonIndex(), false);
    }
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override {
        if (&alert != alert_.get()) return;
        // Cleared before the engine is called, so a handler that shows another alert does not
        // first dismiss this one.
        alert_.reset();
        if (auto e = engine_.lock()) e->alertView_clickedButtonAtIndex(index);
    }

private:
    std::weak_ptr<TradeDataEngine> engine_;
    ns::Ref<ui::AlertView> alert_;
};

// A small white spinner over the status bar, at its left end.
class ActivitySpinner {
public:
    void setVisible(bool visible) {
        ui::Window* window = ui::Application::shared().keyWindow();
        // A hidden status bar or a missing key window counts as a request to hide.
        if (!visible || !window || window->isStatusBarHidden()) {
            if (spinner_) {
                spinner_->stopAnimating();
                spinner_->removeFromSuperview();
            }
            return;
        }
        if (!spinner_) spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::White);
        // The screen's top-left corner of the bar, in the window's own coordinates (any orientation).
        const double half = ui::Window::kStatusBarHeight / 2;
        spinner_->setCenter(cg::apply(window->windowToScreen().inverted(), cg::Point(6 + half, half)));
        // The key window may have changed since the last call; in the same window, views added
        // later could cover the spinner.
        if (spinner_->superview() != window) window->addSubview(spinner_);
        else window->bringSubviewToFront(spinner_.get());
        spinner_->startAnimating();
    }
    ui::ActivityIndicatorView* view() const { return spinner_.get(); }

private:
    ns::Ref<ui::ActivityIndicatorView> spinner_;
};

}  // namespace

void WTInstallTradeEngineDisplay(TradeDataEngine& engine) {
    // The engine must already be owned by a shared_ptr here. The weak reference avoids a cycle
    // from engine to hook to alert and back.
    auto alert = std::make_shared<NetworkAlert>(std::static_pointer_cast<TradeDataEngine>(engine.shared_from_this()));
    auto spinner = std::make_shared<ActivitySpinner>();
    engine.ui.showAlert = [alert](const std::string& title, const std::string& message, const std::string& button) {
        ns::Log("%s: %s", title.c_str(), message.c_str());
        alert->show(title, message, button);
    };
    engine.ui.dismissAlert = [alert] { alert->dismiss(); };
    engine.ui.setNetworkActivityIndicator = [spinner](bool visible) { spinner->setVisible(visible); };
}

void WTInstallTradeEngineDisplay() { WTInstallTradeEngineDisplay(WTEngine()); }
