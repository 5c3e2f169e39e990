/*
 * Implements touch lookups, the default event handling and the change of first responder. Touches,
 * text, keys and wheel events that a class does not override climb the nextResponder chain until
 * one handles them or the chain ends. Focus is stored in the window, so a responder without one
 * can neither gain it nor hold it.
 */
#include "uikit/responder.h"

#include <algorithm>

#include "uikit/view.h"
#include "uikit/window.h"

namespace ui {

Point Touch::locationInView(const View* view) const {
    // Touches are stored in window coordinates, which a null view returns unchanged.
    return view ? view->convertPointFrom(location_, nullptr) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFrom(previous_, nullptr) : previous_;
}

TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    // Matches the touch's own view exactly; touches on its subviews are left out.
    for (auto& t : all_)
        if (t->view() == view) out.push_back(t);
    return out;
}

void Responder::touchesBegan(const TouchSet& t, const Event& e) {
    if (auto* n = nextResponder()) n->touchesBegan(t, e);
}
void Responder::touchesMoved(const TouchSet& t, const Event& e) {
    if (auto* n = nextResponder()) n->touchesMoved(t, e);
}
void Responder::touchesEnded(const TouchSet& t, const Event& e) {
    if (auto* n = nextResponder()) n->touchesEnded(t, e);
}
void Responder::touchesCancelled(const TouchSet& t, const Event& e) {
    if (auto* n = nextResponder()) n->touchesCancelled(t, e);
}
void Responder::insertText(const std::string& text) {
    if (auto* n = nextResponder()) n->insertText(text);
}
void Responder::keyPressed(Key key) {
    if (auto* n = nextResponder()) n->keyPressed(key);
}
void Responder::scrollWheel(const WheelEvent& wheel) {
    if (auto* n = nextResponder()) n->scrollWheel(wheel);
}

bool Responder::becomeFirstResponder() {
    Window* w = responderWindow();
    if (!w || !canBecomeFirstResponder()) return false;
    Responder* current = w->firstResponder();
    if (current == this) return true;
    // The old responder gives up focus only after this one is known to accept it, and its refusal
    // leaves everything as it was.
    if (current && !current->resignFirstResponder()) return false;
    // Stored before the hook runs, so isFirstResponder is already true inside it.
    w->firstResponder_ = std::static_pointer_cast<Responder>(shared_from_this());
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    Window* w = responderWindow();
    // Not holding focus counts as success.
    if (!w || w->firstResponder() != this) return true;
    if (!canResignFirstResponder()) return false;
    // Cleared before the hook, which therefore sees the focus as free.
    w->firstResponder_.reset();
    didResignFirstResponder();
    return true;
}

bool Responder::isFirstResponder() const {
    Window* w = responderWindow();
    return w && w->firstResponder() == this;
}

}  // namespace ui
