#pragma once
// One row of the tree menu, drawn entirely from its item dictionary: the menu's colour with a veil and a
// faint separator, a highlight (selected leaf, pinned branch, or neither), an icon from a 2 x 2 sheet
// indented by depth, and the title. A touch ending on the row tells the menu (OnItemSelected).
//
// Keys read: "subCount", "love", "openStatu", "deep" (missing numbers read 0), "title", "IconBIT" (a
// UIImage: the sheet, square cells of side height / 2; column 0 branch, 1 leaf; row 0 closed or not
// selected, row 1 open or selected).
#include "foundation/value.h"
#include "ui/UIB.h"

class MenuItem;

class MenuItemDelegate {
public:
    virtual ~MenuItemDelegate() = default;
    virtual void OnItemSelected(MenuItem* row) = 0;
};

class MenuItem : public UIB {
public:
    static constexpr double kRowHeight = 45;

    MenuItem(const cg::Rect& frame, const ns::Ref<ns::Dictionary>& data);

    ns::Weak<ns::Dictionary> m_ItemData;  // owned by the menu's item array
    cg::Color BackColor = 0xFFFF0000;

    // Where the icon and the title go in the row's bounds, for the current dictionary.
    cg::Rect IconRect() const;
    cg::Rect TitleRect() const;

    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    int cellSide() const;
};
