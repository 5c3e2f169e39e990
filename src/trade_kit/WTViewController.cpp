/*
 * Supplies the trade pages' frame-reporting view and their exact-class comparison.
 */
#include "trade_kit/WTViewController.h"

#include <typeinfo>

#include "trade_kit/WTEngineText.h"
#include "uikit/application.h"

void WTPageView::setFrame(const cg::Rect& frame) {
    cg::Rect old = this->frame();
    ui::View::setFrame(frame);
    // Compared after the base call, so setting an equal frame reports nothing.
    if (frameDidChange && this->frame() != old) frameDidChange();
}

bool WTViewController::isKindOfClassOf(const ui::ViewController& page) const { return typeid(*this) == typeid(page); }

bool WTPageIsKindOf(const ui::ViewController& shown, const ui::ViewController& page) {
    // The virtual call lets a derived page class answer for its base's pages; other controllers
    // match on exact class only.
    if (auto* w = dynamic_cast<const WTViewController*>(&shown)) return w->isKindOfClassOf(page);
    return typeid(shown) == typeid(page);
}

ns::Ref<WTPageView> WTViewController::makePageView(std::function<void(WTViewController&)> frameDidChange) {
    cg::Rect app = ui::Application::shared().applicationFrame();
    auto v = std::make_shared<WTPageView>(cg::Rect(cg::Point(), app.size));
    v->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    if (frameDidChange) {
        // Held weakly so the view does not keep its controller alive; without the controller, a
        // frame change does nothing.
        ns::Weak<WTViewController> weak = ns::self(this);
        v->frameDidChange = [weak, frameDidChange] {
            if (auto me = weak.lock()) frameDidChange(*me);
        };
    }
    return v;
}
