#pragma once
// A controller whose view is a table it serves itself: data source and delegate are the controller.
// The table loads its rows when first laid out; subclasses override the data-source and delegate
// calls they need.
#include "uikit/table_view.h"
#include "uikit/view_controller.h"

namespace ui {

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain) : style_(style) {}
    TableView* tableView() { return static_cast<TableView*>(view()); }
    void loadView() override;

    int numberOfRowsInSection(TableView&, int) override { return 0; }
    // The table shows an empty row for a missing cell.
    ns::Ref<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override { return nullptr; }

private:
    TableViewStyle style_;
};

}  // namespace ui
