/*
 * Lays out and refreshes a quote table whose head and body are each split into a left, a middle
 * and a right part, all filled from one column set (ListConfig) and one row list (ListData).
 * BottomScroll moves the three body parts up and down together, and mainMidScroll inside it moves
 * the middle one sideways. StartApp builds these views. TableBodyUpdate then sizes the parts,
 * hands every RowView its record and marks changed rows dataPending, and DrawVisibleRows repaints
 * only pending rows near the window. In a body part subview 0 is the cursor and subview i + 1
 * shows row i; the code that moves rows relies on that order.
 */
#include "lists/MarketList.h"

#include <algorithm>
#include <cmath>

#include "foundation/log.h"
#include "lists/RowView.h"
#include "ui/AidImgStatu.h"
#include "graphics/font.h"
#include "graphics/text.h"
#include "ui/AidTxtBtn03.h"

namespace {

constexpr double kRow = MarketList::kRowHeight;

cg::Rect withY(cg::Rect r, double y) {
    r.origin.y = y;
    return r;
}

// Fixed columns wider than the list would give the middle a negative width: 320 - 200 - 150 = -30
// becomes 0.
double nonNegative(double v) { return std::max(0.0, v); }

}  // namespace

ns::Ref<MarketList> MarketList::create(const cg::Rect& frame) { return std::make_shared<MarketList>(frame); }

// The views are built in StartApp, not here: they need weak_from_this, which gives an empty
// reference until a shared_ptr owns the list.
MarketList::MarketList(const cg::Rect& frame) : UIB(frame) {}

MarketList::~MarketList() {
    if (MoveRowWaiter) MoveRowWaiter->invalidate();
    ns::DebugLog("dealloc:<MarketList: %p>", static_cast<void*>(this));
}

// Null when there is no delegate or it is not a MarketListOwner. The raw pointer keeps nothing
// alive, so it is fetched anew for each use.
MarketListOwner* MarketList::owner() const { return dynamic_cast<MarketListOwner*>(theDelegate().get()); }

// Gives -1 without rows, which puts the cursor one row above the top, where the parts clip it
// away; with rows but no owner the first row counts as selected.
int MarketList::selected() const {
    if (!ListData || ListData->empty()) return -1;
    auto* o = owner();
    return o ? o->ListSelectIndex() : 0;
}

// Null for an index outside the part, negative ones included, so a caller can loop over the left
// part's count and apply it to all three parts.
ui::View* MarketList::subviewAt(UIB& part, int index) {
    const auto& subs = part.subviews();
    return index >= 0 && size_t(index) < subs.size() ? subs[size_t(index)].get() : nullptr;
}

UIB* MarketList::cursorOf(UIB& part) { return dynamic_cast<UIB*>(part.viewWithTag(kCursorTag)); }

double MarketList::visibleHeight() const { return BottomScroll ? BottomScroll->bounds().height() : 0; }

double MarketList::scrollRange() const {
    return BottomScroll ? BottomScroll->contentSize().height - visibleHeight() : 0;
}

void MarketList::setY(ui::View& v, double y) { v.setFrame(withY(v.frame(), y)); }

// The letter kept in AppTitle is compared with showLR of each column; that is how a part finds its
// own columns.
ns::Ref<UIB> MarketList::makePart(const cg::Rect& frame, const char* letter) {
    auto part = std::make_shared<UIB>(frame);
    part->AppTitle = letter;
    part->setTheDelegate(weak_from_this());
    return part;
}

// ---- construction ---------------------------------------------------------------------------------------

void MarketList::StartApp() {
    // Comes first so that the stripes lie behind the scroll view and the head added after them.
    UpdateBackground();
    const double W = frame().width(), H = frame().height();
    const double L = GetRowWidth("L"), R = GetRowWidth("R"), C = GetRowWidth("C");
    ns::Weak<MarketList> weak = ns::self<MarketList>(this);

    BottomScroll = std::make_shared<ui::ScrollView>(cg::Rect(0, kRow, W, H - kRow));
    BottomScroll->setDelegate(weak);
    addSubview(BottomScroll);

    // A plain clipping view, not a scroll view: it cuts the wide middle head to the space between
    // the fixed columns.
    headMidScroll = std::make_shared<UIB>(cg::Rect(L, 0, nonNegative(W - L - R), kRow));
    headMidScroll->setClipsToBounds(true);
    addSubview(headMidScroll);
    headMidPart = makePart(cg::Rect(0, 0, C, kRow), "C");
    headMidScroll->addSubview(headMidPart);
    // Both fixed head parts start with the middle's width; TableHeadUpdate(true) gives them their
    // own widths and moves the right one to the right edge.
    headLeftPart = makePart(cg::Rect(0, 0, C, kRow), "L");
    headRightPart = makePart(cg::Rect(0, 0, C, kRow), "R");
    addSubview(headLeftPart);
    addSubview(headRightPart);

    const double bh = BottomScroll->frame().height();
    mainMidScroll = std::make_shared<ui::ScrollView>(cg::Rect(L, 0, nonNegative(W - L - R), H));
    mainMidScroll->bounces = false;
    mainMidScroll->setDelegate(weak);
    BottomScroll->addSubview(mainMidScroll);
    mainMidPart = makePart(cg::Rect(0, 0, C, bh), "C");
    mainMidScroll->addSubview(mainMidPart);
    mainLeftPart = makePart(cg::Rect(0, 0, L, bh), "L");
    mainRightPart = makePart(cg::Rect(W - R, 0, R, bh), "R");
    BottomScroll->addSubview(mainLeftPart);
    BottomScroll->addSubview(mainRightPart);
    // Rows that MoveRowB pushes past the top or bottom of a part are cut off there.
    for (auto* part : {mainLeftPart.get(), mainMidPart.get(), mainRightPart.get()}) part->setClipsToBounds(true);

    thePageStatu = std::make_shared<PageStatu>(cg::Rect(0, -kPull, W, kPull));
    BottomScroll->addSubview(thePageStatu);
    SetFiguresCurrent(figuresCurrent_);
}

// May be called before the parts exist: the state is remembered and StartApp applies it once they
// are built.
void MarketList::SetFiguresCurrent(bool current) {
    figuresCurrent_ = current;
    for (auto* part : {mainLeftPart.get(), mainMidPart.get(), mainRightPart.get()})
        if (part) part->setAlpha(current ? 1.0 : kStaleAlpha);
}

int MarketList::GetRowWidth(const std::string& letter) const {
    int sum = 0;
    if (ListConfig)
        for (const auto& c : *ListConfig)
            if (c.showLR == letter) sum += c.widthNumber();
    return sum;
}

void MarketList::UpdateBackground() {
    const double W = frame().width(), H = frame().height();
    const double L = GetRowWidth("L"), R = GetRowWidth("R");
    struct Back {
        int tag;
        cg::Rect frame;
        double alpha;  // of the white stripe; 0: drawn (the head)
    };
    // Each stripe ends one point before its part does, leaving a thin gap between them. With W
    // 320, L 100 and R 60 they cover 0 to 99, 100 to 259 and 260 to 319.
    const Back backs[] = {
        {kHeadBackground, cg::Rect(0, 0, W, kRow - 1), 0},
        {kLeftStripe, cg::Rect(0, kRow, nonNegative(L - 1), H - kRow), 0.075},
        {kMiddleStripe, cg::Rect(L, kRow, nonNegative(W - R - L - 1), H - kRow), 0.065},
        {kRightStripe, cg::Rect(W - R, kRow, nonNegative(R - 1), H - kRow), 0.075},
    };
    // A stripe is made on the first call and afterwards found by its tag and only resized, so
    // repeated calls neither add views nor change the stacking.
    for (const auto& b : backs) {
        auto* v = dynamic_cast<UIB*>(viewWithTag(b.tag));
        if (!v) {
            auto made = std::make_shared<UIB>(b.frame);
            made->setTag(b.tag);
            made->setTheDelegate(weak_from_this());
            addSubview(made);
            v = made.get();
        } else {
            v->setFrame(b.frame);
        }
        if (b.alpha > 0) v->setBackgroundColor(cg::RGBA{1, 1, 1, b.alpha});
        else v->setNeedsDisplay();
    }
}

// ---- head -------------------------------------------------------------------------------------------------

void MarketList::TableHeadUpdate(bool relayout) {
    if (!headLeftPart) return;
    // Needed when column widths or the list's width changed; for new titles or sort marks alone,
    // false is enough.
    if (relayout) {
        UpdateBackground();
        const double W = frame().width();
        const double L = GetRowWidth("L"), R = GetRowWidth("R"), C = GetRowWidth("C");
        cg::Rect f = headMidScroll->frame();
        headMidScroll->setFrame(cg::Rect(f.origin.x, f.origin.y, nonNegative(W - L - R), f.height()));
        headLeftPart->setFrame(cg::Rect(0, 0, L, headLeftPart->frame().height()));
        f = headMidPart->frame();
        // The x is kept, so a new layout does not shift the middle head sideways.
        headMidPart->setFrame(cg::Rect(f.origin.x, 0, C, f.height()));
        f = headRightPart->frame();
        headRightPart->setFrame(cg::Rect(W - R, f.origin.y, R, f.height()));
    }
    TableHeadUpdate_(*headLeftPart);
    TableHeadUpdate_(*headMidPart);
    TableHeadUpdate_(*headRightPart);
    // A sort mark makes a title wider: what shows at the edge is decided again, for the rows too.
    if (mainMidPart) UpdateShownColumns();
    else UpdateShownHead();
}

// Buttons are reused by tag, which counts only this part's columns from 1, while the number given
// to ResetData is the index in the whole ListConfig. For columns L, C, C the last one has tag 2 in
// the middle part but index 2 counted from 0, and OnBtnEvent looks the column up by that index.
void MarketList::TableHeadUpdate_(UIB& part) {
    if (!ListConfig || ListConfig->empty()) return;
    double x = 0;
    int n = 0;
    const double h = part.frame().height();
    for (size_t i = 0; i < ListConfig->size(); ++i) {
        const ColumnRecord& c = (*ListConfig)[i];
        if (c.showLR != part.AppTitle) continue;
        ++n;
        const cg::Rect frame(x, 5, c.widthNumber(), h - 10);
        AidTxtBtn03* btn = nullptr;
        for (const auto& v : part.subviews())
            if (v->tag() == n) btn = dynamic_cast<AidTxtBtn03*>(v.get());
        if (!btn) {
            auto made = AidTxtBtn::initWithFrame<AidTxtBtn03>(frame, std::nullopt, int(i));
            made->setTheDelegate(weak_from_this());
            made->setTag(n);
            part.addSubview(made);
            btn = made.get();
        } else {
            // Back to the full column width; UpdateShownHead narrows the buttons cut by the edge
            // afterwards.
            btn->setFrame(frame);
        }
        const int statu = c.statuNumber(), order = c.orderNumber();
        btn->setIsSelected(statu >= 1);
        // The mark goes on the side away from the aligned edge, so the title itself stays lined up
        // with its cells: "Price" sorted ascending reads "Price↑" when left-aligned and "↑Price"
        // when right-aligned.
        const char* mark = statu == 1 ? "↓" : statu == 2 ? "↑" : order > 0 ? "※" : "";
        std::optional<std::string> title;
        if (c.align == "L" || c.align == "C") {
            btn->theAlignment = c.align == "L" ? 0 : 1;
            title = c.title + mark;
        } else if (c.align == "R") {
            btn->theAlignment = 2;
            title = mark + c.title;
        }
        btn->ResetData(title, int(i));
        x += c.widthNumber();
    }
    // Drops buttons left from a larger column set. It walks backwards because each removal
    // shortens the list, and the indexes still to visit stay valid.
    for (size_t k = part.subviews().size(); k-- > 0;)
        if (part.subviews()[k]->tag() > n) part.subviews()[k]->removeFromSuperview();
}

// A tap on a head title makes its column the sort column and clears the mark of the other sortable
// ones. Columns with order 0 do not react.
void MarketList::OnBtnEvent(UIB* btn) {
    auto* b = dynamic_cast<AidTxtBtn*>(btn);
    if (!b || !ListConfig) return;
    // A negative index turns into a huge size_t and so fails the range test below as well.
    const size_t at = size_t(b->CmdData.intValue());
    if (at >= ListConfig->size()) return;
    // Copies, not references: the owner's callback below may replace or clear the column set.
    const std::string title = (*ListConfig)[at].title;
    const int order = (*ListConfig)[at].orderNumber();
    int statu = (*ListConfig)[at].statuNumber();
    if (order <= 0) return;
    // Holds the list until the method returns, even if the owner lets go of it during the
    // callback.
    auto keep = shared_from_this();
    bool matched = false;
    for (size_t i = 0; i < ListConfig->size(); ++i) {
        ColumnRecord& c = (*ListConfig)[i];
        if (c.orderNumber() <= 0) continue;
        c.setStatu(0);
        if (c.title != title) continue;
        matched = true;
        // Steps 0 to 1, 1 to 2 and 2 back to 1, so a column once chosen switches between
        // descending and ascending. The owner is sent the value less one: 0 for descending, 1 for
        // ascending.
        statu = statu + 1 > 2 ? 1 : statu + 1;
        c.setStatu(statu);
        if (auto* o = owner()) {
            o->SetSmallWinStatu(false);
            o->OnOrderChange(order, statu - 1);
        }
        // The callback may have dropped the columns, and the loop condition would then read
        // through null. For the same reason c must not be used after the call.
        if (!ListConfig) return;
    }
    if (matched) TableHeadUpdate(false);
}

// ---- body -------------------------------------------------------------------------------------------------

void MarketList::TableBodyUpdate(int first, int count, int all, int size) {
    if (!ListData) return;
    pageParameter[0] = first;
    pageParameter[1] = count;
    pageParameter[2] = all;
    // What remains after this page: with first 20, size 20 and all 50 it is 10; with first 40 it
    // is -10, so zero or less means the page reaches the end.
    pageParameter[3] = all - (first + size);
    pageParameter[4] = size;
    // The order matters: rows take their width from the parts sized here, the shown columns are
    // decided from the new values, and drawing comes last because both steps before it mark rows
    // as pending.
    TableBodyUpdate_();
    if (!mainLeftPart) return;
    TableBodyUpdate__(*mainLeftPart);
    TableBodyUpdate__(*mainMidPart);
    TableBodyUpdate__(*mainRightPart);
    UpdateShownColumns();
    DrawVisibleRows();
}

void MarketList::TableBodyUpdate_() {
    if (!BottomScroll) return;
    const double W = frame().width(), H = frame().height();
    const double L = GetRowWidth("L"), R = GetRowWidth("R"), C = GetRowWidth("C");
    const double rows = ListData ? double(ListData->size()) : 0;
    // With few rows the content is still H - 10 high. The window is H - kRow, so the scroll range
    // is then kRow - 10.
    const double h = std::max(rows * kRow, H - 10);
    const double mid = nonNegative(W - L - R);
    // At least as wide as the window, so rows and cursor fill the middle when its columns are
    // narrower: window 200 and columns 150 give 200.
    const double C2 = mid > C ? mid : C;
    mainMidScroll->setContentSize(cg::Size(C2, h));
    cg::Rect f = mainMidScroll->frame();
    // As tall as its content, so this view has nothing to scroll vertically and up and down stays
    // with BottomScroll.
    mainMidScroll->setFrame(cg::Rect(f.origin.x, f.origin.y, mid, h));
    f = mainLeftPart->frame();
    mainLeftPart->setFrame(cg::Rect(f.origin.x, f.origin.y, L, h));
    f = mainMidPart->frame();
    mainMidPart->setFrame(cg::Rect(f.origin.x, f.origin.y, C2, h));
    f = mainRightPart->frame();
    mainRightPart->setFrame(cg::Rect(W - R, f.origin.y, R, h));
    BottomScroll->setContentSize(cg::Size(W, h));
}

// Makes the part's subviews match the rows: existing row views are reused in order, missing ones
// added, surplus ones removed. Positions of existing views are not touched, so rows moved apart
// for the small window stay so during a refresh until UpdateItemPos puts them back.
void MarketList::TableBodyUpdate__(UIB& part) {
    if (!ListData || !ListConfig) return;
    const double pw = part.frame().width();
    if (UIB* cursor = cursorOf(part)) {
        cg::Rect f = cursor->frame();
        cursor->setFrame(cg::Rect(f.origin.x, f.origin.y, pw, kRow));
    } else {
        auto bar = std::make_shared<UIB>(cg::Rect(0, selected() * kRow, pw, kRow));
        bar->setTag(kCursorTag);
        bar->setTheDelegate(weak_from_this());
        // Inserted at 0, behind the rows; this also keeps row i at index i + 1.
        part.insertSubview(bar, 0);
    }
    // The extra one is the cursor. Surplus rows go from the back, so the remaining ones keep their
    // index.
    const size_t rows = ListData->size();
    while (part.subviews().size() > rows + 1) part.subviews().back()->removeFromSuperview();
    // Rows report to the list's own delegate, unlike the parts and the cursor, which report to the
    // list.
    auto rowOwner = theDelegate();
    for (size_t i = 0; i < rows; ++i) {
        RowView* row = i + 1 < part.subviews().size() ? dynamic_cast<RowView*>(part.subviews()[i + 1].get()) : nullptr;
        if (row) {
            cg::Rect f = row->frame();
            row->setFrame(cg::Rect(f.origin.x, f.origin.y, pw, kRow));
        } else {
            auto made = std::make_shared<RowView>(cg::Rect(0, double(i) * kRow, pw, kRow));
            made->setTheDelegate(rowOwner);
            part.addSubview(made);
            row = made.get();
        }
        // A row that would draw what it shows already is left as it is (on a refresh, most cells of the
        // fixed parts do not change).
        const bool same = row->AppTitle == part.AppTitle && row->showsAlready(*(*ListData)[i]);
        // Set only after the comparison above, which needs what the row held until now.
        row->AppTitle = part.AppTitle;
        row->setTag(int(i) + 1);
        row->SetRowData((*ListData)[i], ListConfig);
        row->allRowCount = int(rows);
        // Only ever set here, not cleared: a row still waiting from an earlier update must stay
        // pending even if this one brings nothing new.
        if (!same) row->dataPending = true;
    }
}

// Tells the middle rows which sideways stretch is in view and which columns to leave out. Changed
// rows are only marked; they repaint at the next DrawVisibleRows.
void MarketList::UpdateShownColumns() {
    if (!mainMidScroll || !mainMidPart) return;
    // Must run first, as it fills leftOut_, which the rows are compared with below.
    UpdateShownHead();
    // Rounded down to whole points, as in UpdateShownHead: offsets 37.2 and 37.6 both give 37, so
    // the span stays equal and no row is repainted.
    const double from = std::floor(mainMidScroll->contentOffset().x);
    const RowView::Span span{from, from + mainMidScroll->frame().width()};
    for (const auto& v : mainMidPart->subviews()) {
        auto* row = dynamic_cast<RowView*>(v.get());
        if (!row) continue;
        const double dx = row->frame().origin.x;
        const RowView::Span own{span.from - dx, span.to - dx};
        if (row->shownSpan() == own && row->leftOutColumns() == leftOut_) continue;
        row->setShownSpan(own);
        row->setLeftOutColumns(leftOut_);
        row->dataPending = true;
    }
}

// True if every text of the column fits between the two edges; a single value that is too wide
// rules out the whole column, so that no row shows a cut figure. If the stretch is negative, even
// an empty text does not fit.
bool MarketList::valuesFit(size_t column, double from, double to) const {
    if (!ListData || !ListConfig || column >= ListConfig->size()) return true;
    const auto font = cg::Font::withName(RowView::kFont, (*ListConfig)[column].size);
    for (const RowRef& row : *ListData) {
        // A column without a cell builder adds no cell, so in a row of another length the column
        // index would point at the wrong cell.
        if (!row || row->size() != ListConfig->size()) continue;
        const RowCell& cell = (*row)[column];
        // As the row draws it: text cells only, laid out 4 points inside the cell.
        if (cell.isImage() || cell.text.find('$') != std::string::npos) continue;
        if (cg::measureText(cell.text, *font).width > to - from) return false;
    }
    return true;
}

// Handles middle columns cut by the window's edge. If title and values fit the visible piece, the
// button shrinks to it; otherwise it is hidden and the column goes into leftOut_. With the window
// from 100 to 300 and a column from 60 to 140, the button gets 100 to 140, and the values must fit
// 100 to 136, as cells keep 4 points free at each side.
void MarketList::UpdateShownHead() {
    if (!mainMidScroll || !headMidPart || !ListConfig) return;
    const double from = std::floor(mainMidScroll->contentOffset().x), to = from + mainMidScroll->frame().width();
    double x = 0;
    int n = 0;
    leftOut_.clear();
    for (size_t i = 0; i < ListConfig->size(); ++i) {
        const ColumnRecord& c = (*ListConfig)[i];
        if (c.showLR != headMidPart->AppTitle) continue;
        // Counts every middle column, even one without a button, to stay in step with the tags
        // given by TableHeadUpdate_.
        auto* btn = dynamic_cast<AidTxtBtn03*>(headMidPart->viewWithTag(++n));
        const double w = c.widthNumber();
        x += w;
        if (!btn) continue;
        const cg::Rect whole(x - w, btn->frame().minY(), w, btn->frame().height());
        const double left = std::max(whole.minX(), from), right = std::min(whole.maxX(), to);
        // Stays the full frame for a column wholly inside or wholly outside the window; neither is
        // tested for fit.
        cg::Rect shown = whole;
        bool titled = true;
        if (right > left && (left > whole.minX() || right < whole.maxX())) {
            shown = cg::Rect(left, whole.minY(), right - left, whole.height());
            const auto font = cg::Font::boldSystemFont(btn->FontSize);
            titled = cg::measureText(btn->ShowTitle.value_or(""), *font).width <= shown.width() - 2 * btn->textSpace &&
                     valuesFit(i, std::max(whole.minX() + 4, left), std::min(whole.maxX() - 4, right));
        }
        if (!titled) leftOut_.push_back(i);
        btn->setHidden(!titled);
        if (titled && btn->frame() != shown) {
            btn->setFrame(shown);
            btn->ResetData(std::nullopt);
        }
    }
}

// Repaints pending rows in the window and a small margin around it; the others stay pending until
// a later call finds them near. If kRow were 40, an offset of 400 and a window of 300 would take
// rows starting from 320 to 740.
void MarketList::DrawVisibleRows() {
    if (!BottomScroll) return;
    const double top = BottomScroll->contentOffset().y - kRow, bottom = top + visibleHeight() + 2 * kRow;
    for (auto* part : {mainLeftPart.get(), mainMidPart.get(), mainRightPart.get()}) {
        for (const auto& v : part->subviews()) {
            auto* row = dynamic_cast<RowView*>(v.get());
            if (!row || !row->dataPending) continue;
            const double y = row->frame().origin.y;
            if (y + kRow < top || y > bottom) continue;
            row->dataPending = false;
            row->setNeedsDisplay();
        }
    }
}

void MarketList::UpdateCursorPos(bool scroll) {
    if (!mainLeftPart) return;
    const int s = selected();
    for (auto* part : {mainLeftPart.get(), mainMidPart.get(), mainRightPart.get()}) {
        if (UIB* cursor = cursorOf(*part)) {
            cursor->setFrame(cg::Rect(0, s * kRow, part->frame().width(), kRow));
            cursor->setNeedsDisplay();
        }
    }
    if (scroll) ScrollWin();
}

// Brings the selected row into the window and returns the distance scrolled, 0 if it was fully
// visible. It scrolls twice the missing amount, within the content's limits, so the row ends up as
// far inside the edge as it was outside. If kRow were 40, with a window of 300 at offset 0, row 8
// ends at 360, 60 too low; the offset becomes 120 and the row ends 60 above the edge.
int MarketList::ScrollWin() {
    if (!BottomScroll) return 0;
    const int y = selected() * int(kRow);
    const int off = int(BottomScroll->contentOffset().y);
    const int rel = y - off;
    const int vis = int(visibleHeight());
    const int below = rel + int(kRow) - vis;
    const int max = int(BottomScroll->contentSize().height - visibleHeight());
    int now = off;
    if (below >= 1) now = std::min(off + 2 * below, max);
    else if (rel < 0) now = std::max(off + 2 * rel, 0);
    else return 0;
    BottomScroll->setContentOffset(cg::Point(0, now));
    return now - off;
}

// Puts every view back in the place its subview index gives it, undoing the shifts of MoveRowB,
// and switches off the status icon that OpenSmallWin turned on.
void MarketList::UpdateItemPos() {
    if (!mainLeftPart) return;
    const int s = selected();
    const size_t n = mainLeftPart->subviews().size();
    for (size_t i = 0; i < n; ++i) {
        // Subview 0 is the cursor and follows the selection; subview i shows row i - 1.
        const int row = i == 0 ? s : int(i) - 1;
        for (auto* part : {mainLeftPart.get(), mainMidPart.get(), mainRightPart.get()}) {
            ui::View* v = subviewAt(*part, int(i));
            if (!v) continue;
            v->setTag(i == 0 ? kCursorTag : int(i));
            setY(*v, row * kRow);
            if (i == 0) continue;
            auto* r = dynamic_cast<RowView*>(v);
            if (!r) continue;
            if (part == mainLeftPart.get())
                if (auto* icon = dynamic_cast<AidImgStatu*>(r->GetObject(kStatusTag))) icon->SetStatus(0);
            r->setBakRowData(std::nullopt);
        }
    }
    DrawVisibleRows();
}

// Moves one subview index in all three parts, 0 being the cursor. Without absolute, dy counts from
// the row's regular place and not its current one, so repeated calls do not add up: if kRow were
// 40, index 3 with dy 10 lands at 90.
void MarketList::MoveRowB(int dy, int index, bool absolute) {
    if (!mainLeftPart) return;
    const int k = index == 0 ? selected() : index - 1;
    const double y = absolute ? dy : dy + k * kRow;
    for (auto* part : {mainLeftPart.get(), mainMidPart.get(), mainRightPart.get()})
        if (ui::View* v = subviewAt(*part, index)) setY(*v, y);
}

// Opens a gap of height wh under the selected row. With probe no row moves, and the result is how
// far the selected row would go up; the status icon and smallWinShowWay are set either way.
int MarketList::OpenSmallWin(bool probe, float wh) {
    if (!mainLeftPart) return 0;
    const int s = selected();
    const int rel = s * int(kRow) - int(BottomScroll->contentOffset().y);
    const int vis = int(visibleHeight());
    if (auto* row = dynamic_cast<RowView*>(subviewAt(*mainLeftPart, s + 1)))
        if (auto* icon = dynamic_cast<AidImgStatu*>(row->GetObject(kStatusTag))) icon->SetStatus(1);
    int way = -1;
    // -1: enough room below, later rows go down. 1: room above, the rows up to the selected one go
    // up. 0: neither, both sides move. If kRow were 40, with wh 200 and a window of 400, a row at
    // 80 gives -1, at 320 gives 1 and at 200 gives 0.
    if (vis <= rel + wh + kRow) way = rel - (wh + kRow) > 0 ? 1 : 0;
    smallWinShowWay = way;
    const int n = int(mainLeftPart->subviews().size());
    if (way == 0) {
        const int shift = int(rel - (vis - wh) / 2);
        if (probe) return shift;
        // Together with shift this makes up wh: for the row at 200 above, shift is 100 and down is
        // 100.
        const int down = int((vis - wh) / 2 + wh - rel);
        // Indexes below s + 2 are the cursor and the rows up to and including the selected one.
        for (int i = 0; i < n; ++i) MoveRowB(i < s + 2 ? -shift : down, i, false);
        DrawVisibleRows();
        return 0;
    }
    const int a = int(wh);
    if (probe) return way == 1 ? a : 0;
    for (int i = 0; i < n; ++i) {
        const bool upper = i < s + 2;
        MoveRowB(way == 1 ? (upper ? -a : 0) : (upper ? 0 : a), i, false);
    }
    // The shift can bring pending rows into the window without any scrolling.
    DrawVisibleRows();
    return 0;
}

// Opens or closes the space where the page status shows: -1 at the top, 1 at the bottom, 0 closed;
// any other value is itself the bottom inset in points.
void MarketList::SetUIEdge(int e) {
    if (!BottomScroll || e == m_uiedge) return;
    cg::EdgeInsets inset;
    if (e == -1) {
        inset.top = kPull;
    } else if (e == 1) {
        inset.bottom = kPull;
    } else if (e != 0) {
        inset.bottom = e;
    } else {
        // The new page lands at its start after a pull at the bottom, at its end otherwise; a body still
        // springing back from the pull stops there.
        BottomScroll->stopForTouch();
        if (m_uiedge == 1) {
            BottomScroll->setContentOffset(cg::Point(0, 0));
            setY(*thePageStatu, -kPull);
        } else {
            BottomScroll->setContentOffset(cg::Point(0, BottomScroll->contentSize().height - visibleHeight()));
            setY(*thePageStatu, mainLeftPart->frame().height());
        }
    }
    // Stored only now, because the branch above needs the previous edge to tell which way the page
    // was turned.
    m_uiedge = e;
    // Only the inset is animated; the jump to the new page's start or end has already happened at
    // once.
    ui::View::beginAnimations("");
    ui::View::setAnimationDuration(0.3);
    BottomScroll->setContentInset(inset);
    ui::View::commitAnimations();
}

// Fits the table to a new size. Column widths do not change, so the middle takes up the whole
// difference in width and the right parts move with the right edge.
void MarketList::SetSelfFrame(const cg::Rect& rect) {
    setFrame(rect);
    UpdateBackground();
    if (!BottomScroll) return;
    const double W = rect.width(), H = rect.height();
    const double mid = nonNegative(W - mainLeftPart->frame().width() - mainRightPart->frame().width());
    for (auto* v : {static_cast<ui::View*>(headMidScroll.get()), static_cast<ui::View*>(mainMidScroll.get())}) {
        cg::Rect f = v->frame();
        v->setFrame(cg::Rect(f.origin.x, f.origin.y, mid, f.height()));
    }
    BottomScroll->setFrame(cg::Rect(0, kRow, W, H - kRow));
    for (auto* v : {headRightPart.get(), mainRightPart.get()}) {
        cg::Rect f = v->frame();
        v->setFrame(cg::Rect(W - f.width(), f.origin.y, f.width(), f.height()));
    }
    cg::Rect p = thePageStatu->frame();
    thePageStatu->SetSelfFrame(cg::Rect(p.origin.x, -kPull, W, p.height()));
    TableBodyUpdate_();
    // The middle window has a new width, so other columns may now be cut at its edge.
    UpdateShownColumns();
    DrawVisibleRows();
}

bool MarketList::UIB_drawRect(UIB& view, cg::Context& ctx) {
    const double w = view.bounds().width(), h = view.bounds().height();
    if (view.tag() == kHeadBackground) {
        ctx.save();
        ctx.clipToRect(cg::Rect(0, 0, w, h));
        ctx.drawLinearGradient(cg::Gradient(0x33FFFFFF, 0x1AFFFFFF), cg::Point(0, 0), cg::Point(0, h), 0);
        ctx.restore();
    } else if (view.tag() == kCursorTag) {
        ctx.save();
        ctx.setFillColor(0xFF000000);
        // Opaque black under the translucent gradient keeps the stripes from showing through. The
        // gradient starts one point lower, leaving a dark line at the top, and the last point of
        // the row stays free.
        ctx.fillRect(cg::Rect(0, 0, w, h - 1));
        ctx.clipToRect(cg::Rect(0, 1, w, h - 2));
        ctx.drawLinearGradient(cg::Gradient(0xCC0099CC, 0x660099CC), cg::Point(0, 1), cg::Point(0, h - 2), 0);
        ctx.restore();
    } else {
        // The stripes and parts show their background colour only.
        UIBDelegate::UIB_drawRect(view, ctx);
    }
    return true;
}
