#pragma once
// The 50-point top bar: back button, logo or previous/next buttons around the page title, and the
// right-hand group of the page's own commands.
#include <optional>
#include <string>

#include "ui/VCtrlB.h"

class ArrowBtn;
class HGroupTxtBtn;
class AidImgBtn;
namespace ui {
class Label;
}

class FuturesHalvoraTopCtrl : public VCtrlB {
public:
    FuturesHalvoraTopCtrl();

    int32_t WinHeight = 50;
    cg::ImageRef bgimage;
    ns::Ref<ArrowBtn> LeftBtn;
    ns::Ref<HGroupTxtBtn> RightBtn;
    ns::Ref<AidImgBtn> ComLogoBtn;
    ns::Ref<AidImgBtn> btnPriorStock;
    ns::Ref<AidImgBtn> btnNextStock;
    ns::Ref<ui::Label> MainTitleView;

    void loadView() override;
    void ResetRightBtn(const std::optional<std::string>& titles, ns::Weak<ns::Object> delegate);
    bool RefurbishLoginBTN() { return false; }
    void ResetLeftBtn(const std::optional<std::string>& title);
    void SetPrNeBtnTarget(ns::Weak<ns::Object> target);
    void SetTitle(const std::optional<std::string>& title);
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void setCenterViewPos();
    void ResetRect(const cg::Rect& rect) override;
    int OnCtrlGoBack(UIB* btn);
    int OnComLogoBtnClick(UIB* btn);
    // A login button group's taps (no control of the bar uses it): "登 陆" opens the quote-service login,
    // "注 册" the registration, any other title the settings on "账号设置".
    int OnLoginBtnClick(HGroupTxtBtn* group);
    void AnimationDidStop();
    bool UIB_drawRect(UIB& view, cg::Context& context) override;

    // The receiver of the right-hand group's taps (the page in front, or the bar itself), answering
    // TopRightBtnTarget.
    ns::Weak<ns::Object> rightDelegate;
    // The receiver of the previous and next buttons, answering PrNeBtnTarget.
    ns::Weak<ns::Object> prNeTarget;
};
