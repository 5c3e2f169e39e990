#pragma once
// The decision menu: a bar of picture buttons at the bottom of the page area, one per item of the decision
// menu of "Config.xml". A button opens a decision-tool list or the quote list of a board; opening a page
// closes the bar. A touch beside the bar closes it too.
#include <string>

#include "ui/POPCtrlB.h"

class DecisionMakerPOPCtrl : public POPCtrlB {
public:
    static constexpr int kButtonTag = 82;

    DecisionMakerPOPCtrl();

    ns::Ref<UIB> m_menuView;  // the row of buttons, centred in the window

    void loadView() override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using POPCtrlB::SetHorOrVer;
    // Performs the button's command; 1 when the button carries an item, else 0.
    int OnItemBtnClick(UIB* btn);
    // Runs one item's "data" command; false when it names nothing this menu knows.
    static bool RunCommand(const std::string& data, const std::string& title);
    bool UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
};
