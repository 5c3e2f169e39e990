/*
 * Builds a text view that fills the page and blocks editing by acting as its delegate.
 */
#include "trade_window/WTMessageViewController.h"

#include "graphics/font.h"
#include "trade_kit/WTStyle.h"

WTMessageViewController::~WTMessageViewController() {
    // message is still null if loadView never ran.
    if (message) message->removeFromSuperview();
}

void WTMessageViewController::loadView() {
    WTViewController::loadView();
    message = std::make_shared<ui::TextView>(view()->bounds());
    message->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    message->setBackgroundColor(cg::fromRGBA(0.3, 0, 0, 0));
    message->setTextColor(kWTLightText);
    message->setFont(cg::Font::withName("Arial", 20));
    // The delegate is weak because this controller owns the text view; shared_from_this() needs a
    // shared_ptr to own the controller already.
    message->setTextDelegate(ns::Weak<ui::TextViewDelegate>(std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this())));
    view()->addSubview(message);
}

bool WTMessageViewController::textViewShouldBeginEditing(ui::TextView& v) { return &v != message.get(); }
