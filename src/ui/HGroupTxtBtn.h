#pragma once
// A drawn horizontal row of text buttons on one rounded, glossy background. The buttons come from one title
// string split on ":"; the row sizes its width to the titles (each measured in bold 14, plus 24, and
// 14 for the margins). A touched button lights; at the touch end the group performs
// touchesEndedSEL (base view field) with itself, SelectID holding the tapped index, and an answer of 1
// latches that button lit (any other clears its latch). Both looks are painted once per SetTitle into a
// strip of two rows (row 0 lit, row 1 normal); redraws only copy parts of it.
#include <optional>
#include <string>
#include <vector>

#include "ui/UIB.h"

class HGroupTxtBtn : public UIB {
public:
    static constexpr int kMaxButtons = 20;
    static int CreateCount;

    // Width 82 until the titles are set; a missing title becomes "按钮<count>".
    HGroupTxtBtn(cg::Point pos, std::optional<std::string> title, int height);

    // Rebuilds buttons, frame and strip; shows the view and clears every latch. Nothing for no string.
    void SetTitle(std::optional<std::string> title);
    // clean clears every latch; an index of 0 or more becomes SelectID. No redraw.
    void SetStatus(int index, bool clean);
    // The button under the point (own coordinates), or -1.
    int hitIndex(cg::Point p) const;
    // The lit slice of button i: x span in the strip (and the view).
    cg::Rect litSlice(int i) const;

    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

    const std::vector<std::string>& ButtonsTitle() const { return titles_; }
    const std::vector<cg::Rect>& ButtonsRect() const { return rects_; }
    int statuSave[kMaxButtons] = {};
    int SelectID = -1;
    std::optional<std::string> ShowTitle;
    cg::ImageRef BtnBgBit;

private:
    // The button under the first touch, if any, becomes SelectID.
    void selectTouched(const ui::TouchSet& touches);
    void CreateBG(cg::Context& ctx, int row, cg::Color fill, double W, double H);
    std::vector<std::string> titles_;
    std::vector<cg::Rect> rects_;
};
