#pragma once
// The outlined sub-tab of the news panel: only its text shows until selected, then a faint rounded body
// inside a faint outline.
#include "ui/AidTxtBtn.h"

class KlineBtnC : public AidTxtBtn {
public:
    using AidTxtBtn::AidTxtBtn;
    void ReInitBtn() override;

protected:
    void drawLooks(cg::Context& ctx, const Canvas& cv) override;
};
