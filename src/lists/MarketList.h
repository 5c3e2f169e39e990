#pragma once
// The drawn quote table: a head of sortable column buttons over a body of rows, both split into three parts
// side by side. The left and right parts stay put, the middle part scrolls sideways when its columns are wider
// than the room between them, and the whole body scrolls up and down. A cursor bar marks the selected row; a
// gap can open under it for the owner's small detail window. Pulling the body more than 80 points beyond
// either end pages (wrapping from the first page to the last and back), with the pull indicator telling what
// letting go will do; a row can be dragged to another place (with auto-scroll at the edges), moved to another
// place by the owner, or deleted.
//
// The owner (theDelegate, the quote list) gives the table its column set and its row list (shared, not
// copied), sends StartApp and TableHeadUpdate(YES), then for every page TableBodyUpdate, SetUIEdge(0) and
// UpdateCursorPos; it hears the user through MarketListOwner. In each body part subview 0 is the cursor bar and
// subview i + 1 the row i of the page.
#include <string>

#include "foundation/timer.h"
#include "lists/ListColumns.h"
#include "lists/PageStatu.h"
#include "ui/BtnEventDelegate.h"
#include "ui/UIB.h"
#include "uikit/scroll_view.h"

// What the table asks of and tells its owner.
class MarketListOwner {
public:
    virtual ~MarketListOwner() = default;
    // The selected row of the page, and the place a dragged or moved row ends on.
    virtual int ListSelectIndex() const = 0;
    virtual void setListSelectIndex(int index) = 0;
    // A head tap or the start of a scroll asks the small detail window to close.
    virtual void SetSmallWinStatu(bool open) { (void)open; }
    // A head tap on a sortable column: its order number and the direction (0 down, 1 up).
    virtual void OnOrderChange(int order, int statu) { (void)order, (void)statu; }
    // A pull past an end: -1 previous, 1 next, -2 first, 2 last page. YES when the owner loads it.
    virtual bool SetRecordPos(bool absolute, int pos) { return (void)absolute, (void)pos, false; }
    // A dragged row passed another: the two rows changed places.
    virtual void OnExchangeRow(int a, int b) { (void)a, (void)b; }
};

class MarketList : public UIB, public ui::ScrollViewDelegate, public BtnEventDelegate {
public:
    static constexpr double kRowHeight = 42;
    static constexpr double kPull = 80;          // a pull beyond this pages
    static constexpr double kShortRange = 42;    // a scroll range below this is a short page
    static constexpr double kAutoScrollTick = 0.02;
    static constexpr int kHeadBackground = 1231, kLeftStripe = 1232, kMiddleStripe = 1233, kRightStripe = 1234;
    static constexpr int kCursorTag = 8212;
    static constexpr int kStatusTag = 100;

    static ns::Ref<MarketList> create(const cg::Rect& frame);
    explicit MarketList(const cg::Rect& frame);  // use create
    ~MarketList() override;

    // ---- the owner's data (shared with it) --------------------------------------------------------------
    ColumnsRef ListConfig;
    RowsRef ListData;
    // First record of the page, rows on the page, records in the list, records after the page, page size.
    int pageParameter[5] = {};

    // ---- construction and layout ------------------------------------------------------------------------
    void StartApp();
    void UpdateBackground();
    int GetRowWidth(const std::string& letter) const;
    void TableHeadUpdate(bool relayout);
    void TableHeadUpdate_(UIB& part);
    // A head tap: the column's sort state runs none -> down -> up -> down ...; the others fall back to none.
    void OnBtnEvent(UIB* btn) override;
    void TableBodyUpdate(int first, int count, int all, int size);
    void TableBodyUpdate_();
    void TableBodyUpdate__(UIB& part);
    void UpdateCursorPos(bool scroll);
    // Scrolls the selected row into view; answers the change of the offset.
    int ScrollWin();
    void UpdateItemPos();
    // Rows are drawn when they are in view (or a row away from it): a row given new data out of view draws
    // when the body brings it in. Called wherever rows or the body move.
    void DrawVisibleRows();
    // Tells the middle rows which stretch of them is on screen at the sideways offset (texts at the edges are
    // laid out in what shows of their cells) and which columns are left out (UpdateShownHead); rows for which
    // either changes are drawn again when in view.
    void UpdateShownColumns();
    // A middle column cut by the edge of the stretch on screen shows its title and its values in what shows
    // of it, or neither where the title or a value of the page does not fit there whole: never a title or a
    // number cut through, never values under no title nor a title over none.
    void UpdateShownHead();
    void MoveRowB(int dy, int index, bool absolute);
    // Makes room under the selected row for a window `wh` high (probe: only measures); answers the shift of
    // the window's place (probe) or 0.
    int OpenSmallWin(bool probe, float wh);
    void SetUIEdge(int e);
    void SetSelfFrame(const cg::Rect& frame) override;
    // Figures that are not current (the quote link broke and the owner has had no page since) are greyed.
    static constexpr double kStaleAlpha = 0.4;
    void SetFiguresCurrent(bool current);
    bool figuresCurrent() const { return figuresCurrent_; }
    bool UIB_drawRect(UIB& view, cg::Context& context) override;

    // ---- scrolling, paging and rows on the move ---------------------------------------------------------
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // The dragged row (subview `index`) follows the finger by d, or the list starts running under it.
    void FreedomMoveRow(cg::Point d, int index);
    void OnTimeEvent();
    void CheckScrollRow();
    // The drag of row `index` ends: it settles in its slot.
    void StipulationMoveRow(int index);
    // The selected row moves to `target` (the owner has moved its data already).
    void ChangeRowPos(int target);
    void DeleteSelectRow(int index);
    // The pull text of the current offset and the arrow's way; none when the body is not pulled.
    struct PullFeedback {
        std::optional<std::string> words;
        bool way = false;
        bool atTop = false, atBottom = false;
    };
    PullFeedback pullFeedback() const;

    // ---- views ------------------------------------------------------------------------------------------
    ns::Ref<ui::ScrollView> BottomScroll;
    ns::Ref<ui::ScrollView> mainMidScroll;
    ns::Ref<UIB> mainLeftPart, mainMidPart, mainRightPart;
    ns::Ref<UIB> headMidScroll, headLeftPart, headMidPart, headRightPart;
    ns::Ref<PageStatu> thePageStatu;

    bool DragStatu = false;
    int m_uiedge = 0;
    int smallWinShowWay = 0;
    int OverAreaCount = 0;
    ns::Ref<ns::Timer> MoveRowWaiter;

private:
    bool figuresCurrent_ = true;
    std::vector<size_t> leftOut_;  // columns (by their place in ListConfig) cut at the edge and not shown
    // Whether every value of the page in column `column` fits whole in [from, to] of the row.
    bool valuesFit(size_t column, double from, double to) const;
    MarketListOwner* owner() const;
    int selected() const;
    // Row of part `part` at subview `index`, or null.
    static ui::View* subviewAt(UIB& part, int index);
    static UIB* cursorOf(UIB& part);
    double visibleHeight() const;
    double scrollRange() const;
    void setY(ui::View& v, double y);
    ns::Ref<UIB> makePart(const cg::Rect& frame, const char* letter);
    std::string lastUpdateLine() const;
};
