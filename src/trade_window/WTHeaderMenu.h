#pragma once
// The header menu bar of the trade window: one bordered item per entry of the trade configuration's
// "WTHeaderMenu" ("title", "canSelected", "tag", "data", "mainMenuID"), 80 points wide each, then a
// fixed space of 100. A tap reports the item to the delegate and highlights it (done style) when it can
// be selected; items that cannot be selected are never highlighted.
#include <string>
#include <vector>

#include "foundation/value.h"
#include "trade_window/WTBarButtonItem.h"
#include "uikit/toolbar.h"

class WTHeaderMenuDelegate {
public:
    virtual ~WTHeaderMenuDelegate() = default;
    virtual void headerMenuClickChanged(WTBarButtonItem* item) { (void)item; }
};

class WTHeaderMenu : public ui::View {
public:
    static constexpr double kItemWidth = 80, kTailSpace = 100;

    // Reads the entries from the trade configuration.
    explicit WTHeaderMenu(const cg::Rect& frame);
    // With the given entries (tests, and owners that read the configuration themselves).
    WTHeaderMenu(const cg::Rect& frame, ns::Ref<ns::Array> configItems);

    ui::Toolbar* menuBar() const { return _MenuBar.get(); }
    void setDelegate(ns::Weak<WTHeaderMenuDelegate> d) { _Delegate = std::move(d); }
    ns::Ref<WTHeaderMenuDelegate> delegate() const { return _Delegate.lock(); }

    // Highlights the selectable items whose menuID is the id, un-highlights the others; no callback.
    void selectItemBuyMainMenuID(const std::string& menuID);
    // Highlights the item (and only it) when it can be selected; otherwise nothing changes.
    void setSelectedItem(WTBarButtonItem* item);
    // The action of every item.
    void onBtnItemClick(WTBarButtonItem* item);

    // The configured items in bar order.
    std::vector<WTBarButtonItem*> items() const;

private:
    void build();
    template <class Pick> void highlight(Pick pick);

    ns::Ref<ui::Toolbar> _MenuBar;
    ns::Ref<ns::Array> _ConfigItems;
    int _SelectedItem = -1;  // a tag whose taps are ignored; never changed
    ns::Weak<WTHeaderMenuDelegate> _Delegate;
};
