#pragma once
// One column of the list grid: a title cell (26 points), a row list and a bottom cell (32 points). The
// column serves its row list itself, relaying to its data source (the grid), and fits its width to the
// texts it shows: after each reload the title's width plus 2, raised to a produced cell's text width
// plus 32, announced to its delegate (the grid) when the first or the last row's cell is made.
#include <optional>
#include <string>

#include "trade_kit/WTTableView.h"
#include "uikit/label.h"

class WTListColumn;

class WTListColumnDataSource {
public:
    virtual ~WTListColumnDataSource() = default;
    virtual ns::Ref<ui::TableViewCell> listColumn_cellForRowAtIndexPath(WTListColumn& column, ui::IndexPath path) = 0;
    virtual int listColumn_numberOfRowsInSection(WTListColumn& column, int section) = 0;
};

// The column's delegate is also its row list's table delegate.
class WTListColumnDelegate : public WTTableViewDelegate {
public:
    virtual void listColumn_shouldResetWidth(WTListColumn& column, double width) { (void)column, (void)width; }
};

class WTListColumn : public ui::View, public ui::TableViewDataSource {
public:
    static constexpr double kTitleHeight = 26, kBottomHeight = 32;

    static ns::Ref<WTListColumn> create(const cg::Rect& frame, const std::string& identifier = "");
    WTListColumn(const cg::Rect& frame, const std::string& identifier);

    // Lays the parts out for the frame, then takes it.
    void setFrame(const cg::Rect& frame) override;

    const std::string& identifier() const { return _Identifier; }
    void setIdentifier(const std::string& identifier) { _Identifier = identifier; }
    void setTitle(const std::string& title);
    std::string title() const;
    void setBottomCellText(const std::string& text);
    void setTitleCellHeight(double h);
    void setBottomCellHeight(double h);
    double titleHeight() const;
    double bottomHeight() const;
    double rowHeight() const;
    void setRowHight(double h);
    WTTableView* contentTableView() const { return _ContentTableView.get(); }
    ui::Label* titleLab() const { return _TitleLab.get(); }
    ui::Label* bottomLab() const { return _BottomLab.get(); }
    double widthFitTextLength() const { return _WidthFitTextLength; }

    void setDelegate(ns::Weak<WTListColumnDelegate> d);
    ns::Ref<WTListColumnDelegate> delegate() const { return _Delegate.lock(); }
    // Also makes the column its row list's data source.
    void setDataSource(ns::Weak<WTListColumnDataSource> d);
    ns::Ref<WTListColumnDataSource> dataSource() const { return _DataSource.lock(); }

    // Declared for pages; nothing in the trade screens calls them.
    double widthToFitAllText();
    int dispalyRowCount() const;
    int displayRowCount = 0;
    void setTitleTextColor(cg::Color c);
    void setTitleBGColor(cg::Color c);
    bool hasTitle = true, hasBottomCell = true;  // stored only

    // Row list data source.
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;

private:
    void layoutRowList();
    ns::Ref<ui::TableViewCell> reusableCell();

    std::string _Identifier;
    double _WidthFitTextLength = 0;
    ns::Ref<ui::Label> _TitleLab;
    ns::Ref<ui::Label> _BottomLab;
    ns::Ref<WTTableView> _ContentTableView;
    ns::Weak<WTListColumnDelegate> _Delegate;
    ns::Weak<WTListColumnDataSource> _DataSource;
    // While the row list asks for a cell its frame is changed without re-tiling it (the row list is in
    // the middle of tiling; its next layout pass places the rows for the new width).
    bool producingCell_ = false;
};
