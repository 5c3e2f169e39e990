#pragma once
// One drawn row of one part of the quote table (left "L", middle "C" or right "R", its AppTitle). It draws the
// text cells of the columns of its part itself, boxing every text that changed since its last drawing, and
// keeps the image cells as subviews made on the drawing that first needs them: buttons (row commands) and
// status icons. A row of the wrong number of cells draws nothing.
//
// Touches on the row and on its buttons go to the owner (the quote list, theDelegate) as RowViewDelegate calls;
// the row index is the view's tag - 1.
#include <optional>
#include <string>
#include <vector>

#include "lists/ListColumns.h"
#include "ui/UIB.h"

class AidImgBtn;

// What the owner of the rows hears. Each call has a default that does nothing (a press time-out is not taken).
class RowViewDelegate {
public:
    virtual ~RowViewDelegate() = default;
    // A touch went down on the row or on one of its buttons.
    virtual void OnRowOvered(int row) { (void)row; }
    // That touch moved: the whole-point offset from where it went down.
    virtual void OnRowMoved(cg::Point offset) { (void)offset; }
    // A touch ended on the row itself (not after a button click).
    virtual void OnRowSelected(int row) { (void)row; }
    // A row button was clicked: its command and the row.
    virtual bool OnRowBtnEvent(const std::string& command, int row) { return (void)command, (void)row, false; }
    // A row button has been held for 0.1 s; non-zero takes the press, and the button then gives no click.
    virtual int OnRowPressTimeOut(int row, const std::string& command) { return (void)row, (void)command, 0; }
};

class RowView : public UIB {
public:
    static constexpr const char* kResFolder = "./res_FuturesHalvora";
    static constexpr const char* kFont = "Arial-BoldMT";
    static constexpr cg::Color kSeparator = 0x16FFFFFF;

    explicit RowView(const cg::Rect& frame);

    // The row and the column set it draws (kept by reference). No redraw: the caller asks for it.
    void SetRowData(RowRef data, ColumnsRef config);

    // The stretch [from, to] of the row that is on screen, in the row's own coordinates (the middle part
    // scrolls sideways under the fixed parts). A text is laid out in the part of its cell that is on screen
    // and left out when it does not fit there: a number cut at the edge reads as another number. None: the
    // whole row shows.
    struct Span {
        double from = 0, to = 0;
        bool operator==(const Span&) const = default;
    };
    void setShownSpan(std::optional<Span> span) { shownSpan_ = span; }
    // Columns (by their place in the column set) the row leaves empty: cut at the edge of the table, their
    // title does not show either.
    void setLeftOutColumns(std::vector<size_t> columns) { leftOut_ = std::move(columns); }
    const std::vector<size_t>& leftOutColumns() const { return leftOut_; }
    const std::optional<Span>& shownSpan() const { return shownSpan_; }
    const RowRef& rowData() const { return rowData_; }

    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

    // A row button's click and its press time-out.
    int OnItemBtnClick(UIB* btn);
    int OnItemBtnPressTO(UIB* btn);
    // The button or status icon of that tag, or null.
    UIB* GetObject(int tag) const;

    // The texts as last drawn; none: nothing drawn yet (then nothing is boxed).
    const std::optional<std::vector<std::string>>& bakRowData() const { return bakRowData_; }
    void setBakRowData(std::optional<std::vector<std::string>> bak) { bakRowData_ = std::move(bak); }
    int allRowCount = 0;
    int rowIndex() const { return tag() - 1; }
    // The row has data it has not drawn yet (it draws once it is in view; see MarketList::DrawVisibleRows).
    bool dataPending = false;
    // Whether drawing `next` would give what the row shows now: the cells of its part are those it drew
    // last, and no changed value is boxed (a new drawing would take the boxes away).
    bool showsAlready(const Row& next) const;

    cg::Point startTouchPos;
    bool singleLock = false;

private:
    void placeImage(const RowCell& cell, double x, double W, double H);
    RowRef rowData_;
    ColumnsRef rowConfig_;
    std::optional<std::vector<std::string>> bakRowData_;
    std::optional<Span> shownSpan_;
    std::optional<Span> drawnSpan_;  // the span of the last drawing
    std::vector<size_t> leftOut_, drawnLeftOut_;
    RowRef drawn_;                   // the row as last drawn
    bool boxed_ = false;  // that drawing boxed a value
};
