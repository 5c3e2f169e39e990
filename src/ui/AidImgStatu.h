#pragma once
// A passive status icon: one cell of a horizontal strip of equal cells, chosen by SetStatus (any index; one
// outside the strip shows nothing). The view is one cell in size.
#include <string>

#include "ui/UIB.h"

class AidImgStatu : public UIB {
public:
    AidImgStatu(cg::Point origin, const std::string& btnImg, int status);
    void SetStatus(int index);
    int NowStatu() const { return nowStatu_; }
    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;

    cg::ImageRef BtnBit;
    int AllStatu = 0;

private:
    int nowStatu_ = 0;
};
