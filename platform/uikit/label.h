#pragma once
// One or more lines of text in one font and colour, centred vertically in the bounds.
#include <string>

#include "graphics/font.h"
#include "graphics/text.h"
#include "uikit/view.h"

namespace ui {

class Label : public View {
public:
    // White background, black 17-point system text, left aligned, one line, tail truncation.
    explicit Label(const Rect& frame = Rect());

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const cg::FontRef& font() const { return font_; }
    void setFont(cg::FontRef font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color c);
    cg::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(cg::TextAlignment a);
    cg::LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(cg::LineBreakMode m);
    // 0: as many as fit.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(Color c);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s);

    Size sizeThatFits(Size size) const override;
    void drawRect(cg::Context& ctx, const Rect& rect) override;

private:
    Rect textRect(const Rect& bounds) const;
    std::string text_;
    cg::FontRef font_;
    Color textColor_ = cg::kBlack;
    cg::TextAlignment alignment_ = cg::TextAlignment::Left;
    cg::LineBreakMode lineBreak_ = cg::LineBreakMode::TailTruncation;
    int lines_ = 1;
    Color shadowColor_ = cg::kClear;
    Size shadowOffset_{0, -1};
};

}  // namespace ui
