#pragma once
// A drawn dialog: a dimming layer over the owner's view with a window centred on it (bevelled rim, title bar
// with a centred title and a close mark, one row of image buttons made from an item list). A press reaches
// the owner as OnGroBtnDialogEvent; the close target, or the dimmed area when TouchCancelAble is set, as
// OnGroBtnDialogCancel. The owner removes the dialog itself.
#include <string>

#include "ui/AidImgBtn.h"
#include "ui/UIB.h"

class GroBtnDialog;

class GroBtnDialogDelegate {
public:
    virtual ~GroBtnDialogDelegate() = default;
    virtual void OnGroBtnDialogEvent(AidImgBtn& btn, GroBtnDialog& dialog) { (void)btn, (void)dialog; }
    virtual void OnGroBtnDialogCancel(GroBtnDialog& dialog) { (void)dialog; }
};

class GroBtnDialog : public UIB {
public:
    static constexpr int kTag = 485757;
    static constexpr const char* kUntitled = "未定义标题";

    // The dialog over `frame` with its window of winINF's size, centred.
    static ns::Ref<GroBtnDialog> create(const cg::Rect& frame, const cg::Rect& winINF);
    GroBtnDialog(const cg::Rect& frame, const cg::Rect& winINF);  // use create

    // Items "image|data" separated by ","; all buttons in one row centred in the work area.
    void StartApp(const std::string& items, cg::Size btnSize, cg::Point btnInf, int HorSpace);
    // Every button's touch-end action: reports the press; answers 1.
    int OnItemBtnClick(UIB* btn);
    // Applies the frame whatever isAutoResize says and centres the window again.
    void SetSelfFrame(const cg::Rect& frame) override;
    UIB* GetObject(int base, int num) { return dynamic_cast<UIB*>(viewWithTag(base + num)); }

    bool UIB_drawRect(UIB& view, cg::Context& ctx) override;
    bool UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;

    // The close target in window coordinates.
    cg::Rect closeTarget() const;
    void computeWorkArea();

    cg::Rect WinInfRect;
    ns::Ref<UIB> ContentView;
    int titleHeight = 28;
    int borderSize = 6;
    cg::Rect WorkArea;
    bool TouchCancelAble = false;
    std::string winTitle;

private:
    void centreWindow();
    void cancel();
};
