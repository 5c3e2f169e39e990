#pragma once
// Flat tab without border or corners: a plain fill above a two-line groove at the bottom, larger text.
// The idle look fills with backColor3, the pressed or selected one with backColor1.
#include "ui/AidTxtBtn.h"

class AidTxtBtn02 : public AidTxtBtn {
public:
    using AidTxtBtn::AidTxtBtn;
    void ReInitBtn() override;

protected:
    void drawLooks(cg::Context& ctx, const Canvas& cv) override;
};
