#pragma once
// The drawn push button with a text title, root of the text-button styles. Both looks (normal and pressed)
// are rendered once per title or style change into one bitmap, W wide and 2H high: the normal look in the
// top band, the pressed look in the bottom band. Drawing only copies one band, so pressing, releasing and
// selecting cost no path, gradient or text work.
//
// The plain setters (colours, font size, alignment, inset, radii) only store: the change shows after the
// next ResetData. setIsSelected does not redraw either; the owner asks for the redraw.
//
// A touch end performs the stored touchesEndedSEL (base view field) with the button; when none is set, the
// owner gets OnBtnEvent (BtnEventDelegate). The end of a touch counts as a press wherever the finger lifts.
#include <optional>
#include <string>

#include "foundation/value.h"
#include "ui/UIB.h"

class AidTxtBtn : public UIB {
public:
    // Creates a button of class T (this one or a style): the defaults, then T's ReInitBtn, then the first
    // rendering with the title and the data.
    template <class T = AidTxtBtn>
    static ns::Ref<T> initWithFrame(const cg::Rect& frame, std::optional<std::string> title,
                                    ns::Value data = {}) {
        auto btn = std::make_shared<T>(frame);
        btn->ReInitBtn();
        btn->ResetData(std::move(title), std::move(data));
        return btn;
    }
    // Sets the defaults only; use initWithFrame to get a rendered button.
    explicit AidTxtBtn(const cg::Rect& frame);

    // Subclass hook for defaults; runs once before the first rendering. Does nothing here.
    virtual void ReInitBtn() {}
    // A title replaces ShowTitle and non-null data replaces CmdData (nullopt / null keep them); then both
    // looks are rendered again from the current fields.
    void ResetData(std::optional<std::string> title, ns::Value data = {});
    // Renders both looks into BtnBgBit (through drawLooks). Nothing happens for an empty title or one
    // containing "$": the old bitmap stays.
    virtual void CreateBitData();

    // The platform view.
    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

    // --- fields ----------------------------------------------------------------------------------------------
    cg::ImageRef BtnBgBit;  // both looks; null until the first renderable title
    bool IsTouche = false;
    bool IsSelected = false;
    bool IsShadow = false;
    ns::Value CmdData;
    std::optional<std::string> ShowTitle;
    int FontSize = 16;
    int theAlignment = 1;  // 0 left, 1 centre, 2 right
    int textSpace = 6;
    cg::Rect Conners{6, 6, 6, 6};  // radii: x top-left, y bottom-left, width top-right, height bottom-right
    cg::Color backColor1 = 0xFF878787;
    cg::Color backColor2 = 0xFF878787;
    cg::Color backColor3 = 0xFF9C9C9C;
    cg::Color backColor4 = 0xFF9C9C9C;
    cg::Color fontColor1 = 0xCCFFFFFF;
    cg::Color fontColor2 = 0xFFFFFFFF;
    cg::Color borderColor1 = 0xFF666666;
    cg::Color borderColor2 = 0xFF666666;
    cg::Color ShadowFC = 0xFF000000;
    cg::Color ShadowBC = 0xFF000000;
    // Separator side of styles that draw one (0 none, > 0 right, < 0 left); the base rendering ignores it.
    int bgWay = 0;

    // Both border colours set to this mean "no border" in the base rendering.
    static constexpr cg::Color kNoBorder = 0x00821207;

    void setIsSelected(bool on) { IsSelected = on; }
    void setBgWay(int way) { bgWay = way; }

protected:
    // The shared start of every rendering: false when the title may not be rendered.
    bool canRender() const;
    // A W x 2H bitmap (top-left origin) for both looks, made current for text while the looks are drawn;
    // null for an empty frame.
    struct Canvas {
        std::unique_ptr<cg::Context> ctx;
        int W = 0, H = 0;
        double band = 0;  // y offset of look 1
    };
    Canvas beginLooks() const;
    // Draws both looks of this style onto a fresh canvas; the styles override it.
    virtual void drawLooks(cg::Context& ctx, const Canvas& cv);
    // Keeps the canvas's image as BtnBgBit and asks for a redraw.
    void endLooks(Canvas& canvas);
    // The title rectangle of a look: (textSpace, top, W - 2 textSpace, H).
    void drawTitle(cg::Context& ctx, double y0, int W, int H, cg::Color color, int dy, bool shadow,
                   int lineBreak) const;
};
