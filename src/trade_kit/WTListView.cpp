/*
 * Shows a table as one row list per column: a frozen column at the left and the others side by
 * side in a scroll view that moves sideways. The columns ask the grid for row counts and cells,
 * which it fetches from its data source, and report fitted widths, upon which it places them all
 * again. A scroll in one row list is copied to the others, so equal row heights and one shared
 * offset keep the rows level. The selection is a background colour applied across the columns.
 * Grids must come from create(), which connects the frozen column.
 */
#include "trade_kit/WTListView.h"

#include <algorithm>

#include "foundation/log.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"

namespace {
constexpr double b = WTListView::bodyWidth;
}  // namespace

ns::Ref<WTListView> WTListView::create(const cg::Rect& frame) {
    auto grid = std::make_shared<WTListView>(frame);
    // Wiring hands out references to the grid itself, which need its shared owner; that owner
    // doesn't exist until the constructor has finished.
    grid->wire();
    return grid;
}

WTListView::WTListView(const cg::Rect& frame) : ui::View(frame) {
    const double W = frame.width(), H = frame.height();
    setBackgroundColor(cg::kClear);
    setOpaque(false);
    // A new size redraws the border and lines instead of stretching the old picture.
    setContentMode(ui::ContentMode::Redraw);

    _FixedColumn = WTListColumn::create(cg::Rect(b, b, kFixedColumnWidth, H - 2 * b), "FixedColumn");
    _RowHeight = _FixedColumn->rowHeight();
    _TitleHeight = _FixedColumn->titleHeight();
    _BottomHeight = _FixedColumn->bottomHeight();
    // Room for one row, the same minimum the row count uses later, so that the empty message has a
    // place.
    _FullHeight = _TitleHeight + _BottomHeight + _RowHeight + 2 * b;

    _ContentArea = std::make_shared<ui::ScrollView>(cg::Rect(kFixedColumnWidth + b, b, W - kFixedColumnWidth - 2 * b, H - 2 * b));
    _ContentArea->alwaysBounceVertical = false;
    _ContentArea->setBackgroundColor(cg::kClear);

    // Both strips start with no height; followWithStrips opens one only while the rows are past
    // its end.
    _TopDragView = std::make_shared<ui::ScrollView>(cg::Rect(0, _TitleHeight, W, 0));
    _TopDragView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    _BottomDragView = std::make_shared<ui::ScrollView>(cg::Rect(0, H - _BottomHeight, W, 0));
    _BottomDragView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    for (auto& strip : {_TopDragView, _BottomDragView}) {
        strip->setBackgroundColor(cg::kClear);
        strip->setOpaque(false);
        // Shown while the rows are pulled; the drag belongs to the rows.
        strip->setUserInteractionEnabled(false);
    }

    _MessageView = std::make_shared<ui::View>(cg::Rect(0, _TitleHeight, W, H - _TitleHeight - _BottomHeight));
    _MessageView->setBackgroundColor(cg::kClear);
    _MessageView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _MessageView->setHidden(true);
    _MessageLab = std::make_shared<ui::Label>(cg::Rect(0, 0, W, _RowHeight));
    _MessageLab->setBackgroundColor(cg::kClear);
    _MessageLab->setTextColor(cg::kWhite);
    _MessageLab->setTextAlignment(cg::TextAlignment::Center);
    _MessageLab->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _MessageLab->setText(WTLocalized("没有相应的查询数据"));
    _MessageView->addSubview(_MessageLab);

    addSubview(_FixedColumn);
    addSubview(_ContentArea);
    addSubview(_TopDragView);
    addSubview(_BottomDragView);
    addSubview(_MessageView);
}

void WTListView::wire() {
    auto me = ns::self(this);
    _FixedColumn->setDelegate(ns::Weak<WTListColumnDelegate>(me));
    _FixedColumn->setDataSource(ns::Weak<WTListColumnDataSource>(me));
}

// ---- columns -------------------------------------------------------------------------------------

void WTListView::configureColumn(WTListColumn& column) {
    // Delegate and data source are set first, because sizing the column below can already make it
    // ask for rows. The heights replace any the caller gave the column, since its rows must line
    // up with the frozen column's; only its width is kept.
    auto me = ns::self(this);
    column.setDelegate(ns::Weak<WTListColumnDelegate>(me));
    column.setDataSource(ns::Weak<WTListColumnDataSource>(me));
    column.setRowHight(_RowHeight);
    column.setBottomCellHeight(_FixedColumn->bottomHeight());
    column.setTitleCellHeight(_FixedColumn->titleHeight());
    column.setFrame(cg::Rect(0, 0, column.frame().width(), _ContentArea->frame().height()));
    resetAllDynamicLocation();
}

void WTListView::addColumn(const ns::Ref<WTListColumn>& column) { insertColumn(column, int(_Columns.size())); }

void WTListView::insertColumn(const ns::Ref<WTListColumn>& column, int index) {
    if (!column) return;
    // An index out of range goes to the nearest end: with 3 columns, -1 becomes 0 and 9 becomes 3.
    index = std::clamp(index, 0, int(_Columns.size()));
    // The column must be in the list before it is configured, as the layout at the end of that
    // step walks the list to place it.
    _Columns.insert(_Columns.begin() + index, column);
    configureColumn(*column);
    _ContentArea->addSubview(column);
}

// The frozen column stays in place and loses only its title and identifier; the others are taken
// out of the view and released from the list.
void WTListView::removeAllColumn() {
    _FixedColumn->setTitle("");
    _FixedColumn->setIdentifier("");
    for (auto& c : _Columns) c->removeFromSuperview();
    _Columns.clear();
    resetAllDynamicLocation();
}

void WTListView::resetAllDynamicLocation() {
    // Each column starts where the previous one ends: widths 100, 80 and 120 give x of 0, 100 and
    // 180 and a content width of 300. The area then takes what the frozen column leaves of the
    // grid's width.
    double x = 0;
    for (auto& c : _Columns) {
        cg::Rect f = c->frame();
        c->setFrame(cg::Rect(x, 0, f.width(), f.height()));
        x += f.width();
    }
    const double fw = _FixedColumn->frame().width();
    _ContentArea->setFrame(cg::Rect(fw + b, b, bounds().width() - fw - 2 * b, bounds().height() - 2 * b));
    // Content as high as the area itself leaves only sideways scrolling here; up and down belongs
    // to the columns' row lists.
    _ContentArea->setContentSize(cg::Size(x, _ContentArea->frame().height()));
}

void WTListView::setFixedColumnWidth(double w) {
    cg::Rect f = _FixedColumn->frame();
    // The shift is cut to whole points, toward zero: from 90 to 100.7 the area moves by 10. Its
    // width stays until resetAllDynamicLocation computes it again.
    double shift = double(long(w - f.width()));
    _FixedColumn->setFrame(cg::Rect(f.origin.x, f.origin.y, w, f.height()));
    cg::Rect a = _ContentArea->frame();
    _ContentArea->setFrame(cg::Rect(a.origin.x + shift, a.origin.y, a.width(), a.height()));
}

// ---- heights ---------------------------------------------------------------------------------------

void WTListView::setRowHeight(double h) {
    if (h == _RowHeight) return;
    // Kept as well as passed on, because columns added later take their row height from here.
    _RowHeight = h;
    _FixedColumn->setRowHight(h);
    for (auto& c : _Columns) c->setRowHight(h);
}

void WTListView::setBottomHeight(double h) {
    if (h == _BottomHeight) return;
    _BottomHeight = h;
    _FixedColumn->setBottomCellHeight(h);
    for (auto& c : _Columns) c->setBottomCellHeight(h);
    cg::Rect f = _BottomDragView->frame();
    // The bottom strip starts at the upper edge of the bottom cells, so it moves with their
    // height.
    _BottomDragView->setFrame(cg::Rect(f.origin.x, bounds().height() - h, f.width(), f.height()));
}

void WTListView::setTitleHeight(double h) {
    if (h == _TitleHeight) return;
    _TitleHeight = h;
    _FixedColumn->setTitleCellHeight(h);
    for (auto& c : _Columns) c->setTitleCellHeight(h);
    cg::Rect f = _TopDragView->frame();
    _TopDragView->setFrame(cg::Rect(f.origin.x, h, f.width(), f.height()));
}

void WTListView::setFrame(const cg::Rect& frame) {
    const double W = frame.width(), H = frame.height();
    // The new size first: sizing a column makes its rows, whose widths may lay the columns out again from
    // this view's bounds, which must not be the old ones then.
    ui::View::setFrame(frame);
    cg::Rect fc = _FixedColumn->frame();
    _FixedColumn->setFrame(cg::Rect(fc.origin.x, fc.origin.y, fc.width(), H - 2 * b));
    cg::Rect a = _ContentArea->frame();
    _ContentArea->setFrame(cg::Rect(a.origin.x, a.origin.y, W - fc.width() - 2 * b, H - 2 * b));
    double sum = 0;
    // Columns keep their places and widths; a new grid size changes only their height.
    for (auto& c : _Columns) {
        cg::Rect f = c->frame();
        c->setFrame(cg::Rect(f.origin.x, f.origin.y, f.width(), H - 2 * b));
        sum += f.width();
    }
    _ContentArea->setContentSize(cg::Size(sum, H - 2 * b));
    cg::Rect bs = _BottomDragView->frame();
    _BottomDragView->setFrame(cg::Rect(bs.origin.x, H - _BottomHeight, bs.width(), bs.height()));
}

// ---- reload and rows ---------------------------------------------------------------------------------

void WTListView::reloadData() {
    // Holds the grid for the whole call, since a delegate may let go of its last other reference.
    // Delegate and source are looked up weakly at each use for the same reason: either may be gone
    // by then.
    auto keep = shared_from_this();
    if (auto d = _Delegate.lock()) d->listViewWillReloadData(*this);
    _FixedColumn->contentTableView()->reloadData();
    auto columns = _Columns;  // a delegate may rebuild the columns
    for (auto& c : columns) c->contentTableView()->reloadData();
    if (auto d = _Delegate.lock()) d->listViewDidReloadData(*this);
}

int WTListView::listColumn_numberOfRowsInSection(WTListColumn&, int) {
    auto source = _DataSource.lock();
    int n = source ? std::max(0, source->numberOfRowsInListView(*this)) : 0;
    // Every column asks for the count, but only the first to see a new one announces the height.
    // The count is stored before the delegate is told, so a question asked from inside that call
    // finds nothing changed. No rows count as one: 0 and 1 give the same height.
    if (n != _NumberOfRows) {
        _NumberOfRows = n;
        _FullHeight = _RowHeight * std::max(n, 1) + _BottomHeight + _TitleHeight + 2 * b;
        if (auto d = _Delegate.lock()) d->listView_shouldResetHeight(*this, _FullHeight);
    }
    // The message shows exactly while the count is 0; setEmptyMessage changes its words but never
    // its visibility.
    _MessageView->setHidden(n != 0);
    return _NumberOfRows;
}

void WTListView::setEmptyMessage(const std::string& text) {
    // An empty text restores the standard one, which emptyMessage then returns instead of an empty
    // string.
    _MessageLab->setText(text.empty() ? WTLocalized("没有相应的查询数据") : text);
}

std::string WTListView::emptyMessage() const { return _MessageLab->text(); }

ns::Ref<ui::TableViewCell> WTListView::listColumn_cellForRowAtIndexPath(WTListColumn& column, ui::IndexPath path) {
    ns::Ref<ui::TableViewCell> cell;
    if (auto source = _DataSource.lock()) cell = source->listView_cellForListColumn_AtIndexPath(*this, column, path);
    // Without a source, or when it gives no cell, a plain cell stands in so that the row list
    // still gets one.
    if (!cell) {
        cell = column.contentTableView()->dequeueReusableCellWithIdentifier(column.identifier());
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, column.identifier());
    }
    // Cells are reused for other rows: the selection's colour goes with the selected row, not with the cell
    // that showed it before a reload or a scroll.
    if (highLight) {
        if (path.row == _SelectedRow) cell->setBackgroundColor(highLightColor);
        else if (!multipleSelect) cell->setBackgroundColor(cg::kClear);
    }
    return cell;
}

void WTListView::listColumn_shouldResetWidth(WTListColumn& column, double width) {
    cg::Rect f = column.frame();
    if (f.width() != width) column.setFrame(cg::Rect(f.origin.x, f.origin.y, width, f.height()));
    // Runs for the frozen column too, whose width decides where the scrolling area begins.
    resetAllDynamicLocation();
}

// ---- selection -------------------------------------------------------------------------------------

void WTListView::setColor(cg::Color color, int ofRow) {
    // No row is selected at -1, so clearing the former selection does nothing then. Rows without a
    // cell at the moment are skipped; they get their colour when listColumn_cellForRowAtIndexPath
    // makes one.
    if (ofRow < 0) return;
    ui::IndexPath p{0, ofRow};
    if (auto* cell = _FixedColumn->contentTableView()->cellForRowAtIndexPath(p)) cell->setBackgroundColor(color);
    for (auto& c : _Columns)
        if (auto* cell = c->contentTableView()->cellForRowAtIndexPath(p)) cell->setBackgroundColor(color);
}

void WTListView::setSelectRow(int row) {
    if (row == _SelectedRow) return;
    if (highLight) {
        // The old row is cleared before the new number is stored, as its number is needed for
        // that: going from 2 to 5 clears row 2, paints row 5, then stores 5. A row of -1 just
        // removes the mark.
        if (!multipleSelect) setColor(cg::kClear, _SelectedRow);
        setColor(highLightColor, row);
    }
    _SelectedRow = row;
}

void WTListView::tableView_didClickAtIndexPath(WTTableView&, std::optional<ui::IndexPath> path) {
    if (!path) {
        _SelectedRow = -1;
        ns::Log("Error: No row clicked");
        return;
    }
    auto keep = shared_from_this();
    setSelectRow(path->row);
    // Reported even when the row was selected already, since only setSelectRow stops early for the
    // same row.
    if (auto d = _Delegate.lock()) d->listView_didClickAtDataRow(*this, path->row);
}

void WTListView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // The row list's own selection is dropped at once; the mark across all columns is the cell
    // colour set by setSelectRow.
    table.deselectRowAtIndexPath(path, false);
}

// ---- scrolling in step -------------------------------------------------------------------------------

bool WTListView::isScrollingColumnTable(const ui::ScrollView& sv) const {
    for (auto& c : _Columns)
        if (c->contentTableView() == &sv) return true;
    return false;
}

void WTListView::followWithStrips(cg::Point o) {
    ui::ScrollView* rows = _FixedColumn->contentTableView();
    const double C = rows->contentSize().height, F = rows->frame().height();
    // A list shorter than its view counts as filling it, so the bottom strip opens at the view's
    // lower edge and not under the last row.
    const double E = C < F ? F : C;
    auto height = [](ui::ScrollView& strip, double h) {
        cg::Rect f = strip.frame();
        strip.setFrame(cg::Rect(f.origin.x, f.origin.y, f.width(), h));
    };
    // A strip closes as soon as the rows are back from its end: offsets may be reported in steps, so the
    // last overshoot seen is not always a small one.
    if (o.y > 0) {
        // With content 500, view 300, title 26 and offset 250, the overshoot is 50: the strip
        // starts at 500 + 26 - 250 = 276, where the rows end, and is 50 high.
        const double v = o.y - (E - F);
        cg::Rect f = _BottomDragView->frame();
        _BottomDragView->setFrame(cg::Rect(f.origin.x, E + _TitleHeight - o.y, f.width(), v > 0 ? v : 0));
        height(*_TopDragView, 0);
    } else {
        height(*_TopDragView, -o.y);
        // Scrolling the strip by the same negative offset keeps the panel's lower edge on the
        // first row as the strip grows.
        _TopDragView->setContentOffset(cg::Point(_TopDragView->contentOffset().x, o.y));
        height(*_BottomDragView, 0);
    }
}

void WTListView::scrollViewDidScroll(ui::ScrollView& sv) {
    auto keep = shared_from_this();
    ui::ScrollView* fixed = _FixedColumn->contentTableView();
    const cg::Point o = sv.contentOffset();
    if (&sv == fixed) {
        // Walks a copy, so a change of the grid's columns during these calls can't invalidate the
        // loop.
        for (auto& c : std::vector(_Columns)) c->contentTableView()->setContentOffset(o);
        if (auto d = _Delegate.lock()) d->listViewDidScroll(*this, o);
        followWithStrips(o);
    } else if (isScrollingColumnTable(sv)) {
        // The frozen column is set first, as it is the one whose scrolling moves the strips; this
        // branch doesn't move them itself. The row list that reported is left out of the loop,
        // already being at the offset.
        fixed->setContentOffset(o);
        for (auto& c : std::vector(_Columns))
            if (c->contentTableView() != &sv) c->contentTableView()->setContentOffset(o);
        if (auto d = _Delegate.lock()) d->listViewDidScroll(*this, o);
    }
}

void WTListView::scrollViewDidEndDragging(ui::ScrollView& sv, bool) {
    // Only the columns' row lists count; the end of a drag in another scroll view, such as the
    // sideways area, is ignored. The offset may come from any column, as they scroll in step.
    if (&sv != _FixedColumn->contentTableView() && !isScrollingColumnTable(sv)) return;
    auto keep = shared_from_this();
    if (auto d = _Delegate.lock()) d->listViewDidEndDragging(*this, sv.contentOffset());
}

// ---- drawing ---------------------------------------------------------------------------------------

void WTListView::drawRect(cg::Context& ctx, const cg::Rect&) {
    const double W = bounds().width(), H = bounds().height();
    ctx.setFillColor(0x33FFFFFF);
    ctx.fillRect(cg::Rect(0, 0, W, H));
    ctx.setLineWidth(1);
    ctx.setStrokeColor(kWTLightGray);
    ctx.strokeRect(cg::Rect(2, 2, W - 4, H - 4));
    auto line = [&](double y) {
        ctx.setStrokeColor(0x33FFFFFF);
        ctx.beginPath();
        ctx.moveTo({b, y});
        ctx.lineTo({W - b, y});
        ctx.strokePath();
    };
    // The two lines part the title and the bottom cells from the rows, so they use the grid's own
    // heights and run between the side borders.
    line(H - _BottomHeight - b + 2);
    line(_TitleHeight + b - 1);
    // The columns are marked for drawing as well, so that they are redrawn along with the grid.
    _FixedColumn->setNeedsDisplay();
    for (auto& c : _Columns) c->setNeedsDisplay();
}
