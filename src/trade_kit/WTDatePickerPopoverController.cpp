/*
 * Builds a popover content view that is exactly as large as its date picker, and hands the picker
 * out, loading the view first when needed.
 */
#include "trade_kit/WTDatePickerPopoverController.h"

ui::DatePicker* WTDatePickerPopoverController::datePickerView() {
    // Asking for the view runs loadView when it is not loaded yet, so the picker exists before the
    // first presentation.
    view();
    return _DatePickerView.get();
}

void WTDatePickerPopoverController::loadView() {
    _DatePickerView = std::make_shared<ui::DatePicker>(cg::Rect(0, 0, 320, 216));
    _DatePickerView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    _DatePickerView->setDatePickerMode(ui::DatePickerMode::Date);
    // The frame given at creation is provisional; the fitted size becomes that of the picker, its
    // container and the popover.
    cg::Size fit = _DatePickerView->sizeThatFits(cg::Size());
    _DatePickerView->setFrame(cg::Rect(0, 0, fit.width, fit.height));
    auto v = std::make_shared<ui::View>(_DatePickerView->frame());
    v->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    v->addSubview(_DatePickerView);
    setView(v);
    setContentSizeForViewInPopover(fit);
}

void WTDatePickerPopoverController::viewDidUnload() { _DatePickerView.reset(); }
