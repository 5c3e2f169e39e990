/*
 * Keeps the application's life-cycle state and passes window questions on to the key window. The
 * host's calls move the state from not running through inactive to active, down to background and
 * back, and each call returns early from a state it does not fit. The key window is held weakly,
 * so once it is gone the getters fall back to defaults and the setters do nothing.
 */
#include "uikit/application.h"

namespace ui {

Application& Application::shared() {
    static Application* app = new Application();  // lives for the process: views may outlive main
    return *app;
}

// The returned pointer does not keep the window alive.
Window* Application::keyWindow() const { return keyWindow_.lock().get(); }

void Application::setKeyWindow(Window* w) {
    keyWindow_ = w ? ns::Weak<Window>(ns::self(w)) : ns::Weak<Window>();
}

int Application::statusBarOrientation() const {
    Window* w = keyWindow();
    return w ? w->orientation() : OrientationPortrait;
}

bool Application::isStatusBarHidden() const {
    Window* w = keyWindow();
    return w && w->isStatusBarHidden();
}

void Application::setStatusBarHidden(bool hidden) {
    if (Window* w = keyWindow()) w->setStatusBarHidden(hidden);
}

bool Application::isNetworkActivityIndicatorVisible() const {
    Window* w = keyWindow();
    return w && w->isNetworkActivityIndicatorVisible();
}

void Application::setNetworkActivityIndicatorVisible(bool visible) {
    if (Window* w = keyWindow()) w->setNetworkActivityIndicatorVisible(visible);
}

Rect Application::statusBarFrame() const {
    Window* w = keyWindow();
    return w ? w->statusBarFrame() : Rect(0, 0, Window::kScreenWidth, Window::kStatusBarHeight);
}

Rect Application::applicationFrame() const {
    Window* w = keyWindow();
    return w ? w->applicationFrame()
             : Rect(0, Window::kStatusBarHeight, Window::kScreenWidth, Window::kScreenHeight - Window::kStatusBarHeight);
}

void Application::launch() {
    if (state_ != State::NotRunning) return;
    state_ = State::Inactive;
    // The delegate sees Inactive here and Active in the next call; its return value is not used.
    if (delegate_) delegate_->didFinishLaunching(*this);
    state_ = State::Active;
    if (delegate_) delegate_->didBecomeActive(*this);
}

void Application::resignActive() {
    if (state_ != State::Active) return;
    state_ = State::Inactive;
    if (delegate_) delegate_->willResignActive(*this);
}

void Application::enterBackground() {
    resignActive();
    // After resigning, only Inactive can go on, which turns away an application not running or
    // already in the background.
    if (state_ != State::Inactive) return;
    state_ = State::Background;
    if (delegate_) delegate_->didEnterBackground(*this);
}

void Application::enterForeground() {
    if (state_ != State::Background) return;
    state_ = State::Inactive;
    if (delegate_) delegate_->willEnterForeground(*this);
    state_ = State::Active;
    if (delegate_) delegate_->didBecomeActive(*this);
}

void Application::terminate() {
    if (state_ == State::NotRunning) return;
    // From the background this does nothing, so the delegate gets only willTerminate.
    resignActive();
    state_ = State::NotRunning;
    if (delegate_) delegate_->willTerminate(*this);
}

}  // namespace ui
