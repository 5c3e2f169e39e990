/*
 * Shows rows of cells grouped in sections inside a scroll view, creating cells just for the rows
 * in sight. buildLayout asks the data source and delegate for counts, titles and heights and
 * stores them as offsets; tile then compares those offsets with the bounds, recycles cells that
 * left and requests the missing ones. Cells in use sit in visible_, keyed by index path, and
 * retired ones wait in pool_ under their reuse identifier. Selection, editing and delete
 * confirmation belong to the table, and configure copies them into a cell. Touches are matched to
 * a row on press and again on release before tapRow acts on them. Loading is lazy: until
 * reloadData has run, tile does nothing.
 */
#include "uikit/table_view.h"

#include <algorithm>
#include <cmath>

#include "graphics/text.h"

namespace ui {

namespace {
constexpr Color kBlueSelection = cg::rgb(0x05, 0x8C, 0xF5);
constexpr Color kGraySelection = cg::rgb(0xBF, 0xBF, 0xBF);
constexpr Color kDetailBlue = cg::rgb(0x38, 0x54, 0x87);
constexpr Color kCheckmark = cg::rgb(0x32, 0x4F, 0x85);
constexpr Color kDeleteRed = cg::rgb(0xE0, 0x28, 0x28);
// The confirmation button's title in the device's language (zh_CN).
constexpr const char* kDeleteTitle = "删除";
constexpr Color kPlainHeader = cg::rgb(0x9B, 0xA8, 0xB4);
constexpr Color kGroupedBackground = cg::rgb(0xD6, 0xD9, 0xDF);
constexpr Color kIndexText = cg::rgb(0x6D, 0x7C, 0x8C);

// Strict: rows that only touch the visible area's edge are out of view.
bool overlaps(const Rect& a, const Rect& b) {
    return a.origin.x < b.maxX() && b.origin.x < a.maxX() && a.origin.y < b.maxY() && b.origin.y < a.maxY();
}

// Runs fn with view animations off, so views placed for the first time do not slide in.
template <class F> void withoutAnimation(F&& fn) {
    // The previous setting is put back rather than forced on, so a call made while animations are
    // already off leaves them off.
    bool was = View::areAnimationsEnabled();
    View::setAnimationsEnabled(false);
    fn();
    View::setAnimationsEnabled(was);
}
}  // namespace

// --- cell ---------------------------------------------------------------------------------

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(cg::kWhite);
    setContentMode(ContentMode::Redraw);
    contentView_ = std::make_shared<View>();
    contentView_->setOpaque(false);
    addSubview(contentView_);
    textLabel_ = std::make_shared<Label>();
    textLabel_->setBackgroundColor(cg::kClear);
    textLabel_->setOpaque(false);
    textLabel_->setFont(cg::Font::boldSystemFont(18));
    contentView_->addSubview(textLabel_);
    // Other styles leave detailTextLabel_ null, which is why each later use tests it first.
    if (style == TableViewCellStyle::Value1) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setBackgroundColor(cg::kClear);
        detailTextLabel_->setOpaque(false);
        detailTextLabel_->setFont(cg::Font::systemFont(18));
        detailTextLabel_->setTextColor(kDetailBlue);
        detailTextLabel_->setTextAlignment(cg::TextAlignment::Right);
        contentView_->addSubview(detailTextLabel_);
    }
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType a) {
    accessory_ = a;
    setNeedsLayout();
    setNeedsDisplay();
}
void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle s) {
    selectionStyle_ = s;
    updateLabelColours();
    setNeedsDisplay();
}
void TableViewCell::setHighlightedTextColor(Color c) {
    highlightedText_ = c;
    // While the labels are lit the new colour shows at once; otherwise it waits for
    // updateLabelColours. The saved normal colours are not touched.
    if (labelsHighlighted_) {
        textLabel_->setTextColor(c);
        if (detailTextLabel_) detailTextLabel_->setTextColor(c);
    }
}

void TableViewCell::setSelected(bool on, bool animated) {
    if (selected_ == on) return;
    // The fade needs a window; a cell that is off screen just changes state.
    if (animated && window()) addTransition(Transition{Transition::Type::Fade, Transition::Subtype::FromRight, 0.3});
    selected_ = on;
    updateLabelColours();
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool on, bool animated) {
    if (highlighted_ == on) return;
    if (animated && window()) addTransition(Transition{Transition::Type::Fade, Transition::Subtype::FromRight, 0.3});
    highlighted_ = on;
    updateLabelColours();
    setNeedsDisplay();
}

void TableViewCell::setEditing(bool on, bool) {
    editing_ = on;
    // Leaving edit mode also withdraws a pending delete button, which would otherwise stay drawn
    // on a cell that is no longer being edited.
    if (!on) confirming_ = false;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::updateLabelColours() {
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    // Acts just on a change between lit and unlit. A tap can highlight a cell and then select it:
    // without this test the second call would save the highlighted colour as the normal one, and
    // the label could not return to its own colour.
    if (show == labelsHighlighted_) return;
    labelsHighlighted_ = show;
    if (show) {
        textColor_ = textLabel_->textColor();
        textLabel_->setTextColor(highlightedText_);
        if (detailTextLabel_) {
            detailColor_ = detailTextLabel_->textColor();
            detailTextLabel_->setTextColor(highlightedText_);
        }
    } else {
        textLabel_->setTextColor(textColor_);
        if (detailTextLabel_) detailTextLabel_->setTextColor(detailColor_);
    }
}

// Called by recycle before the cell enters the pool. Selection and highlight go through their
// setters so the label colours are restored, and alpha returns to 1 because a delete animation
// leaves it at 0. Text and accessory stay as they were, so whoever dequeues the cell must set
// them.
void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
    confirming_ = false;
    setAlpha(1);
}

Rect TableViewCell::editControlRect() const {
    Rect b = bounds();
    return Rect(b.origin.x, b.origin.y, kEditControlWidth, b.size.height);
}

// Layout, drawing and the hit test in tapRow share this rectangle, so the button is tapped where
// it is drawn. In a 44 point high cell it starts at round((44 - 30) / 2) = 7; an accessory pushes
// it left by kAccessoryWidth.
Rect TableViewCell::deleteButtonRect() const {
    Rect b = bounds();
    double right = b.maxX() - (accessory_ != TableViewCellAccessoryType::None ? kAccessoryWidth : 0);
    return Rect(right - kDeleteButtonWidth - 6, b.origin.y + std::round((b.size.height - 30) / 2), kDeleteButtonWidth, 30);
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    // Room for the edit control is made just in rows that can be deleted; other rows keep their
    // text at the left edge during editing.
    double left = editing_ && deletable_ ? kEditControlWidth : 0;
    double right = b.maxX() - (accessory_ != TableViewCellAccessoryType::None ? kAccessoryWidth : 0);
    // The content ends 4 points before the delete button, so the labels do not run beneath it.
    if (confirming_) right = deleteButtonRect().origin.x - 4;
    Rect content(left, 0, std::max(0.0, right - left), b.size.height);
    contentView_->setFrame(content);
    double w = content.size.width, h = content.size.height;
    if (detailTextLabel_) {
        double dw = std::ceil(cg::measureText(detailTextLabel_->text(), *detailTextLabel_->font()).width);
        // The detail text gets its measured width, up to half the content less 10. With w = 320
        // the cap is 150; a 60 point detail runs from 250 to 310 and the title from 10 to 240,
        // which leaves a 10 point gap. The max calls keep widths from going negative in a very
        // narrow cell.
        dw = std::min(dw, std::max(0.0, w / 2 - 10));
        detailTextLabel_->setFrame(Rect(w - 10 - dw, 0, dw, h));
        textLabel_->setFrame(Rect(10, 0, std::max(0.0, w - 30 - dw), h));
    } else {
        textLabel_->setFrame(Rect(10, 0, std::max(0.0, w - 20), h));
    }
}

void TableViewCell::drawRect(cg::Context& ctx, const Rect&) {
    Rect b = bounds();
    // Same condition as in updateLabelColours, so the background and the label colours change
    // together.
    bool lit = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (lit) {
        ctx.setFillColor(selectionStyle_ == TableViewCellSelectionStyle::Gray ? kGraySelection : kBlueSelection);
        ctx.fillRect(b);
    }
    // configure sets a fully transparent colour when the table has no separators, and the line is
    // then skipped.
    if (cg::alphaByte(separator_)) {
        ctx.setFillColor(separator_);
        ctx.fillRect(Rect(b.origin.x, b.maxY() - 1, b.size.width, 1));
    }
    Rect acc(b.maxX() - kAccessoryWidth, b.origin.y, kAccessoryWidth, b.size.height);
    if (accessory_ == TableViewCellAccessoryType::Checkmark) {
        ctx.setStrokeColor(lit ? highlightedText_ : kCheckmark);
        ctx.setLineWidth(3);
        ctx.setLineJoin(cg::LineJoin::Round);
        double cx = acc.midX() - 4, cy = acc.midY();
        ctx.beginPath();
        ctx.moveTo(Point(cx - 6, cy));
        ctx.lineTo(Point(cx - 1, cy + 6));
        ctx.lineTo(Point(cx + 8, cy - 7));
        ctx.strokePath();
    } else if (accessory_ == TableViewCellAccessoryType::DisclosureIndicator) {
        ctx.setStrokeColor(lit ? highlightedText_ : cg::rgb(0x80, 0x80, 0x80));
        ctx.setLineWidth(3);
        double cx = acc.midX() - 4, cy = acc.midY();
        ctx.beginPath();
        ctx.moveTo(Point(cx - 4, cy - 6));
        ctx.lineTo(Point(cx + 2, cy));
        ctx.lineTo(Point(cx - 4, cy + 6));
        ctx.strokePath();
    }
    if (editing_ && deletable_) {
        Rect e = editControlRect();
        Rect dot(e.midX() - 10, e.midY() - 10, 20, 20);
        ctx.setFillColor(kDeleteRed);
        ctx.fillEllipseInRect(dot);
        ctx.setFillColor(cg::kWhite);
        // The white bar is upright while the delete button shows and level otherwise. Either way
        // it is 12 by 4 points and centred in the 20 point dot: 4 + 12 + 4 = 20.
        if (confirming_)
            ctx.fillRect(Rect(dot.midX() - 2, dot.origin.y + 4, 4, 12));
        else
            ctx.fillRect(Rect(dot.origin.x + 4, dot.midY() - 2, 12, 4));
    }
    if (confirming_) {
        Rect d = deleteButtonRect();
        ctx.setFillColor(kDeleteRed);
        ctx.fillRect(d);
        auto font = cg::Font::boldSystemFont(15);
        Size ts = cg::measureText(kDeleteTitle, *font);
        ctx.setFillColor(cg::kWhite);
        cg::drawText(ctx, kDeleteTitle, Point(std::round(d.midX() - ts.width / 2), std::round(d.midY() - ts.height / 2)),
                     *font);
    }
}

// --- section index ------------------------------------------------------------------------

class TableView::IndexBar : public View {
public:
    // The table holds the bar through a shared pointer, so the bar points back with a plain one;
    // an owning pointer here would form a cycle that keeps both alive.
    explicit IndexBar(TableView* table) : table_(table) {
        setOpaque(false);
        setContentMode(ContentMode::Redraw);
    }
    // Height given to one title: 20 points, or less when the titles would not fit. In a bar 416
    // high, 10 titles get 20 each and 26 titles get 16. It is 0 without titles, which jump checks
    // before dividing.
    double step() const {
        size_t n = table_->indexTitles_.size();
        return n ? std::min(20.0, bounds().size.height / double(n)) : 0;
    }
    // Centres the block of titles: 10 titles of 20 points in a height of 416 start at (416 - 200)
    // / 2 = 108.
    double top() const { return (bounds().size.height - step() * double(table_->indexTitles_.size())) / 2; }
    void drawRect(cg::Context& ctx, const Rect&) override {
        auto font = cg::Font::boldSystemFont(12);
        double y = top(), s = step();
        ctx.setFillColor(kIndexText);
        for (auto& t : table_->indexTitles_) {
            Size ts = cg::measureText(t, *font);
            cg::drawText(ctx, t, Point(std::round((bounds().size.width - ts.width) / 2), std::round(y + (s - ts.height) / 2)),
                         *font);
            y += s;
        }
    }
    void touchesBegan(const TouchSet& t, const Event&) override { jump(t); }
    void touchesMoved(const TouchSet& t, const Event&) override { jump(t); }
    // Forgetting the last title lets a new touch on the same title scroll there again.
    void touchesEnded(const TouchSet&, const Event&) override { last_ = -1; }
    void touchesCancelled(const TouchSet&, const Event&) override { last_ = -1; }

private:
    void jump(const TouchSet& t) {
        if (t.empty() || step() <= 0) return;
        double y = t.front()->locationInView(this).y;
        // Touches above the first title or below the last one count as that title. With top 108
        // and step 20, y = 150 gives floor(42 / 20) = 2, the third title.
        int i = std::clamp(int(std::floor((y - top()) / step())), 0, int(table_->indexTitles_.size()) - 1);
        // A finger moving within one title scrolls once, not on each move event.
        if (i == last_) return;
        last_ = i;
        table_->scrollToSectionIndexTitle(i);
    }
    TableView* table_;
    int last_ = -1;
};

// Section header: the title set 12 points in from the left edge.
class HeaderLabel : public Label {
public:
    void drawRect(cg::Context& ctx, const Rect&) override {
        // The inset takes 6 points off both sides and the shift moves the rest right by 6, so the
        // text area begins at 12 and ends at the label's right edge.
        Rect b = cg::inset(bounds(), 6, 0);
        b.origin.x += 6;
        ctx.setFillColor(textColor());
        cg::drawText(ctx, text(), b, *font(), cg::LineBreakMode::TailTruncation, cg::TextAlignment::Left);
    }
};

// --- table --------------------------------------------------------------------------------

double TableView::Section::height() const {
    double h = header + footer;
    for (double r : rowHeights) h += r;
    return h;
}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == TableViewStyle::Grouped ? kGroupedBackground : cg::kWhite);
    alwaysBounceVertical = true;
    // The bar exists from the start and stays hidden until buildLayout finds index titles.
    indexBar_ = std::make_shared<IndexBar>(this);
    indexBar_->setHidden(true);
    addSubview(indexBar_);
}

TableView::~TableView() = default;

void TableView::setDataSource(ns::Weak<TableViewDataSource> d) {
    dataSource_ = std::move(d);
    // The new source is not asked for anything here. The next layout pass sees loaded_ false and
    // calls reloadData; until then the old cells stay in place.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(ns::Weak<TableViewDelegate> d) {
    // The scroll view needs the delegate too, so it gets its copy before d is moved from.
    ScrollView::setDelegate(d);
    delegate_ = std::move(d);
    // Row heights can come from the delegate, so the offsets are computed again. Cells in sight
    // are kept and moved to their new frames by tile.
    if (loaded_) {
        buildLayout();
        tile();
    }
}

void TableView::setRowHeight(double h) {
    // A negative height becomes 0. This height serves rows for which the delegate gives none.
    rowHeight_ = std::max(0.0, h);
    if (loaded_) {
        buildLayout();
        tile();
    }
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    separatorStyle_ = s;
    for (auto& [p, c] : visible_) configure(*c, p);
}

void TableView::setSeparatorColor(Color c) {
    separatorColor_ = c;
    for (auto& [p, cell] : visible_) configure(*cell, p);
}

void TableView::setEditing(bool on, bool) {
    if (editing_ == on) return;
    editing_ = on;
    // A delete button left open does not carry over into or out of edit mode. Rows out of sight
    // need no work here, as tile configures a cell when it brings one in.
    confirming_.reset();
    for (auto& [p, c] : visible_) configure(*c, p);
}

int TableView::numberOfRowsInSection(int section) const {
    // An unknown section counts as empty, which lets callers test a path's row without checking
    // its section first.
    return section >= 0 && section < numberOfSections() ? int(sections_[section].rowHeights.size()) : 0;
}

// Reads the whole structure from the data source again and replaces offsets, header labels and
// index titles. It leaves visible_ and the selection alone, so the caller must follow with tile,
// after re-keying the cells if rows have moved.
void TableView::buildLayout() {
    auto ds = dataSource_.lock();
    auto dg = delegate_.lock();
    sections_.clear();
    for (auto& h : headers_) h->removeFromSuperview();
    headers_.clear();
    indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    int n = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    bool grouped = style_ == TableViewStyle::Grouped;
    double y = 0;
    for (int s = 0; s < n; ++s) {
        Section sec;
        sec.top = y;
        sec.title = ds->titleForHeaderInSection(*this, s);
        sec.header = grouped ? (sec.title.empty() ? kGroupedGap : kGroupedHeaderHeight)
                             : (sec.title.empty() ? 0 : kPlainHeaderHeight);
        int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        double ry = 0;
        for (int r = 0; r < rows; ++r) {
            double h = dg ? dg->heightForRowAtIndexPath(*this, IndexPath{s, r}) : -1;
            // Written as a negated test so that NaN falls back to the default height as well as
            // negative values, including the -1 used without a delegate.
            if (!(h >= 0)) h = rowHeight_;
            // Tops count from the first row of the section, below its header. Heights 44, 60 and
            // 44 give tops 0, 44 and 104.
            sec.rowTops.push_back(ry);
            sec.rowHeights.push_back(h);
            ry += h;
        }
        // Must be set before height() is added to y, or the gap after the last group would be
        // missing from the content size.
        if (grouped && s == n - 1) sec.footer = kGroupedGap;
        y += sec.height();
        if (!sec.title.empty()) {
            auto label = std::make_shared<HeaderLabel>();
            label->setText(sec.title);
            label->setFont(cg::Font::boldSystemFont(grouped ? 17 : 18));
            label->setTextColor(grouped ? cg::rgb(0x4C, 0x56, 0x6C) : cg::kWhite);
            label->setBackgroundColor(grouped ? cg::kClear : kPlainHeader);
            label->setOpaque(!grouped);
            // Untitled sections have no label, so a label's place in headers_ is not its section
            // number; tile reads the number from this tag.
            label->setTag(s);
            headers_.push_back(label);
            addSubview(label);
        }
        sections_.push_back(std::move(sec));
    }
    setContentSize(Size(bounds().size.width, y));
    // The header labels were just added above the index bar and would otherwise cover it.
    bringSubviewToFront(indexBar_.get());
    indexBar_->setHidden(indexTitles_.empty());
    indexBar_->setNeedsDisplay();
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return Rect();
    const Section& s = sections_[section];
    return Rect(0, s.top, bounds().size.width, s.height());
}

Rect TableView::rectForRowAtIndexPath(IndexPath p) const {
    if (p.section < 0 || p.section >= numberOfSections()) return Rect();
    const Section& s = sections_[p.section];
    // An unknown path gives an empty rectangle, which tile takes as the sign that a row has gone.
    if (p.row < 0 || p.row >= int(s.rowHeights.size())) return Rect();
    double inset = rowInset();
    double width = bounds().size.width - 2 * inset - (indexTitles_.empty() ? 0 : kIndexWidth);
    return Rect(inset, s.top + s.header + s.rowTops[p.row], std::max(0.0, width), s.rowHeights[p.row]);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    for (int si = 0; si < numberOfSections(); ++si) {
        const Section& s = sections_[si];
        double y = p.y - s.top - s.header;
        if (y < 0 || s.rowTops.empty()) continue;
        // Finds the first row starting after y; the one before it is the candidate. With tops 0,
        // 44 and 88, y = 50 gives row 1, and y = 44 also gives row 1 because a row owns its top
        // edge. The height test below rejects points past the last row, and the search goes on to
        // the next section. The x position plays no part.
        auto it = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), y);
        int r = int(it - s.rowTops.begin()) - 1;
        if (r >= 0 && y < s.rowTops[r] + s.rowHeights[r]) return IndexPath{si, r};
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (auto& [p, c] : visible_)
        if (c.get() == cell) return p;
    return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath path) const {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> out;
    for (auto& [p, c] : visible_) out.push_back(c.get());
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    for (auto& [p, c] : visible_) out.push_back(p);
    return out;
}

ns::Ref<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = pool_.find(identifier);
    // Null tells the caller to create a cell. A cell handed out leaves the pool, so it cannot be
    // given to two rows.
    if (it == pool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    return cell;
}

// Takes a cell off the table and pools it if it has a reuse identifier. The entry in visible_ is
// left to the caller.
void TableView::recycle(TableViewCell* cell) {
    // Holds the cell while it loses its superview, which may have been one of its last owners.
    auto keep = std::static_pointer_cast<TableViewCell>(cell->shared_from_this());
    cell->removeFromSuperview();
    if (cell->reuseIdentifier().empty()) return;
    cell->prepareForReuse();
    pool_[cell->reuseIdentifier()].push_back(keep);
}

void TableView::configure(TableViewCell& cell, IndexPath path) {
    auto ds = dataSource_.lock();
    auto dg = delegate_.lock();
    cell.separator_ = separatorStyle_ == TableViewCellSeparatorStyle::None ? cg::kClear : separatorColor_;
    // A row can be deleted when the table is editing and neither side objects: a missing data
    // source counts as permission, a missing delegate as the delete style.
    cell.deletable_ = editing_ && (!ds || ds->canEditRowAtIndexPath(*this, path)) &&
                      (!dg || dg->editingStyleForRowAtIndexPath(*this, path) == TableViewCellEditingStyle::Delete);
    cell.editing_ = editing_;
    // An empty optional differs from every path, so no row matches when nothing is being
    // confirmed; the selection test below works the same way.
    cell.confirming_ = confirming_ == path;
    bool sel = selected_ == path;
    if (cell.selected_ != sel) cell.setSelected(sel);
    cell.setNeedsLayout();
    cell.setNeedsDisplay();
}

void TableView::reloadData() {
    // Keeps the table alive through the data source and delegate calls, which may drop the last
    // outside reference to it.
    auto keep = shared_from_this();
    // Loops over a copy so that a change to visible_ during recycling cannot invalidate the
    // iteration.
    for (auto& [p, c] : std::map<IndexPath, ns::Ref<TableViewCell>>(visible_)) recycle(c.get());
    visible_.clear();
    selected_.reset();
    pressed_.reset();
    confirming_.reset();
    // Must precede tile, which returns at once while this is false.
    loaded_ = true;
    buildLayout();
    tile();
}

// Brings the views in line with the current bounds and offsets: retires rows out of sight, adds
// rows that came in, then places headers and the index bar. It runs on each bounds or frame
// change, so rows already shown are just given their frame again.
void TableView::tile() {
    if (!loaded_) return;
    Rect vis = bounds();
    for (auto it = visible_.begin(); it != visible_.end();) {
        Rect r = rectForRowAtIndexPath(it->first);
        // A height of 0 covers collapsed rows as well as paths that no longer exist after
        // buildLayout.
        if (r.size.height <= 0 || !overlaps(r, vis)) {
            // Recycle first, erase second: the map entry is what the raw pointer is taken from.
            recycle(it->second.get());
            it = visible_.erase(it);
        } else {
            it->second->setFrame(r);
            ++it;
        }
    }
    auto ds = dataSource_.lock();
    for (int si = 0; ds && si < numberOfSections(); ++si) {
        if (!overlaps(rectForSection(si), vis)) continue;
        // Rows are in order: start at the last one beginning above the visible area.
        const Section& sec = sections_[size_t(si)];
        double y0 = vis.origin.y - sec.top - sec.header;
        // With tops 0, 44, 88 and 132 and y0 = 100, upper_bound gives 3 and the start is row 2,
        // which spans 88 to 132 and crosses the edge. When y0 is negative the result would be -1,
        // so it is raised to 0.
        int first = std::max(0, int(std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), y0) - sec.rowTops.begin()) - 1);
        // The row count and rectangles are read afresh on each pass, since cellForRowAtIndexPath
        // may reload the table and replace sections_. For the same reason sec is not used inside
        // this loop.
        for (int r = first; r < numberOfRowsInSection(si); ++r) {
            IndexPath p{si, r};
            Rect rr = rectForRowAtIndexPath(p);
            if (rr.maxY() <= vis.origin.y) continue;
            if (rr.origin.y >= vis.maxY()) break;
            if (visible_.count(p) || rr.size.height <= 0) continue;
            auto cell = ds->cellForRowAtIndexPath(*this, p);
            // A data source that gives no cell gets an empty row rather than a crash.
            if (!cell) cell = std::make_shared<TableViewCell>();
            if (visible_.count(p)) continue;  // the data source reloaded meanwhile
            withoutAnimation([&] {
                // A delete animation calls tile inside its animation block; with animations off
                // here, incoming rows appear in place while the surviving ones slide.
                cell->setAlpha(1);
                cell->setFrame(rr);
                // Index 0 puts the cell behind the headers and the index bar.
                insertSubview(cell, 0);
            });
            configure(*cell, p);
            visible_[p] = cell;
        }
    }
    double inset = rowInset();
    for (auto& h : headers_) {
        const Section& s = sections_[size_t(h->tag())];
        double hx = style_ == TableViewStyle::Grouped ? inset + 10 : 0;
        // Headers sit at their section's top and scroll away with it. A grouped title starts 8
        // points lower and 10 points further in than the group's edge, and its height shrinks by
        // the same 8 so it still ends where the rows begin.
        h->setFrame(Rect(hx, s.top + (style_ == TableViewStyle::Grouped ? 8 : 0),
                         bounds().size.width - hx - (indexTitles_.empty() ? 0 : kIndexWidth),
                         s.header - (style_ == TableViewStyle::Grouped ? 8 : 0)));
    }
    // The bar is a subview of the scrolling content, so it is moved to the visible origin each
    // time to appear still on screen.
    withoutAnimation([&] { indexBar_->setFrame(Rect(vis.maxX() - kIndexWidth, vis.origin.y, kIndexWidth, vis.size.height)); });
}

void TableView::layoutSubviews() {
    if (!loaded_)
        reloadData();
    else
        tile();
}

void TableView::setBounds(const Rect& b) {
    // The base class goes first because tile reads the visible area from bounds().
    ScrollView::setBounds(b);
    tile();
}

void TableView::setFrame(const Rect& f) {
    ScrollView::setFrame(f);
    tile();
}

// Selects from code without telling the delegate, unlike tapRow. The row may be out of sight:
// selected_ is recorded, and configure lights the cell when it comes in.
void TableView::selectRowAtIndexPath(IndexPath path, bool animated, TableViewScrollPosition position) {
    if (!loaded_) reloadData();
    // An empty rectangle alone does not refuse the path, since an existing row may have height 0;
    // a row past the end of its section is refused.
    if (rectForRowAtIndexPath(path).size.height <= 0 && numberOfRowsInSection(path.section) <= path.row) return;
    if (selected_ && *selected_ != path)
        if (auto* old = cellForRowAtIndexPath(*selected_)) old->setSelected(false, animated);
    selected_ = path;
    if (auto* c = cellForRowAtIndexPath(path)) c->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath path, bool animated) {
    // Also returns when nothing is selected, as an empty optional differs from the path.
    if (selected_ != path) return;
    selected_.reset();
    if (auto* c = cellForRowAtIndexPath(path)) c->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated) {
    Rect r = rectForRowAtIndexPath(path);
    if (numberOfRowsInSection(path.section) <= path.row || path.row < 0) return;
    double h = bounds().size.height, y = contentOffset().y;
    // For a view 400 high and a row from 1000 to 1044, Top gives 1000, Middle 822 and Bottom 644.
    // None moves as little as needed: from offset 500 the row lies below the view, so the result
    // is 644, and a row already in full view leaves y unchanged.
    switch (position) {
        case TableViewScrollPosition::Top: y = r.origin.y; break;
        case TableViewScrollPosition::Middle: y = r.midY() - h / 2; break;
        case TableViewScrollPosition::Bottom: y = r.maxY() - h; break;
        case TableViewScrollPosition::None:
            if (r.origin.y < y) y = r.origin.y;
            else if (r.maxY() > y + h) y = r.maxY() - h;
            break;
    }
    // std::clamp needs its upper limit to be no less than the lower one; the inner max ensures
    // that when the content is shorter than the view.
    y = std::clamp(y, minimumOffset().y, std::max(minimumOffset().y, maximumOffset().y));
    setContentOffset(Point(contentOffset().x, y), animated);
}

void TableView::scrollToSectionIndexTitle(int index) {
    auto ds = dataSource_.lock();
    if (!ds || index < 0 || index >= int(indexTitles_.size())) return;
    // The data source decides which section a title leads to, as titles and sections need not
    // match one to one, so its answer is range-checked as well.
    int s = ds->sectionForSectionIndexTitle(*this, indexTitles_[size_t(index)], index);
    if (s < 0 || s >= numberOfSections()) return;
    double y = std::clamp(sections_[size_t(s)].top, minimumOffset().y, std::max(minimumOffset().y, maximumOffset().y));
    setContentOffset(Point(contentOffset().x, y));
}

// The data source must have removed the rows before this call, because the new counts are read
// from it and compared with the old counts less the deleted rows. A mismatch or an invalid path
// ends in a full reload, which also clears the selection.
void TableView::deleteRowsAtIndexPaths(std::vector<IndexPath> paths, TableViewRowAnimation animation) {
    auto keep = shared_from_this();
    std::sort(paths.begin(), paths.end());
    // A row named twice must be subtracted once, and unique removes just neighbouring duplicates,
    // hence the sort.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::vector<int> expected;
    // Taken before buildLayout overwrites the old counts. Sections of 5 and 3 rows with rows 1 and
    // 3 of the first deleted must come back as 3 and 3.
    for (int s = 0; s < numberOfSections(); ++s) expected.push_back(numberOfRowsInSection(s));
    bool valid = true;
    for (auto& p : paths) {
        if (p.section < 0 || p.section >= numberOfSections() || p.row < 0 || p.row >= numberOfRowsInSection(p.section))
            valid = false;
        else
            --expected[size_t(p.section)];
    }
    std::vector<Section> old = sections_;
    buildLayout();
    bool matches = valid && numberOfSections() == int(expected.size());
    for (int s = 0; matches && s < numberOfSections(); ++s) matches = numberOfRowsInSection(s) == expected[size_t(s)];
    if (!matches) {
        // The data source disagrees with the deletion: show what it has now.
        reloadData();
        return;
    }
    // Maps an old path to its new one, or to nothing if the row was deleted. With rows 1 and 3
    // gone, row 0 stays 0, row 2 becomes 1 and row 4 becomes 2.
    auto shifted = [&](IndexPath p) -> std::optional<IndexPath> {
        int below = 0;
        for (auto& d : paths) {
            if (d == p) return std::nullopt;
            if (d.section == p.section && d.row < p.row) ++below;
        }
        return IndexPath{p.section, p.row - below};
    };
    std::map<IndexPath, ns::Ref<TableViewCell>> moved;
    std::vector<ns::Ref<TableViewCell>> dying;
    for (auto& [p, c] : visible_) {
        if (auto np = shifted(p))
            moved[*np] = c;
        else
            dying.push_back(c);
    }
    // Surviving cells keep their views under new keys, so the data source is not asked for them
    // again. Deleted cells are no longer in the map, so tile will not touch them while they fade
    // out.
    visible_ = std::move(moved);
    if (selected_) selected_ = shifted(*selected_);
    pressed_.reset();
    confirming_.reset();
    if (animation == TableViewRowAnimation::None || !window()) {
        for (auto& c : dying) recycle(c.get());
        tile();
        for (auto& [p, c] : visible_) configure(*c, p);
        return;
    }
    // The animation may outlast the table, so its stop handler holds the table weakly. It holds
    // the dying cells strongly, which keeps them until they are recycled or removed.
    ns::Weak<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
    View::beginAnimations("deleteRows");
    View::setAnimationDuration(0.3);
    View::setAnimationDidStop([weak, dying](const std::string&, bool, void*) {
        auto t = weak.lock();
        for (auto& c : dying) {
            // A cell is pooled just if it is still a subview of this table; otherwise it is simply
            // detached.
            if (t && c->superview() == t.get())
                t->recycle(c.get());
            else
                c->removeFromSuperview();
        }
    });
    // Each deleted cell fades out and, for the four directional animations, also slides by its own
    // height or width.
    for (auto& c : dying) {
        c->setAlpha(0);
        Rect f = c->frame();
        if (animation == TableViewRowAnimation::Top) f.origin.y -= f.size.height;
        if (animation == TableViewRowAnimation::Bottom) f.origin.y += f.size.height;
        if (animation == TableViewRowAnimation::Left) f.origin.x -= f.size.width;
        if (animation == TableViewRowAnimation::Right) f.origin.x += f.size.width;
        c->setFrame(f);
    }
    // Called before the commit so that the surviving rows' moves to their new frames are part of
    // the same animation.
    tile();
    View::commitAnimations();
    // The answers about editing depend on the index path, which may have changed for these cells.
    for (auto& [p, c] : visible_) configure(*c, p);
}

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
    // One press at a time: further touches are ignored until the first has ended or been
    // cancelled.
    if (touches.empty() || pressed_) return;
    auto& t = touches.front();
    auto path = indexPathForRowAtPoint(t->locationInView(this));
    // With selection turned off, presses still count during editing, because the delete controls
    // need them.
    if (!path || (!allowsSelection_ && !editing_)) return;
    pressed_ = path;
    pressTouch_ = t->identity();
    if (!editing_)
        if (auto* c = cellForRowAtIndexPath(*path)) c->setHighlighted(true);
}

// Moving the finger does not change the pressed row; touchesEnded compares the rows on release.
void TableView::touchesMoved(const TouchSet&, const Event&) {}

void TableView::touchesEnded(const TouchSet& touches, const Event&) {
    if (!pressed_) return;
    for (auto& t : touches) {
        if (t->identity() != pressTouch_) continue;
        IndexPath p = *pressed_;
        // Cleared before tapRow, whose callbacks may reload the table or start something new.
        pressed_.reset();
        if (auto* c = cellForRowAtIndexPath(p)) c->setHighlighted(false);
        Point at = t->locationInView(this);
        // Lifting the finger over another row, or outside the rows, drops the tap.
        if (indexPathForRowAtPoint(at) != p) return;
        auto* c = cellForRowAtIndexPath(p);
        // tapRow compares the point with rectangles in the cell's own coordinates, so it is
        // converted from the table's.
        tapRow(p, c ? c->convertPointFrom(at, this) : Point());
        return;
    }
}

void TableView::touchesCancelled(const TouchSet&, const Event&) {
    if (!pressed_) return;
    if (auto* c = cellForRowAtIndexPath(*pressed_)) c->setHighlighted(false);
    pressed_.reset();
}

// Handles a completed tap. During editing it opens, closes or carries out a delete confirmation;
// otherwise it moves the selection and informs the delegate.
void TableView::tapRow(IndexPath path, Point inCell) {
    auto keep = shared_from_this();
    auto ds = dataSource_.lock();
    auto dg = delegate_.lock();
    TableViewCell* cell = cellForRowAtIndexPath(path);
    if (editing_) {
        auto previous = confirming_;
        if (cell && cell->deletable_ && confirming_ == path && cg::contains(cell->deleteButtonRect(), inCell)) {
            // The confirmation is closed before the data source is called, since it may delete the
            // row or reload, after which the path and the cell pointer may no longer be valid.
            confirming_.reset();
            configure(*cell, path);
            if (ds) ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
            return;
        }
        // A tap on the edit control opens the confirmation or closes one already open on that row.
        // A tap elsewhere closes whichever row was open.
        if (cell && cell->deletable_ && inCell.x < TableViewCell::kEditControlWidth)
            confirming_ = confirming_ == path ? std::nullopt : std::optional<IndexPath>(path);
        else
            confirming_.reset();
        // Both the row that was open and the one now open need refreshing; when they are the same
        // row, configuring it twice does no harm.
        for (auto p : {previous, confirming_})
            if (p)
                if (auto* c = cellForRowAtIndexPath(*p)) configure(*c, *p);
        return;
    }
    if (!allowsSelection_) return;
    if (selected_ && *selected_ != path) {
        IndexPath old = *selected_;
        // The old selection is cleared before the delegate hears of it, so a query from inside the
        // callback finds nothing selected.
        selected_.reset();
        if (auto* c = cellForRowAtIndexPath(old)) c->setSelected(false);
        if (dg) dg->didDeselectRowAtIndexPath(*this, old);
    }
    selected_ = path;
    // The cell is looked up again because the deselect callback may have reloaded the table and
    // replaced it.
    if (auto* c = cellForRowAtIndexPath(path)) c->setSelected(true);
    // Sent last, with the state already updated, and also when the tapped row was selected before.
    if (dg) dg->didSelectRowAtIndexPath(*this, path);
}

}  // namespace ui
