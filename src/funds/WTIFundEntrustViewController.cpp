#include "funds/WTIFundEntrustViewController.h"

#include "foundation/encoding.h"
#include "foundation/notification_center.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTRecords.h"
#include "trade_window/WTTextField.h"
#include "trade_window/WTTexts.h"
#include "trade_window/WTViewController.h"

const WTIFundKind WTIFundEntrustViewController::kPurchase = {
    "场内申购", "申购金额", "申购", "  基金代码和申购金额必须填写。", "场内基金申购确认信息", "申购金额：", "可用资金：", 1, 4, "0", 1};
const WTIFundKind WTIFundEntrustViewController::kSubscription = {
    "场内认购", "认购金额", "认购", "  基金代码和认购金额必须填写。", "场内基金认购确认信息", "认购金额：", "可用资金：", 2, 3, "2", 0};
const WTIFundKind WTIFundEntrustViewController::kRedemption = {
    "场内赎回", "赎回金额", "赎回", "  基金代码和赎回金额必须填写。", "场内基金赎回确认信息", "赎回份额：", "可赎份额：", 0, -1, "1", 2};

WTIFundEntrustViewController::WTIFundEntrustViewController(const WTIFundKind& kind) : kind_(kind) {
    setTitle(WTLocalized(kind.title));
    // One look-up at a time; a newer code's waits its turn.
    trade_.defineStep("requestQueueGetStockInfo:", [this](const std::optional<ns::Value>& param) {
        const std::string code = param ? param->stringValue() : "";
        const int kindTag = kind_.lookupKind;
        trade_.send({.function = 11102,
                     .send = [code, kindTag] { return WTEngine().request11102("0", WTGB20(code), kindTag); },
                     .isMine = [kindTag] { return WTEngine().SearchHQType == kindTag; },
                     .onReply = [this, code] { takeLookUp(code); },
                     .onRefusal =
                         [this, code] {
                             if (lookingUp_ == code) lookingUp_.clear();
                         }});
    });
    trade_.defineStep("requestQueueGetCapital", [this](const std::optional<ns::Value>&) {
        trade_.send(WTCapitalQuery(kind_.capitalTag, [this] {
            if (market_) _AvailableFundsField->setText(WTLatestAvailableFunds(WTEngine()));
        }));
    });
    // Runs right after the look-up it follows: the latest 11103 is still that code's.
    trade_.defineStep("requestQueueGetRedeemableShares:", [this](const std::optional<ns::Value>& param) {
        const std::string code = param ? param->stringValue() : "";
        if (!market_ || code != _FundCodeField->text() || ShareholdAccountArray.empty()) return;
        const std::string& account = ShareholdAccountArray[size_t(selectedShareholdAccount_)].account;
        trade_.send(WTHeldSharesQuery(account, code, kSharesTag, [this, code] {
            if (market_ && code == _FundCodeField->text()) _AvailableFundsField->setText(WTEngine().Str1061);
        }));
    });
}

WTIFundEntrustViewController::~WTIFundEntrustViewController() { ns::NotificationCenter::Default().removeObserver(this); }

void WTIFundEntrustViewController::loadView() {
    auto page = makePageView();
    setView(page);
    tradeView = WTFormPanel::create(*page, cg::Size(kPanelSize, kPanelSize));
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    auto row = [](int i) { return kFirstRowY + i * kRowPitch; };
    tradeView->addTitle(row(0), "股东账号");
    _ShareholdAccountField = tradeView->addSelector(row(0), me);
    tradeView->addTitle(row(1), "基金代码");
    _FundCodeField = tradeView->addField(row(1));
    _FundCodeField->setDelegate(me);
    tradeView->addTitle(row(2), kind_.amountTitle);
    _AmountField = tradeView->addField(row(2));
    _AmountField->setWireField({WTFieldKind::Amount, WTLocalized(kind_.amountTitle), 20, WTWireEncoding::GB18030});
    _AmountField->setClearsOnBeginEditing(true);
    _AmountField->setDelegate(me);
    tradeView->addTitle(row(3), "可用资金");
    _AvailableFundsField = tradeView->addField(row(3));
    tradeView->addTitle(row(4), "基金名称");
    _FundNameField = tradeView->addField(row(4));
    for (WTTextField* f : {_AvailableFundsField.get(), _FundNameField.get()}) {
        f->setEnabled(false);
        f->setAlpha(0.6);
        f->setDelegate(me);
    }
    ns::Weak<WTIFundEntrustViewController> weak = ns::self(this);
    _SubmitBtn = tradeView->addButton(-1, kButtonY, kind_.button, [weak] { if (auto p = weak.lock()) p->submitAction(); });
    trade_.setSpinner(WTAddSpinner(*page));
    ns::NotificationCenter::Default().addObserver(this, ui::kTextFieldTextDidChangeNotification, nullptr,
                                                  [weak](const ns::Notification&) {
                                                      if (auto p = weak.lock()) p->stopEditing();
                                                  });
}

void WTIFundEntrustViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
    selectedShareholdAccount_ = 0;
    ShareholdAccountArray = WTShareholderAccounts();
    if (!ShareholdAccountArray.empty()) _ShareholdAccountField->setText(ShareholdAccountArray.front().account);
}

void WTIFundEntrustViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
    dismissWaitAlert();
    setOrderAwaited(false);
}

// ---- the form ----------------------------------------------------------------------------------------

void WTIFundEntrustViewController::setShareholdAccountOfIndex(int index) {
    auto at = WTWrappedIndex(index, ShareholdAccountArray.size());
    if (!at) return;
    selectedShareholdAccount_ = *at;
    _ShareholdAccountField->setText(ShareholdAccountArray[size_t(*at)].account);
}

void WTIFundEntrustViewController::textField(WTTextField& field, int clickedButton) {
    if (&field != _ShareholdAccountField.get()) return;
    if (clickedButton == 1) setShareholdAccountOfIndex(selectedShareholdAccount_ - 1);
    else if (clickedButton == 2) setShareholdAccountOfIndex(selectedShareholdAccount_ + 1);
}

bool WTIFundEntrustViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    return &field != _ShareholdAccountField.get() && &field != _AvailableFundsField.get() && &field != _FundNameField.get();
}

bool WTIFundEntrustViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                                   const std::string& text) {
    // The amount field refuses what would not fit by itself.
    return &field == _AmountField.get() || WTEditFitsField(field, range, text);
}

bool WTIFundEntrustViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void WTIFundEntrustViewController::stopEditing() {
    const std::string code = _FundCodeField->text();
    if (!WTIsFullFundCode(code)) {
        _AvailableFundsField->setText("");
        _FundNameField->setText("");
    }
    // A market belongs to the code it was looked up for.
    if (lookingUp_ != code) {
        market_.reset();
        lookingUp_.clear();
    }
    if (auto complete = WTCompletedFundCode(*_FundCodeField)) lookUp(*complete);
}

void WTIFundEntrustViewController::lookUp(const std::string& code) {
    market_.reset();
    lookingUp_ = code;
    trade_.addStep("requestQueueGetStockInfo:", ns::Value(code));
}

void WTIFundEntrustViewController::takeLookUp(const std::string& code) {
    // A late answer about a code that has since changed gives nothing.
    if (code != lookingUp_ || code != _FundCodeField->text()) return;
    const std::string type = WTR11103Field(0), exchange = WTR11103Field(1), name = WTR11103Field(4);
    const std::vector<WTShareholderAccount> accounts = WTShareholderAccounts();
    if (accounts.empty()) return;
    for (size_t i = 0; i < accounts.size(); ++i)
        if (accounts[i].market == type) setShareholdAccountOfIndex(int(i));
    market_ = exchange;
    _FundNameField->setText(name);
    if (kind_.capitalTag >= 0) trade_.addStep("requestQueueGetCapital");
    else trade_.addStep("requestQueueGetRedeemableShares:", ns::Value(code));
}

void WTIFundEntrustViewController::cleanAllData() {
    for (WTTextField* f : {_FundCodeField.get(), _AmountField.get(), _AvailableFundsField.get(), _FundNameField.get()})
        f->setText("");
    market_.reset();
    lookingUp_.clear();
}

void WTIFundEntrustViewController::submitAction() {
    if (orderAwaited_) return;
    const std::string& code = _FundCodeField->text();
    if (!WTCheckCodeAndAmount(code, _AmountField->text(), kind_.emptyMessage)) return;
    const char* refusal = nullptr;
    if (ShareholdAccountArray.empty()) refusal = "没有股东账号不能交易。";
    else if (!market_ || lookingUp_ != code) refusal = "  基金代码未查询成功，不能交易。";
    std::optional<std::string> why;
    if (refusal) why = WTLocalized(refusal);
    else why = _AmountField->valueRefusal();
    if (why) {
        WTShowAlert(WTLocalized("提示信息"), *why, WTLocalized("返回"));
        return;
    }
    const WTShareholderAccount& account =
        ShareholdAccountArray[size_t(std::min<int>(selectedShareholdAccount_, int(ShareholdAccountArray.size()) - 1))];
    std::string text = "基金名称：" + _FundNameField->text() + "\n";
    text += kind_.amountLine + _AmountField->text() + "\n";
    text += kind_.availableLine + _AvailableFundsField->text() + "\n";
    text += "   是否交易？\n";
    // What the confirmation names is what goes: the account, exchange, code and amount of this moment.
    confirm_.show(kind_.confirmTitle, text,
                  {WTGB20(account.market), WTGB20(account.account), WTGB20(*market_), WTGB20(code), _AmountField->wireText()},
                  [this](const WTIFundOrder& order) { sendOrder(order); });
}

void WTIFundEntrustViewController::setOrderAwaited(bool awaited) {
    orderAwaited_ = awaited;
    if (_SubmitBtn) _SubmitBtn->setEnabled(!awaited);
}

void WTIFundEntrustViewController::sendOrder(const WTIFundOrder& order) {
    if (orderAwaited_) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized("委托没有发出，请稍后再试。"), WTLocalized("返回"));
        return;
    }
    const char* direction = kind_.direction;
    const int tag = kind_.orderTag;
    const bool sent = trade_.send(
        {.function = 12018,
         .send = [order, direction, tag] {
             return WTEngine().request12018(direction, order.accountMarket, order.account, order.exchange, order.code, "",
                                            order.amount, tag);
         },
         .isMine = [tag] { return WTEngine().TYPE12018 == tag; },
         .onReply =
             [this, code = order.code] {
                 setOrderAwaited(false);
                 dismissWaitAlert();
                 WTShowAlert(WTLocalized("提示信息"), "  委托请求提交成功。合同号为：" + WTEngine().CNJJ1042, WTLocalized("返回"));
                 // What is left to redeem, unless another code was typed meanwhile.
                 if (kind_.capitalTag < 0 && _FundCodeField->text().empty()) {
                     _FundCodeField->setText(code);
                     lookUp(code);
                 }
             },
         .onRefusal =
             [this] {
                 setOrderAwaited(false);
                 dismissWaitAlert();
                 WTShowRefusal(WTEnginePort().refusalText());
             },
         .onTimeout =
             [this] {
                 setOrderAwaited(false);
                 dismissWaitAlert();
             },
         .what = WTLocalized("委托"),
         .lookIn = WTLocalized(WTResultPage::TodayOrders),
         .showsRefusal = false});
    cleanAllData();
    if (!sent) return;
    setOrderAwaited(true);
    message = WTShowAlert(WTLocalized("提示信息"), "  委托请求提交中，请稍后......", WTLocalized("返回"));
}

void WTIFundEntrustViewController::dismissWaitAlert() {
    if (auto wait = message.lock()) wait->dismissWithClickedButtonIndex(0, false);
}
