#pragma once
// A small scrolling table of text cells that draws everything itself: an outlined background, an optional
// title row and one drawn view per body row. Header entries are "title|width|align" (width 0: each text's own
// width), body cells "text|0xAARRGGBB|align" row by row; align "L" left, "R" right, else centred. With
// EventAble set, a tapped row is highlighted and reported as OnRowSelect; a drag cancels the choice.
// Only body rows report: a touch on the margin or the title strip reports nothing.
#include <optional>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "uikit/scroll_view.h"
#include "ui/UIB.h"

class AidTable;

class AidTableProtocol {
public:
    virtual ~AidTableProtocol() = default;
    virtual void OnRowSelect(AidTable& table, int index) = 0;
};

class AidTable : public UIB {
public:
    static constexpr const char* kTouched = "syes";
    static constexpr const char* kUntouched = "sno";
    static constexpr double kCleanDelay = 0.3;

    static ns::Ref<AidTable> create(const cg::Rect& frame);
    explicit AidTable(const cg::Rect& frame);  // use create

    // A header replaces the header and drops the body with its rows; a body, while a header exists, replaces
    // the body and adds or removes row views to match. Then lays out.
    void UpDate(std::optional<std::vector<std::string>> header, std::optional<std::vector<std::string>> body);
    void CalcSize();
    void delayClean(UIB* row);
    // The zero rectangle keeps the frame; either way the table lays out and redraws.
    void setFrame(const cg::Rect& frame) override;

    bool UIB_drawRect(UIB& view, cg::Context& ctx) override;
    bool UIB_touchesBegan(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;
    bool UIB_touchesMoved(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;
    bool UIB_touchesEnded(const ui::TouchSet& touches, const ui::Event& event, UIB& obj) override;

    int rowCount() const { return m_RowCount; }
    std::vector<UIB*> rowViews() const;

    std::optional<std::vector<std::string>> DataPoolH;
    std::optional<std::vector<std::string>> DataPoolB;
    std::vector<int> m_ColWidthArr;
    bool AutoScroll = true;
    bool ShowTitle = true;
    bool IsBold = false;
    bool IsShadow = false;
    bool IsUnderLine = false;
    bool EventAble = false;
    int ItemHeight = 20;
    int FontSize = 16;
    cg::Point WritePos{5.0, 5.0};
    cg::Color BackColor = 0xFF000000;
    cg::Color HeadColor = 0x88FFFFFF;
    ns::Ref<UIB> m_headV;
    ns::Ref<UIB> m_textV;
    ns::Ref<ui::ScrollView> m_scrollV;

private:
    bool isRow(const UIB& view) const { return m_textV && view.superview() == m_textV.get(); }
    cg::FontRef font() const;
    // Sizes the content for `count` rows and adds, removes and renumbers the row views to match.
    void LayRows(int count);
    int m_RowCount = 0;
};
