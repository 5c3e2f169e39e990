#pragma once
// The list grid of the trade pages: a frozen first column on the left and further columns side by side
// in an area that scrolls sideways; the rows of every column scroll up and down together. Columns fit
// their width to their texts, the tapped row is coloured, an empty list shows "没有相应的查询数据", and
// two strips above the first row and below the last grow while the rows are pulled past either end (the
// pages put their pull-to-load panels in them).
//
// The grid asks its data source for the row count and the cells, and tells its delegate of height
// changes, reloads, taps and drags; it never talks to the trade engine.
#include <optional>
#include <string>
#include <vector>

#include "trade_kit/WTListColumn.h"
#include "uikit/scroll_view.h"

class WTListView;

class WTListViewDataSource {
public:
    virtual ~WTListViewDataSource() = default;
    virtual int numberOfRowsInListView(WTListView& list) = 0;
    // A configured cell of the column for the row; pages take reusable cells from the column's
    // contentTableView under the column's identifier.
    virtual ns::Ref<ui::TableViewCell> listView_cellForListColumn_AtIndexPath(WTListView& list, WTListColumn& column,
                                                                            ui::IndexPath path) = 0;
};

class WTListViewDelegate {
public:
    virtual ~WTListViewDelegate() = default;
    // The row count changed: the page resizes the grid.
    virtual void listView_shouldResetHeight(WTListView& list, double height) { (void)list, (void)height; }
    virtual void listViewWillReloadData(WTListView& list) { (void)list; }
    virtual void listViewDidReloadData(WTListView& list) { (void)list; }
    virtual void listView_didClickAtDataRow(WTListView& list, int row) { (void)list, (void)row; }
    // The content offset of the row list that moved (y negative while pulled down past the top).
    virtual void listViewDidScroll(WTListView& list, cg::Point contentOffset) { (void)list, (void)contentOffset; }
    virtual void listViewDidEndDragging(WTListView& list, cg::Point contentOffset) { (void)list, (void)contentOffset; }
};

class WTListView : public ui::View, public WTListColumnDataSource, public WTListColumnDelegate {
public:
    static constexpr double bodyWidth = 3;  // between the grid's edge and its columns
    static constexpr double kFixedColumnWidth = 100;

    static ns::Ref<WTListView> create(const cg::Rect& frame);
    explicit WTListView(const cg::Rect& frame);

    void setFrame(const cg::Rect& frame) override;

    void setDelegate(ns::Weak<WTListViewDelegate> d) { _Delegate = std::move(d); }
    ns::Ref<WTListViewDelegate> delegate() const { return _Delegate.lock(); }
    void setDataSource(ns::Weak<WTListViewDataSource> d) { _DataSource = std::move(d); }
    ns::Ref<WTListViewDataSource> dataSource() const { return _DataSource.lock(); }

    WTListColumn* fixedColumn() const { return _FixedColumn.get(); }
    const std::vector<ns::Ref<WTListColumn>>& columns() const { return _Columns; }
    void addColumn(const ns::Ref<WTListColumn>& column);
    void insertColumn(const ns::Ref<WTListColumn>& column, int index);
    void removeAllColumn();
    void configureColumn(WTListColumn& column);
    void resetAllDynamicLocation();

    void setRowHeight(double h);
    double rowHeight() const { return _RowHeight; }
    void setBottomHeight(double h);
    void setTitleHeight(double h);
    double titleHeight() const { return _TitleHeight; }
    double fullHeight() const { return _FullHeight; }
    void setFixedColumnWidth(double w);

    void reloadData();
    ui::ScrollView* topDragView() const { return _TopDragView.get(); }
    ui::ScrollView* bottomDragView() const { return _BottomDragView.get(); }
    ui::ScrollView* contentArea() const { return _ContentArea.get(); }
    ui::View* messageView() const { return _MessageView.get(); }
    // What the grid says while it has no rows; empty: "没有相应的查询数据".
    void setEmptyMessage(const std::string& text);
    std::string emptyMessage() const;

    int selectRow() const { return _SelectedRow; }
    void setSelectRow(int row);
    void unSelectRow(int row) { (void)row; }
    // Colours the displayed cells of the row in every column (a negative row is ignored).
    void setColor(cg::Color color, int ofRow);

    cg::Color highLightColor = cg::fromRGBA(0.14, 0.38, 0.87, 1);
    bool highLight = true;
    bool multipleSelect = false;

    // Columns' data source and delegate.
    ns::Ref<ui::TableViewCell> listColumn_cellForRowAtIndexPath(WTListColumn& column, ui::IndexPath path) override;
    int listColumn_numberOfRowsInSection(WTListColumn& column, int section) override;
    void listColumn_shouldResetWidth(WTListColumn& column, double width) override;
    void tableView_didClickAtIndexPath(WTTableView& table, std::optional<ui::IndexPath> path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;

private:
    void wire();
    bool isScrollingColumnTable(const ui::ScrollView& sv) const;
    void followWithStrips(cg::Point o);

    std::vector<ns::Ref<WTListColumn>> _Columns;
    ns::Ref<WTListColumn> _FixedColumn;
    ns::Ref<ui::ScrollView> _ContentArea;
    ns::Ref<ui::ScrollView> _TopDragView;
    ns::Ref<ui::ScrollView> _BottomDragView;
    ns::Ref<ui::View> _MessageView;
    ns::Ref<ui::Label> _MessageLab;
    double _RowHeight = 44;
    double _FullHeight = 0;
    double _TitleHeight = WTListColumn::kTitleHeight;
    double _BottomHeight = WTListColumn::kBottomHeight;
    int _SelectedRow = -1;
    int _NumberOfRows = 0;
    ns::Weak<WTListViewDelegate> _Delegate;
    ns::Weak<WTListViewDataSource> _DataSource;
};
