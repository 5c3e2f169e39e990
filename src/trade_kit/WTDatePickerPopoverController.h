#pragma once
// The content of the date popover of the date-range pages: one date picker (date mode). Its users set
// the picker's date and attach their own value-changed action each time they present it.
#include "uikit/date_picker.h"
#include "uikit/view_controller.h"

class WTDatePickerPopoverController : public ui::ViewController {
public:
    ui::DatePicker* datePickerView();

    void loadView() override;
    void viewDidUnload() override;

private:
    ns::Ref<ui::DatePicker> _DatePickerView;
};
