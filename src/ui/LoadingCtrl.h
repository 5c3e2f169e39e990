#pragma once
// The one shared busy indicator: a dim layer over a page's view with a background image and a foreground
// image that turns half a turn every 0.6 s. A page shows it with CreateWait(view, 1) when a load starts and
// takes the count down with AddWait(-1) when it ends; the layer leaves at the end of the half turn in
// which the count reached 0.
#include <string>

#include "uikit/image_view.h"
#include "ui/VCtrlB.h"

class LoadingCtrl : public VCtrlB {
public:
    static constexpr double kHalfTurn = 0.6;

    ns::Ref<ui::ImageView> loadbgIMG;  // held by the root view
    ns::Ref<ui::ImageView> loadfrIMG;
    std::string bgsrc;  // bundle paths of the images, set before the view loads
    std::string frsrc;
    int m_waitCount = 0;

    void loadView() override;
    // Shows the layer over `view` with count n; ignored while a wait is shown, for no view, or n <= 0.
    void CreateWait(ui::View* view, int n);
    // While a wait is shown: 0 ends it, anything else is added to the count.
    void AddWait(int n);
    void DoWaiting();
    void animationFinished(const std::string& animationID, bool finished, void* context);
    // Covers the superview (or the rectangle when there is none); the images stay centred.
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    void viewDidUnload() override;
    void killObject() override;
};
