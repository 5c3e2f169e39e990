#include "trade_window/WTBuyOrSellViewController.h"

#include <cstdio>

#include "foundation/encoding.h"
#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "graphics/font.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_window/WTButtonFactroy.h"
#include "trade_window/WTStockOrder.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTStyle.h"
#include "trade_window/WTTexts.h"

namespace {

constexpr double kLabelX = 20, kLabelWidth = 100, kControlX = 120, kRowHeight = 30;
// Account, code, order type, price, maximum, quantity; the buttons below.
constexpr double kRowY[] = {25, 67, 109, 151, 193, 235};
constexpr double kButtonY = 277;
constexpr unsigned kScaleWithWidth =
    ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleRightMargin;

}  // namespace

WTBuyOrSellViewController::WTBuyOrSellViewController(int type) : _ViewType(type) {
    trade_.defineStep("requestQueueGetStockInfo:", [this](const std::optional<ns::Value>& code) {
        const std::string asked = code ? code->stringValue() : std::string();
        trade_.send({.function = 11102,
                     .send = [asked] { return WTEngine().request11102("0", wtToGB18030(asked, 9), kLookUpMarker); },
                     .isMine = [] { return WTEngine().SearchHQType == kLookUpMarker; },
                     .onReply = [this, asked] { takeLookUp(asked); }});
    });
    trade_.defineStep("requestQueueGetMaxQuantity", [this](const std::optional<ns::Value>&) { queryQuantity(); });
}

WTBuyOrSellViewController::~WTBuyOrSellViewController() { ns::NotificationCenter::Default().removeObserver(this); }

// ---- view --------------------------------------------------------------------------------------------

void WTBuyOrSellViewController::loadView() {
    auto v = std::make_shared<ui::View>(cg::Rect(0, 0, 420, 380));
    v->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setView(v);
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

    ns::Weak<WTBuyOrSellViewController> weak = ns::self(this);
    entrustType_->setOnChange([weak] { if (auto me = weak.lock()) me->entrustTypeDidChange(); });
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
}

void WTBuyOrSellViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    observeTextChanges();
}

void WTBuyOrSellViewController::viewDidUnload() {
    ns::NotificationCenter::Default().removeObserver(this);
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
    if (ns::utf16Length(code) == 6) lookUp();
}

void WTBuyOrSellViewController::setEntrustPrice(const std::string& price) {
    entrustPrice = price;
    if (_EntrustPriceField) _EntrustPriceField->setText(price);
}

void WTBuyOrSellViewController::setPriceDecimals(const std::string& code, int decimals) {
    priceDecimalsCode_ = code;
    priceDecimals_ = decimals;
}

void WTBuyOrSellViewController::setSecuritiesName(const std::string& name) {
    securitiesName = name;
    if (_SecuritiesNameField) _SecuritiesNameField->setText(name);
}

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

void WTBuyOrSellViewController::setShareHoderAccountOfIndex(int index) {
    const int n = int(shareHoderAccountList.size());
    if (n == 0) return;
    index = ((index % n) + n) % n;
    selectedShareHoder = index;
    if (_ShareHolderAccountField) _ShareHolderAccountField->setText(shareHoderAccountList[size_t(index)]);
}

void WTBuyOrSellViewController::setShareHoderAccountOfCode(const std::string& account) {
    for (size_t i = 0; i < shareHoderAccountList.size(); ++i) {
        if (shareHoderAccountList[i] == account) {
            setShareHoderAccountOfIndex(int(i));
            return;
        }
    }
    setShareHoderAccountOfIndex(0);
}

void WTBuyOrSellViewController::cleanData() {
    securitiesCode.clear();
    lookedUpCode_.clear();
    if (_SecuritiesCodeField) _SecuritiesCodeField->setText("");
    setSecuritiesName("");
    setEntrustPrice("");
    setQuantityCouldBuyOrSell(0);
    quantityToBuyOrSell = 0;
    if (_QuantityToBuyOrSellField) _QuantityToBuyOrSellField->setText("");
    if (entrustType_) entrustType_->clear();
}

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
        setSecuritiesName("");
        _EntrustPriceField->setText("");
        _QuantityToBuyOrSellField->setText("");
        setQuantityCouldBuyOrSell(0);
        entrustType_->clear();
        const std::string text = field->text();
        if (ns::utf16Length(text) < 6 || !field->isEditing()) return;
        field->resignFirstResponder();
        const std::string code = ns::utf16Substring(text, 0, 6);
        field->setText(code);
        securitiesCode = code;
        lookUp();
    }
}

void WTBuyOrSellViewController::lookUp() { trade_.addStep("requestQueueGetStockInfo:", ns::Value(securitiesCode)); }

// ---- replies -----------------------------------------------------------------------------------------

void WTBuyOrSellViewController::takeLookUp(const std::string& asked) {
    // The answer to a code the form no longer shows describes another security.
    if (asked != securitiesCode) return;
    const TradeDataEngine& e = WTEngine();
    setSecuritiesName(WTR11103Field(4));
    std::string price = WTR11103Field(2);
    if (ns::doubleValue(price) < 0.001) price = WTR11103Field(3);
    if (_EntrustPriceField && _EntrustPriceField->text().empty()) setEntrustPrice(price);
    lookedUpCode_ = asked;
    lookedUpMarket_ = WTR11103Field(0);
    lookedUpExchange_ = WTR11103Field(1);

    if (e.GDYD1019.empty() || e.GDYD1021.empty()) return;
    shareHoderAccountList = e.GDYD1019;
    for (size_t i = 0; i < e.GDYD1021.size() && i < shareHoderAccountList.size(); ++i)
        if (e.GDYD1021[i] == lookedUpMarket_) setShareHoderAccountOfIndex(int(i));
    if (entrustType_) entrustType_->setStockType(lookedUpMarket_);
    trade_.addStep("requestQueueGetMaxQuantity");
}

// How many shares can be bought (11110) or sold (11146) with the account, code and price shown.
void WTBuyOrSellViewController::queryQuantity() {
    const std::string account =
        shareHoderAccountList.empty() ? std::string() : shareHoderAccountList[size_t(selectedShareHoder)];
    const std::string market = WTGB20(lookedUpMarket_), exchange = WTGB20(lookedUpExchange_),
                      code = WTGB20(securitiesCode), price = WTGB20(entrustPrice), holder = WTGB20(account);
    if (_ViewType == 0)
        trade_.send({.function = 11110,
                     .send = [=] { return WTEngine().request11110(market, holder, exchange, code, price, "0", "0", 0); },
                     .isMine = [] { return WTEngine().TYPE11110 == 0; },
                     .onReply = [this] { setQuantityCouldBuyOrSell(ns::intValue(WTEngine().Str1061)); }});
    else
        trade_.send({.function = 11146,
                     .send = [=] { return WTEngine().request11146(holder, code, "0", "1", 0); },
                     .isMine = [] { return WTEngine().TYPE11146 == 0; },
                     .onReply = [this] { takeHoldings(); }});
}

void WTBuyOrSellViewController::takeHoldings() {
    TradeDataEngine& e = WTEngine();
    int quantity = 0;
    if (!e.Headers11147.empty() && !e.CGMX11146.empty() && e.CGMX11146.front()) {
        const WTRecord& first = *e.CGMX11146.front();
        const WTTextList* head = first.getWTHead();
        const WTTextList* field = first.getWTField();
        for (size_t i = 0; head && field && i < head->size() && i < field->size(); ++i) {
            if ((*head)[i] == "1061") quantity = ns::intValue((*field)[i]);
            else if ((*head)[i] == "1019") setShareHoderAccountOfCode((*field)[i]);
        }
    }
    setQuantityCouldBuyOrSell(quantity);
}

// ---- buttons -----------------------------------------------------------------------------------------

bool WTBuyOrSellViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    return &field != _ShareHolderAccountField.get();
}

void WTBuyOrSellViewController::textField(WTTextField& field, int button) {
    const int step = button == 1 ? -1 : 1;
    if (&field == _ShareHolderAccountField.get()) {
        setShareHoderAccountOfIndex(selectedShareHoder + step);
    } else if (&field == _EntrustPriceField.get()) {
        float price = ns::floatValue(field.text()) + float(step) * 0.01f;
        if (price < 0) return;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", double(price));
        setEntrustPrice(text);
    } else if (&field == _QuantityToBuyOrSellField.get()) {
        int quantity = quantityToBuyOrSell + step * 100;
        if (quantity < 0) quantity = 0;
        if (quantity > quantityCouldBuyOrSell) quantity = quantityCouldBuyOrSell;
        setQuantityToBuyOrSell(quantity);
    }
}

void WTBuyOrSellViewController::buyAction(ui::Control*) { submitCheck(); }
void WTBuyOrSellViewController::sellAction(ui::Control*) { submitCheck(); }

void WTBuyOrSellViewController::submitCheck() {
    WTWireField price = *_EntrustPriceField->wireField();
    price.decimals = _SecuritiesCodeField->text() == priceDecimalsCode_ ? priceDecimals_ : -1;
    _EntrustPriceField->setWireField(std::move(price));
    const WTStockOrderForm form{_ShareHolderAccountField.get(),   _SecuritiesCodeField.get(),  _EntrustPriceField.get(),
                                _QuantityToBuyOrSellField.get(),  _SecuritiesNameField->text(), entrustType_->entrustType(),
                                entrustType_->title()};
    const WTStockLookUp lookedUp{lookedUpCode_, lookedUpMarket_, lookedUpExchange_};
    if (auto refusal = WTStockOrder::check(form, lookedUp)) {
        WTShowAlert(WTLocalized("提示信息"), *refusal, WTLocalized("取消"));
        return;
    }
    WTStockOrder order = WTStockOrder::of(form, lookedUp, _ViewType);
    const std::string text = order.confirmationText();
    ns::Weak<WTBuyOrSellViewController> weak = ns::self(this);
    confirm_.show("委托信息", text, std::move(order), [weak](const WTStockOrder& o) {
        auto me = weak.lock();
        if (!me) return;
        me->cleanData();
        WTRequest r = o.request(me->_ViewType);
        const std::string code = o.code;
        auto shown = r.onReply;
        r.onReply = [weak, shown, code] {
            shown();
            if (auto p = weak.lock()) {
                p->cleanData();
                p->setSecuritiesCode(code);
            }
        };
        me->trade_.send(std::move(r));
    }, "返回", "确定", [weak] {
        if (auto me = weak.lock()) me->cleanData();
    });
    AlertMsg = nullptr;
}
