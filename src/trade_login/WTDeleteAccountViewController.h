#pragma once
// The trading accounts saved on the device, one section per broker, each row with the table's delete
// control. Every deletion is written at once; the groups of other brokers, and a broker's verified phone
// data, stay stored as they were. A deletion the disk did not take is undone: its account shows again.
#include "trade/WTAccountManager.h"
#include "trade_login/WTTradeLoginDelegate.h"
#include "uikit/table_view.h"
#include "uikit/view_controller.h"

class WTDeleteAccountViewController : public ui::ViewController,
                                      public WTTradeLoginScreen,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    ns::Ref<ui::TableView> _AccountListView;
    // The groups shown: those that held accounts when the screen opened, or after a deletion the disk did not take.
    WTAccountGroupArray _AccountGroups;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }

    int numberOfSectionsInTableView(ui::TableView& table) override;
    std::string titleForHeaderInSection(ui::TableView& table, int section) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath path) override;

private:
    // Holds every stored group; the shown ones are among them.
    ns::Ref<WTAccountManager> manager_;
};
