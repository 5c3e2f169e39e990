#pragma once
// A push button showing one cell of a bundle image laid out as a grid: columns are states, rows are looks
// (row 0 idle, row 1 pressed; a single-row grid shows the press by dimming to alpha 0.6). It may carry a
// text drawn over the image, shrunk to fit (the lowered size is kept).
//
// A touch starts a repeating 0.1 s timer whose first tick offers the touch to pressTimeOutSEL; a non-zero
// answer takes it as a press-and-hold and the touch end then performs nothing. Otherwise the touch end
// performs touchesEndedSEL (base view field), and an answer of 1 steps the state, wrapping at the number of
// states. There is no OnBtnEvent fallback. A locked button (LockOver) shows no press and reports no end.
#include <optional>
#include <string>

#include "foundation/timer.h"
#include "foundation/value.h"
#include "ui/UIB.h"

class AidImgBtn : public UIB {
public:
    // A frame width or height of 0 or less becomes the cell's. `status` is the grid: x states, y looks.
    AidImgBtn(const cg::Rect& frame, const std::string& btnImg, cg::Point status,
              std::optional<std::string> textStr = std::nullopt, ns::Value data = {});
    ~AidImgBtn() override;

    // Type 1 stores the touch-end action, type 2 the press-and-hold action; other types are ignored.
    void addTarget(std::function<int(UIB*)> action, int type);
    // Shows state `index` when it is below the number of states.
    void SetStatus(int index);
    void OnTimeEvent();

    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

    cg::Point NowStatu() const { return nowStatu_; }
    cg::Size cellSize() const;

    cg::ImageRef BtnBit;
    cg::Point AllStatu;
    ns::Value CmdData;
    int TextSize = 16;
    std::optional<std::string> BtnText;
    cg::Color textColorA = 0xFFFFFFFF;  // the text's shadow
    cg::Color textColorB = 0x88000000;  // the text
    bool LockOver = false;
    int CancelEvent = 0;
    bool SuperEventAble = true;
    cg::Color ShadowColor = 0;
    std::function<int(UIB*)> pressTimeOutSEL;

protected:
    cg::Point nowStatu_;
    ns::Ref<ns::Timer> PressWaiter;
    void stopTimer();
    void showPressed(bool pressed);
};
