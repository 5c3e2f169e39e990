/*
 * Builds a toolbar from configured entries and reports a tapped one to the delegate, which runs
 * the page action. The highlight follows either a tap or a menu id set from outside; both ways
 * restyle the whole bar in one pass.
 */
#include "trade_window/WTHeaderMenu.h"

#include "trade/WTConfigLoader.h"

WTHeaderMenu::WTHeaderMenu(const cg::Rect& frame) : WTHeaderMenu(frame, WTConfigLoader().headerMenuItems()) {}

// Works on a copy of the entries; null gives a bar with nothing but the trailing space.
WTHeaderMenu::WTHeaderMenu(const cg::Rect& frame, ns::Ref<ns::Array> configItems)
    : ui::View(frame), _ConfigItems(configItems ? configItems->copy() : ns::Array::create()) {
    build();
}

// Runs inside the constructor, where shared_from_this cannot be used yet, so the item callbacks
// hold a plain this.
void WTHeaderMenu::build() {
    _MenuBar = std::make_shared<ui::Toolbar>(cg::Rect(0, 0, frame().width(), frame().height()));
    _MenuBar->setBarStyle(ui::BarStyle::Black);
    _MenuBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(_MenuBar);

    std::vector<ns::Ref<ui::BarButtonItem>> items;
    for (const ns::Value& v : *_ConfigItems) {
        auto entry = v.dictionary();
        if (!entry) continue;
        // The menu outlives no item: the items live in its own bar.
        auto item = std::make_shared<WTBarButtonItem>(entry->stringForKey("title"), ui::BarButtonItemStyle::Bordered,
                                                      [this](ui::BarButtonItem& b) {
                                                          onBtnItemClick(static_cast<WTBarButtonItem*>(&b));
                                                      });
        item->canSelected = entry->boolForKey("canSelected");
        item->setTag(entry->intForKey("tag"));
        item->actionData = entry->stringForKey("data");
        item->menuID = entry->stringForKey("mainMenuID");
        item->setWidth(kItemWidth);
        items.push_back(item);
    }
    auto space = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(kTailSpace);
    items.push_back(space);
    _MenuBar->setItems(std::move(items), true);
}

// The cast leaves out the trailing space, which is a plain bar item.
std::vector<WTBarButtonItem*> WTHeaderMenu::items() const {
    std::vector<WTBarButtonItem*> out;
    for (const auto& i : _MenuBar->items())
        if (auto* w = dynamic_cast<WTBarButtonItem*>(i.get())) out.push_back(w);
    return out;
}

// Restyles all entries, so no earlier highlight remains; one with canSelected false is never
// highlighted.
template <class Pick> void WTHeaderMenu::highlight(Pick pick) {
    for (WTBarButtonItem* i : items())
        i->setStyle(i->canSelected && pick(i) ? ui::BarButtonItemStyle::Done : ui::BarButtonItemStyle::Bordered);
}

// An id that no entry carries clears the highlight.
void WTHeaderMenu::selectItemBuyMainMenuID(const std::string& menuID) {
    highlight([&](WTBarButtonItem* i) { return i->menuID == menuID; });
}

void WTHeaderMenu::setSelectedItem(WTBarButtonItem* item) {
    // An entry that cannot be selected leaves the present highlight in place.
    if (!item || !item->canSelected) return;
    highlight([&](WTBarButtonItem* i) { return i == item; });
}

void WTHeaderMenu::onBtnItemClick(WTBarButtonItem* item) {
    if (!item || item->tag() == _SelectedItem) return;
    // The delegate may let go of the menu while it answers, and setSelectedItem still needs it.
    auto keep = shared_from_this();
    if (auto d = _Delegate.lock()) d->headerMenuClickChanged(item);
    // Comes last, so the tapped entry wins over a highlight by menu id set during the delegate's
    // call.
    setSelectedItem(item);
}
