#pragma once
// Alerts: a title, a message and buttons in a box over a dimmed screen. Showing one never blocks
// the caller; the alert takes every touch of the window until it closes (the rest of the screen
// is out of reach). Alerts shown while one is up wait their turn, one at a time, in order.
// A button press tells the delegate clicked, then will-dismiss, then did-dismiss; dismissing from
// code tells only will- and did-dismiss, never clicked.
#include <string>
#include <vector>

#include "uikit/view.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int index) { (void)index; }
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, int index) { (void)index; }
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int index) { (void)index; }
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
};

class AlertView : public ns::Object {
public:
    // Buttons: the cancel button first (when given), then the others in order.
    AlertView(std::string title, std::string message, ns::Weak<AlertViewDelegate> delegate,
              const std::string& cancelButtonTitle = "", const std::vector<std::string>& otherButtonTitles = {});
    ~AlertView() override;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    const std::string& message() const { return message_; }
    void setMessage(const std::string& m) { message_ = m; }
    int tag = 0;
    void setDelegate(ns::Weak<AlertViewDelegate> d) { delegate_ = std::move(d); }

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(buttons_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }

    // Queues the alert (a second show of a queued or visible alert does nothing).
    void show();
    // Shows the alert in `other`'s place in the queue: `other` is closed as dismissWithClickedButtonIndex closes it
    // (with its cancel button), and this one goes up now if `other` was up, or waits in its turn. When `other` is not
    // queued, as show().
    void showInPlaceOf(AlertView& other);
    bool isVisible() const { return visible_; }
    // Closes it (or takes it out of the queue) as if `index` were pressed, without the click call.
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    // The alert on screen, if any, and how many wait.
    static AlertView* current();
    static size_t queuedCount();
    // Screen rectangle of a button of the visible alert (for tests and scripted input).
    Rect buttonFrame(int index) const;

    // Lays the visible alert out again for the window's current orientation.
    void relayout();

private:
    friend class AlertBox;
    void present();
    void close(int index, bool clicked);
    std::string title_, message_;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    ns::Weak<AlertViewDelegate> delegate_;
    bool visible_ = false;
    ns::Ref<View> overlay_;
    std::vector<Rect> buttonRects_;  // in the box's coordinates
    ns::Weak<View> box_;
};

}  // namespace ui
