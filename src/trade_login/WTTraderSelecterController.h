#pragma once
// The broker list of the common version: every broker of the stored directory, grouped under section
// titles with a section index, and a search bar that narrows the list to the brokers whose pinyin
// initials or name begin with the text typed (case and accents aside). Choosing a broker points the trade
// engine at its trade servers, selects its phone entry and hands it to the popup.
//
// Loading the list rebuilds the engine's phone entries in the directory's order (one per broker, an empty
// one for a broker without). The broker chosen is held by its name, and its phone entry by the engine as the entry
// itself: a list that comes again keeps them wherever it puts the broker (a list without him chooses no broker; his
// entry stays, as the screens after the list verify and log in with it). A fresh directory that comes while a later
// screen covers the list serves the list's next showing, not the choice made from it: the popup gives the broker
// chosen, by its name, the servers the new directory names.
#include <string>
#include <vector>

#include "trade_login/WTTradeLoginDelegate.h"
#include "trade_kit/WTChoice.h"
#include "uikit/search_bar.h"
#include "uikit/table_view.h"
#include "uikit/view_controller.h"

class WTTrader;
class WTTraderGroup;

class WTTraderSelecterController : public ui::ViewController,
                                   public WTTradeLoginScreen,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::SearchBarDelegate,
                                   public ui::SearchDisplayDelegate {
public:
    WTTraderSelecterController() = default;

    std::vector<ns::Ref<WTTraderGroup>> _TraderLists;
    std::vector<ns::Ref<WTTraderGroup>> _FilteredListContent;
    ns::Ref<ui::TableView> _TraderTable;
    ns::Ref<ui::SearchBar> _TraderSearchBar;
    ns::Ref<ui::SearchDisplayController> _SearchController;
    // The broker chosen, by name, among the latest list: none until he taps one, and none again while he searches.
    using BrokerChoice = WTChoice<ns::Ref<WTTrader>, std::string>;
    static std::string NameOf(const ns::Ref<WTTrader>& trader);
    BrokerChoice _SelectedTrade{&NameOf, BrokerChoice::noItem};
    std::vector<ns::Ref<WTTrader>> _Traders;

    void setTraders(std::vector<ns::Ref<WTTrader>> traders) { _Traders = std::move(traders); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }

    void loadTraderData();
    // The fresh directory came: the list shows it, at once when it is shown, else when it shows again.
    void brokerDirectoryDidSettle() override;
    void filterContentForSearchText(const std::string& text);
    void selectedTrader(const ns::Ref<WTTrader>& trader);
    static std::vector<std::string> getSelectedHeardersFromGroups(const std::vector<ns::Ref<WTTraderGroup>>& groups);
    // Whether the text begins with the prefix, compared over the prefix's length in characters, case and
    // accents aside; a text shorter than the prefix does not.
    static bool HasSearchPrefix(const std::string& text, const std::string& prefix);

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::string titleForHeaderInSection(ui::TableView& table, int section) override;
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& table) override;
    int sectionForSectionIndexTitle(ui::TableView& table, const std::string& title, int index) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    bool shouldReloadTableForSearchString(ui::SearchDisplayController& controller, const std::string& text) override;
    void searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) override;
    void searchDisplayControllerWillEndSearch(ui::SearchDisplayController& controller) override;

private:
    const std::vector<ns::Ref<WTTraderGroup>>& groupsOf(const ui::TableView& table) const;
    void reloadTraderData();
    bool shown_ = false;
    bool directoryChanged_ = false;  // a directory came while a later screen covered the list
};
