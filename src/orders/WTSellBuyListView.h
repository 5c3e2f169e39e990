#pragma once
// The five best ask and five best bid levels beside an order form: a ten-row table of level name, price
// and quantity (26 points a row, no scrolling), and, when asked for, four price fields under it (latest,
// previous close, upper and lower limit). The owner builds the rows and picks every text and colour; the
// view lays them out and reports a tapped row.
#include <string>
#include <vector>

#include "trade/WTSellBuyItem.h"
#include "uikit/label.h"
#include "uikit/table_view.h"

class WTSellBuyListView;

class WTSellBuyListViewDelegate {
public:
    virtual ~WTSellBuyListViewDelegate() = default;
    virtual void sellBuyListView_didSelectRow(WTSellBuyListView& list, int row) { (void)list, (void)row; }
};

class WTSellBuyListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kMargin = 5, kRowHeight = 26;
    static constexpr const char* kCellIdentifier = "sellBuyTableCell";

    static ns::Ref<WTSellBuyListView> create(const cg::Rect& frame, bool withPriceLab = false);
    WTSellBuyListView(const cg::Rect& frame, bool withPriceLab);

    // Keeps the rows (top to bottom) and reloads.
    void setListData(std::vector<ns::Ref<WTSellBuyItem>> items);
    const std::vector<ns::Ref<WTSellBuyItem>>& sellBuyItems() const { return _SellBuyArray; }
    // No rows; the four values empty and white.
    void cleanAllData();
    // The price fields' texts and colours; ignored without price fields.
    void setLatestPrice(const std::string& price, cg::Color withColor);
    void setLastClosePrice(const std::string& price, cg::Color withColor);
    void setRaiseLimitPrice(const std::string& price, cg::Color withColor);
    void setLowerLimitLab(const std::string& price, cg::Color withColor);

    // Not owned: the page that shows the list owns it through its view tree.
    void setDelegate(ns::Weak<WTSellBuyListViewDelegate> d) { delegate_ = std::move(d); }
    ns::Ref<WTSellBuyListViewDelegate> delegate() const { return delegate_.lock(); }
    ui::TableView* sellBuyTable() const { return sellBuyTable_.get(); }
    bool hasPriceLab() const { return hasPriceLab_; }
    ui::Label* latestPriceLab() const { return _LatestPriceLab.get(); }
    ui::Label* lastCloseLab() const { return _LastCloseLab.get(); }
    ui::Label* raiseLimitLab() const { return _RaiseLimitLab.get(); }
    ui::Label* lowerLimitLab() const { return _LowerLimitLab.get(); }

    int numberOfRowsInSection(ui::TableView&, int section) override;
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;

private:
    void addPriceLabels();
    static void setValue(ui::Label* label, const std::string& text, cg::Color color);

    ns::Ref<ui::TableView> sellBuyTable_;
    ns::Ref<ui::Label> _LatestPriceLab, _LastCloseLab, _RaiseLimitLab, _LowerLimitLab;
    std::vector<ns::Ref<WTSellBuyItem>> _SellBuyArray;
    ns::Weak<WTSellBuyListViewDelegate> delegate_;
    bool hasPriceLab_ = false;
};
