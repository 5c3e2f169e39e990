/*
 * Builds the order form, places its rows and turns what the user does into calls on a weakly held
 * delegate. create() is the way in: it constructs the form and then runs build(), which makes the
 * controls and connects their callbacks. Edits of the code field arrive as notifications, and a
 * complete code leaves through stockCodeDidEndSetting(); the button leaves through submitAction().
 * Setting a code from outside takes the same exit, so the delegate hears of both in one way.
 */
#include "orders/WTEntrustTradingView.h"

#include <algorithm>

#include "foundation/encoding.h"
#include "trade_kit/WTButtonFactroy.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"

namespace {

// Each row takes 28 + 10 = 38, starting at 15: row 0 is at 15, row 3 at 129, and kRowCount (6)
// gives 243, the place of the submit button.
double rowY(int row) {
    return WTEntrustTradingView::kFirstRow + row * (WTEntrustTradingView::kRowHeight + WTEntrustTradingView::kRowGap);
}

}  // namespace

ns::Ref<WTEntrustTradingView> WTEntrustTradingView::create(const cg::Rect& frame, int tradingType) {
    // Two steps, because build() takes a reference to the form itself, which exists only once a
    // shared pointer owns it. A form that was constructed but not built has null controls, and
    // layoutSubviews() uses them unchecked.
    auto form = std::make_shared<WTEntrustTradingView>(frame, tradingType);
    form->build();
    return form;
}

WTEntrustTradingView::WTEntrustTradingView(const cg::Rect& frame, int tradingType)
    : WTTradeView(frame), tradingType_(tradingType) {}

// The centre knows this object as an observer from build(), so the registration must end with it.
WTEntrustTradingView::~WTEntrustTradingView() { ns::NotificationCenter::Default().removeObserver(this); }

void WTEntrustTradingView::build() {
    const bool buy = tradingType_ == 0;
    // A null text makes an empty label, used for values that are filled in later. The empty frame
    // is temporary, since layoutSubviews() sets the real one.
    auto label = [&](const char* text) {
        auto l = std::make_shared<ui::Label>(cg::Rect());
        l->setBackgroundColor(cg::kClear);
        l->setTextColor(kWTLightText);
        l->setTextAlignment(cg::TextAlignment::Center);
        if (text) l->setText(WTLocalized(text));
        addSubview(l);
        return l;
    };
    // The number pad is the default for each field made here; the style holds the button flags, 0
    // for none.
    auto field = [&](int style) {
        auto f = WTTextField::create(cg::Rect(0, 0, 100, kRowHeight), style);
        f->setKeyboardType(ui::KeyboardType::NumberPad);
        addSubview(f);
        return f;
    };
    constexpr int bothButtons = WTTextField::kLeftButton | WTTextField::kRightButton;

    titles_[kAccountRow] = label("股东账号");
    _ShareHolderAccountField = field(bothButtons);
    _ShareHolderAccountField->setLeftButtonImage(WTTradeImage("Btn_Left_Normal.png"), WTTradeImage("Btn_Left_Down.png"));
    _ShareHolderAccountField->setRightButtonImage(WTTradeImage("Btn_Right_Normal.png"), WTTradeImage("Btn_Rigth_Down.png"));
    _ShareHolderAccountField->setBackgroundColor(kWTLightGray);

    titles_[kCodeRow] = label("证券代码");
    _SecuritiesCodeField = field(0);
    _SecuritiesCodeField->setClearButtonMode(ui::TextFieldViewMode::Always);
    _SecuritiesNameField = label(nullptr);

    titles_[kEntrustTypeRow] = label("委托方式");
    entrustType_ = WTEntrustTypeChooser::create(cg::Rect(0, 0, 100, kRowHeight));
    // The chooser is not a view of the form; only its field is added, while the form keeps the
    // chooser itself alive.
    addSubview(entrustType_->fieldRef());

    titles_[kPriceRow] = label("委托价格");
    _PriceField = field(bothButtons);
    // Prices have decimals: the price's request field gives it the decimal pad in place of the number pad.
    _PriceField->setWireField({WTFieldKind::Price, WTLocalized("委托价格")});

    // One label under two names: titles_ lets the layout loop place it, and the member serves the
    // accessor. The quantity title below works the same way.
    _MaxQuantityTitleLab = titles_[kMaxQuantityRow] = label(buy ? "可买数量" : "可卖数量");
    _MaxQuantityLab = label(nullptr);

    _QuantityTitleLab = titles_[kQuantityRow] = label(buy ? "买入数量" : "卖出数量");
    _QuantityField = field(bothButtons);
    _QuantityField->setWireField({WTFieldKind::Quantity, WTLocalized("委托数量")});

    // The form owns the button and the chooser, which hold these callbacks. Strong captures would
    // make a cycle and the destructor would never run.
    ns::Weak<WTEntrustTradingView> weak = ns::self(this);
    _SubmitBtn = WTButtonFactroy::newButtonWithTitle(
        WTLocalized(buy ? "买入" : "卖出"), this, [weak](ui::Control&) { if (auto f = weak.lock()) f->submitAction(); },
        cg::Rect(0, 0, kButtonWidth, kRowHeight), WTTradeImage("Btn_Submit_Normal.png"),
        WTTradeImage("Btn_Submit_Down.png"), true);
    addSubview(_SubmitBtn);
    entrustType_->setOnChange([weak] { if (auto f = weak.lock()) f->entrustTypeDidChange(); });
    // Gives the controls their first frames. It has to follow the creation of the last control,
    // because it touches all of them.
    layoutSubviews();

    ns::NotificationCenter::Default().addObserver(this, ui::kTextFieldTextDidChangeNotification, _SecuritiesCodeField.get(),
                                                  [weak](const ns::Notification& note) {
                                                      if (auto f = weak.lock()) f->textFiedDidEdited(note);
                                                  });
}

// The rows from the form's own width, whatever width it had when it was built: the page gives it its
// frame only after building it, and changes it with the orientation.
void WTEntrustTradingView::layoutSubviews() {
    WTTradeView::layoutSubviews();
    // 90 on the left and 10 on the right are kept free, so a width of 320 leaves 220 for a
    // control. The lower bound of 0 prevents negative widths on a form narrower than 100.
    const double W = bounds().width(), controlWidth = std::max(0.0, W - 100);
    for (int row = 0; row < kRowCount; ++row)
        titles_[size_t(row)]->setFrame(cg::Rect(kTitleX, rowY(row), kTitleWidth, kRowHeight));
    auto control = [&](int row) { return cg::Rect(kControlX, rowY(row), controlWidth, kRowHeight); };
    _ShareHolderAccountField->setFrame(control(kAccountRow));
    // The code field shares its row with the name. At a width of 320 it is 220 - 80 = 140 wide and
    // ends at 230, exactly where the name starts (320 - 90).
    _SecuritiesCodeField->setFrame(
        cg::Rect(kControlX, rowY(kCodeRow), std::max(0.0, controlWidth - kNameWidth), kRowHeight));
    _SecuritiesNameField->setFrame(cg::Rect(W - 90, rowY(kCodeRow), kNameWidth, kRowHeight));
    entrustType_->field()->setFrame(control(kEntrustTypeRow));
    _PriceField->setFrame(control(kPriceRow));
    _MaxQuantityLab->setFrame(control(kMaxQuantityRow));
    _QuantityField->setFrame(control(kQuantityRow));
    _SubmitBtn->setFrame(cg::Rect((W - kButtonWidth) / 2, rowY(kRowCount), kButtonWidth, kRowHeight));
}

void WTEntrustTradingView::setStockCode(const std::string& code) {
    // Must come before the text is written, since it empties the code field as well. The report
    // comes last, when the field already holds the new code.
    cleanAllData();
    // Text set from code is not announced as an edit, so the code entry rule does not run on it.
    _SecuritiesCodeField->setText(code);
    WTTradeView::setStockCode(code);
    stockCodeDidEndSetting();
}

void WTEntrustTradingView::setPrice(const std::string& price) {
    _PriceField->setText(price);
    WTTradeView::setPrice(price);
}

void WTEntrustTradingView::cleanAllData() {
    _SecuritiesCodeField->setText("");
    _PriceField->setText("");
    _QuantityField->setText("");
    _SecuritiesNameField->setText("");
    _MaxQuantityLab->setText("");
    entrustType_->clear();
}

void WTEntrustTradingView::entrustTypeDidChange() {
    const bool limit = entrustType_->isLimit();
    // Only visibility changes: the price text stays in the field, and the rows below keep their
    // places, leaving a gap.
    _PriceField->setHidden(!limit);
    titles_[kPriceRow]->setHidden(!limit);
    // A hidden field that kept the focus would leave the keyboard open with nothing visible to
    // type into.
    if (!limit && _PriceField->isFirstResponder()) _PriceField->resignFirstResponder();
}

void WTEntrustTradingView::closeKeyBoard() {
    // The account and order type fields are left out, as their values come from buttons and a list
    // and not from typing.
    for (ui::TextField* f : {static_cast<ui::TextField*>(_SecuritiesCodeField.get()),
                             static_cast<ui::TextField*>(_PriceField.get()),
                             static_cast<ui::TextField*>(_QuantityField.get())})
        if (f->isFirstResponder()) f->resignFirstResponder();
}

void WTEntrustTradingView::stockCodeDidEndSetting() {
    // Sends whatever the field holds at this moment, so the text has to be in place before the
    // call. Without a living delegate nothing happens.
    if (auto d = delegate()) d->securitiesCodeDidFinishSetting(*this, _SecuritiesCodeField->text());
}

void WTEntrustTradingView::submitAction() {
    if (auto d = delegate()) d->onSubmitEntrust(*this);
}

void WTEntrustTradingView::textFiedDidEdited(const ns::Notification& note) {
    if (note.object != _SecuritiesCodeField.get()) return;
    // The delegate is called further down and could let go of the form; this reference keeps it
    // alive until the method returns.
    auto keep = shared_from_this();
    // Saved and written back because cleanAllData() also empties the code field.
    const std::string text = _SecuritiesCodeField->text();
    cleanAllData();
    _SecuritiesCodeField->setText(text);
    // A short code, or a change while the field is not being edited, only empties the dependent
    // fields and is not reported.
    if (ns::utf16Length(text) < kCodeLength || !_SecuritiesCodeField->isEditing()) return;
    _SecuritiesCodeField->resignFirstResponder();
    // "12345" has already returned above, "123456" is reported here, and "1234567" goes to
    // setStockCode("123456"), which reports by itself. Calling stockCodeDidEndSetting() after that
    // branch too would report the code twice.
    if (ns::utf16Length(text) == kCodeLength) stockCodeDidEndSetting();
    else setStockCode(ns::utf16Substring(text, 0, kCodeLength));
}
