#pragma once
// Controllers own a root view, loaded on first access, and take the rotation callbacks. The window
// sends its root controller appear and rotation callbacks; containers send appear and disappear
// to the controllers they show themselves.
#include <string>

#include "uikit/view.h"

namespace ui {

class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;

    // Loads the view first when needed (loadView, then viewDidLoad).
    View* view();
    ns::Ref<View> viewRef();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const ns::Ref<View>& view);
    // The default makes a plain view as large as the application frame.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewDidUnload() {}
    virtual void didReceiveMemoryWarning() {}

    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }

    // The size a popover showing this controller takes (320 x 1100 unless set; popovers fit it to the screen).
    Size contentSizeForViewInPopover() const { return popoverSize_; }
    void setContentSizeForViewInPopover(Size size) { popoverSize_ = size; }

    const std::string& title() const { return title_; }
    virtual void setTitle(const std::string& title) { title_ = title; }

    // The application's interface orientation (1-4).
    int interfaceOrientation() const;
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) { (void)orientation; return true; }
    virtual void willRotateToInterfaceOrientation(int orientation, double duration) {
        (void)orientation, (void)duration;
    }
    virtual void willAnimateRotationToInterfaceOrientation(int orientation, double duration) {
        (void)orientation, (void)duration;
    }
    virtual void didRotateFromInterfaceOrientation(int from) { (void)from; }

    Responder* nextResponder() const override;

protected:
    Window* responderWindow() const override { return view_ ? view_->window() : nullptr; }

private:
    ns::Ref<View> view_;
    std::string title_;
    Size popoverSize_{320, 1100};
};

}  // namespace ui
