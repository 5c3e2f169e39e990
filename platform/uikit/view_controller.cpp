/*
 * Creates a controller's root view on first access through loadView and keeps the pair linked both
 * ways, the controller owning the view and the view pointing back without owning it.
 */
#include "uikit/view_controller.h"

#include "uikit/application.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // Another controller may have taken the view since, and its link must stay.
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
}

View* ViewController::view() { return viewRef().get(); }

ns::Ref<View> ViewController::viewRef() {
    if (!view_) {
        loadView();
        if (!view_) setView(std::make_shared<View>(Rect(Point(), Application::shared().applicationFrame().size)));
        // Runs with view_ already set, so an override can call view() without loading again.
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(const ns::Ref<View>& view) {
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
    view_ = view;
    if (view_) view_->controller_ = this;
}

void ViewController::loadView() {
    setView(std::make_shared<View>(Rect(Point(), Application::shared().applicationFrame().size)));
}

int ViewController::interfaceOrientation() const { return Application::shared().statusBarOrientation(); }

Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

}  // namespace ui
