#pragma once
// Column header: the idle look is the title alone; the pressed or selected look adds a rounded plate
// with fixed diagonal gradients (border colours outside, backColor1/2 inside, inset borderSize).
#include "ui/AidTxtBtn.h"

class AidTxtBtn03 : public AidTxtBtn {
public:
    using AidTxtBtn::AidTxtBtn;
    void ReInitBtn() override;
    int borderSize = 1;

protected:
    void drawLooks(cg::Context& ctx, const Canvas& cv) override;
};
