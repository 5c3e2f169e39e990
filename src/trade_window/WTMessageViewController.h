/*
 * Exposes its text view as a public member for callers to fill.
 */
#pragma once
// A read-only text page.
#include "trade_kit/WTViewController.h"
#include "uikit/text_view.h"

class WTMessageViewController : public WTViewController, public ui::TextViewDelegate {
public:
    ~WTMessageViewController() override;
    // Null until loadView runs, so load the view first.
    ns::Ref<ui::TextView> message;

    void loadView() override;
    bool textViewShouldBeginEditing(ui::TextView& view) override;
};
