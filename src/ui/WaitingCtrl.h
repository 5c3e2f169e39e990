#pragma once
// Progress screens: a transparent layer with one horizontal bar near its bottom edge that follows the
// progress its owner reports (0 to 1) with a short animation. Each puts its bar into a plain container
// (contentView, tag 8212).
//
// WaitingCtrlC is the start-up screen: one image of two equal rows (upper the track, lower the fill), each
// a left cap, a middle that repeats and a right cap. WaitingCtrlA (two stretched images in pill outlines)
// and WaitingCtrlB (a marker image sliding along a track image) are the alternative looks.
//
// Owner's order: create, set the image names, add the root view to its own view, SetHorOrVer with its own
// frame, then UpdateProgress as often as it likes.
#include <string>

#include "graphics/image.h"
#include "uikit/image_view.h"
#include "ui/VCtrlB.h"

// What the three screens share: the root fills the owner's rectangle and the bar's container keeps
// containerBottom() above the root's bottom edge, centred.
class WaitingCtrlBase : public VCtrlB {
public:
    ns::Ref<ui::View> contentView;

    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;

protected:
    virtual double containerBottom() const { return 100; }
};

class WaitingCtrlC : public WaitingCtrlBase {
public:
    static constexpr int kContentTag = 8212;
    static constexpr double kProgressDuration = 0.8;

    cg::ImageRef loadIMG;
    std::string imgFile;  // bundle path of the bar image, set before the view loads
    int BottomMarge = 200;
    ns::Ref<UIB> loadbgView;  // the track
    ns::Ref<UIB> loadfrView;  // the fill; its width shows the progress
    int BarWidth = 500;
    cg::Rect ImgMapInf{4, 4, 0, 0};  // x: left cap width, y: right cap width

    void loadView() override;
    // Negative (or not a number) is ignored, above 1 is 1; fill width p * (BarWidth - 20) + 20.
    void UpdateProgress(float p);
    bool UIB_drawRect(UIB& view, cg::Context& context) override;

protected:
    double containerBottom() const override { return BottomMarge; }
};

class WaitingCtrlA : public WaitingCtrlBase {
public:
    static constexpr double kProgressDuration = 0.6;

    cg::ImageRef loadbgIMG, loadfrIMG;
    std::string bgsrc, frsrc;  // track and fill images
    ns::Ref<UIB> loadbgView, loadfrView;
    int BarWidth = 500;

    void loadView() override;
    void UpdateProgress(float p);
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
};

class WaitingCtrlB : public WaitingCtrlBase {
public:
    static constexpr double kProgressDuration = 0.6;

    ns::Ref<ui::ImageView> loadbgIMG;  // the track
    ns::Ref<ui::ImageView> loadfrIMG;  // the marker
    std::string bgsrc, frsrc;

    void loadView() override;
    // Marker x = (track width - marker width) * p.
    void UpdateProgress(float p);
};
