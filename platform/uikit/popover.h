#pragma once
// Popovers: a content controller's view in a bordered panel with an arrow pointing at a rectangle
// of another view. The panel goes on the side the first permitted arrow direction that fits
// allows (arrow up: below the rectangle; down: above; left: to its right; right: to its left),
// else on the permitted side with the most room, kept on the screen.
//
// While shown, a touch anywhere outside the panel asks the delegate whether to dismiss; unless it
// refuses, the popover closes and the delegate hears didDismiss. Dismissing from code tells the
// delegate nothing. A shown popover keeps itself alive until it closes, so an owner that lets go
// of it early leaves no dangling panel behind.
#include "uikit/view_controller.h"

namespace ui {

enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1,
    PopoverArrowDirectionDown = 2,
    PopoverArrowDirectionLeft = 4,
    PopoverArrowDirectionRight = 8,
    PopoverArrowDirectionAny = 15,
    PopoverArrowDirectionUnknown = ~0u,
};

class PopoverController;

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

class PopoverController : public ns::Object {
public:
    static constexpr double kBorder = 8, kArrowHeight = 14, kArrowWidth = 28, kScreenMargin = 10;
    explicit PopoverController(ns::Ref<ViewController> content);
    ~PopoverController() override;

    ViewController* contentViewController() const { return content_.get(); }
    // While shown the new content replaces the old at once.
    void setContentViewController(ns::Ref<ViewController> content, bool animated = false);
    // The content's own size unless set; while shown the panel takes the new size.
    Size popoverContentSize() const;
    void setPopoverContentSize(Size size, bool animated = false);
    void setDelegate(ns::Weak<PopoverControllerDelegate> d) { delegate_ = std::move(d); }

    void presentPopoverFromRect(const Rect& rect, View* inView, unsigned arrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return overlay_ != nullptr; }
    // The direction the arrow points while shown, else PopoverArrowDirectionUnknown.
    unsigned popoverArrowDirection() const { return overlay_ ? arrow_ : PopoverArrowDirectionUnknown; }
    // The panel (content and border) in the coordinates of the view it was presented in.
    Rect popoverFrameInView() const;
    // The content's frame in window coordinates (zero when not shown).
    Rect contentFrame() const;

private:
    class Overlay;
    class Panel;
    void place();
    void outsideTouch();
    void close(bool animated, bool tellDelegate);

    ns::Ref<ViewController> content_;
    Size size_;
    bool sizeSet_ = false;
    ns::Weak<PopoverControllerDelegate> delegate_;
    ns::Ref<View> overlay_;
    ns::Ref<View> panel_;
    ns::Weak<View> anchorView_;
    Rect anchorRect_;
    unsigned permitted_ = PopoverArrowDirectionAny;
    unsigned arrow_ = PopoverArrowDirectionUnknown;
    double arrowOffset_ = 0;  // along the panel's edge, from its origin
};

}  // namespace ui
