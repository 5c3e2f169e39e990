/*
 * Shows one grid column as a title label, a table of rows and a bottom label stacked in one view.
 * The table asks the column for its rows; the column passes the question to its data source,
 * measures the text that comes back and proposes a width to its delegate. _WidthFitTextLength
 * carries that measure: it restarts from the title when rows are counted and grows as cells are
 * made. The delegate may resize the column in the middle of making a cell, and producingCell_
 * keeps that from making further cells.
 */
#include "trade_kit/WTListColumn.h"

#include <algorithm>

#include "foundation/log.h"
#include "graphics/font.h"
#include "graphics/text.h"
#include "trade_kit/WTStyle.h"
#include "uikit/scroll_view.h"

ns::Ref<WTListColumn> WTListColumn::create(const cg::Rect& frame, const std::string& identifier) {
    auto column = std::make_shared<WTListColumn>(frame, identifier);
    // Done here and not in the constructor, because a weak reference to the column needs the
    // shared owner that make_shared sets up. Build columns through create for this reason.
    column->_ContentTableView->setDataSource(ns::Weak<ui::TableViewDataSource>(column));
    return column;
}

WTListColumn::WTListColumn(const cg::Rect& frame, const std::string& identifier)
    : ui::View(frame), _Identifier(identifier) {
    const double w = frame.width(), h = frame.height();
    setBackgroundColor(cg::kClear);
    setOpaque(false);
    // The lines of drawRect depend on the column's size, so a resize has to redraw them instead of
    // stretching the old picture.
    setContentMode(ui::ContentMode::Redraw);

    _TitleLab = std::make_shared<ui::Label>(cg::Rect(0, 0, w, kTitleHeight));
    _TitleLab->setBackgroundColor(cg::kClear);
    _TitleLab->setTextColor(kWTOrange);
    _TitleLab->setTextAlignment(cg::TextAlignment::Center);
    addSubview(_TitleLab);

    _ContentTableView = std::make_shared<WTTableView>(cg::Rect(0, kTitleHeight, w, std::max(0.0, h - kTitleHeight - kBottomHeight)));
    _ContentTableView->setBackgroundColor(cg::kClear);
    _ContentTableView->setOpaque(false);
    _ContentTableView->setSeparatorColor(kWTDarkGray);
    _ContentTableView->setAllowsSelection(false);
    // Rows can be pulled past either end whatever their number: the pages page by it.
    _ContentTableView->alwaysBounceVertical = true;
    addSubview(_ContentTableView);

    _BottomLab = std::make_shared<ui::Label>(cg::Rect(0, h - kBottomHeight, w, kBottomHeight));
    _BottomLab->setBackgroundColor(cg::kClear);
    _BottomLab->setTextColor(cg::kWhite);
    _BottomLab->setTextAlignment(cg::TextAlignment::Left);
    addSubview(_BottomLab);
}

// Fits the row list between the two labels: a column 200 high with a title of 32 and a bottom of
// 32 leaves rows at y 32, 136 high. Labels taller than the column leave height 0, not a negative
// one.
void WTListColumn::layoutRowList() {
    cg::Rect r = _ContentTableView->frame();
    cg::Rect f(r.origin.x, titleHeight(), bounds().width(), std::max(0.0, bounds().height() - titleHeight() - bottomHeight()));
    if (f == r) return;
    // The qualified call passes over the table's own setFrame, which would make cells and so
    // re-enter cellForRowAtIndexPath while it is still at work.
    if (producingCell_) _ContentTableView->ui::ScrollView::setFrame(f);
    else _ContentTableView->setFrame(f);
}

void WTListColumn::setFrame(const cg::Rect& frame) {
    const double w = frame.width(), h = frame.height();
    // The new frame first: sizing the rows makes cells, whose widths may size this column again from its
    // frame, which must not be the old one then.
    ui::View::setFrame(frame);
    cg::Rect t = _TitleLab->frame();
    _TitleLab->setFrame(cg::Rect(t.origin.x, t.origin.y, w, t.height()));
    cg::Rect rows(_ContentTableView->frame().origin.x, titleHeight(), w, std::max(0.0, h - titleHeight() - bottomHeight()));
    // An unchanged frame is skipped, which spares the table from making its cells again.
    if (rows != _ContentTableView->frame()) {
        if (producingCell_) _ContentTableView->ui::ScrollView::setFrame(rows);
        else _ContentTableView->setFrame(rows);
    }
    cg::Rect b = _BottomLab->frame();
    _BottomLab->setFrame(cg::Rect(b.origin.x, h - b.height(), w, b.height()));
}

void WTListColumn::setTitle(const std::string& title) { _TitleLab->setText(title); }
std::string WTListColumn::title() const { return _TitleLab->text(); }
void WTListColumn::setBottomCellText(const std::string& text) { _BottomLab->setText(text); }

void WTListColumn::setTitleCellHeight(double h) {
    cg::Rect t = _TitleLab->frame();
    _TitleLab->setFrame(cg::Rect(t.origin.x, t.origin.y, t.width(), h));
    layoutRowList();
}

void WTListColumn::setBottomCellHeight(double h) {
    cg::Rect b = _BottomLab->frame();
    _BottomLab->setFrame(cg::Rect(b.origin.x, b.origin.y, b.width(), h));
    // The rows take up what the bottom gives away: with a bottom height of 0 they run down to the
    // column's lower edge.
    layoutRowList();
}

// The label frames are the one place these two heights are stored, so layout code must read them
// after a label was resized.
double WTListColumn::titleHeight() const { return _TitleLab->frame().height(); }
double WTListColumn::bottomHeight() const { return _BottomLab->frame().height(); }
double WTListColumn::rowHeight() const { return _ContentTableView->rowHeight(); }
void WTListColumn::setRowHight(double h) { _ContentTableView->setRowHeight(h); }

void WTListColumn::setDelegate(ns::Weak<WTListColumnDelegate> d) {
    _Delegate = d;
    // The same object hears the table's events and the column's width proposals. If it is already
    // gone, the table is left without a delegate.
    _ContentTableView->setDelegate(ns::Weak<WTTableViewDelegate>(d.lock()));
}

void WTListColumn::setDataSource(ns::Weak<WTListColumnDataSource> d) {
    _DataSource = std::move(d);
    // The table's source stays the column itself, not the given one; otherwise the cells would
    // bypass the measuring and centring done in cellForRowAtIndexPath.
    _ContentTableView->setDataSource(ns::Weak<ui::TableViewDataSource>(ns::self(this)));
}

void WTListColumn::setTitleTextColor(cg::Color c) { _TitleLab->setTextColor(c); }
void WTListColumn::setTitleBGColor(cg::Color c) { _TitleLab->setBackgroundColor(c); }

// Gives the widest of the title, the bottom text and the cells made since the last row count; a
// long text in a row not made yet is missing from it. Cells at 90, a title of 110 and a bottom of
// 70 give 110, which is also stored for the next width proposal.
double WTListColumn::widthToFitAllText() {
    double title = _TitleLab->sizeThatFits(cg::Size()).width;
    if (title > _WidthFitTextLength) {
        ns::Log("Max cell width\t: %f", _WidthFitTextLength);
        _WidthFitTextLength = title;
        ns::Log("Titile width\t: %f", _WidthFitTextLength);
    }
    _WidthFitTextLength = std::max(_WidthFitTextLength, _BottomLab->sizeThatFits(cg::Size()).width);
    return _WidthFitTextLength;
}

int WTListColumn::dispalyRowCount() const {
    double rh = rowHeight();
    // Counts whole rows: 200 points at 32 a row give 6, and with just 4 rows the result is 4. The
    // test avoids dividing by a row height of 0.
    int fits = rh > 0 ? int(_ContentTableView->bounds().height() / rh) : 0;
    return std::min(fits, _ContentTableView->numberOfRowsInSection(0));
}

ns::Ref<ui::TableViewCell> WTListColumn::reusableCell() {
    // A cell from the pool may still carry the text and colours of its former row, so whoever asks
    // for one must set what it shows.
    auto cell = _ContentTableView->dequeueReusableCellWithIdentifier(_Identifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, _Identifier);
    return cell;
}

int WTListColumn::numberOfRowsInSection(ui::TableView& table, int section) {
    if (&table != _ContentTableView.get()) return 0;
    // Holds the column for the length of the call, in case the source or delegate drops its last
    // other reference.
    auto keep = shared_from_this();
    // Starting over from the title forgets the widths of earlier rows, so a column can become
    // narrower after a reload.
    _WidthFitTextLength = cg::measureText(_TitleLab->text(), *_TitleLab->font()).width + 2;
    auto source = _DataSource.lock();
    int count = source ? source->listColumn_numberOfRowsInSection(*this, section) : 0;
    // Without rows no cell will be made to propose a width, so it is proposed here from the title
    // alone.
    if (count == 0)
        if (auto d = _Delegate.lock()) d->listColumn_shouldResetWidth(*this, _WidthFitTextLength);
    setNeedsDisplay();
    return count;
}

ns::Ref<ui::TableViewCell> WTListColumn::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (&table != _ContentTableView.get()) return reusableCell();
    auto source = _DataSource.lock();
    if (!source) return reusableCell();
    auto keep = shared_from_this();
    auto cell = source->listColumn_cellForRowAtIndexPath(*this, path);
    if (!cell) return cell;
    ui::Label* label = cell->textLabel();
    label->setTextAlignment(cg::TextAlignment::Center);
    double width = cg::measureText(label->text(), *label->font()).width + 32;
    // Starting at 72, a text 60 wide counts as 92 and raises the measure; a following text of 30
    // counts as 62 and leaves it at 92.
    _WidthFitTextLength = std::max(_WidthFitTextLength, width);
    int last = _ContentTableView->numberOfRowsInSection(path.section) - 1;
    // The delegate is asked at the first and last row, not at each cell, which limits resizing.
    // The last row's proposal includes the rows made in between.
    if (path.row == 0 || path.row == last) {
        if (auto d = _Delegate.lock()) {
            // Set around the delegate call because the delegate may call setFrame on this very
            // column, which then sizes the row list without making cells.
            producingCell_ = true;
            d->listColumn_shouldResetWidth(*this, _WidthFitTextLength);
            producingCell_ = false;
        }
    }
    return cell;
}

void WTListColumn::drawRect(cg::Context& ctx, const cg::Rect&) {
    const double h = bounds().height(), x = bounds().width() - 0.5;
    auto line = [&](cg::Color c, double y0, double y1) {
        if (y1 <= y0) return;
        ctx.setStrokeColor(c);
        ctx.setLineWidth(1);
        ctx.beginPath();
        ctx.moveTo({x, y0});
        ctx.lineTo({x, y1});
        ctx.strokePath();
    };
    // With a title of 32, a height of 200 and no bottom, the lines run from 0 to 30 and from 33 to
    // 200, leaving a gap at the title's edge; the third has no length and is skipped.
    line(0x33FFFFFF, 0, titleHeight() - 2);
    line(0x66000000, titleHeight() + 1, h - bottomHeight());
    line(0x33FFFFFF, h - bottomHeight(), h);
}
