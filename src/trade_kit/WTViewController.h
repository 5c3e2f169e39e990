#pragma once
// The root class of the trade pages: a platform view controller that turns to every orientation, with
// the two chores every trade page shares: joining and leaving the trade engine's observer list (pages
// hear replies only while shown), and a page view that tells its controller when its frame changes.
#include <functional>
#include <string>

#include "uikit/view_controller.h"

// A weak reference to `object` (an ns::Object living in a shared_ptr) under its interface T.
template <class T> ns::Weak<T> WTWeakAs(ns::Object* object) {
    return object ? ns::Weak<T>(std::dynamic_pointer_cast<T>(object->shared_from_this())) : ns::Weak<T>();
}

// Whether `shown` is of the class of `page` or of a subclass of it.
bool WTPageIsKindOf(const ui::ViewController& shown, const ui::ViewController& page);

// A plain view that reports every change of its frame.
class WTPageView : public ui::View {
public:
    explicit WTPageView(const cg::Rect& frame) : ui::View(frame) {}
    void setFrame(const cg::Rect& frame) override;
    std::function<void()> frameDidChange;
};

class WTViewController : public ui::ViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }

    // Whether this page is of the class of `page` or of a subclass of it (the trade window keeps a page
    // shown when the same kind is asked for again). The default knows the page's own class only; a page
    // class derived from another page class answers true for that class's pages as well.
    virtual bool isKindOfClassOf(const ui::ViewController& page) const;

protected:
    // A page view of the application frame's size, flexible in width and height, that runs
    // frameDidChange on this controller (weakly) at each change of its frame.
    ns::Ref<WTPageView> makePageView(std::function<void(WTViewController&)> frameDidChange = nullptr);
};
