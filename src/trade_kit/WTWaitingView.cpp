/*
 * Builds the grey veil with its spinner and message, and acts as the message view's delegate to
 * refuse editing. The message lasts until stopAnimating, so each wait sets its own.
 */
#include "trade_kit/WTWaitingView.h"

#include "graphics/font.h"
#include "trade_kit/WTStyle.h"

ns::Ref<WTWaitingView> WTWaitingView::create(const cg::Rect& frame) {
    auto veil = std::make_shared<WTWaitingView>(frame);
    // Set here because a weak reference needs the owning shared_ptr, which does not exist yet
    // inside the constructor.
    veil->_WaitingMsgView->setTextDelegate(ns::Weak<ui::TextViewDelegate>(veil));
    return veil;
}

WTWaitingView::WTWaitingView(const cg::Rect& frame) : ui::View(frame) {
    const double cx = frame.origin.x + frame.width() / 2, cy = frame.origin.y + frame.height() / 2;
    setBackgroundColor(cg::fromRGBA(0.5, 0.5, 0.5, 0.5));
    setOpaque(false);
    _IndicatorView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
    _IndicatorView->setCenter(cg::Point(cx, cy));
    _IndicatorView->hidesWhenStopped = true;
    _IndicatorView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                        ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    addSubview(_IndicatorView);
    // For a 600 by 400 frame at the origin, the centre is (300, 200) and the message starts at
    // (100, 250).
    _WaitingMsgView = std::make_shared<ui::TextView>(cg::Rect(cx - 200, cy + 50, 400, 100));
    _WaitingMsgView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    _WaitingMsgView->setTextColor(kWTLightText);
    _WaitingMsgView->setTextAlignment(cg::TextAlignment::Center);
    _WaitingMsgView->setFont(cg::Font::withName("Arial", 18));
    _WaitingMsgView->setBackgroundColor(cg::kClear);
    _WaitingMsgView->setScrollEnabled(false);
    _WaitingMsgView->setEditable(false);
    addSubview(_WaitingMsgView);
}

void WTWaitingView::setMessage(const std::string& message) { _WaitingMsgView->setText(message); }

// Leaves the veil's own hidden state alone: showing or hiding it is up to the caller.
void WTWaitingView::startAnimating() {
    _IndicatorView->startAnimating();
    _WaitingMsgView->setHidden(false);
}

void WTWaitingView::stopAnimating() {
    _IndicatorView->stopAnimating();
    // Cleared so that a later start without setMessage shows no stale text.
    _WaitingMsgView->setText("");
    _WaitingMsgView->setHidden(true);
}

bool WTWaitingView::textViewShouldBeginEditing(ui::TextView& view) { return &view != _WaitingMsgView.get(); }
