/*
 * Runs the merge and split form as a chain: an edit of the code empties the form, a complete code
 * queues a look-up, and its reply fills the name and queues the query for the available quantity.
 * lookedUp_ links these steps, since it supplies the market that selects the shareholder account
 * and the market, exchange and price of the order. It is reset with the form, so data of an
 * earlier code cannot reach a later order. Submitting checks the fields, then hands order_ a copy
 * of the values.
 */
#include "funds/WTFundMargerViewController.h"

#include "foundation/encoding.h"
#include "foundation/notification_center.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

const WTFundShareKind WTFundMargerViewController::kMerge = {"基金合并", "合并份额", "合并份额不能为空"};
const WTFundShareKind WTFundMargerViewController::kSplit = {"基金拆分", "拆分份额", "拆分份额不能为空"};

// kind_ is a reference, so the kind passed in must outlive the page, as the static kMerge and
// kSplit do.
WTFundMargerViewController::WTFundMargerViewController(const WTFundShareKind& kind) : kind_(kind) {
    setTitle(WTLocalized(kind.title));
    lookUpStep_ = trade_.defineStep("requestQueueGetStockInfo:", [this](const std::optional<ns::Value>& param) {
        const std::string code = param ? param->stringValue() : "";
        trade_.ask({.send = [code] { return WTEngine().request11102("0", wtToGB18030(code, 9), 0); },
                     .onReply =
                         [this, code](const WTOutcome& reply) {
                             // This check comes before lookedUp_ is replaced; otherwise a late
                             // answer would put another code's market and exchange behind the code
                             // now shown.
                             if (code != fundCodeField->text()) return;
                             lookedUp_ = WTStockLookUp::of(code, reply);
                             fundNameField->setText(lookedUp_.name);
                             // Has to follow the assignment of lookedUp_, because the account is
                             // chosen by its market.
                             getMaxAmount();
                         }});
    });
    maximumStep_ = trade_.defineStep("requestQueueGetMaxAmount:", [this](const std::optional<ns::Value>& param) {
        const std::string code = param ? param->stringValue() : "";
        auto account = shareholderAccount();
        // The code may have changed while this step waited in the queue, so account and code are
        // checked again before asking, and the code once more when the answer comes.
        if (!account || code != fundCodeField->text()) return;
        trade_.ask(WTHeldSharesQuery(lookedUp_, *account, 0, [this, code](const std::string& shares) {
            if (code == fundCodeField->text()) maxAmountField->setText(shares);
        }));
    });
}

WTFundMargerViewController::~WTFundMargerViewController() { ns::NotificationCenter::Default().removeObserver(this); }

void WTFundMargerViewController::loadView() {
    auto page = makePageView();
    setView(page);
    tradeView = WTFormPanel::create(*page, cg::Size(kPanelSize, kPanelSize));
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    // Rows start at 30 and are 42 apart, so the button in row 4 sits at 30 + 4 * 42 = 198.
    auto row = [](int i) { return kFirstRowY + i * kRowPitch; };
    tradeView->addTitle(row(0), "基金代码");
    fundCodeField = tradeView->addField(row(0));
    fundCodeField->setClearButtonMode(ui::TextFieldViewMode::Always);
    tradeView->addTitle(row(1), "基金名称");
    fundNameField = tradeView->addField(row(1));
    tradeView->addTitle(row(2), "可用份额");
    maxAmountField = tradeView->addField(row(2));
    // The grey is just the look of a read-only field; textFieldShouldBeginEditing is what refuses
    // the typing.
    for (WTTextField* f : {fundNameField.get(), maxAmountField.get()}) f->setBackgroundColor(kWTLightGray);
    tradeView->addTitle(row(3), kind_.amountTitle);
    amountField = tradeView->addField(row(3));
    // Shares are a number the order sends as typed: the decimal pad, and the number rule at submit.
    amountField->setWireField({WTFieldKind::Amount, WTLocalized(kind_.amountTitle), 20, WTWireEncoding::GB18030});
    amountField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    for (WTTextField* f : {fundCodeField.get(), fundNameField.get(), maxAmountField.get(), amountField.get()})
        f->setDelegate(me);
    // The button belongs to a panel this page owns, so a strong pointer in its action would keep
    // the page alive through itself.
    ns::Weak<WTFundMargerViewController> weak = ns::self(this);
    order_.setButton(tradeView->addButton(-1, row(4), "确定", [weak] { if (auto p = weak.lock()) p->submitAction(); }));
    indicatorView = WTAddSpinner(*page);
    trade_.setSpinner(indicatorView);
}

void WTFundMargerViewController::viewDidLoad() {
    WTViewController::viewDidLoad();
    ns::Weak<WTFundMargerViewController> weak = ns::self(this);
    // Tied to the code field alone: an edit of the amount must not run the rule that empties the
    // form. The field has to exist by now, which loadView sees to.
    ns::NotificationCenter::Default().addObserver(this, ui::kTextFieldTextDidChangeNotification, fundCodeField.get(),
                                                  [weak](const ns::Notification&) {
                                                      if (auto p = weak.lock()) p->textFiedDidEdited();
                                                  });
}

void WTFundMargerViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
}

void WTFundMargerViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
}

// ---- typing ------------------------------------------------------------------------------------------

bool WTFundMargerViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    return &field != fundNameField.get() && &field != maxAmountField.get();
}

bool WTFundMargerViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                                 const std::string& text) {
    return WTEditFitsField(field, range, text);
}

bool WTFundMargerViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// cleanAllData empties the code field as well, so the text is saved first and put back. Cutting
// "150001" to "15000" thus loses the name, the quantity, the typed amount and the look-up, and no
// new look-up starts until the code is complete again.
void WTFundMargerViewController::textFiedDidEdited() {
    // Text set here is not announced as an edit, so the rule does not run on its own changes.
    const std::string code = fundCodeField->text();
    cleanAllData();
    fundCodeField->setText(code);
    if (auto complete = WTCompletedFundCode(*fundCodeField)) getFundInfo(*complete);
}

void WTFundMargerViewController::cleanAllData() {
    for (WTTextField* f : {fundCodeField.get(), fundNameField.get(), maxAmountField.get(), amountField.get()})
        f->setText("");
    // With the look-up reset, submitAction refuses the code until a new answer has arrived.
    lookedUp_ = {};
}

// ---- requests ----------------------------------------------------------------------------------------

void WTFundMargerViewController::getFundInfo(const std::string& code) {
    trade_.addStep(lookUpStep_, ns::Value(code));
}

// The first account of the looked-up market wins when the session has several.
std::optional<std::string> WTFundMargerViewController::shareholderAccount() const {
    for (const WTShareholderAccount& a : WTShareholderAccounts())
        if (a.market == lookedUp_.market) return a.account;
    return std::nullopt;
}

// Without an account for the market no query is queued, and the quantity field stays empty.
void WTFundMargerViewController::getMaxAmount() {
    if (shareholderAccount()) trade_.addStep(maximumStep_, ns::Value(fundCodeField->text()));
}

void WTFundMargerViewController::submitAction() {
    if (!order_.mayConfirm()) return;
    for (WTTextField* f : {fundCodeField.get(), amountField.get()})
        if (f->isFirstResponder()) f->resignFirstResponder();
    // The first failed check decides the message: code length, then an empty amount, then missing
    // fund information. The last one also compares the look-up's code with the field, since
    // market, exchange and price are taken from that look-up. The number rule of the amount field
    // runs when these three pass.
    const char* refusal = nullptr;
    if (!WTIsFullFundCode(fundCodeField->text())) refusal = "必须填写6位证券代码";
    else if (amountField->text().empty()) refusal = kind_.emptyMessage;
    else if (fundNameField->text().empty() || lookedUp_.code != fundCodeField->text()) refusal = "基金信息获取失败";
    std::optional<std::string> why;
    if (refusal) why = WTLocalized(refusal);
    else why = amountField->valueRefusal();
    if (why) {
        WTShowAlert(WTLocalized("提示信息"), *why, WTLocalized("取消"));
        return;
    }
    // The order as the form holds it now, with the code's own look-up; the form empties as it is queued.
    order_.sendAsConfirmed(kind_.title,
                           {WTGB20(lookedUp_.market), WTGB20(shareholderAccount().value_or("")), WTGB20(lookedUp_.exchange),
                            WTGB20(fundCodeField->text()), WTGB20(lookedUp_.price), WTGB20(amountField->text())},
                           [this](const Order&) { cleanAllData(); });
}

WTConfirmedKind WTFundMargerViewController::orderKind() {
    return {.functions = {11116},
            .what = WTLocalized("委托"),
            .lookIn = WTLocalized(WTResultPage::TodayOrders),
            .successWords = WTStockOrder::placedWords};
}

WTRequest WTFundMargerViewController::orderRequest(const Order& o) {
    // The order is captured by value because the form may be empty by the time this runs. The
    // reply handler captures nothing, so it does not depend on the page still existing.
    return {.send = [o] { return WTEngine().request11116("70", o.market, o.account, o.exchange, o.code, o.price, "1", o.shares, 70); },
            .onReply =
                [](const WTOutcome& reply) {
                    WTShowAlert(WTLocalized("提示信息"), WTLocalized("  委托请求提交成功。合同号为：") + WTReplyText(reply, 1042),
                                WTLocalized("返回"));
                }};
}
