#pragma once
// Rounded button with a one-point border (always drawn: this style has no borderless case), a two-colour
// body and a white gloss over its upper half.
#include "ui/AidTxtBtn.h"

class AidTxtBtn01 : public AidTxtBtn {
public:
    using AidTxtBtn::AidTxtBtn;
    void ReInitBtn() override;

protected:
    void drawLooks(cg::Context& ctx, const Canvas& cv) override;
};
