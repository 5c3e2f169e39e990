/*
 * Lets a customer pick a date range in one shared picker popover and starts a query once the range
 * passes its checks. Touching a date field presents the picker with that field's date and ties its
 * changes to that field, and each change goes straight into the bar. The bar is the one place the
 * dates are kept: the checks and the query arguments both read them from there. The popover is
 * made after the view has loaded, so presenting before that does nothing.
 */
#include "trade_kit/WTDateSearchViewController.h"

#include "foundation/log.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTexts.h"

WTDateSearchViewController::~WTDateSearchViewController() {
    // A popover still on the screen is taken down at once, without an animation that would outlast
    // the page.
    if (_PopoverController && _PopoverController->isPopoverVisible()) _PopoverController->dismissPopoverAnimated(false);
}

void WTDateSearchViewController::loadView() {
    auto page = makeGridPageView();
    setView(page);
    const double W = page->bounds().width();
    searchRangeToolbar = WTSearchRangeView::create(cg::Rect(0, 0, W, kBarHeight));
    searchRangeToolbar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    const ns::Date now = ns::Date::now();
    searchRangeToolbar->setFromDate(now.adding(-kDefaultRange));
    searchRangeToolbar->setToDate(now);
    // The bar's controls keep these closures and the page keeps the bar, so a strong reference
    // here would hold the page in a cycle.
    ns::Weak<WTDateSearchViewController> weak = ns::self(this);
    searchRangeToolbar->fromDateTextField()->addTarget(
        this, [weak](ui::Control& c) { if (auto me = weak.lock()) me->getFromDateAction(&c); }, ui::ControlEventTouchDown);
    searchRangeToolbar->toDateTextField()->addTarget(
        this, [weak](ui::Control& c) { if (auto me = weak.lock()) me->getToDateAction(&c); }, ui::ControlEventTouchDown);
    searchRangeToolbar->searchBtn()->addTarget(
        this, [weak](ui::Control& c) { if (auto me = weak.lock()) me->searchAction(&c); }, ui::ControlEventTouchDown);
    page->addSubview(searchRangeToolbar);
    loadGrid(*page, kBarHeight);
}

void WTDateSearchViewController::viewDidLoad() {
    WTGridPageController::viewDidLoad();
    _DatePickerPopoverController = std::make_shared<WTDatePickerPopoverController>();
    _PopoverController = std::make_shared<ui::PopoverController>(_DatePickerPopoverController);
    _PopoverController->setPopoverContentSize(_DatePickerPopoverController->view()->sizeThatFits(cg::Size()));
}

void WTDateSearchViewController::viewDidUnload() {
    searchRangeToolbar.reset();
    WTGridPageController::viewDidUnload();
}

// Both fields share one picker, so each presentation has to tie it anew to the field that opened
// it. A null field, or a popover not made yet, is ignored.
void WTDateSearchViewController::presentPicker(ui::Control* field, std::optional<ns::Date> date, bool from) {
    if (!field || !_PopoverController) return;
    _PopoverController->presentPopoverFromRect(field->convertRectTo(field->bounds(), view()), view(),
                                               ui::PopoverArrowDirectionAny, true);
    ui::DatePicker* picker = _DatePickerPopoverController->datePickerView();
    // Cleared before the date is set and the new action added. Otherwise a picker opened for the
    // from-date and then for the to-date would write each later change into both.
    picker->removeTarget(nullptr, ui::ControlEventValueChanged);
    // With no date in the bar the picker stays on the one it showed last.
    if (date) picker->setDate(*date);
    ns::Weak<WTDateSearchViewController> weak = ns::self(this);
    picker->addTarget(
        this,
        [weak, from](ui::Control& c) {
            auto me = weak.lock();
            if (!me) return;
            if (from) me->resetFromDateAction(&c);
            else me->resetToDateAction(&c);
        },
        ui::ControlEventValueChanged);
}

void WTDateSearchViewController::getFromDateAction(ui::Control* field) {
    presentPicker(field, searchRangeToolbar->fromDate(), true);
}

void WTDateSearchViewController::getToDateAction(ui::Control* field) {
    presentPicker(field, searchRangeToolbar->toDate(), false);
}

void WTDateSearchViewController::resetFromDateAction(ui::Control* sender) {
    if (auto* picker = dynamic_cast<ui::DatePicker*>(sender)) searchRangeToolbar->setFromDate(picker->date());
}

void WTDateSearchViewController::resetToDateAction(ui::Control* sender) {
    if (auto* picker = dynamic_cast<ui::DatePicker*>(sender)) searchRangeToolbar->setToDate(picker->date());
}

void WTDateSearchViewController::searchAction(ui::Control*) {
    // A new search starts at the first row, whatever page the grid had reached; this is reset even
    // when the range is then refused.
    firstIndex = 0;
    if (isValidDate()) getSearchResult();
}

// The rules are tried in order and the first broken one is told, so the later comparisons can rely
// on both dates being there. Dates are compared as instants: equal ones pass, and so does a range
// of exactly 31536000 seconds, while one second more is refused. A page without its bar counts as
// having no dates.
bool WTDateSearchViewController::isValidDate() {
    auto from = searchRangeToolbar ? searchRangeToolbar->fromDate() : std::nullopt;
    auto to = searchRangeToolbar ? searchRangeToolbar->toDate() : std::nullopt;
    const char* message = nullptr;
    if (!from || !to || *to > ns::Date::now()) message = "查询日期有误，请重试。";
    else if (*from > *to) message = "起始日期迟于结束日期，请重试。";
    else if (*to > from->adding(kLongestRange)) message = "查询日期错误，有效间隔为1年。";
    if (!message) return true;
    WTShowAlert(WTLocalized("提示信息"), WTLocalized(message), WTLocalized("确定"));
    return false;
}

std::string WTDateSearchViewController::queryDateText(ns::Date date) { return ns::formatDate(date, "yyyyMMdd"); }

// 5 March 2024 goes out as "20240305", well inside the 19 bytes WTGB20 allows. Before the bar is
// loaded, or after it is unloaded, both texts are empty.
std::pair<std::string, std::string> WTDateSearchViewController::dateArguments() const {
    auto text = [](std::optional<ns::Date> d) { return d ? WTGB20(queryDateText(*d)) : std::string(); };
    if (!searchRangeToolbar) return {};
    return {text(searchRangeToolbar->fromDate()), text(searchRangeToolbar->toDate())};
}
