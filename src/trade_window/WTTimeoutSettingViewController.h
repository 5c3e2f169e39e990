#pragma once
// The trade page "TimeoutSetting": after how many idle minutes the trade session logs itself out, or
// never ("不保护"). The choices come from the trade configuration ("WTTimeoutSetting"); the choice is kept
// under the user-defaults key QelWTTimeoutValue (5 until one is made) and in the engine's idle-logout
// minutes (PROTECTOR), and choosing restarts the idle count.
#include <vector>

#include "trade/WTTradeStore.h"
#include "uikit/table_view.h"
#include "uikit/view_controller.h"

class WTTimeoutSettingViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    WTTimeoutSettingViewController();

    ui::TableView* timeListView() const { return _TimeListView.get(); }
    const std::vector<int64_t>& timeoutData() const { return _TimeoutData; }
    int64_t timeoutValue() const { return _TimeoutValue; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::string titleForHeaderInSection(ui::TableView&, int section) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // The text of a choice: "不保护" for 0, else "%d 分钟".
    static std::string rowText(int64_t minutes);

private:
    ns::Ref<ui::TableView> _TimeListView;
    std::vector<int64_t> _TimeoutData;
    int64_t _TimeoutValue = 5;
};
