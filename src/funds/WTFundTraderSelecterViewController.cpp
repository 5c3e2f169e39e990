/*
 * Each appearance sends one query, and its reply leaves company names in the engine's Array1089.
 * setupTraderList turns them into groups and reloads the table. Those groups are all the table
 * callbacks read: a group is a section, its traders are the rows, and its name is both the header
 * and the index entry. A tap leaves through a notification that carries the company's name, so
 * this page knows nothing of the form that opens.
 */
#include "funds/WTFundTraderSelecterViewController.h"

#include "foundation/notification_center.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

WTFundTraderSelecterViewController::WTFundTraderSelecterViewController() { setTitle(WTLocalized("基金券商列表")); }

void WTFundTraderSelecterViewController::loadView() {
    auto page = makePageView();
    setView(page);
    _TraderTable = std::make_shared<ui::TableView>(page->bounds(), ui::TableViewStyle::Plain);
    _TraderTable->setBackgroundColor(cg::kClear);
    _TraderTable->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The page owns the table, so the table gets the page back only weakly; a strong reference
    // would keep both alive.
    _TraderTable->setDataSource(WTWeakAs<ui::TableViewDataSource>(this));
    _TraderTable->setDelegate(WTWeakAs<ui::TableViewDelegate>(this));
    page->addSubview(_TraderTable);
    _IndicatorView = WTAddSpinner(*page);
    trade_.setSpinner(_IndicatorView);
}

void WTFundTraderSelecterViewController::viewDidLoad() {
    WTViewController::viewDidLoad();
    _TraderList.clear();
}

void WTFundTraderSelecterViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
    // The groups are not cleared here, so companies from an earlier reply stay on show until the
    // new one arrives. The reply callback ignores its outcome and reads the engine.
    trade_.ask({.send = [] { return WTEngine().request11924("", "0", "40"); },
                 .onReply = [this](const WTOutcome&) { setupTraderList(); },
                 .replacesEarlier = true});
}

void WTFundTraderSelecterViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
}

// ---- the table ---------------------------------------------------------------------------------------

int WTFundTraderSelecterViewController::numberOfSectionsInTableView(ui::TableView&) { return int(_TraderList.size()); }

// The sign is tested before the cast, since -1 as size_t would be a huge number. A section outside
// the list has no rows.
int WTFundTraderSelecterViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return section >= 0 && size_t(section) < _TraderList.size() ? int(_TraderList[size_t(section)]->traders.size()) : 0;
}

ns::Ref<ui::TableViewCell> WTFundTraderSelecterViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("TraderName");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "TraderName");
        // The light grey names stand on the page's dark background, as the table does.
        cell->setBackgroundColor(cg::kClear);
        cell->textLabel()->setBackgroundColor(cg::kClear);
    }
    // A reused cell still holds the name of another row, so the text is set on every call, to ""
    // when the path is outside the list.
    cell->textLabel()->setTextColor(kWTLightGray);
    const bool inList = path.section >= 0 && size_t(path.section) < _TraderList.size() && path.row >= 0 &&
                        size_t(path.row) < _TraderList[size_t(path.section)]->traders.size();
    cell->textLabel()->setText(inList ? _TraderList[size_t(path.section)]->traders[size_t(path.row)]->name : "");
    return cell;
}

std::string WTFundTraderSelecterViewController::titleForHeaderInSection(ui::TableView&, int section) {
    return section >= 0 && size_t(section) < _TraderList.size() ? _TraderList[size_t(section)]->name : "";
}

// Titles keep the order of the groups, so entry n stands for section n;
// sectionForSectionIndexTitle relies on that.
std::vector<std::string> WTFundTraderSelecterViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    std::vector<std::string> titles;
    for (const auto& g : _TraderList) titles.push_back(g->name);
    return titles;
}

int WTFundTraderSelecterViewController::sectionForSectionIndexTitle(ui::TableView&, const std::string&, int index) {
    // The index lists the sections themselves, one entry each.
    return index < 0 ? 0 : std::min(index, int(_TraderList.size()) - 1);
}

void WTFundTraderSelecterViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // The name comes from the cell on show, not from the groups; without a cell there is nothing
    // to send.
    ui::TableViewCell* cell = table.cellForRowAtIndexPath(path);
    if (!cell) return;
    auto info = ns::Dictionary::create();
    info->setObject(kWTPageName, "FundOpenForm");
    info->setObject(kWTFundCompanyName, cell->textLabel()->text());
    // An observer may let go of this page while it handles the notification; this reference keeps
    // the page alive until post returns.
    auto keep = shared_from_this();
    ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, info);
}

// ---- replies -----------------------------------------------------------------------------------------

void WTFundTraderSelecterViewController::setupTraderList() {
    std::vector<ns::Ref<WTTrader>> companies;
    for (const std::string& name : WTEngine().Array1089) companies.push_back(WTTrader::initWithName(name));
    _TraderList = WTTraderGroup::groupsWithTraders(companies);
    _TraderTable->reloadData();
}
