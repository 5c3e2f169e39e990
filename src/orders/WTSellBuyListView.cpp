/*
 * Draws a fixed ten-row price table with a border and, if asked, two lines of price fields below
 * it. The owner passes rows through setListData, which reloads the table; the table then asks this
 * view, as its data source, for cells. A tap goes the other way, through the table's delegate call
 * to the weakly held delegate_. Lists must be made with create(), since the constructor leaves the
 * table without data source and delegate.
 */
#include "orders/WTSellBuyListView.h"

#include "graphics/font.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"

ns::Ref<WTSellBuyListView> WTSellBuyListView::create(const cg::Rect& frame, bool withPriceLab) {
    auto list = std::make_shared<WTSellBuyListView>(frame, withPriceLab);
    // These need weak references to a shared object, so they are set once make_shared has
    // returned.
    list->sellBuyTable_->setDataSource(ns::Weak<ui::TableViewDataSource>(list));
    list->sellBuyTable_->setDelegate(ns::Weak<ui::TableViewDelegate>(list));
    return list;
}

WTSellBuyListView::WTSellBuyListView(const cg::Rect& frame, bool withPriceLab)
    : ui::View(frame), hasPriceLab_(withPriceLab) {
    setBackgroundColor(cg::kClear);
    setOpaque(false);
    // The border is drawn by drawRect for the current size, so a resize must redraw it instead of
    // stretching the old picture.
    setContentMode(ui::ContentMode::Redraw);
    sellBuyTable_ = std::make_shared<ui::TableView>(
        cg::Rect(kMargin, kMargin, frame.width() - 2 * kMargin, 10 * kRowHeight), ui::TableViewStyle::Plain);
    // The table is exactly ten rows high, so with scrolling off an eleventh row could not be
    // reached.
    sellBuyTable_->setScrollEnabled(false);
    sellBuyTable_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    sellBuyTable_->setBackgroundColor(cg::kClear);
    sellBuyTable_->setOpaque(false);
    sellBuyTable_->setRowHeight(kRowHeight);
    sellBuyTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    addSubview(sellBuyTable_);
    if (withPriceLab) addPriceLabels();
}

// Places the fields relative to the table, which must already have its frame: it ends at 5 + 260 =
// 265, so the two lines start at 267 and 295.
void WTSellBuyListView::addPriceLabels() {
    const double W = bounds().width();
    const double y1 = sellBuyTable_->frame().maxY() + 2, y2 = y1 + kRowHeight + 2;
    // A text makes a localized caption; an empty one makes a white value field, which the caller
    // keeps in order to fill it later.
    auto label = [&](double x, double y, const std::string& caption) {
        auto l = std::make_shared<ui::Label>(cg::Rect(x, y, 60, kRowHeight));
        l->setBackgroundColor(cg::kClear);
        l->setTextAlignment(cg::TextAlignment::Center);
        l->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                               ui::AutoresizingFlexibleBottomMargin);
        if (!caption.empty()) {
            l->setTextColor(kWTLightText);
            l->setText(WTLocalized(caption));
        } else {
            l->setTextColor(cg::kWhite);
        }
        addSubview(l);
        return l;
    };
    label(kMargin, y1, "最新:");
    _LatestPriceLab = label(kMargin + 60, y1, "");
    label(W / 2, y1, "昨收:");
    _LastCloseLab = label(W / 2 + 60, y1, "");
    label(kMargin, y2, "涨停:");
    _RaiseLimitLab = label(kMargin + 60, y2, "");
    label(W / 2, y2, "跌停:");
    _LowerLimitLab = label(W / 2 + 60, y2, "");
}

void WTSellBuyListView::setListData(std::vector<ns::Ref<WTSellBuyItem>> items) {
    _SellBuyArray = std::move(items);
    sellBuyTable_->reloadData();
}

void WTSellBuyListView::cleanAllData() {
    setListData({});
    if (!hasPriceLab_) return;
    for (auto* l : {_LatestPriceLab.get(), _LastCloseLab.get(), _RaiseLimitLab.get(), _LowerLimitLab.get()})
        setValue(l, "", cg::kWhite);
}

void WTSellBuyListView::setValue(ui::Label* label, const std::string& text, cg::Color color) {
    // Without price fields the label members are null, so the four price setters do nothing.
    if (!label) return;
    label->setText(text);
    label->setTextColor(color);
}

void WTSellBuyListView::setLatestPrice(const std::string& price, cg::Color c) { setValue(_LatestPriceLab.get(), price, c); }
void WTSellBuyListView::setLastClosePrice(const std::string& price, cg::Color c) { setValue(_LastCloseLab.get(), price, c); }
void WTSellBuyListView::setRaiseLimitPrice(const std::string& price, cg::Color c) { setValue(_RaiseLimitLab.get(), price, c); }
void WTSellBuyListView::setLowerLimitLab(const std::string& price, cg::Color c) { setValue(_LowerLimitLab.get(), price, c); }

int WTSellBuyListView::numberOfRowsInSection(ui::TableView&, int) { return int(_SellBuyArray.size()); }

ns::Ref<ui::TableViewCell> WTSellBuyListView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // The labels are built once per cell; a reused cell only gets new texts and colours below.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(cg::kClear);
        cell->setOpaque(false);
        // The parts share the row's width (name, price, quantity), laid out in a content view that
        // already has the table's width, so that they follow it as the list widens or narrows.
        const double w = table.bounds().width();
        cell->setFrame(cg::Rect(0, 0, w, kRowHeight));
        cell->layoutSubviews();
        struct Part {
            int tag;
            cg::Rect frame;
            cg::TextAlignment align;
            unsigned mask;
        };
        const unsigned widens = ui::AutoresizingFlexibleWidth;
        // The parts meet without overlap: at a width of 300 the name spans 10 to 90, the price 90
        // to 195 and the quantity 195 to 295.
        for (const Part& p : {Part{1, cg::Rect(10, 0, 0.3 * w - 10, kRowHeight), cg::TextAlignment::Left,
                                   widens | ui::AutoresizingFlexibleRightMargin},
                              Part{2, cg::Rect(0.3 * w, 0, 0.35 * w, kRowHeight), cg::TextAlignment::Center,
                                   widens | ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin},
                              Part{3, cg::Rect(0.65 * w, 0, 0.35 * w - 5, kRowHeight), cg::TextAlignment::Right,
                                   widens | ui::AutoresizingFlexibleLeftMargin}}) {
            auto l = std::make_shared<ui::Label>(p.frame);
            // The tags 1 to 3 are how the labels are found again in a reused cell, so they must
            // match the show calls below.
            l->setTag(p.tag);
            l->setTextAlignment(p.align);
            l->setBackgroundColor(cg::kClear);
            l->setFont(cg::Font::boldSystemFont(16));
            l->setAutoresizingMask(p.mask);
            cell->contentView()->addSubview(l);
        }
    }
    // There is no item to read for such a row, so the cell goes back without new contents.
    if (path.row < 0 || size_t(path.row) >= _SellBuyArray.size()) return cell;
    const WTSellBuyItem& item = *_SellBuyArray[size_t(path.row)];
    auto show = [&](int tag, const std::string& text, cg::Color color) {
        if (auto* l = dynamic_cast<ui::Label*>(cell->contentView()->viewWithTag(tag))) {
            // The size 16 matches the font the label was created with.
            WTSetFittedText(*l, text, 16, true);
            l->setTextColor(color);
        }
    };
    show(1, item.name, item.nameColor);
    show(2, item.price, item.priceColor);
    show(3, item.quantity, item.quantityColor);
    return cell;
}

void WTSellBuyListView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // The delegate may drop its last reference to this list during the call; keep holds it until
    // the row is deselected.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) d->sellBuyListView_didSelectRow(*this, path.row);
    table.deselectRowAtIndexPath(path, true);
}

void WTSellBuyListView::drawRect(cg::Context& ctx, const cg::Rect&) {
    cg::Rect t = sellBuyTable_->frame();
    ctx.setStrokeColor(kWTLightGray);
    ctx.setLineWidth(1);
    // The border runs 2 points outside the table, within the 5 points of kMargin: with the table
    // at (5, 5) it starts at (3, 3).
    ctx.strokeRect(cg::Rect(t.origin.x - 2, t.origin.y - 2, t.width() + 4, t.height() + 4));
}
