#pragma once
// The top bar's left-pointing back button. Its width follows its title: every rendering sets the frame's
// width to the title's width in bold 14 + arrowHeadSize + 20, so the owner lays it out after ResetData.
// Colours, fonts and alignment are fixed in the rendering.
#include "ui/AidTxtBtn.h"

class ArrowBtn : public AidTxtBtn {
public:
    using AidTxtBtn::AidTxtBtn;
    void ReInitBtn() override;
    void CreateBitData() override;
    // Paints look `pos` (0 normal, 1 pressed) in the canvas with the given fill.
    void CreateItem(cg::Context& ctx, int pos, cg::Color color, int W, int H, double band);

    int arrowHeadSize = 15;
    int arrowHeadWay = 1;
};
