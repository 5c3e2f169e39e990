/*
 * Shows the configured timeout choices as a table with a check mark on the current one, and saves
 * the row the customer taps. loadView reads the stored minutes before viewDidLoad fills the
 * choices and reloads, so the cells can compare against the right value. A tap is stored first,
 * and only then do the mark, _TimeoutValue and the engine follow.
 */
#include "trade_window/WTTimeoutSettingViewController.h"

#include <algorithm>

#include "foundation/user_defaults.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTConfigLoader.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTexts.h"
#include "ui/SettingNotSaved.h"

namespace {
constexpr const char* kCellIdentifier = "WTTimeoutCell";
}  // namespace

WTTimeoutSettingViewController::WTTimeoutSettingViewController() { setTitle(WTLocalized("超时保护")); }

void WTTimeoutSettingViewController::loadView() {
    ui::ViewController::loadView();
    view()->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _TimeListView = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    _TimeListView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    auto me = ns::self(this);
    _TimeListView->setDataSource(ns::Weak<ui::TableViewDataSource>(me));
    _TimeListView->setDelegate(ns::Weak<ui::TableViewDelegate>(me));
    view()->addSubview(_TimeListView);

    auto& defaults = ns::UserDefaults::standard();
    ns::Value stored = defaults.objectForKey(kWTTimeoutValueKey);
    // Tests for a missing value, not for zero: a stored 0 is a real choice (no protection) and
    // must not turn into 5.
    if (stored.isNull()) {
        _TimeoutValue = 5;
        defaults.setObject(kWTTimeoutValueKey, _TimeoutValue);  // the default, nothing the customer chose
    } else {
        _TimeoutValue = stored.longLongValue();
    }
    setProtectorMinutesText(std::to_string(_TimeoutValue));
}

void WTTimeoutSettingViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Emptied first because the view can be loaded again after an unload, which would otherwise
    // list each choice twice. Without configured choices the table has no rows.
    _TimeoutData.clear();
    if (auto choices = WTConfigLoader().timeoutSetting())
        for (const ns::Value& v : *choices) _TimeoutData.push_back(v.longLongValue());
    _TimeListView->reloadData();
}

void WTTimeoutSettingViewController::viewDidUnload() {
    _TimeListView.reset();
    ui::ViewController::viewDidUnload();
}

std::string WTTimeoutSettingViewController::rowText(int64_t minutes) {
    return minutes == 0 ? WTLocalized("不保护") : WTFormatInts(WTLocalized("%d 分钟"), {minutes});
}

std::string WTTimeoutSettingViewController::titleForHeaderInSection(ui::TableView&, int) {
    return WTLocalized("超时保护");
}

int WTTimeoutSettingViewController::numberOfRowsInSection(ui::TableView&, int) { return int(_TimeoutData.size()); }

ns::Ref<ui::TableViewCell> WTTimeoutSettingViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    if (path.row < 0 || size_t(path.row) >= _TimeoutData.size()) return cell;
    const int64_t minutes = _TimeoutData[size_t(path.row)];
    cell->textLabel()->setText(rowText(minutes));
    // A reused cell may still carry the mark of its former row, so the accessory is set in both
    // cases.
    cell->setAccessoryType(minutes == _TimeoutValue ? ui::TableViewCellAccessoryType::Checkmark
                                                    : ui::TableViewCellAccessoryType::None);
    return cell;
}

void WTTimeoutSettingViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (path.row < 0 || size_t(path.row) >= _TimeoutData.size()) return;
    if (!wtStoreTradeKey(kWTTimeoutValueKey, _TimeoutData[size_t(path.row)])) {
        // Kept only for this run, the minutes would be gone at the next start: they stay as they were.
        table.deselectRowAtIndexPath(path, true);
        TellNotSaved();
        return;
    }
    // The old row is found by value, so this must come before _TimeoutValue changes. With choices
    // 0, 5, 10 and 5 in force, a tap on row 2 clears row 1 and marks row 2. A stored value missing
    // from the choices has no row to clear. Clearing before marking also keeps the mark when the
    // current row is tapped again.
    auto old = std::find(_TimeoutData.begin(), _TimeoutData.end(), _TimeoutValue);
    if (old != _TimeoutData.end())
        if (auto* cell = table.cellForRowAtIndexPath({path.section, int(old - _TimeoutData.begin())}))
            cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    // A row without a cell at the moment is skipped; cellForRowAtIndexPath gives it the right mark
    // from _TimeoutValue when it is next shown.
    if (auto* cell = table.cellForRowAtIndexPath(path)) cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    _TimeoutValue = _TimeoutData[size_t(path.row)];
    setProtectorMinutesText(std::to_string(_TimeoutValue));
    table.deselectRowAtIndexPath(path, true);
    // Reached only when the choice was stored; the argument is 0 whichever row was picked, not the
    // minutes.
    WTEngine().setprotecttime(0);
}
