#pragma once
// A row of segments, each with a title or an image, of which one (or none, -1) is selected. A tap
// on an enabled segment selects it and sends value-changed when the selection changed; a momentary
// control shows no lasting selection (selectedSegmentIndex is the tapped segment while the action
// runs, -1 afterwards) and sends value-changed on every tap. Selecting from code sends nothing.
// Segments share the width equally, less those given a width of their own.
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/image.h"
#include "uikit/control.h"

namespace ui {

enum class SegmentedControlStyle { Plain, Bordered, Bar, Bezeled };

class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;
    explicit SegmentedControl(const std::vector<std::string>& titles = {}, const Rect& frame = Rect());
    explicit SegmentedControl(const std::vector<cg::ImageRef>& images, const Rect& frame = Rect());

    int numberOfSegments() const { return int(segments_.size()); }
    // index is clamped to 0..numberOfSegments; `animated` is accepted for callers, the change shows at once.
    void insertSegmentWithTitle(const std::string& title, int index, bool animated);
    void insertSegmentWithImage(cg::ImageRef image, int index, bool animated);
    void removeSegmentAtIndex(int index, bool animated);
    void removeAllSegments();
    void setTitle(const std::string& title, int index);
    std::string titleForSegmentAtIndex(int index) const;
    void setImage(cg::ImageRef image, int index);
    cg::ImageRef imageForSegmentAtIndex(int index) const;
    void setEnabledForSegmentAtIndex(bool on, int index);
    bool isEnabledForSegmentAtIndex(int index) const;
    // 0: an equal share.
    void setWidthForSegmentAtIndex(double width, int index);
    double widthForSegmentAtIndex(int index) const;

    int selectedSegmentIndex() const { return selected_; }
    // Out of range selects none.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool on) { momentary_ = on; }
    SegmentedControlStyle segmentedControlStyle() const { return style_; }
    void setSegmentedControlStyle(SegmentedControlStyle s);
    Color tintColor() const { return tint_; }
    void setTintColor(Color c);
    const cg::FontRef& font() const { return font_; }
    void setFont(cg::FontRef f);

    // The segment's rectangle in the bounds; the segment at a point (-1 outside).
    Rect rectForSegmentAtIndex(int index) const;
    int segmentAtPoint(Point p) const;

    Size sizeThatFits(Size size) const override;
    void drawRect(cg::Context& ctx, const Rect& rect) override;

protected:
    bool beginTracking(Point p) override;
    void endTracking(Point p, bool inside) override;

private:
    struct Segment {
        std::string title;
        cg::ImageRef image;
        bool enabled = true;
        double width = 0;
    };
    bool valid(int index) const { return index >= 0 && index < int(segments_.size()); }
    void insert(Segment s, int index);
    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    int pressed_ = kNoSegment;
    bool momentary_ = false;
    SegmentedControlStyle style_ = SegmentedControlStyle::Plain;
    Color tint_ = cg::rgb(0x46, 0x6F, 0xC8);
    cg::FontRef font_;
};

}  // namespace ui
