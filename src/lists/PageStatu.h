#pragma once
// The pull indicator of the quote table: an 80-point band just outside the rows (above the first or under the
// last) with a two-line text and an arrow that turns over when letting go would load another page. The table
// sets the text and the arrow's way as the pull goes on.
#include <optional>
#include <string>

#include "ui/UIB.h"
#include "uikit/image_view.h"

class PageStatu : public UIB {
public:
    static constexpr double kArrowWidth = 68, kArrowHeight = 80, kArrowInset = 60;
    static constexpr double kTurnDuration = 0.4;

    explicit PageStatu(const cg::Rect& frame);

    // Turns the arrow (YES: upside down) with a half-turn animation; nothing when it already points so.
    void SetTestWay(bool way);
    bool TestWay() const { return testWay_; }
    // The text drawn in the band (none: no text). The caller redraws.
    void setWaitingWords(std::optional<std::string> words) { waitingWords_ = std::move(words); }
    const std::optional<std::string>& WaitingWords() const { return waitingWords_; }

    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    // Takes the frame (whatever isAutoResize says) and lays the band out for it.
    void SetSelfFrame(const cg::Rect& frame) override;
    std::string description() const { return "PageStatu"; }

    ns::Ref<UIB> WaitingBgView;
    ns::Ref<ui::ImageView> actTestIMG;

private:
    std::optional<std::string> waitingWords_;
    bool testWay_ = false;
};
