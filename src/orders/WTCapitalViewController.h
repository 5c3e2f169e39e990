#pragma once
// The capital page ("Capital", the trade window's default page): the customer's assets (11104) in an
// assets table, one currency at a time (segments "¥", "$", "HKD"), above the holdings (11146) in a
// paged grid of 25 rows. Tapping a holding opens the sell page for its code; "Refresh" reloads both.
//
// Each assets reply asks for the holdings page shown, so "Refresh" sends the assets query alone: two
// requests sent back to back can cost the first one (the trade engine drops a request that has not left
// when the next one comes).
#include <map>
#include <string>

#include "orders/WTAssetsTable.h"
#include "trade_kit/WTGridPageController.h"
#include "trade_kit/WTPageProtocols.h"

class WTCapitalViewController : public WTGridPageController,
                                public WTAssetsTableDataSource,
                                public WTRefreshablePage {
public:
    static constexpr int kPageSize = 25;
    static constexpr int kCallerTag = 2;  // of its holdings queries (11146)
    static constexpr double kAssetsHeight = 100, kGap = 8, kGridInset = 5;

    WTCapitalViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    void refreshDataWithDelay(int delay) override;

    void getSearchResult() override;
    void createAssetsTableTitles();
    // Keeps the first record of each currency of reply 11105 (a record marked 1415 "0" is left out).
    void setupAssetsData();
    // Shows one currency's record; a currency without one shows "--" for every value shown before.
    void assetsViewShowData(const std::string& currency);
    void currencySelecterAction(ui::Control* sender);
    void createListTitles();
    void setupStockData();
    void configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path) override;
    // The grid from x 5, 10 narrower than the page, as high as its rows, cut at the page's bottom.
    void resetGridFrame();

    std::string assetsTable(WTAssetsTable& table, const std::string& valueOfIdentifier) override;

    ns::Ref<WTAssetsTable> assetsTableView() const { return _AssetsTable; }
    const std::map<std::string, WTRow>& capitalByCurrency() const { return _CapitalDict; }
    const WTRow& assetsShown() const { return _AssetsData; }

protected:
    bool rowWasTapped(int row) override;
    // The assets go with the holdings: "--" for each, until the server answers again and both are asked for.
    void showNotCurrent(const std::string& words) override;
    void refreshAfterOutage() override { queryAssets("14"); }

private:
    // The assets query (11104 with its kind); each answer, data or refusal, then asks for the holdings.
    void queryAssets(const char* kind);
    void takeAssets();

    ns::Ref<WTAssetsTable> _AssetsTable;
    std::map<std::string, WTRow> _CapitalDict;  // currency code to its record
    WTRow _AssetsData;
};
