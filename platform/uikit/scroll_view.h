#pragma once
// A view whose bounds origin is the content offset: dragging moves the content (with rubber-band
// overscroll when bouncing), lifting the finger lets it decelerate and spring back inside.
// Touches of subviews are cancelled once a drag starts. The delegate hears every change of the
// offset; setting the offset from code reports it only when it changes.
#include "graphics/geometry.h"
#include "uikit/gesture.h"
#include "uikit/view.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { (void)willDecelerate; }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
};

class ScrollView : public View {
public:
    explicit ScrollView(const Rect& frame = Rect());
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Animated: slides there over 0.3 s (the delegate hears the new offset at once).
    void setContentOffset(Point offset, bool animated = false);
    cg::EdgeInsets contentInset() const { return inset_; }
    void setContentInset(const cg::EdgeInsets& inset);

    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    // Speed kept per millisecond while decelerating.
    double decelerationRate = 0.998;
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    void setDelegate(ns::Weak<ScrollViewDelegate> d) { delegate_ = std::move(d); }
    PanGestureRecognizer* panGestureRecognizer() const { return pan_.get(); }

    // The offsets the content can rest at.
    Point minimumOffset() const;
    Point maximumOffset() const;

    void setBounds(const Rect& bounds) override;
    // A finger coming down on moving content stops it (the window then gives that touch to the
    // scroll view rather than to the content under it).
    void stopForTouch();

private:
    class Pan;
    void onPan(PanGestureRecognizer& pan);
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void startDeceleration(Point velocity);
    void stepDeceleration();
    void stopDeceleration();

    Size contentSize_;
    cg::EdgeInsets inset_;
    bool scrollEnabled_ = true;
    bool dragging_ = false, decelerating_ = false;
    Point dragStart_;
    Point velocity_;
    double lastStep_ = 0;
    ns::Weak<ScrollViewDelegate> delegate_;
    ns::Ref<PanGestureRecognizer> pan_;
};

}  // namespace ui
