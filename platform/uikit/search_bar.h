#pragma once
// Search bar: a rounded text field on a bar, with an optional Cancel button. The delegate hears the
// user's edits (not text set from code), the begin and end of editing, Return as the search button
// and Cancel.
//
// Search display controller: ties a search bar to a results table over its contents controller's
// view. Editing the bar makes the search active (will begin, did begin); each user edit asks the
// delegate whether to reload the results table for the new text; while the text is not empty the
// results table shows below the bar. Cancel (or setActive(false)) ends the search: will end, the
// text cleared, the table hidden, the keyboard gone, did end. The results table takes the data
// source and delegate given for it, typically the ones of the table it searches, which tell the
// two apart by the table they are passed.
#include <string>

#include "uikit/table_view.h"
#include "uikit/text_field.h"
#include "uikit/toolbar.h"
#include "uikit/view_controller.h"

namespace ui {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual void searchBarTextDidChange(SearchBar&, const std::string& text) { (void)text; }
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

class SearchBar : public View {
public:
    static constexpr double kHeight = 44, kCancelWidth = 64;
    explicit SearchBar(const Rect& frame = Rect());
    ~SearchBar() override;

    std::string text() const { return field_->text(); }
    // From code: the delegate hears nothing.
    void setText(const std::string& text) { field_->setText(text); }
    std::string placeholder() const { return field_->placeholder(); }
    void setPlaceholder(const std::string& text) { field_->setPlaceholder(text); }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    Color tintColor() const { return tint_; }
    void setTintColor(Color c);
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool on, bool animated = false);
    void setDelegate(ns::Weak<SearchBarDelegate> d) { delegate_ = std::move(d); }
    TextField* textField() const { return field_.get(); }
    Control* cancelButton() const { return cancel_.get(); }

    bool becomeFirstResponder() { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() { return field_->resignFirstResponder(); }

    void layoutSubviews() override;
    void drawRect(cg::Context& ctx, const Rect& rect) override;

private:
    friend class SearchDisplayController;
    class Bridge;
    ns::Ref<TextField> field_;
    ns::Ref<Control> cancel_;
    std::shared_ptr<Bridge> bridge_;
    ns::Weak<SearchBarDelegate> delegate_;
    // The display controller listens beside the app's delegate.
    SearchBarDelegate* controller_ = nullptr;
    BarStyle barStyle_ = BarStyle::Default;
    Color tint_ = cg::kClear;
    bool showsCancel_ = false;
};

class SearchDisplayController;

class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController&) {}
    virtual bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string& text) {
        (void)text;
        return true;
    }
};

class SearchDisplayController : public ns::Object, private SearchBarDelegate {
public:
    // The bar and the controller whose view the results cover (neither is owned).
    SearchDisplayController(SearchBar* searchBar, ViewController* contentsController);
    ~SearchDisplayController() override;

    SearchBar* searchBar() const { return bar_.lock().get(); }
    ViewController* searchContentsController() const { return contents_.lock().get(); }
    TableView* searchResultsTableView() const { return results_.get(); }
    void setSearchResultsDataSource(ns::Weak<TableViewDataSource> d) { results_->setDataSource(std::move(d)); }
    void setSearchResultsDelegate(ns::Weak<TableViewDelegate> d) { results_->setDelegate(std::move(d)); }
    void setDelegate(ns::Weak<SearchDisplayDelegate> d) { delegate_ = std::move(d); }

    bool isActive() const { return active_; }
    void setActive(bool on, bool animated = false);
    // Whether the results table is on screen.
    bool isShowingResults() const { return results_->superview() != nullptr; }

private:
    void searchBarTextDidBeginEditing(SearchBar&) override;
    void searchBarTextDidChange(SearchBar&, const std::string& text) override;
    void searchBarCancelButtonClicked(SearchBar&) override;
    void showResults(bool on);

    ns::Weak<SearchBar> bar_;
    ns::Weak<ViewController> contents_;
    ns::Ref<TableView> results_;
    ns::Weak<SearchDisplayDelegate> delegate_;
    bool active_ = false;
};

}  // namespace ui
