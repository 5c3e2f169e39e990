#pragma once
// The base of the trade pages that query over a date range and show the reply as a paged grid (25 rows
// a page): a date bar above the grid (from-date, to-date, search button), each date chosen in a date
// picker popover. A page first shown queries the last 30 days; the search button checks the range
// first (no to-date in the future, from-date not after the to-date, at most one year apart).
//
// Pages send the dates as dateArguments(): eight digits in local time with the calendar year.
#include <optional>
#include <utility>

#include "trade_kit/WTDatePickerPopoverController.h"
#include "trade_kit/WTGridPageController.h"
#include "trade_kit/WTSearchRangeView.h"
#include "uikit/popover.h"

class WTDateSearchViewController : public WTGridPageController {
public:
    static constexpr double kDefaultRange = 2592000;  // 30 days
    static constexpr double kLongestRange = 31536000;  // 365 days
    static constexpr double kBarHeight = 44;

    WTDateSearchViewController() { maxItemsCount = 25; }
    ~WTDateSearchViewController() override;

    ns::Ref<WTSearchRangeView> searchRangeToolbar;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;

    // The date actions: a field's touch-down presents the picker on that date; each change of the picker
    // writes its date into the bar.
    void getFromDateAction(ui::Control* field);
    void getToDateAction(ui::Control* field);
    void resetFromDateAction(ui::Control* sender);
    void resetToDateAction(ui::Control* sender);
    // firstIndex 0, then the query when the range may be queried.
    void searchAction(ui::Control* sender);
    // Shows the first broken rule's message and answers NO.
    bool isValidDate();

    // The from- and to-date as GB18030 texts "yyyyMMdd" (empty for a missing date).
    std::pair<std::string, std::string> dateArguments() const;
    // "yyyyMMdd" in local time, four-digit calendar year.
    static std::string queryDateText(ns::Date date);

    ns::Ref<ui::PopoverController> popoverController() const { return _PopoverController; }
    ns::Ref<WTDatePickerPopoverController> datePickerController() const { return _DatePickerPopoverController; }

private:
    void presentPicker(ui::Control* field, std::optional<ns::Date> date, bool from);

    ns::Ref<WTDatePickerPopoverController> _DatePickerPopoverController;
    ns::Ref<ui::PopoverController> _PopoverController;
};
