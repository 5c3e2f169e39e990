#pragma once
// The 72-point bottom menu bar: one image button per main-menu item of "Config.xml", in 90-point slots
// centred in the bar; and the advertisement picture of the start-up screen.
#include <string>

#include "ui/AidImgBtn.h"
#include "ui/VCtrlB.h"

class FuturesHalvoraBottomCtrl : public VCtrlB {
public:
    static constexpr int kTagBase = 60;
    static constexpr double kSlot = 90;
    FuturesHalvoraBottomCtrl();

    int32_t WinHeight = 72;
    cg::ImageRef bgimage;

    void loadView() override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    void SetDataBegin();
    void OpenBottomMenuByName(const std::string& name);
    void OpenBottomMenuByID(int32_t index);
    void OpenAppWin(const ns::Ref<ns::Dictionary>& item);
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    int OnItemBtnClick(UIB* btn);
    // The left edge of the slots for a bar width and an item count.
    static double SlotLeft(double width, size_t count);

    // Configured endpoints: the news web host, its index page, and the exchange market of cmdid 1.
    static const char* const kNewsIndexURL;
    static const char* const kDomesticNewsURL;
    static const char* const kExchangeMarket;

private:
    ns::Ref<ns::Array> menu() const;
};

// An image on a coloured band with a half-transparent edge strip; ignores touches.
class AidImgBtn_AD : public AidImgBtn {
public:
    using AidImgBtn::AidImgBtn;
    char way = 0;  // 0: strip along the top, 1: along the bottom
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}
    void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}
    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    // Where the picture cell lands for a view of height h and a cell height ch.
    static double PictureY(char way, double h, double ch);
};
