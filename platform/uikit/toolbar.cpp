/*
 * Lays out, draws and runs a row of bar items. The bar keeps items_ and views_ as parallel lists,
 * matched by index and rebuilt together when the items are replaced. A tap on an item's button
 * runs the item's action, while a change to an item goes back through its toolbar_ pointer to
 * itemChanged, which refreshes that view and lays the bar out again. The pointer is raw, so the
 * bar clears it when it drops the item or is destroyed.
 */
#include "uikit/toolbar.h"

#include <algorithm>
#include <cmath>

#include "graphics/text.h"

namespace ui {

namespace {
constexpr Color kDefaultBar = cg::rgb(0x8A, 0x9C, 0xB4);
constexpr Color kDoneBlue = cg::rgb(0x2E, 0x6B, 0xD8);

cg::FontRef itemFont() { return cg::Font::boldSystemFont(13); }

// The system items' titles in the device's language (zh_CN).
const char* systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done: return "完成";
        case BarButtonSystemItem::Cancel: return "取消";
        case BarButtonSystemItem::Edit: return "编辑";
        case BarButtonSystemItem::Save: return "存储";
        case BarButtonSystemItem::Add: return "+";
        // Refresh is drawn as an arrow and spaces get a blank view, so neither needs a title.
        default: return "";
    }
}
}  // namespace

// --- items --------------------------------------------------------------------------------

BarButtonItem::BarButtonItem(const std::string& title, BarButtonItemStyle style, Action action)
    : title_(title), style_(style), action_(std::move(action)) {}

ns::Ref<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem item, Action action) {
    // The default constructor is private and out of make_shared's reach, hence the plain new.
    auto b = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    b->system_ = true;
    b->systemItem_ = item;
    b->title_ = systemTitle(item);
    b->style_ = item == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered;
    b->action_ = std::move(action);
    return b;
}

ns::Ref<BarButtonItem> BarButtonItem::withCustomView(ns::Ref<View> view) {
    auto b = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    b->customView_ = std::move(view);
    return b;
}

void BarButtonItem::changed() {
    if (toolbar_) toolbar_->itemChanged(this);
}
void BarButtonItem::setTitle(const std::string& t) {
    title_ = t;
    changed();
}
void BarButtonItem::setStyle(BarButtonItemStyle s) {
    style_ = s;
    changed();
}
void BarButtonItem::setWidth(double w) {
    // Negative widths become 0, which means "fit the title" for titled items.
    width_ = std::max(0.0, w);
    changed();
}
void BarButtonItem::setEnabled(bool on) {
    enabled_ = on;
    changed();
}
void BarButtonItem::perform() {
    if (!enabled_ || !action_) return;
    // The action may release the last reference to this item or replace action_ through setAction.
    // Holding the item and a copy of the function keeps both alive until the call returns.
    auto keep = shared_from_this();
    auto action = action_;
    action(*this);
}

// --- the bar ------------------------------------------------------------------------------

class Toolbar::ItemButton : public Control {
public:
    ItemButton(ns::Ref<BarButtonItem> item, Toolbar* bar) : item_(std::move(item)), bar_(bar) {
        setOpaque(false);
        setContentMode(ContentMode::Redraw);
        // Copied once here; later changes arrive through Toolbar::itemChanged.
        setEnabled(item_->isEnabled());
        ns::Weak<BarButtonItem> weak = item_;
        addTarget(this, [weak](Control&) {
            if (auto i = weak.lock()) i->perform();
        }, ControlEventTouchUpInside);
    }
    // An explicit width wins. Otherwise a title 31.2 wide gives 32 + 20 = 52, and one 12 wide gets
    // the minimum of 40.
    double fittedWidth() const {
        if (item_->width() > 0) return item_->width();
        if (item_->isSystemItem() && item_->systemItem() == BarButtonSystemItem::Refresh) return 40;
        return std::max(40.0, std::ceil(cg::measureText(item_->title(), *itemFont()).width) + 20);
    }
    void drawRect(cg::Context& ctx, const Rect&) override {
        // In a 44-point bar this leaves a face 30 points high, while the whole bar height still
        // takes touches.
        Rect b = cg::inset(bounds(), 0, 7);
        bool bordered = item_->style() != BarButtonItemStyle::Plain;
        if (bordered) {
            Color fill = item_->style() == BarButtonItemStyle::Done ? kDoneBlue
                         : bar_->barStyle_ == BarStyle::Default ? cg::rgb(0x6A, 0x80, 0x9C)
                                                                : cg::rgb(0x33, 0x33, 0x33);
            // A tint with zero alpha counts as not set. Done buttons keep their blue whatever the
            // tint.
            if (cg::alphaByte(bar_->tint_) && item_->style() != BarButtonItemStyle::Done) fill = bar_->tint_;
            if (isHighlighted()) fill = cg::withAlpha(fill, 0.6);
            double r = 5;
            // Half the line width inwards, so the 1-point stroke stays inside the face.
            Rect q = cg::inset(b, 0.5, 0.5);
            addRoundedRectPath(ctx, q, r);
            ctx.setFillColor(fill);
            ctx.setStrokeColor(cg::withAlpha(cg::kBlack, 0.5));
            ctx.setLineWidth(1);
            ctx.drawPath(cg::PathDrawingMode::FillStroke);
        }
        // A plain item has no face to dim, so a press fades its text instead.
        Color text = cg::withAlpha(cg::kWhite, isEnabled() ? (isHighlighted() && !bordered ? 0.5 : 1) : 0.4);
        if (item_->isSystemItem() && item_->systemItem() == BarButtonSystemItem::Refresh) {
            Point c(bounds().midX(), bounds().midY());
            ctx.setStrokeColor(text);
            ctx.setLineWidth(2.5);
            ctx.beginPath();
            // The arc covers 306 degrees, from -90 to 216, and the triangle drawn next sits on its
            // start as the arrowhead.
            ctx.addArc(c, 8, -M_PI / 2, M_PI * 1.2, false);
            ctx.strokePath();
            ctx.setFillColor(text);
            ctx.beginPath();
            ctx.addLines({Point(c.x - 1, c.y - 13), Point(c.x + 5, c.y - 8), Point(c.x - 1, c.y - 3)});
            ctx.closePath();
            ctx.fillPath();
            return;
        }
        auto f = itemFont();
        Size ts = cg::measureText(item_->title(), *f);
        // Leaves at least 4 points on either side: in an 80-point button a longer title is cut at
        // 72.
        double w = std::min(std::ceil(ts.width), bounds().size.width - 8);
        ctx.setFillColor(text);
        cg::drawText(ctx, item_->title(), Point(std::round(bounds().midX() - w / 2), std::round(bounds().midY() - ts.height / 2)),
                     w, *f, cg::LineBreakMode::TailTruncation);
    }

private:
    ns::Ref<BarButtonItem> item_;
    Toolbar* bar_;
};

Toolbar::Toolbar(const Rect& frame) : View(frame) {
    setContentMode(ContentMode::Redraw);
}

Toolbar::~Toolbar() {
    // Items can outlive the bar, and a later setter would then call into a destroyed object. The
    // check spares items that have since moved to another bar.
    for (auto& i : items_)
        if (i->toolbar_ == this) i->toolbar_ = nullptr;
}

// Old items are released before new ones are claimed, so an item present in both lists ends up
// pointing to this bar. Null entries are dropped, which lets the other methods use items_ without
// checking.
void Toolbar::setItems(std::vector<ns::Ref<BarButtonItem>> items, bool) {
    for (auto& i : items_)
        if (i->toolbar_ == this) i->toolbar_ = nullptr;
    items_.clear();
    for (auto& i : items)
        if (i) items_.push_back(i);
    for (auto& i : items_) i->toolbar_ = this;
    rebuild();
}

void Toolbar::rebuild() {
    for (auto& v : views_) v->removeFromSuperview();
    views_.clear();
    for (auto& i : items_) {
        ns::Ref<View> v;
        if (i->customView_)
            v = i->customView_;
        else if (i->isSpace())
            v = std::make_shared<View>();
        else
            v = std::make_shared<ItemButton>(i, this);
        addSubview(v);
        views_.push_back(v);
    }
    // Laying out at once makes frameForItem correct as soon as setItems returns.
    setNeedsLayout();
    layoutIfNeeded();
}

void Toolbar::itemChanged(BarButtonItem* item) {
    // The item's view stays (a finger may be on it); it redraws and the bar lays out again.
    for (size_t k = 0; k < items_.size(); ++k) {
        if (items_[k].get() != item) continue;
        // Views for spaces are not controls, and a custom view keeps its own enabled state even if
        // it is one.
        if (auto* c = dynamic_cast<Control*>(views_[k].get()); c && !item->customView_) c->setEnabled(item->enabled_);
        views_[k]->setNeedsDisplay();
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void Toolbar::setBarStyle(BarStyle s) {
    barStyle_ = s;
    setNeedsDisplay();
    for (auto& v : views_) v->setNeedsDisplay();
}

void Toolbar::setTintColor(Color c) {
    tint_ = c;
    setNeedsDisplay();
    for (auto& v : views_) v->setNeedsDisplay();
}

// The first pass adds up the known widths and gaps, the second places the views using the flexible
// share.
void Toolbar::layoutSubviews() {
    Rect b = bounds();
    std::vector<double> widths(items_.size(), 0);
    double used = 2 * kMargin;
    int flexible = 0;
    for (size_t k = 0; k < items_.size(); ++k) {
        auto& i = items_[k];
        if (i->isSpace()) {
            if (i->systemItem_ == BarButtonSystemItem::FlexibleSpace)
                ++flexible;
            else
                widths[k] = i->width_;
        } else if (i->customView_) {
            widths[k] = i->width_ > 0 ? i->width_ : i->customView_->frame().size.width;
        } else {
            // The cast holds because rebuild makes an ItemButton for exactly the items that are
            // neither spaces nor custom views.
            widths[k] = static_cast<ItemButton&>(*views_[k]).fittedWidth();
        }
        used += widths[k];
        // Gaps go between neighbouring items that are not spaces.
        if (k > 0 && !i->isSpace() && !items_[k - 1]->isSpace()) used += kGap;
    }
    // In a 320-point bar with items of 50 and 60 around one flexible space, used is 12 + 110 = 122
    // and the space gets 198. When the items overflow, the share is 0 and they run on past the
    // right edge.
    double share = flexible ? std::max(0.0, b.size.width - used) / flexible : 0;
    double x = b.origin.x + kMargin;
    for (size_t k = 0; k < items_.size(); ++k) {
        auto& i = items_[k];
        if (k > 0 && !i->isSpace() && !items_[k - 1]->isSpace()) x += kGap;
        double w = i->isSpace() && i->systemItem_ == BarButtonSystemItem::FlexibleSpace ? share : widths[k];
        // A custom view keeps its own height up to the bar's and is centred; the others fill the
        // bar.
        double h = i->customView_ ? std::min(b.size.height, i->customView_->frame().size.height) : b.size.height;
        views_[k]->setFrame(Rect(std::round(x), b.origin.y + std::round((b.size.height - h) / 2), std::round(w), h));
        // Advances by the unrounded width, so rounding errors do not add up along the bar.
        x += w;
    }
}

Rect Toolbar::frameForItem(const BarButtonItem* item) const {
    for (size_t k = 0; k < items_.size(); ++k)
        if (items_[k].get() == item) return views_[k]->frame();
    return Rect();
}

void Toolbar::drawRect(cg::Context& ctx, const Rect&) {
    Rect b = bounds();
    Color base = cg::alphaByte(tint_) ? tint_ : barStyle_ == BarStyle::Default ? kDefaultBar : cg::rgb(0x10, 0x10, 0x10);
    // This style replaces any tint chosen above.
    if (barStyle_ == BarStyle::BlackTranslucent) base = cg::withAlpha(cg::kBlack, 0.7);
    ctx.setFillColor(base);
    ctx.fillRect(b);
    ctx.setFillColor(cg::withAlpha(cg::kWhite, 0.12));
    ctx.fillRect(Rect(b.origin.x, b.origin.y, b.size.width, std::floor(b.size.height / 2)));
    ctx.setFillColor(cg::withAlpha(cg::kBlack, 0.5));
    ctx.fillRect(Rect(b.origin.x, b.origin.y, b.size.width, 1));
}

}  // namespace ui
