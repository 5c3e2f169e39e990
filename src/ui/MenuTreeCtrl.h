#pragma once
// A collapsible tree menu: rows (MenuItem, 45 points) in a scroll view, built from a flat array of item
// dictionaries that name their parent ("id", "pid" with "0" for the top level, "title"; ids are decimal
// numerals). A branch opens or closes on a tap and the rows slide into place (0.16 s); a leaf becomes the
// one selected item and is reported to the owner (OnMenuChange). While the list scrolls, every open
// branch whose row would leave the top is held there, one row per depth level.
//
// The menu adds to each dictionary: "deep" (depth), "love" (1 while pinned), "IconBIT" (the icon sheet),
// "subCount" (direct children), "openStatu" (branch: 1 open; leaf: 1 selected) and "viewObj" (its row).
// Visible rows carry tags 82, 83... in depth-first order; hidden rows tag 0.
#include <string>

#include "foundation/value.h"
#include "graphics/image.h"
#include "uikit/scroll_view.h"
#include "ui/MenuItem.h"
#include "ui/MenuTreeDelegate.h"
#include "ui/VCtrlB.h"

class MenuTreeCtrl : public VCtrlB, public MenuItemDelegate, public ui::ScrollViewDelegate {
public:
    static constexpr int kFirstTag = 82;
    static constexpr double kRowHeight = MenuItem::kRowHeight;
    static constexpr double kLayoutDuration = 0.16;

    int selfWidth = 100;
    cg::Point m_ContentPos{10, 10};  // margins of the scroll view: x left and right, y top and bottom
    ns::Ref<ns::Array> MenuData;     // set before the view loads
    ns::Ref<ui::ScrollView> ContentScroll;
    cg::ImageRef m_ItemIconBIT;
    std::string IconFile;  // bundle path of the icon sheet
    int MaxItemTag = 0;
    bool menuShowStatu = true;  // kept for the owner
    cg::Color BackColor = 0xFFFF0000;

    void loadView() override;
    void StartMenu();
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void CreateItemByPid(const std::string& pid, int deep);
    // Selects and reveals an item without a report (also before the view loads).
    void OpenItem(const std::string& itemId);
    void CleanItems(bool all);
    void OpenItemByAid(const std::string& itemId);
    int CountSubItems(const std::string& pid);
    void RefurbishView();
    void SetItemPosTag(const std::string& pid, int& pos, bool visible);
    void CleanItemLove(const std::string& pid);
    void OnItemSelected(MenuItem* row) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void keepParentItem(int pid, int offset);
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    void viewDidUnload() override;

    // The item dictionary of that id (null when none).
    ns::Ref<ns::Dictionary> itemWithId(const std::string& itemId) const;

private:
    cg::Rect scrollFrame() const;
    // Walks below pid stop this deep: an item list that is not a tree is never followed round a loop.
    bool tooDeep(int depth) const;
};
