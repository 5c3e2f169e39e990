#pragma once
// The news panel's main tab: the owner's background colour (MBColor) lightened by a translucent white
// gradient, square top corners and rounded bottom ones, a faint highlight along the top edge, drawn with a
// shadow.
#include "ui/AidTxtBtn.h"

class KlineBtnA : public AidTxtBtn {
public:
    using AidTxtBtn::AidTxtBtn;
    void ReInitBtn() override;

protected:
    void drawLooks(cg::Context& ctx, const Canvas& cv) override;
};
