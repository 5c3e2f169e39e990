/*
 * Entry form for a stock order, where one class serves both sides: _ViewType 0 is buy, any other
 * value sell. loadView builds the fields and lends them to form_, which does the look-up, the
 * stepping and the submission and reports back through hooks. Members such as securitiesCode and
 * entrustPrice mirror the fields, so values can be set while no view is loaded. A sixth typed
 * character of the code starts the look-up, and leaving the screen or submitting an order empties
 * the form.
 */
#include "trade_window/WTBuyOrSellViewController.h"

#include <cstdio>

#include "foundation/encoding.h"
#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "graphics/font.h"
#include "trade/session.h"
#include "trade_kit/WTButtonFactroy.h"
#include "trade_kit/WTStockOrder.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"

namespace {

// Labels end where the controls begin: 20 + 100 = 120. A change to one of the three needs the
// others checked.
constexpr double kLabelX = 20, kLabelWidth = 100, kControlX = 120, kRowHeight = 30;
// Account, code, order type, price, maximum, quantity; the buttons below.
constexpr double kRowY[] = {25, 67, 109, 151, 193, 235};
// One more row step below the quantity: rows are 42 apart, so 235 + 42 = 277. With a row height of
// 30, 12 stay free between rows.
constexpr double kButtonY = 277;
// Both side margins and the width stretch together, so labels and controls keep their proportions
// when the view grows wider than it was laid out.
constexpr unsigned kScaleWithWidth =
    ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleRightMargin;

}  // namespace

WTBuyOrSellViewController::WTBuyOrSellViewController(int type)
    : _ViewType(type), form_(trade_, type, kLookUpMarker, 0) {
    // The hooks capture this directly, since form_ is a member and ends with this object. The
    // callbacks given to the buttons, the chooser and the notification centre hold a weak
    // reference instead. A hook may also run while no view is loaded, hence the checks on the
    // fields.
    form_.setHooks({.showMaximum = [this](const std::string& most) { setQuantityCouldBuyOrSell(ns::intValue(most)); },
                    .didLookUp = [this](const WTStockLookUp& s) {
                        // The price is read back from the field, so entrustPrice agrees with
                        // whatever is shown once the look-up is done.
                        securitiesName = s.name;
                        if (_EntrustPriceField) entrustPrice = _EntrustPriceField->text();
                    },
                    // After an order the ordered code shows again, unless the customer typed another meanwhile.
                    .orderEnded = [this] {
                        // An empty code field means nothing was typed since cleanData ran. Setting
                        // a code of six characters also looks it up again, so the name and the
                        // maximum can be filled in anew.
                        if (_SecuritiesCodeField && _SecuritiesCodeField->text().empty() && !orderedCode_.empty())
                            setSecuritiesCode(orderedCode_);
                    }});
}

// Covers an object that goes away without viewDidUnload: the observers are registered under this
// pointer.
WTBuyOrSellViewController::~WTBuyOrSellViewController() { ns::NotificationCenter::Default().removeObserver(this); }

// ---- view --------------------------------------------------------------------------------------------

void WTBuyOrSellViewController::loadView() {
    auto v = std::make_shared<ui::View>(cg::Rect(0, 0, 420, 380));
    v->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setView(v);
    // The row is an index into kRowY, shared with the field helper below, so a label and its
    // control line up by passing the same number.
    auto label = [&](int row, const char* text) {
        auto l = std::make_shared<ui::Label>(cg::Rect(kLabelX, kRowY[row], kLabelWidth, kRowHeight));
        l->setTextAlignment(cg::TextAlignment::Center);
        l->setTextColor(kWTLightText);
        l->setBackgroundColor(cg::kClear);
        l->setText(WTLocalized(text));
        l->setAutoresizingMask(kScaleWithWidth);
        v->addSubview(l);
        return l;
    };
    auto field = [&](int row, double width, int style) {
        auto f = WTTextField::create(cg::Rect(kControlX, kRowY[row], width, kRowHeight), style);
        f->setAutoresizingMask(kScaleWithWidth);
        // shared_from_this needs an object already owned by a shared pointer, so the view must not
        // be loaded from the constructor.
        f->setDelegate(ns::Weak<WTTextFieldDelegate>(std::dynamic_pointer_cast<WTTextFieldDelegate>(shared_from_this())));
        v->addSubview(f);
        return f;
    };
    const bool buy = _ViewType == 0;

    label(0, "股东账号");
    _ShareHolderAccountField = field(0, 280, 6);
    _ShareHolderAccountField->setBackgroundColor(kWTLightGray);
    _ShareHolderAccountField->setLeftButtonImage(WTTradeImage("Btn_Left_Normal.png"), WTTradeImage("Btn_Left_Down.png"));
    _ShareHolderAccountField->setRightButtonImage(WTTradeImage("Btn_Right_Normal.png"), WTTradeImage("Btn_Rigth_Down.png"));

    label(1, "证券代码");
    _SecuritiesCodeField = field(1, 180, 0);
    _SecuritiesCodeField->setKeyboardType(ui::KeyboardType::NumberPad);
    _SecuritiesCodeField->setClearButtonMode(ui::TextFieldViewMode::Always);
    // The code field is narrower to make room for the name: 120 + 180 = 300 is where the name
    // starts, and 300 + 100 = 400 is the right edge of the other controls, 120 + 280.
    _SecuritiesNameField = std::make_shared<ui::Label>(cg::Rect(300, kRowY[1], 100, kRowHeight));
    _SecuritiesNameField->setBackgroundColor(cg::kClear);
    _SecuritiesNameField->setTextColor(cg::kWhite);
    _SecuritiesNameField->setTextAlignment(cg::TextAlignment::Center);
    _SecuritiesNameField->setAutoresizingMask(kScaleWithWidth);
    v->addSubview(_SecuritiesNameField);

    label(2, "委托方式");
    entrustType_ = WTEntrustTypeChooser::create(cg::Rect(kControlX, kRowY[2], 280, kRowHeight));
    entrustType_->field()->setAutoresizingMask(kScaleWithWidth);
    v->addSubview(entrustType_->fieldRef());

    priceTitle_ = label(3, "委托价格");
    _EntrustPriceField = field(3, 280, 6);
    _EntrustPriceField->setWireField({WTFieldKind::Price, WTLocalized("委托价格")});

    label(4, buy ? "可买数量" : "可卖数量");
    _QuantityCouldBuyOrSellField = std::make_shared<ui::Label>(cg::Rect(kControlX, kRowY[4], 280, kRowHeight));
    _QuantityCouldBuyOrSellField->setBackgroundColor(cg::kClear);
    _QuantityCouldBuyOrSellField->setTextColor(cg::kWhite);
    _QuantityCouldBuyOrSellField->setAutoresizingMask(kScaleWithWidth);
    v->addSubview(_QuantityCouldBuyOrSellField);
    showQuantityLabel();

    label(5, buy ? "买入数量" : "卖出数量");
    _QuantityToBuyOrSellField = field(5, 280, 6);
    _QuantityToBuyOrSellField->setWireField({WTFieldKind::Quantity, WTLocalized("委托数量")});

    // This object owns the chooser, so a strong reference captured in its callback would keep both
    // alive for good.
    ns::Weak<WTBuyOrSellViewController> weak = ns::self(this);
    entrustType_->setOnChange([weak] { if (auto me = weak.lock()) me->entrustTypeDidChange(); });
    // In the 420 wide view the left edge is (420 - 80) / 2 = 170. Both buttons take this same
    // frame and the one of the other side is hidden, so the button in use sits in the middle.
    const cg::Rect buttonFrame((v->bounds().width() - 80) / 2, kButtonY, 80, 30);
    auto make = [&](const char* title, bool isBuy) {
        auto b = WTButtonFactroy::newButtonWithTitle(
            WTLocalized(title), this,
            [weak, isBuy](ui::Control& c) {
                if (auto me = weak.lock()) isBuy ? me->buyAction(&c) : me->sellAction(&c);
            },
            buttonFrame, WTTradeImage("Btn_Submit_Normal.png"), WTTradeImage("Btn_Submit_Down.png"), true);
        b->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
        v->addSubview(b);
        return b;
    };
    buyButton_ = make("买入", true);
    sellButton_ = make("卖出", false);
    (buy ? sellButton_ : buyButton_)->setHidden(true);
    // The form receives bare pointers, in this order, with the button of the side in use. They
    // hold only until viewDidUnload takes them back.
    form_.setFields({_ShareHolderAccountField.get(), _SecuritiesCodeField.get(), _SecuritiesNameField.get(),
                     entrustType_.get(), _EntrustPriceField.get(), _QuantityToBuyOrSellField.get()},
                    buy ? buyButton_ : sellButton_);
}

void WTBuyOrSellViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    observeTextChanges();
}

void WTBuyOrSellViewController::viewDidUnload() {
    // Observers go first, because each has captured the bare pointer of a field that is released
    // below.
    ns::NotificationCenter::Default().removeObserver(this);
    // Must come before the resets: the form would otherwise be left with pointers to fields that
    // may no longer exist.
    form_.setFields({}, nullptr);
    _ShareHolderAccountField.reset();
    _SecuritiesCodeField.reset();
    _SecuritiesNameField.reset();
    _EntrustPriceField.reset();
    priceTitle_.reset();
    if (entrustType_) entrustType_->closeList(false);
    entrustType_.reset();
    _QuantityCouldBuyOrSellField.reset();
    _QuantityToBuyOrSellField.reset();
    ui::ViewController::viewDidUnload();
}

// Watches the three fields the customer types in. The account is not typed, and the order type
// reports through its own callback. Each observer is bound to one field, which it passes on so
// that textDidChange can tell them apart.
void WTBuyOrSellViewController::observeTextChanges() {
    ns::Weak<WTBuyOrSellViewController> weak = ns::self(this);
    for (ui::TextField* f : {static_cast<ui::TextField*>(_SecuritiesCodeField.get()),
                             static_cast<ui::TextField*>(_EntrustPriceField.get()),
                             static_cast<ui::TextField*>(_QuantityToBuyOrSellField.get())}) {
        ns::NotificationCenter::Default().addObserver(this, ui::kTextFieldTextDidChangeNotification, f,
                                                      [weak, f](const ns::Notification&) {
                                                          if (auto me = weak.lock()) me->textDidChange(f);
                                                      });
    }
}

void WTBuyOrSellViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    trade_.appear();
}

// Stops the requester before the values are dropped. The entry does not survive leaving the
// screen: it comes back without code, price or quantity.
void WTBuyOrSellViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (entrustType_) entrustType_->closeList(false);
    trade_.disappear();
    cleanData();
}

// ---- values ------------------------------------------------------------------------------------------

void WTBuyOrSellViewController::setSecuritiesCode(const std::string& code) {
    securitiesCode = code;
    if (_SecuritiesCodeField) _SecuritiesCodeField->setText(code);
    // Only a code of exactly six UTF-16 units is looked up; a shorter or empty one is just stored
    // and shown.
    if (ns::utf16Length(code) == 6) lookUp();
}

void WTBuyOrSellViewController::setEntrustPrice(const std::string& price) {
    entrustPrice = price;
    if (_EntrustPriceField) _EntrustPriceField->setText(price);
}

void WTBuyOrSellViewController::setSecuritiesName(const std::string& name) {
    securitiesName = name;
    if (_SecuritiesNameField) _SecuritiesNameField->setText(name);
}

// Takes the value from the member, so it serves a new maximum as well as a freshly loaded view. A
// maximum of 1200 reads "1200 股"; without a view nothing happens, and loadView shows the value
// later.
void WTBuyOrSellViewController::showQuantityLabel() {
    if (_QuantityCouldBuyOrSellField)
        _QuantityCouldBuyOrSellField->setText(WTFormatInts(WTLocalized("%d 股"), {quantityCouldBuyOrSell}));
}

void WTBuyOrSellViewController::setQuantityCouldBuyOrSell(int quantity) {
    quantityCouldBuyOrSell = quantity;
    showQuantityLabel();
}

void WTBuyOrSellViewController::setQuantityToBuyOrSell(int quantity) {
    quantityToBuyOrSell = quantity;
    if (_QuantityToBuyOrSellField) _QuantityToBuyOrSellField->setText(WTIntText(quantity));
}

void WTBuyOrSellViewController::setShareHoderAccountOfIndex(int index) { form_.chooseAccount(index); }

void WTBuyOrSellViewController::setShareHoderAccountOfCode(const std::string& account) { form_.chooseAccountOf(account); }

// Leaves the account field and orderedCode_ alone. The latter has to outlast the clearing, as the
// orderEnded hook uses it to show the ordered code again.
void WTBuyOrSellViewController::cleanData() {
    securitiesCode.clear();
    form_.forgetLookUp();
    if (_SecuritiesCodeField) _SecuritiesCodeField->setText("");
    setSecuritiesName("");
    setEntrustPrice("");
    setQuantityCouldBuyOrSell(0);
    quantityToBuyOrSell = 0;
    if (_QuantityToBuyOrSellField) _QuantityToBuyOrSellField->setText("");
    if (entrustType_) entrustType_->clear();
}

// Only a limit order shows a price. The field also gives up the keyboard when it is hidden, or
// typing would go on into a field nobody sees. The fields are used unchecked, as the chooser that
// calls this exists only along with the view.
void WTBuyOrSellViewController::entrustTypeDidChange() {
    const bool limit = entrustType_->isLimit();
    _EntrustPriceField->setHidden(!limit);
    priceTitle_->setHidden(!limit);
    if (!limit && _EntrustPriceField->isFirstResponder()) _EntrustPriceField->resignFirstResponder();
}

// ---- typing ------------------------------------------------------------------------------------------

void WTBuyOrSellViewController::textDidChange(ui::TextField* field) {
    if (field == _EntrustPriceField.get()) {
        entrustPrice = field->text();
    } else if (field == _QuantityToBuyOrSellField.get()) {
        quantityToBuyOrSell = ns::intValue(field->text());
    } else if (field == _SecuritiesCodeField.get()) {
        // Everything shown for the previous stock goes at the first changed character, before the
        // length is checked, so a half-typed code does not stand beside another stock's name,
        // price or maximum.
        setSecuritiesName("");
        _EntrustPriceField->setText("");
        _QuantityToBuyOrSellField->setText("");
        setQuantityCouldBuyOrSell(0);
        entrustType_->clear();
        const std::string text = field->text();
        // The look-up waits for six characters in a field still being edited. A change reported
        // outside editing clears the old stock's values but goes no further.
        if (ns::utf16Length(text) < 6 || !field->isEditing()) return;
        field->resignFirstResponder();
        // Pasted text can be longer: of eight characters the first six are kept, and the field and
        // the member get the same cut code.
        const std::string code = ns::utf16Substring(text, 0, 6);
        field->setText(code);
        securitiesCode = code;
        lookUp();
    }
}

void WTBuyOrSellViewController::lookUp() { form_.lookUp(securitiesCode); }

// ---- buttons -----------------------------------------------------------------------------------------

bool WTBuyOrSellViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // The account is changed with the arrow buttons at the field's sides, so typing in it is
    // refused.
    return &field != _ShareHolderAccountField.get();
}

// The side buttons of three fields arrive here, told apart by the field's address. After a step
// the price or quantity member is read back from the field, so that it follows what the form wrote
// there.
void WTBuyOrSellViewController::textField(WTTextField& field, int button) {
    if (&field == _ShareHolderAccountField.get()) {
        form_.stepAccount(button);
    } else if (&field == _EntrustPriceField.get()) {
        form_.stepPrice(button);
        entrustPrice = field.text();
    } else if (&field == _QuantityToBuyOrSellField.get()) {
        form_.stepQuantity(button, quantityCouldBuyOrSell);
        quantityToBuyOrSell = ns::intValue(field.text());
    }
}

// Both buttons may share one path, as form_ was given the side when it was constructed.
void WTBuyOrSellViewController::buyAction(ui::Control*) { submitCheck(); }
void WTBuyOrSellViewController::sellAction(ui::Control*) { submitCheck(); }

void WTBuyOrSellViewController::submitCheck() {
    ns::Weak<WTBuyOrSellViewController> weak = ns::self(this);
    // Both callbacks empty the form. The first also gets the order and keeps its code for the
    // orderEnded hook; the second gets none and leaves orderedCode_ as it was. The weak reference
    // lets either arrive after the page is gone.
    form_.submit(
        [weak](const WTStockOrder& o) {
            if (auto me = weak.lock()) {
                me->cleanData();
                me->orderedCode_ = o.code;
            }
        },
        [weak] {
            if (auto me = weak.lock()) me->cleanData();
        });
}
