#pragma once
// Tables: rows in sections, on a scroll view. Only the rows in view have cells; cells that scroll
// out go to a pool by reuse identifier and come back through dequeueReusableCellWithIdentifier.
//
// Plain tables put a grey header bar with the section title above each titled section; grouped
// tables set the rows of each section 10 points in from the sides with a gap between sections.
// When the data source gives section index titles, an index runs down the right edge and a touch
// on a title scrolls to the section the data source names for it.
//
// A tap on a row (a touch that ends on the row it began on, with no drag) selects it: the previous
// selection is deselected (didDeselect), then didSelect. Selecting or deselecting from code calls
// no delegate. In editing mode deletable rows show a delete control; a tap on it offers a "删除"
// button, and a tap on that asks the data source to commit the deletion (which then calls
// deleteRowsAtIndexPaths).
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "uikit/label.h"
#include "uikit/scroll_view.h"

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellStyle { Default, Value1 };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };
enum class TableViewCellEditingStyle { None, Delete };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

class TableView;

class TableViewCell : public View {
public:
    static constexpr double kAccessoryWidth = 30, kEditControlWidth = 38, kDeleteButtonWidth = 64;
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = "");

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle style() const { return style_; }
    // Custom content goes here; it is laid out between the edit control and the accessory.
    View* contentView() const { return contentView_.get(); }
    Label* textLabel() const { return textLabel_.get(); }
    // Null for the default style.
    Label* detailTextLabel() const { return detailTextLabel_.get(); }

    TableViewCellAccessoryType accessoryType() const { return accessory_; }
    void setAccessoryType(TableViewCellAccessoryType a);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle s);
    // The labels' colours while the cell is highlighted or selected (shown only with a selection style).
    Color highlightedTextColor() const { return highlightedText_; }
    void setHighlightedTextColor(Color c);
    bool isSelected() const { return selected_; }
    // Animated: the selection fades out (or in) rather than changing at once.
    void setSelected(bool on, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on, bool animated = false);
    bool isEditing() const { return editing_; }
    void setEditing(bool on, bool animated = false);
    bool showsDeleteConfirmation() const { return confirming_; }

    // Called before the table hands the cell out again.
    virtual void prepareForReuse();
    void layoutSubviews() override;
    void drawRect(cg::Context& ctx, const Rect& rect) override;

private:
    friend class TableView;
    void updateLabelColours();
    Rect editControlRect() const;
    Rect deleteButtonRect() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    ns::Ref<View> contentView_;
    ns::Ref<Label> textLabel_, detailTextLabel_;
    Color textColor_ = cg::kBlack, detailColor_ = cg::kBlack;
    TableViewCellAccessoryType accessory_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    Color highlightedText_ = cg::kWhite;
    bool selected_ = false, highlighted_ = false, editing_ = false;
    bool deletable_ = false, confirming_ = false;
    bool labelsHighlighted_ = false;
    Color separator_ = cg::kClear;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual ns::Ref<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath path) = 0;
    virtual std::string titleForHeaderInSection(TableView&, int section) { (void)section; return ""; }
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
    // The section to show for the index title at `index` (the default: the section of that number).
    virtual int sectionForSectionIndexTitle(TableView&, const std::string& title, int index) {
        (void)title;
        return index;
    }
    virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return true; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Less than 0: the table's rowHeight.
    virtual double heightForRowAtIndexPath(TableView&, IndexPath) { return -1; }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) {
        return TableViewCellEditingStyle::Delete;
    }
};

class TableView : public ScrollView {
public:
    static constexpr double kPlainHeaderHeight = 22, kGroupedInset = 10, kGroupedGap = 10,
                            kGroupedHeaderHeight = 36, kIndexWidth = 30;
    explicit TableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    void setDataSource(ns::Weak<TableViewDataSource> d);
    // Also the scroll-view delegate.
    void setDelegate(ns::Weak<TableViewDelegate> d);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color c);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool isEditing() const { return editing_; }
    void setEditing(bool on, bool animated = false);

    // Asks the data source again for everything; the selection is cleared.
    void reloadData();
    ns::Ref<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;
    // In the table's own (content) coordinates.
    Rect rectForRowAtIndexPath(IndexPath path) const;
    Rect rectForSection(int section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // Null when the row is not in view.
    TableViewCell* cellForRowAtIndexPath(IndexPath path) const;
    // Top to bottom.
    std::vector<TableViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    const std::vector<std::string>& sectionIndexTitles() const { return indexTitles_; }

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(IndexPath path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath path, bool animated);
    void scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated);
    // As a touch on the section index does.
    void scrollToSectionIndexTitle(int index);

    // The data source already dropped the rows; the rows below move up (animated unless None).
    // Counts that do not match the data source reload the whole table instead.
    void deleteRowsAtIndexPaths(std::vector<IndexPath> paths, TableViewRowAnimation animation);

    void setBounds(const Rect& bounds) override;
    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    class IndexBar;
    struct Section {
        double top = 0, header = 0, footer = 0;
        std::string title;
        std::vector<double> rowTops, rowHeights;
        double height() const;
    };
    void buildLayout();
    void tile();
    void recycle(TableViewCell* cell);
    void configure(TableViewCell& cell, IndexPath path);
    double rowInset() const { return style_ == TableViewStyle::Grouped ? kGroupedInset : 0; }
    void tapRow(IndexPath path, Point inCell);

    TableViewStyle style_;
    ns::Weak<TableViewDataSource> dataSource_;
    ns::Weak<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = cg::rgb(0xE0, 0xE0, 0xE0);
    bool allowsSelection_ = true, editing_ = false;
    bool loaded_ = false;
    std::vector<Section> sections_;
    std::vector<std::string> indexTitles_;
    std::map<IndexPath, ns::Ref<TableViewCell>> visible_;
    std::map<std::string, std::vector<ns::Ref<TableViewCell>>> pool_;
    std::vector<ns::Ref<Label>> headers_;
    ns::Ref<View> indexBar_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> pressed_;
    uint64_t pressTouch_ = 0;
    std::optional<IndexPath> confirming_;
};

}  // namespace ui
