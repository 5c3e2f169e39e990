#pragma once
// The date bar of the date-range query pages: "起始日期:" and a from-date field, "结束日期:" and a
// to-date field, and a "查询" button, each 5 points from the top and bottom edges. The fields show the
// dates in the medium date style and never open a keyboard: the owner attaches its own touch-down
// actions (a date picker) and the button's action.
#include <functional>
#include <optional>
#include <string>

#include "foundation/date.h"
#include "uikit/button.h"
#include "uikit/label.h"
#include "uikit/text_field.h"

class WTSearchRangeView : public ui::View, public ui::TextFieldDelegate {
public:
    static constexpr double kMargin = 5, kCaptionWidth = 80, kFieldWidth = 180, kGap = 25;

    static ns::Ref<WTSearchRangeView> create(const cg::Rect& frame);
    explicit WTSearchRangeView(const cg::Rect& frame);

    std::optional<ns::Date> fromDate() const { return fromDate_; }
    std::optional<ns::Date> toDate() const { return toDate_; }
    // Store the date (nothing empties the field), write it into its field and tell the observer of the
    // key ("fromDate" or "toDate").
    void setFromDate(std::optional<ns::Date> date);
    void setToDate(std::optional<ns::Date> date);
    std::function<void(const std::string& key)> dateDidChange;

    ui::TextField* fromDateTextField() const { return _FromDateTextField.get(); }
    ui::TextField* toDateTextField() const { return _ToDateTextField.get(); }
    ui::Button* searchBtn() const { return _SearchBtn.get(); }

    // The text of a date in its field: the medium date style without a time.
    static std::string textFieldDateFormatter(ns::Date date);

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;

private:
    ns::Ref<ui::Label> _FromDateLab, _ToDateLab;
    ns::Ref<ui::TextField> _FromDateTextField, _ToDateTextField;
    ns::Ref<ui::Button> _SearchBtn;
    std::optional<ns::Date> fromDate_, toDate_;
};
