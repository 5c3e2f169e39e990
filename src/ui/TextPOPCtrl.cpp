/*
 * Fills the popup's work area with a read-only text view and lays out the added buttons in the
 * same content view. The tag kTextTag alone tells the text from the buttons, so a button must not
 * carry tag 1.
 */
#include "ui/TextPOPCtrl.h"

#include <cmath>

#include "graphics/font.h"

void TextPOPCtrl::loadView() {
    POPCtrlB::loadView();
    theTextView = std::make_shared<ui::TextView>(WorkArea);
    theTextView->setTag(kTextTag);
    theTextView->setBackgroundColor(cg::RGBA{0.3, 0, 0, 0});
    theTextView->setTextColor(cg::fromRGBA(0, 0, 0, 0.8));
    theTextView->setFont(cg::Font::withName("Arial", 18));
    theTextView->setEditable(false);
    theTextView->setTextDelegate(ns::Weak<ui::TextViewDelegate>(ns::self(this)));
    ContentView->addSubview(theTextView);
}

void TextPOPCtrl::SetWinSize(const cg::Size& size) {
    POPCtrlB::SetWinSize(size);
    // The size may be set before the view is loaded, when there is no text view yet; loadView then
    // takes WorkArea itself.
    if (theTextView) theTextView->setFrame(WorkArea);
}

void TextPOPCtrl::AddBtn(ns::Weak<ns::Object> delegate, const ns::Ref<UIB>& button) {
    if (!button) return;
    // Asking for the view loads it if need be, so that ContentView exists before the button goes
    // in.
    view();
    ContentView->addSubview(button);
    button->setTheDelegate(std::move(delegate));

    double s = 0;
    // The whole row is measured again for each added button, with a gap counted after every one:
    // two buttons of width 60 give 144, so in a width of 300 they start at 78 and 150.
    for (auto& v : ContentView->subviews())
        if (v->tag() != kTextTag) s = std::trunc(s + v->frame().width() + kButtonGap);
    if (s <= 0) return;
    double x = std::trunc((ContentView->bounds().width() - s) / 2);
    for (auto& v : ContentView->subviews()) {
        if (v->tag() == kTextTag) continue;
        cg::Rect f = v->frame();
        v->setFrame(cg::Rect(x, f.origin.y, f.width(), f.height()));
        x = std::trunc(x + f.width() + kButtonGap);
    }
}

void TextPOPCtrl::viewDidUnload() {
    POPCtrlB::viewDidUnload();
    theTextView.reset();
}
