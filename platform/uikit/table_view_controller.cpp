/*
 * Builds the controller's view as a flexible table at the popover content size; the table takes
 * the controller only as weak references, which avoids an ownership cycle.
 */
#include "uikit/table_view_controller.h"

namespace ui {

void TableViewController::loadView() {
    Size s = contentSizeForViewInPopover();
    auto table = std::make_shared<TableView>(Rect(0, 0, s.width, s.height), style_);
    table->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    auto self = std::static_pointer_cast<TableViewController>(shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    setView(table);
}

}  // namespace ui
