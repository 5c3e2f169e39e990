#pragma once
// A circular progress view: a faint copy of an image with the image itself revealed as a pie sector that
// grows clockwise from 3 o'clock with the progress.
#include "graphics/image.h"
#include "ui/UIB.h"

class AidLoading : public UIB {
public:
    explicit AidLoading(const cg::Rect& frame);

    cg::ImageRef image;
    float IntProgress = 0;
    // Kept for owners; the drawing does not use them.
    cg::Color backColor = 0x22FFFFFF;
    cg::Color frontColor1 = 0xFFFFFFFF;
    cg::Color frontColor2 = 0x0000FF00;

    void setImage(cg::ImageRef img);
    // 0 to 1 (above 1 is 1); a negative value changes nothing.
    void UpdateProgress(float p);
    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
};
