#pragma once
// The trade quick menu: a bar of picture buttons at the bottom of the page area, one per entry of the
// trade configuration's popup menu. It opens nothing itself: a tap announces the entry's page index in
// WTPopMenuDidFinishSelectNotification (the detail screen answers it) and closes the bar at once.
#include <string>

#include "ui/POPCtrlB.h"

inline constexpr const char* WTPopMenuDidFinishSelectNotification = "WTPopMenuDidFinishSelectNotification";
inline constexpr const char* kWTPopMenuPageIndex = "kWTPopMenuPageIndex";

class SimpleTradeMenuPopController : public POPCtrlB {
public:
    static constexpr int kButtonTag = 85;
    static constexpr double kButtonWidth = 139, kButtonHeight = 120, kSlot = 159;

    void loadView() override;
    // Over the page area, with the bar centred just above its bottom edge.
    void SetHorOrVer(const cg::Rect& rect) override;
    using POPCtrlB::SetHorOrVer;
    // Announces the button's entry and closes; answers 0.
    int OnItemBtnClick(UIB* btn);
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    bool UIB_touchesEnded(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;
};
