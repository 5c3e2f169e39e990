#pragma once
// The flat tab of the detail screen's tab row and its favourite button: transparent until selected, with an
// optional two-line separator on one side (bgWay > 0 right, < 0 left, 0 none; the body is then two points
// narrower).
#include "ui/AidTxtBtn.h"

class KlineBtnB : public AidTxtBtn {
public:
    using AidTxtBtn::AidTxtBtn;
    void ReInitBtn() override;

protected:
    void drawLooks(cg::Context& ctx, const Canvas& cv) override;
};
