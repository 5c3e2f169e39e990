/*
 * Turns the stored broker directory into a grouped, searchable table and a tap on a row into the
 * broker the login goes on with. loadTraderData is the one place that reads the directory, and it
 * renews the engine's phone entries, the choice, the brokers and the groups together so that they
 * agree. Two tables share the data source methods, the full list and the search results, and
 * groupsOf decides which groups a call means. A tap runs through didSelectRowAtIndexPath, which
 * sets the choice, the phone entry and the servers before the delegate hears of it.
 */
#include "trade_login/WTTraderSelecterController.h"

#include <algorithm>
#include <utility>

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "quote/WTTrader.h"
#include "trade/TradeDataEngine.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTTraderDirectory.h"
#include "trade_kit/WTEngineText.h"

namespace {

const cg::Color kTint = cg::fromRGBA(0.42, 0.42, 0.38, 0.8);

// One UTF-16 unit folded for the search: Latin letters (ASCII, full-width, Latin-1 with accents) to
// their plain lower-case letter; everything else as it is.
uint32_t fold(uint32_t c) {
    // Each branch gives back exactly one value for one unit, so folding never changes a text's
    // length and a prefix can be compared position by position.
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xFF21 && c <= 0xFF3A) return c - 0xFF21 + 'a';
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0xFF41 + 'a';
    // The asterisk fills the place of U+00D7, the multiplication sign, which the test below keeps
    // out; without it the letters after it would shift by one.
    static const char* kLatin1 = "aaaaaaaceeeeiiiidnooooo*ouuuuyts";  // U+00C0..U+00DF, lower case
    if (c >= 0xC0 && c <= 0xDF && c != 0xD7) return uint32_t(kLatin1[c - 0xC0]);
    // Needs its own line: 0xFF - 0xE0 is 31, and that place of the table holds the "s" of U+00DF.
    if (c == 0xFF) return 'y';
    // Small accented letters lie 0x20 above their capitals, so the same table serves them: U+00E9
    // gives place 9, "e", as U+00C9 does. U+00F7, the division sign, stays as it is.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return uint32_t(kLatin1[c - 0xE0]);
    return c;
}

std::vector<uint32_t> folded(const std::string& text) {
    std::vector<uint32_t> out;
    const size_t n = ns::utf16Length(text);
    for (size_t i = 0; i < n; ++i) {
        std::string ch = ns::utf16Substring(text, i, 1);
        uint32_t c = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(ch.data());
        // Puts the code point together again from its UTF-8 bytes. The two bytes C3 A9 give 3 << 6
        // | 0x29 = 0xE9, which fold then turns into "e".
        if (ch.size() == 1) c = p[0];
        else if (ch.size() == 2) c = uint32_t((p[0] & 0x1F) << 6 | (p[1] & 0x3F));
        else if (ch.size() == 3) c = uint32_t((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        else c = 0xFFFD;  // half of a character outside the basic plane
        out.push_back(fold(c));
    }
    return out;
}

}  // namespace

bool WTTraderSelecterController::HasSearchPrefix(const std::string& text, const std::string& prefix) {
    auto t = folded(text), p = folded(prefix);
    // The length test has to come first, as std::equal reads as many elements of t as p has. An
    // empty prefix matches every text, so an empty search keeps every broker.
    return t.size() >= p.size() && std::equal(p.begin(), p.end(), t.begin());
}

std::string WTTraderSelecterController::NameOf(const ns::Ref<WTTrader>& trader) { return trader ? trader->name : ""; }

void WTTraderSelecterController::loadView() {
    setTitle("券商列表");
    auto root = wtlogin::ScreenView();
    // The controls get weak links made from this, so the views the controller owns do not own it
    // in turn.
    auto me = std::static_pointer_cast<WTTraderSelecterController>(ns::self(this));

    _TraderSearchBar = std::make_shared<ui::SearchBar>(cg::Rect(0, 0, wtlogin::kScreenWidth, 44));
    _TraderSearchBar->setBarStyle(ui::BarStyle::Black);
    _TraderSearchBar->setTintColor(kTint);
    _TraderSearchBar->setPlaceholder("请输入券商首字母快速查询");
    _TraderSearchBar->setDelegate(ns::Weak<ui::SearchBarDelegate>(me));
    root->addSubview(_TraderSearchBar);

    _TraderTable = std::make_shared<ui::TableView>(cg::Rect(0, 44, wtlogin::kScreenWidth, wtlogin::kScreenHeight - 46));
    _TraderTable->setDataSource(ns::Weak<ui::TableViewDataSource>(me));
    _TraderTable->setDelegate(ns::Weak<ui::TableViewDelegate>(me));
    root->addSubview(_TraderTable);
    setView(root);

    _SearchController = std::make_shared<ui::SearchDisplayController>(_TraderSearchBar.get(), this);
    _SearchController->setDelegate(ns::Weak<ui::SearchDisplayDelegate>(me));
    _SearchController->setSearchResultsDataSource(ns::Weak<ui::TableViewDataSource>(me));
    _SearchController->setSearchResultsDelegate(ns::Weak<ui::TableViewDelegate>(me));
}

void WTTraderSelecterController::viewDidLoad() { loadTraderData(); }

void WTTraderSelecterController::viewWillAppear(bool) {
    shown_ = true;
    // Reading and clearing the flag in one step gives one reload, however many directories came
    // while the list was covered.
    if (std::exchange(directoryChanged_, false)) reloadTraderData();
}

void WTTraderSelecterController::viewWillDisappear(bool) { shown_ = false; }

void WTTraderSelecterController::brokerDirectoryDidSettle() {
    // Nothing is lost by returning here: viewDidLoad reads the stored directory when the view is
    // made.
    if (!isViewLoaded()) return;
    // Under a later screen the phone entries stay as the choice left them: that screen verifies the broker chosen.
    if (!shown_) {
        directoryChanged_ = true;
        return;
    }
    reloadTraderData();
}

void WTTraderSelecterController::reloadTraderData() {
    if (!isViewLoaded()) return;
    loadTraderData();
    if (_TraderTable) _TraderTable->reloadData();
    // A search under way shows the new list's brokers for what he typed, so a row he taps is the broker it names.
    if (_SearchController && _TraderSearchBar && _SearchController->isActive()) {
        // loadTraderData has emptied the filtered groups, so they must be filled again before the
        // results table reloads, or the search would show no rows.
        filterContentForSearchText(_TraderSearchBar->text());
        if (auto* results = _SearchController->searchResultsTableView()) results->reloadData();
    }
}

void WTTraderSelecterController::viewDidUnload() {
    // The brokers and groups stay; reloadTraderData tests both pointers before using them.
    _TraderTable.reset();
    _TraderSearchBar.reset();
}

void WTTraderSelecterController::loadTraderData() {
    auto& e = WTEngine();
    // A reference to the engine's array, not a copy. The new entries therefore collect in a vector
    // of their own, and the array is replaced only after both loops have read the old one.
    const auto& old = e.MobileAccountArray;
    const ns::Ref<MobileAccountList> selected = wtlogin::CurrentPhoneEntry();
    std::vector<ns::Ref<WTTrader>> traders = wtlogin::StoredTraders();
    // One phone entry per broker, in the directory's order: the broker's own where it has one. The entries
    // of brokers the directory does not hold (none at all when no directory is stored yet) follow them,
    // kept: they are verified phones, and the next save of the phone file would lose them otherwise; so is the
    // selected one, whose broker a screen may be verifying.
    std::vector<ns::Ref<MobileAccountList>> entries;
    std::vector<bool> used(old.size(), false);
    for (const auto& t : traders) {
        // The first entry of that name wins. A second one of the same name stays unmarked and is
        // kept by the loop below if it holds a phone or a password.
        auto it = std::find_if(old.begin(), old.end(), [&](const auto& m) { return m && m->qsname == t->name; });
        if (it != old.end()) used[size_t(it - old.begin())] = true;
        entries.push_back(it != old.end() ? *it : std::make_shared<MobileAccountList>("", "", t->name));
    }
    // With a directory of A and B and old entries B, X with a phone and Y empty, the result is a
    // new A, the old B, then X. Y is dropped unless it is the selected entry.
    for (size_t i = 0; i < old.size(); ++i)
        if (!used[i] && old[i] && (!old[i]->mobile.empty() || !old[i]->password.empty() || old[i] == selected))
            entries.push_back(old[i]);
    e.MobileAccountArray = std::move(entries);  // the chosen entry among them: it stays chosen
    _SelectedTrade.take(traders);
    setTraders(traders);
    _TraderLists = WTTraderGroup::groupsWithTraders(_Traders);
    // The filtered groups hold brokers of the previous list.
    _FilteredListContent.clear();
}

const std::vector<ns::Ref<WTTraderGroup>>& WTTraderSelecterController::groupsOf(const ui::TableView& table) const {
    // The tables are told apart by address. The reference returned is to a member, so it must not
    // be used after a reload or a new filtering.
    const bool results = _SearchController && &table == _SearchController->searchResultsTableView();
    return results ? _FilteredListContent : _TraderLists;
}

void WTTraderSelecterController::filterContentForSearchText(const std::string& text) {
    _FilteredListContent.clear();
    // Filters group by group, which keeps the titles and the order of the full list. A group
    // without a match is left out, so the results show no empty section.
    for (const auto& group : _TraderLists) {
        auto matches = WTTraderGroup::initWithName(group->name);
        for (const auto& t : group->traders)
            if (HasSearchPrefix(t->pinYin, text) || HasSearchPrefix(t->name, text)) matches->addTrader(t);
        if (!matches->traders.empty()) _FilteredListContent.push_back(matches);
    }
}

// One title for each group, in group order: the place of a title in the index is its section
// number, which sectionForSectionIndexTitle relies on.
std::vector<std::string> WTTraderSelecterController::getSelectedHeardersFromGroups(
    const std::vector<ns::Ref<WTTraderGroup>>& groups) {
    std::vector<std::string> titles;
    for (const auto& g : groups) titles.push_back(g->name);
    return titles;
}

int WTTraderSelecterController::numberOfSectionsInTableView(ui::TableView& table) {
    return int(groupsOf(table).size());
}

int WTTraderSelecterController::numberOfRowsInSection(ui::TableView& table, int section) {
    const auto& groups = groupsOf(table);
    // A section outside the current groups counts as empty instead of being read past the end.
    return section >= 0 && size_t(section) < groups.size() ? int(groups[size_t(section)]->traders.size()) : 0;
}

std::string WTTraderSelecterController::titleForHeaderInSection(ui::TableView& table, int section) {
    const auto& groups = groupsOf(table);
    return section >= 0 && size_t(section) < groups.size() ? groups[size_t(section)]->name : "";
}

ns::Ref<ui::TableViewCell> WTTraderSelecterController::cellForRowAtIndexPath(ui::TableView& table,
                                                                             ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("TraderName");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "TraderName");
    const auto& groups = groupsOf(table);
    std::string name;
    if (path.section >= 0 && size_t(path.section) < groups.size()) {
        const auto& traders = groups[size_t(path.section)]->traders;
        if (path.row >= 0 && size_t(path.row) < traders.size()) name = traders[size_t(path.row)]->name;
    }
    // Set even when no broker was found, since a reused cell would otherwise keep the name of the
    // row it showed before.
    cell->textLabel()->setText(name);
    return cell;
}

std::vector<std::string> WTTraderSelecterController::sectionIndexTitlesForTableView(ui::TableView& table) {
    return getSelectedHeardersFromGroups(groupsOf(table));
}

int WTTraderSelecterController::sectionForSectionIndexTitle(ui::TableView& table, const std::string&, int index) {
    // The index lists the groups themselves: the title tapped is the section.
    const int sections = int(groupsOf(table).size());
    // No sections is answered first because std::clamp needs a lower bound not above the upper
    // one, and here that would be -1. With 5 sections, index 7 gives 4.
    return sections == 0 ? 0 : std::clamp(index, 0, sections - 1);
}

void WTTraderSelecterController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const auto& groups = groupsOf(table);
    // Holds the broker itself, so it stays alive if the calls below lead to the groups being
    // rebuilt.
    ns::Ref<WTTrader> trader;
    if (path.section >= 0 && size_t(path.section) < groups.size()) {
        const auto& traders = groups[size_t(path.section)]->traders;
        if (path.row >= 0 && size_t(path.row) < traders.size()) trader = traders[size_t(path.row)];
    }
    // A row that leads to no broker clears the choice and the phone entry together, so an earlier
    // broker's entry does not stay selected without him.
    if (!trader || !_SelectedTrade.choose(trader->name)) {
        _SelectedTrade.chooseNone();
        WTEngine().selectVerifiedPhone(nullptr);
        ns::Log("Warning!!!, No trader selected!");
        return;
    }
    // The broker's own entry, by its name: the one its verification writes.
    wtlogin::SelectPhoneEntry(trader->name);
    ns::DebugLog("Selected trader's name: %s", trader->name.c_str());
    // The delegate comes last: whatever it starts finds the phone entry selected and the servers
    // handed over.
    selectedTrader(trader);
    if (auto d = delegate()) d->traderDidSelect(trader);
}

void WTTraderSelecterController::selectedTrader(const ns::Ref<WTTrader>& trader) {
    if (!trader) {
        ns::Log("Warning!!!, No trader selected!");
        return;
    }
    ns::DebugLog("_TraderListCtrl selected trader: %s", trader->name.c_str());
    // Has no effect while a session is logged in, as UseTradeServersOf returns at once then.
    wtlogin::UseTradeServersOf(*trader);
}

bool WTTraderSelecterController::shouldReloadTableForSearchString(ui::SearchDisplayController&,
                                                                  const std::string& text) {
    // The groups must be ready before true is returned, as that has the results table read them.
    filterContentForSearchText(text);
    return true;
}

void WTTraderSelecterController::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController&) {
    _SelectedTrade.chooseNone();
    // Takes the highlight off as well, so the full list does not mark a broker that is no longer
    // chosen.
    if (_TraderTable)
        if (auto selected = _TraderTable->indexPathForSelectedRow()) _TraderTable->deselectRowAtIndexPath(*selected, false);
}

void WTTraderSelecterController::searchDisplayControllerWillEndSearch(ui::SearchDisplayController&) {
    // Drops only the list's own choice, also one tapped among the results; the phone entry and the
    // servers that tap set stay.
    _SelectedTrade.chooseNone();
}
