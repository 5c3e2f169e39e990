#include "orders/WTEntrustTradingView.h"

#include "foundation/encoding.h"
#include "trade_window/WTButtonFactroy.h"
#include "trade_window/WTCommon.h"

namespace {

constexpr unsigned kWidens = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleLeftMargin |
                             ui::AutoresizingFlexibleRightMargin;

}  // namespace

ns::Ref<WTEntrustTradingView> WTEntrustTradingView::create(const cg::Rect& frame, int tradingType) {
    auto form = std::make_shared<WTEntrustTradingView>(frame, tradingType);
    form->build();
    return form;
}

WTEntrustTradingView::WTEntrustTradingView(const cg::Rect& frame, int tradingType)
    : WTTradeView(frame), tradingType_(tradingType) {}

WTEntrustTradingView::~WTEntrustTradingView() { ns::NotificationCenter::Default().removeObserver(this); }

void WTEntrustTradingView::build() {
    const double W = bounds().width(), controlWidth = W - 100;
    const bool buy = tradingType_ == 0;
    auto rowY = [](int row) { return kFirstRow + row * (kRowHeight + kRowGap); };
    auto label = [&](cg::Rect frame, const char* text) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setBackgroundColor(cg::kClear);
        l->setTextColor(kWTLightText);
        l->setTextAlignment(cg::TextAlignment::Center);
        if (text) l->setText(WTLocalized(text));
        l->setAutoresizingMask(kWidens);
        addSubview(l);
        return l;
    };
    auto field = [&](int row, double width, int style) {
        auto f = WTTextField::create(cg::Rect(kControlX, rowY(row), width, kRowHeight), style);
        f->setAutoresizingMask(kWidens);
        f->setKeyboardType(ui::KeyboardType::NumberPad);
        addSubview(f);
        return f;
    };
    constexpr int bothButtons = WTTextField::kLeftButton | WTTextField::kRightButton;

    label(cg::Rect(kTitleX, rowY(0), kTitleWidth, kRowHeight), "股东账号");
    _ShareHolderAccountField = field(0, controlWidth, bothButtons);
    _ShareHolderAccountField->setLeftButtonImage(WTTradeImage("Btn_Left_Normal.png"), WTTradeImage("Btn_Left_Down.png"));
    _ShareHolderAccountField->setRightButtonImage(WTTradeImage("Btn_Right_Normal.png"), WTTradeImage("Btn_Rigth_Down.png"));
    _ShareHolderAccountField->setBackgroundColor(kWTLightGray);

    label(cg::Rect(kTitleX, rowY(1), kTitleWidth, kRowHeight), "证券代码");
    _SecuritiesCodeField = field(1, controlWidth - kNameWidth, 0);
    _SecuritiesCodeField->setClearButtonMode(ui::TextFieldViewMode::Always);
    _SecuritiesNameField = label(cg::Rect(W - 90, rowY(1), kNameWidth, kRowHeight), nullptr);

    label(cg::Rect(kTitleX, rowY(2), kTitleWidth, kRowHeight), "委托价格");
    _PriceField = field(2, controlWidth, bothButtons);
    // Prices have decimals: the number pad of this platform types digits only.
    _PriceField->setKeyboardType(ui::KeyboardType::DecimalPad);

    _MaxQuantityTitleLab = label(cg::Rect(kTitleX, rowY(3), kTitleWidth, kRowHeight), buy ? "可买数量" : "可卖数量");
    _MaxQuantityLab = label(cg::Rect(kControlX, rowY(3), controlWidth, kRowHeight), nullptr);

    _QuantityTitleLab = label(cg::Rect(kTitleX, rowY(4), kTitleWidth, kRowHeight), buy ? "买入数量" : "卖出数量");
    _QuantityField = field(4, controlWidth, bothButtons);

    ns::Weak<WTEntrustTradingView> weak = ns::self(this);
    _SubmitBtn = WTButtonFactroy::newButtonWithTitle(
        WTLocalized(buy ? "买入" : "卖出"), this, [weak](ui::Control&) { if (auto f = weak.lock()) f->submitAction(); },
        cg::Rect((W - kButtonWidth) / 2, rowY(5), kButtonWidth, kRowHeight), WTTradeImage("Btn_Submit_Normal.png"),
        WTTradeImage("Btn_Submit_Down.png"), true);
    _SubmitBtn->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    addSubview(_SubmitBtn);

    ns::NotificationCenter::Default().addObserver(this, ui::kTextFieldTextDidChangeNotification, _SecuritiesCodeField.get(),
                                                  [weak](const ns::Notification& note) {
                                                      if (auto f = weak.lock()) f->textFiedDidEdited(note);
                                                  });
}

void WTEntrustTradingView::setStockCode(const std::string& code) {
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
}

void WTEntrustTradingView::closeKeyBoard() {
    for (ui::TextField* f : {static_cast<ui::TextField*>(_SecuritiesCodeField.get()),
                             static_cast<ui::TextField*>(_PriceField.get()),
                             static_cast<ui::TextField*>(_QuantityField.get())})
        if (f->isFirstResponder()) f->resignFirstResponder();
}

void WTEntrustTradingView::stockCodeDidEndSetting() {
    if (auto d = delegate()) d->securitiesCodeDidFinishSetting(*this, _SecuritiesCodeField->text());
}

void WTEntrustTradingView::submitAction() {
    if (auto d = delegate()) d->onSubmitEntrust(*this);
}

void WTEntrustTradingView::textFiedDidEdited(const ns::Notification& note) {
    if (note.object != _SecuritiesCodeField.get()) return;
    auto keep = shared_from_this();
    const std::string text = _SecuritiesCodeField->text();
    cleanAllData();
    _SecuritiesCodeField->setText(text);
    if (ns::utf16Length(text) < kCodeLength || !_SecuritiesCodeField->isEditing()) return;
    _SecuritiesCodeField->resignFirstResponder();
    if (ns::utf16Length(text) == kCodeLength) stockCodeDidEndSetting();
    else setStockCode(ns::utf16Substring(text, 0, kCodeLength));
}
