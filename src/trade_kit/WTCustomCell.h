#pragma once
// A row of the string-list popover that can carry a delete button. The button reports to the table the
// cell lies in, which passes the row on to its delete delegate.
#include <optional>

#include "uikit/button.h"
#include "uikit/table_view.h"

class WTCustomCell;

// What the table's delegate answers when a row's delete button is pressed.
class WTCustomCellDeleteDelegate {
public:
    virtual ~WTCustomCellDeleteDelegate() = default;
    virtual void tableView_deleteActionOnIndex(ui::TableView& table, ui::IndexPath path) = 0;
};

// A table whose rows can be deleted by their own buttons.
class WTCustomCellTable : public ui::TableView {
public:
    using ui::TableView::TableView;
    void setDeleteDelegate(ns::Weak<WTCustomCellDeleteDelegate> d) { deleteDelegate_ = std::move(d); }
    // Sends the cell's row to the delete delegate (nothing when the cell is not in the table).
    void onDelete(WTCustomCell* cell);

private:
    ns::Weak<WTCustomCellDeleteDelegate> deleteDelegate_;
};

class WTCustomCell : public ui::TableViewCell {
public:
    static ns::Ref<WTCustomCell> create(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    WTCustomCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    bool hasDelBtn() const { return hasDelBtn_; }
    void setHasDelBtn(bool on);
    ui::TableView* tableView() const { return tableView_.lock().get(); }
    void setTableView(ns::Weak<ui::TableView> t) { tableView_ = std::move(t); }
    ui::Button* deleteButton() const { return deleteButton_.get(); }
    // The delete button's action (on touch-down).
    void deleteAction(ui::Control* sender);

    void layoutSubviews() override;

private:
    ns::Ref<ui::Button> deleteButton_;
    bool hasDelBtn_ = false;
    ns::Weak<ui::TableView> tableView_;
};
