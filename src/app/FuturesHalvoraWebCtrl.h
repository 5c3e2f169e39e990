#pragma once
// The main frame's web page: a web screen on black that puts search, reload, back and forward into the top
// bar's right-hand group whenever it is shown.
#include "ui/QELMainCtrlProtocol.h"
#include "ui/WebViewCtrl.h"

class FuturesHalvoraWebCtrl : public WebViewCtrl, public TopRightBtnTarget {
public:
    static constexpr const char* kButtons = "查 询:刷 新:后 退:前 进";
    void loadView() override;
    int OnTRBtnClick(HGroupTxtBtn* group) override;
    void ContentShowed() override;
};
