#pragma once
// A full-page picture viewer: one picture of a list at a time, in an ImgShow the user moves and scales. Two
// side tabs page to the previous or next picture with a 0.5 s slide; commands ("适屏", "满屏", "缩小", "放大",
// "原图", "右上") arrive as titles of the top bar's right-hand button group and run in a 0.3 s animation.
// lockNPP keeps paging presses from overlapping a slide or the fit that follows it.
#include <string>
#include <vector>

#include "foundation/value.h"
#include "ui/BtnEventDelegate.h"
#include "ui/HGroupTxtBtn.h"
#include "ui/ImgShow.h"
#include "ui/SideBtn.h"
#include "ui/VCtrlB.h"

class PicPlayerCtrl : public VCtrlB, public BtnEventDelegate, public UIBTapTarget {
public:
    static constexpr const char* kSlide = "LRbtn";
    static constexpr const char* kCommand = "Commond";

    std::vector<ns::Ref<ns::Dictionary>> items;  // each entry's "value" is a bundle image name
    int currentID = 0;
    ns::Ref<UIB> disrootV;
    ns::Ref<ImgShow> theImgShow;
    ns::Ref<SideBtn> leftBtn, rightBtn;
    bool lockNPP = false;
    std::string DefaultModel = "满屏";

    void loadView() override;
    void viewDidUnload() override;
    void FirstPlay();
    void CreateImgPlay();
    void OnSelfClick(ns::Object*) {}
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    // The top bar's right-hand group: runs the tapped title as a command. Answers 0.
    int OnTRBtnClick(HGroupTxtBtn& group);
    void Commond(const std::string& command);
    void refurbishLRB();
    void OnBtnEvent(UIB* btn) override;
    void animationFinished(const std::string& name);
    void handleTapFrom_(ui::GestureRecognizer* recognizer) override;

private:
    void beginAnimation(const char* name, double duration);
    cg::Size pageSize();
};
