#pragma once
// A popup window showing a read-only text (tag 1, "Arial" 18) with a centred row of buttons that its user
// adds (AddBtn). The main frame opens it as its text popup; callers put the text in through theTextView.
#include "uikit/text_view.h"
#include "ui/POPCtrlB.h"

class TextPOPCtrl : public POPCtrlB, public ui::TextViewDelegate {
public:
    static constexpr int kTextTag = 1;
    static constexpr int kButtonGap = 12;

    ns::Ref<ui::TextView> theTextView;  // held by the window

    void loadView() override;
    void SetWinSize(const cg::Size& size) override;
    // No editing and no keyboard: the text is read-only.
    bool textViewShouldBeginEditing(ui::TextView&) override { return false; }
    // The window takes the button over, makes `delegate` its owner, and centres the row of buttons
    // (12 points apart; their y and height are the caller's).
    void AddBtn(ns::Weak<ns::Object> delegate, const ns::Ref<UIB>& button);
    void viewDidUnload() override;
};
