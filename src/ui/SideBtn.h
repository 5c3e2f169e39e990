#pragma once
// A drawn tab that sticks out of one side of a panel: an outer ring, an inner ring and a gradient body, each
// a trapezium fitted inside the last, with a small direction triangle centred on top. Drawn directly on
// every redraw. Setters only store: the owner asks for a redraw after changing the look.
//
// A touch end performs touchesEndedSEL (base view field) with the button, else sends the owner OnBtnEvent.
#include "foundation/value.h"
#include "ui/UIB.h"

class SideBtn : public UIB {
public:
    explicit SideBtn(const cg::Rect& frame);
    // The pale see-through tab of the side menus and the picture player: white rings, a square gently slanted
    // body, sized with its owner. shapeWay and triangleWay as FDrawClassID and SDrawClassID.
    static ns::Ref<SideBtn> makePale(const cg::Rect& frame, int shapeWay, int triangleWay);

    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

    bool m_Touched = false;
    ns::Value CmdData;
    int FDrawClassID = 1;  // side of the tab: 1 right, 2 down, 3 left, 4 up
    int SDrawClassID = 1;  // triangle: 1 right, 2 down, 3 left, 4 up
    int SWidth = 20;       // slant
    cg::Size TriangleSize{14, 23};
    int Corner = 8;
    int BorderSize = 2;
    cg::Color BDCa = 0xB2FEC756, BDCb = 0xB2FEEE56;  // outer ring idle, touched
    cg::Color BDCc = 0x99000000, BDCd = 0x99000000;  // inner ring
    cg::Color BKCa = 0xB2FEC756, BKCb = 0xB2C97105;  // body idle: start, end
    cg::Color BKCc = 0xB2FEEE56, BKCd = 0xB2C97105;  // body touched
    cg::Color ICCa = 0x55000000, ICCb = 0xAA000000;  // triangle
    bool BD1RW = false, BD2RW = false;  // ring fill directions (one colour each: no visible effect)
    bool BKRW = false;                  // body gradient: NO top to bottom, YES left to right
};
