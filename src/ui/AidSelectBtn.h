#pragma once
// A drawn value selector: a rounded glossy bar with a left-arrow area, a right-arrow area and a window
// between them showing one title of a strip of titles (one string split on ":"). Tapping the right arrow or
// the window slides the strip forward by one title, the left arrow back; both wrap. After every tap the
// owner hears OnAidSelectBtnChange and reads PosIndex. The bar's two looks (row 0 pressed, row 1 normal) are
// painted once per SetTitle; the titles are labels that move with their strip.
#include <optional>
#include <string>
#include <vector>

#include "ui/UIB.h"

class AidSelectBtn;

class AidSelectBtnDelegate {
public:
    virtual ~AidSelectBtnDelegate() = default;
    virtual void OnAidSelectBtnChange(AidSelectBtn& btn) = 0;
};

class AidSelectBtn : public UIB {
public:
    static int CreateCount;
    static constexpr const char* kSlideAnimation = "actTestIMG";

    // Width 82 until the titles are set; a missing title becomes "按钮<count>".
    AidSelectBtn(cg::Point pos, std::optional<std::string> title, int height);

    void SetTitle(std::optional<std::string> title);
    // An index of a title becomes PosIndex and the strip slides there; others are ignored. The owner is not
    // told.
    void SetStatus(int index);
    // Slides the strip to PosIndex (0.4 s, linear).
    void ScrollItem();
    // The touched area (0 left arrow, 1 window, 2 right arrow) or -1.
    int hitIndex(cg::Point p) const;
    // The pressed slice of area i.
    cg::Rect pressedSlice(int i) const;
    double windowWidth() const { return M_; }

    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    bool UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;
    bool UIB_touchesEnded(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;

    const std::vector<std::string>& ButtonsTitle() const { return titles_; }
    const std::vector<cg::Rect>& ButtonsRect() const { return rects_; }
    cg::ImageRef BtnBgBit;
    int SelectID = -1;
    int SEBW = 40;
    ns::Ref<UIB> MaskerView;
    ns::Ref<UIB> ContentView;
    int fontSize = 15;
    int PosIndex = 0;
    int BTWDMG = 8;

private:
    // The area under the first touch, if any, becomes SelectID.
    void selectTouched(const ui::TouchSet& touches);
    void CreateBG(cg::Context& ctx, cg::Color fill, double W, double H);
    std::vector<std::string> titles_;
    std::vector<cg::Rect> rects_;
    double M_ = 0;
};
