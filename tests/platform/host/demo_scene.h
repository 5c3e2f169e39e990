#pragma once
// A small scene for the host tests: views with gradients, shadows, Chinese and English text, a
// clipped child, a hidden view, a faded view, a turned view, a box that slides when tapped, a page
// area that pushes a new page when its button is tapped, a pinchable view and a scroll list.
#include <string>
#include <vector>

#include "uikit/gesture.h"
#include "uikit/label.h"
#include "uikit/scroll_view.h"
#include "uikit/view_controller.h"

namespace demo {

// Where things are, in the root view's coordinates (portrait: screen y = root y + 20).
inline constexpr ui::Rect kGradientPanel{40, 40, 300, 100};   // ramp drawn from x 60 to x 260 only
inline constexpr ui::Rect kShadowPanel{380, 40, 120, 60};     // shadow offset (4, 4)
inline constexpr ui::Rect kClipParent{540, 40, 100, 100};     // child sticks out 50 to the right
inline constexpr ui::Rect kHidden{40, 180, 100, 100};         // magenta, hidden
inline constexpr ui::Rect kFaded{180, 180, 100, 100};         // white at alpha 0.5 over black
inline constexpr ui::Rect kTurned{340, 180, 100, 100};        // yellow, turned 45 degrees
inline constexpr ui::Rect kTitle{40, 300, 500, 40};
inline constexpr ui::Rect kBox{40, 360, 80, 80};              // tap: slides 300 right and fades to 0.5
inline constexpr ui::Rect kPageArea{40, 460, 400, 200};       // clipped; button at its top-right
inline constexpr ui::Rect kPageButton{360, 470, 70, 40};
inline constexpr ui::Rect kPinch{480, 360, 240, 300};
inline constexpr ui::Rect kList{40, 700, 300, 240};

class DemoController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    void loadView() override;
    void scrollViewDidScroll(ui::ScrollView& s) override { offsets.push_back(s.contentOffset().y); }

    std::vector<std::string> log;  // animation and transition ends, in order
    std::vector<double> offsets;
    std::vector<double> scales;
    std::string typed;
    ns::Ref<ui::View> box, pageArea, currentPage;
    ns::Ref<ui::ScrollView> list;
    int pagesPushed = 0;

private:
    void slideBox();
    void pushPage();
};

}  // namespace demo
