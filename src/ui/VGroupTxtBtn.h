#pragma once
// A drawn drop-down list: a framed panel holding a vertically scrolling column of text items (one string
// split on ":"), one of them marked as chosen. Tapping an item that is not already chosen (the item view's
// delayed single tap) makes it the chosen one and performs touchesEndedSEL (base view field) with the list.
// The owner shows and hides the panel with SHPlay's fade.
#include <optional>
#include <string>
#include <vector>

#include "uikit/scroll_view.h"
#include "ui/UIB.h"

class VGroupTxtBtn : public UIB, public ui::ScrollViewDelegate {
public:
    static int CreateCount;
    static constexpr const char* kOpen = "OPEN";
    static constexpr const char* kClose = "CLOSE";

    // The list with its scroll area and item view (the list is the item view's owner). Alpha 0, not hidden.
    static ns::Ref<VGroupTxtBtn> create(const cg::Rect& frame);
    explicit VGroupTxtBtn(const cg::Rect& frame);  // use create

    // A string replaces ShowTitle (none re-splits it); rebuilds the items and lays the panel out.
    void SetTitle(std::optional<std::string> title);
    // The zero rectangle keeps the frame; then the scroll area, item view and content size are laid out.
    void SetSelfFrame(const cg::Rect& frame) override;
    // 0 hides, 1 shows, -1 toggles, with a fade; nothing while a fade runs or when already so.
    void SHPlay(int mode);

    bool UIB_drawRect(UIB& view, cg::Context& ctx) override;
    void handleTapFrom_(ui::GestureRecognizer* recognizer) override;

    const std::vector<std::string>& ButtonsTitle() const { return titles_; }
    const std::vector<cg::Rect>& ButtonsRect() const { return rects_; }
    int SelectID = 2;
    int ItemHeight = 30;
    int borderSize = 10;
    cg::Color BackColor = 0xFF000000;
    std::string ShowTitle;
    ns::Ref<ui::ScrollView> theUIScrollView;
    ns::Ref<UIB> buttonsView;

private:
    std::vector<std::string> titles_;
    std::vector<cg::Rect> rects_;
};
