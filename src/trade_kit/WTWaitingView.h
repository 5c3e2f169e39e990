#pragma once
// The veil laid over a screen while a request runs: half-transparent grey, a large white spinner in the
// middle and a message under it that cannot be edited.
#include <string>

#include "uikit/activity_indicator.h"
#include "uikit/text_view.h"

class WTWaitingView : public ui::View, public ui::TextViewDelegate {
public:
    static ns::Ref<WTWaitingView> create(const cg::Rect& frame);
    explicit WTWaitingView(const cg::Rect& frame);

    void setMessage(const std::string& message);
    // Starts the spinner and shows the message view.
    void startAnimating();
    // Stops the spinner, clears the message and hides the message view.
    void stopAnimating();

    ui::ActivityIndicatorView* indicatorView() const { return _IndicatorView.get(); }
    ui::TextView* waitingMsgView() const { return _WaitingMsgView.get(); }

    bool textViewShouldBeginEditing(ui::TextView& view) override;

private:
    ns::Ref<ui::ActivityIndicatorView> _IndicatorView;
    ns::Ref<ui::TextView> _WaitingMsgView;
};
