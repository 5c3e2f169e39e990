#pragma once
// The asset summary of the capital page: items (title and value side by side) three to a row, 28 points
// high, over a light grey table with a currency selector ("¥", "$", "HKD") in its bottom right corner.
// The values come from a data source, by each item's identifier.
#include <optional>
#include <string>
#include <vector>

#include "uikit/label.h"
#include "uikit/segmented_control.h"

class WTAssetsTable;

class WTAssetsItem : public ui::View {
public:
    explicit WTAssetsItem(const cg::Rect& frame);

    // A missing text leaves the label as it is.
    void setTitle(const std::optional<std::string>& title);
    void setValue(const std::optional<std::string>& value);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(const std::string& identifier) { identifier_ = identifier; }

    ui::Label* titleLab() const { return _TitleLab.get(); }
    ui::Label* valueLab() const { return _ValueLab.get(); }

private:
    std::string identifier_;
    ns::Ref<ui::Label> _TitleLab, _ValueLab;
};

class WTAssetsTableDataSource {
public:
    virtual ~WTAssetsTableDataSource() = default;
    virtual std::string assetsTable(WTAssetsTable& table, const std::string& valueOfIdentifier) = 0;
};

class WTAssetsTable : public ui::View {
public:
    static constexpr double kItemHeight = 28;

    explicit WTAssetsTable(const cg::Rect& frame);
    ~WTAssetsTable() override;

    // The n-th item goes to column n mod 3, row n div 3.
    void addItem(const ns::Ref<WTAssetsItem>& item);
    void removeAllItem();
    // Each item shows the data source's value for its identifier (nothing changes without a source).
    void reloadData();

    ui::SegmentedControl* currencySegmentCtrl() const { return _CurrencySegmentCtrl.get(); }
    void setDataSource(ns::Weak<WTAssetsTableDataSource> d) { dataSource_ = std::move(d); }
    ns::Ref<WTAssetsTableDataSource> dataSource() const { return dataSource_.lock(); }
    const std::vector<ns::Ref<WTAssetsItem>>& items() const { return _AssetsItems; }

private:
    std::vector<ns::Ref<WTAssetsItem>> _AssetsItems;
    ns::Ref<ui::SegmentedControl> _CurrencySegmentCtrl;
    ns::Weak<WTAssetsTableDataSource> dataSource_;
};
