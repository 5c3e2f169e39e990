/*
 * Shows the saved accounts in a table kept in editing mode, with a section for each broker group,
 * and deletes the account whose row the user removes. The table's questions are answered straight
 * from _AccountGroups, which viewDidLoad fills from the account manager. A deletion changes that
 * array first, then the store, and only then the table, so rows and data stay in step.
 */
#include "trade_login/WTDeleteAccountViewController.h"

#include "foundation/private_files.h"
#include "trade_login/WTLoginSupport.h"

void WTDeleteAccountViewController::loadView() {
    setTitle("删除账号");
    auto root = wtlogin::ScreenView();
    auto me = std::static_pointer_cast<WTDeleteAccountViewController>(ns::self(this));
    _AccountListView = std::make_shared<ui::TableView>(cg::Rect(0, 0, wtlogin::kScreenWidth, wtlogin::kScreenHeight - 2),
                                                       ui::TableViewStyle::Plain);
    _AccountListView->setDataSource(ns::Weak<ui::TableViewDataSource>(me));
    _AccountListView->setDelegate(ns::Weak<ui::TableViewDelegate>(me));
    root->addSubview(_AccountListView);
    setView(root);
}

// Needs the table that loadView made. The manager is kept as a member because later deletions are
// saved through it.
void WTDeleteAccountViewController::viewDidLoad() {
    manager_ = std::make_shared<WTAccountManager>();
    _AccountGroups = manager_->allValidGroups();
    _AccountListView->setEditing(true);
}

void WTDeleteAccountViewController::viewDidUnload() { _AccountListView.reset(); }

// A group emptied by a successful deletion stays in the array, so its section remains with its
// header and 0 rows. The section count therefore does not change while a single row is being
// removed.
int WTDeleteAccountViewController::numberOfSectionsInTableView(ui::TableView&) { return int(_AccountGroups.size()); }

std::string WTDeleteAccountViewController::titleForHeaderInSection(ui::TableView&, int section) {
    return section >= 0 && size_t(section) < _AccountGroups.size() ? _AccountGroups[size_t(section)]->traderName : "";
}

int WTDeleteAccountViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return section >= 0 && size_t(section) < _AccountGroups.size()
               ? int(_AccountGroups[size_t(section)]->accounts->size())
               : 0;
}

ns::Ref<ui::TableViewCell> WTDeleteAccountViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("IngredientsCellIdentifier");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "IngredientsCellIdentifier");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    // Both texts start empty and are set on every call, so a reused cell cannot keep showing the
    // account it held before, even for a path outside the groups.
    std::string id, detail;
    if (path.section >= 0 && size_t(path.section) < _AccountGroups.size()) {
        const auto& accounts = *_AccountGroups[size_t(path.section)]->accounts;
        if (path.row >= 0 && size_t(path.row) < accounts.size()) {
            const auto& a = accounts[size_t(path.row)];
            id = a->accountID;
            detail = a->accountType + " " + a->departmentName;
        }
    }
    cell->textLabel()->setText(id);
    if (cell->detailTextLabel()) cell->detailTextLabel()->setText(detail);
    return cell;
}

// With accounts A, B and C in a section, deleting row 1 erases B, saves, and removes row 1 from
// the table; C is then row 1 and the section counts 2 rows. Other editing styles and paths outside
// the groups change nothing.
void WTDeleteAccountViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                       ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete || !manager_) return;
    if (path.section < 0 || size_t(path.section) >= _AccountGroups.size()) return;
    auto& accounts = *_AccountGroups[size_t(path.section)]->accounts;
    if (path.row < 0 || size_t(path.row) >= accounts.size()) return;
    // Must come before the table's row deletion, since numberOfRowsInSection reads this same list
    // and has to give the reduced count by then.
    accounts.erase(accounts.begin() + path.row);
    // The shown groups are the manager's own: storing all of them keeps the groups not shown.
    const bool saved = manager_->saveAccountList();
    // Copies of the stores that writes cut short left behind hold the deleted account's phone and code too.
    ns::removeStoreLeftovers();
    if (saved) {
        table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::Top);
        return;
    }
    // Not deleted, as he is told: the list shows again what the store holds, the account with it.
    _AccountGroups = manager_->allValidGroups();
    // The whole array was replaced, and its sections may differ from those on display, so the
    // table is read anew instead of being adjusted by one row.
    table.reloadData();
    wtlogin::NotSaved(wtlogin::kDeletionNotSaved);
}
