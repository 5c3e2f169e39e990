/*
 * Builds the date bar in one row and keeps two optional dates beside the text shown for them. The
 * factory makes the bar and then sets it as delegate of both date fields, which is how their
 * editing is refused. From then on a date enters only through the setters, which store it, rewrite
 * the field and call the observer, in that order. The background is drawn by hand from the current
 * bounds.
 */
#include "trade_kit/WTSearchRangeView.h"

#include "graphics/font.h"
#include "graphics/path.h"
#include "toolkit/draw_tool.h"
#include "trade_kit/WTButtonFactroy.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"

// The delegate links need a shared pointer that owns the bar, which doesn't exist yet inside the
// constructor. A bar constructed directly has no delegate on its fields, so nothing refuses
// editing there.
ns::Ref<WTSearchRangeView> WTSearchRangeView::create(const cg::Rect& frame) {
    auto bar = std::make_shared<WTSearchRangeView>(frame);
    bar->_FromDateTextField->setDelegate(ns::Weak<ui::TextFieldDelegate>(bar));
    bar->_ToDateTextField->setDelegate(ns::Weak<ui::TextFieldDelegate>(bar));
    return bar;
}

WTSearchRangeView::WTSearchRangeView(const cg::Rect& frame) : ui::View(frame) {
    const double h = frame.height() - 2 * kMargin;
    setBackgroundColor(cg::kBlack);
    // The background shape depends on the bounds, so a resize has to run drawRect again instead of
    // stretching what was drawn before.
    setContentMode(ui::ContentMode::Redraw);
    const unsigned stretch = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleWidth |
                             ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleHeight;
    // Views with this mask keep their width and let the margins take up a change of the bar's
    // width, while the fields' mask lets them widen too.
    const unsigned floating =
        ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleHeight;
    auto caption = [&](double x, const char* text, unsigned mask) {
        auto l = std::make_shared<ui::Label>(cg::Rect(x, kMargin, kCaptionWidth, h));
        l->setBackgroundColor(cg::kClear);
        l->setTextColor(cg::kWhite);
        l->setTextAlignment(cg::TextAlignment::Center);
        l->setFont(cg::Font::withName("Helvetica-Bold", 16));
        l->setText(WTLocalized(text));
        l->setAutoresizingMask(mask);
        addSubview(l);
        return l;
    };
    auto field = [&](double x) {
        auto f = std::make_shared<ui::TextField>(cg::Rect(x, kMargin, kFieldWidth, h));
        f->setBackgroundColor(cg::kWhite);
        f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        f->setFont(cg::Font::systemFont(16));
        f->setEnabled(true);
        f->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
        f->setTextAlignment(cg::TextAlignment::Center);
        f->setAutoresizingMask(stretch);
        addSubview(f);
        return f;
    };
    // Each step adds the width just placed plus the gap: captions start at 5 and 315, fields at
    // 110 and 420, the button at 625. It ends at 705, so with the right margin the row needs a
    // frame 710 wide.
    double x = kMargin;
    _FromDateLab = caption(x, "起始日期:", ui::AutoresizingFlexibleHeight);
    x += kCaptionWidth + kGap;
    _FromDateTextField = field(x);
    x += kFieldWidth + kGap;
    _ToDateLab = caption(x, "结束日期:", floating);
    x += kCaptionWidth + kGap;
    _ToDateTextField = field(x);
    x += kFieldWidth + kGap;
    _SearchBtn = WTButtonFactroy::newButtonWithTitle(WTLocalized("查询"), nullptr, nullptr,
                                                     cg::Rect(x, kMargin, kCaptionWidth, h),
                                                     WTTradeImage("Btn_Submit_Normal.png"),
                                                     WTTradeImage("Btn_Submit_Down.png"), true);
    _SearchBtn->setAutoresizingMask(floating);
    addSubview(_SearchBtn);
}

std::string WTSearchRangeView::textFieldDateFormatter(ns::Date date) {
    return ns::formatDate(date, ns::DateStyle::Medium, ns::DateStyle::None);
}

void WTSearchRangeView::setFromDate(std::optional<ns::Date> date) {
    fromDate_ = date;
    _FromDateTextField->setText(date ? textFieldDateFormatter(*date) : "");
    // Called last, so an observer that reads the bar finds the new date and text. It runs even
    // when the same date is set again, so an observer that calls this setter unconditionally would
    // recurse.
    if (dateDidChange) dateDidChange("fromDate");
}

void WTSearchRangeView::setToDate(std::optional<ns::Date> date) {
    toDate_ = date;
    _ToDateTextField->setText(date ? textFieldDateFormatter(*date) : "");
    if (dateDidChange) dateDidChange("toDate");
}

bool WTSearchRangeView::textFieldShouldBeginEditing(ui::TextField& field) {
    return &field != _FromDateTextField.get() && &field != _ToDateTextField.get();
}

void WTSearchRangeView::drawRect(cg::Context& ctx, const cg::Rect&) {
    // Uses the whole bounds, not the rectangle passed in, so a partial redraw still builds the
    // full shape.
    cg::Rect r = bounds();
    cg::Path path;
    DrawTool::CreateRectRoundedBtnPath(path, r, cg::Rect(0, 0, 0, 0));
    DrawTool::FPTCL(ctx, path, cg::Rect(r.origin.x, r.origin.y, 0, r.height()), 0xFF4B4B4B, 0x7F191919, true, 0);
}
