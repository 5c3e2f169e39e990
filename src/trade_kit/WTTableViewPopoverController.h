#pragma once
// A list of strings shown in a popover; a chosen row is reported to the delegate, which does what it
// needs (usually it fills a field and dismisses the popover). With table style 1 every row carries a
// delete button that removes the row and tells the delegate.
#include <string>
#include <vector>

#include "trade_kit/WTCustomCell.h"
#include "uikit/table_view_controller.h"

class WTTableViewPopoverController;

class WTTableViewPopoverDelegate {
public:
    virtual ~WTTableViewPopoverDelegate() = default;
    virtual void popoverTableViewController_didSelectString(WTTableViewPopoverController& list,
                                                            const std::string& string) = 0;
    // Optional: a row was removed by its delete button.
    virtual void popoverTableViewController_didDeleteString_atIndex(WTTableViewPopoverController& list,
                                                                    const std::string& string, ui::IndexPath path) {
        (void)list, (void)string, (void)path;
    }
};

class WTTableViewPopoverController : public ui::TableViewController, public WTCustomCellDeleteDelegate {
public:
    static constexpr const char* kCellIdentifier = "WTTableViewPopoverCell";

    WTTableViewPopoverController() : ui::TableViewController(ui::TableViewStyle::Plain) {}

    // Keeps its own copy and reloads; nothing means no rows.
    void setContentData(const std::optional<std::vector<std::string>>& data);
    const std::vector<std::string>& contentData() const { return contentData_; }
    void setDelegate(ns::Weak<WTTableViewPopoverDelegate> d) { delegate_ = std::move(d); }
    ns::Ref<WTTableViewPopoverDelegate> delegate() const { return delegate_.lock(); }
    void setTableStyle(int style) { tableStyle_ = style; }
    int tableStyle() const { return tableStyle_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void tableView_deleteActionOnIndex(ui::TableView& table, ui::IndexPath path) override;

private:
    std::vector<std::string> contentData_;
    bool dataSet_ = false;
    int tableStyle_ = 0;
    ns::Weak<WTTableViewPopoverDelegate> delegate_;
};
