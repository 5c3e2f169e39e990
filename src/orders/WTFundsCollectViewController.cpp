/*
 * Shows the collection account with the sum that can be gathered into it, and sends a collection
 * once it is confirmed. An appearance blanks the fields and queues the account query; its reply
 * goes through takeAccounts into collect_, whose change callback writes the three shown fields.
 * submitAction copies the account, currency and password into a Collection, from which collection_
 * builds its request. The reply to that request empties the password and queues the account query
 * again, so the form follows the new balances.
 */
#include "orders/WTFundsCollectViewController.h"

#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade/session.h"
#include "orders/WTAmounts.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTextField.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

WTFundsCollectViewController::WTFundsCollectViewController() {
    setTitle(WTLocalized("资金归集"));
    collect_.onChange([this](const WTFundsAccount* to, bool) {
        // Before loadView there are no fields to write. It makes all three together, so testing
        // the first covers the others.
        if (!_CollectAcField) return;
        _CollectAcField->setText(to ? to->shownText() : "");
        _CurrencyTypeField->setText(to ? TradeHelper::Instance().getCurrencyName(to->currency) : "");
        _AmountField->setText(to ? collectableAmount(collect_.items(), *to) : "");
    });
    // The query is a named step of the requester, so getAccountInfo only queues it, at an
    // appearance as well as after a collection. A refused list empties the password and leaves
    // collect_ and the grid as they were.
    accountsStep_ = trade_.defineStep("requestQueueGetAccountInfo", [this](const std::optional<ns::Value>&) {
        trade_.ask(gridQuery({.send = [] { return WTEngine().request12092(); },
                               .onReply = [this](const WTOutcome&) { takeAccounts(); },
                               .onRefusal = [this](const WTOutcome&) { cleanData(); },
                               .replacesEarlier = true}));
    });
}

void WTFundsCollectViewController::loadView() {
    loadForm(kPanelHeight);
    _CollectAcField = addShownRow(0, "归集账号");
    _CurrencyTypeField = addShownRow(1, "归集币种");
    _CurrencyTypeField->setBackgroundColor(kWTLightText);
    _AmountField = addShownRow(2, "可转金额");
    _PasswordField = addTypedRow(3, "资金密码", {WTFieldKind::Text, WTLocalized("资金密码"), 100, WTWireEncoding::UTF8}, false);
    _PasswordField->setSecureTextEntry(true);
    for (auto& f : {_CollectAcField, _CurrencyTypeField, _AmountField}) f->setAlpha(1);
    addSubmitButton(rowY(4), "确定", collection_);
}

void WTFundsCollectViewController::viewDidLoad() {
    WTFormPage::viewDidLoad();
    // Holds until viewWillAppear reads the login's value.
    _NeedPassword = true;
}

void WTFundsCollectViewController::viewWillAppear(bool animated) {
    WTFormPage::viewWillAppear(animated);
    // Nothing is shown, and so nothing can be confirmed, until the accounts come again.
    _CollectAcField->setText("");
    // Only the texts are blanked. collect_ keeps its account, so that the next list can find it
    // again by its key.
    _CurrencyTypeField->setText("");
    _AmountField->setText("");
    _NeedPassword = WTFundsNeedPassword();
    _PasswordField->setPlaceholder(_NeedPassword ? "" : WTLocalized("无需填写"));
    const TradeDataEngine& e = WTEngine();
    fundListViewCtrl->createListTitles(e.Headers12093, e.fields12093);
    getAccountInfo();
}

void WTFundsCollectViewController::viewWillDisappear(bool animated) {
    WTFormPage::viewWillDisappear(animated);
    // Ends typing in the password field; the pointer is null when the view was never loaded.
    if (_PasswordField) _PasswordField->resignFirstResponder();
}

// ---- requests ------------------------------------------------------------------------------------------

void WTFundsCollectViewController::getAccountInfo() { trade_.addStep(accountsStep_); }

// Static because the member initializer of collection_ calls it while the page is still being
// constructed.
WTConfirmedKind WTFundsCollectViewController::collectionKind() {
    return {.functions = {12100},
            .what = WTLocalized("资金归集"),
            .lookIn = WTLocalized(WTResultPage::CapitalAccounts),
            .successWords = WTServerWordsOr("资金归集成功")};
}

WTRequest WTFundsCollectViewController::collectionRequest(const Collection& c) {
    // The reply can come after the page is gone. A strong reference would keep the page alive
    // until then; with the weak one a late reply finds nothing and does nothing, not even an
    // alert.
    ns::Weak<WTFundsCollectViewController> weak = ns::self(this);
    // The send holds its own copy of the collection, since it can run after the reference passed
    // in has ended.
    return {.send = [c] { return WTEngine().request12100(c.account, c.currency, c.password); },
            .onReply =
                [weak](const WTOutcome& reply) {
                    auto p = weak.lock();
                    if (!p) return;
                    p->cleanData();
                    WTShowAlert(WTLocalized("提示信息"), WTReplyText(reply, 1208), WTLocalized("返回"));
                    p->getAccountInfo();  // the new balances
                },
            .onRefusal =
                [weak](const WTOutcome&) {
                    // A refusal empties the password too, but asks for no new list.
                    if (auto p = weak.lock()) p->cleanData();
                }};
}

// The password is the one thing typed on this form; the other texts follow collect_. It is emptied
// when a confirmation is accepted or cancelled, and again when the collection is answered or
// refused.
void WTFundsCollectViewController::cleanData() { _PasswordField->setText(""); }

// ---- the form ------------------------------------------------------------------------------------------

std::string WTFundsCollectViewController::collectableAmount(const std::vector<WTFundsAccount>& accounts,
                                                            const WTFundsAccount& into) {
    // The sum runs over whole numbers, so no decimals are lost to rounding in binary fractions.
    // Collecting into A of currency "0", with B "50.25" and C "0.10" also in "0" and D "9" in "1",
    // adds B and C and gives 50.35: A is the target itself and D has another currency.
    int64_t sum = 0;
    for (const WTFundsAccount& a : accounts)
        if (a.currency == into.currency && a.account != into.account)
            sum = WTAddAmounts(sum, WTAmountMicros(a.collectable));
    return WTAmountText(sum);
}

void WTFundsCollectViewController::setupListData() {
    const TradeDataEngine& e = WTEngine();
    showGridRows(WTRowsOfRecords(e.ZJDB12093), e.COUNT12093);
}

void WTFundsCollectViewController::listView_didEditCell_column_row(WTListView&, ui::TableViewCell& cell,
                                                                   WTListColumn& column, int) {
    // The cell arrives with the record's currency code and leaves with its name. Only the cell's
    // text changes, so collect_ and the request still carry the code.
    if (column.identifier() == "1028")
        cell.textLabel()->setText(TradeHelper::Instance().getCurrencyName(cell.textLabel()->text()));
}

bool WTFundsCollectViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // With no password needed the field cannot be entered, which matches its placeholder.
    if (&field == _PasswordField.get()) return _NeedPassword;
    return WTFormPage::textFieldShouldBeginEditing(field);
}

void WTFundsCollectViewController::submitAction() {
    // The texts are tested as well as the choice: between an appearance and its list collect_ can
    // still hold an account while the fields are blank, and nothing may be confirmed then. The
    // first item missing is the one named.
    const char* refusal = nullptr;
    if (_CollectAcField->text().empty()) refusal = "没有归集帐号不能交易。";
    else if (_CurrencyTypeField->text().empty()) refusal = "没有归集币种不能交易。";
    else if (_AmountField->text().empty()) refusal = "没有可转金额不能交易。";
    else if (_NeedPassword && _PasswordField->text().empty()) refusal = "密码必须填写。";
    // Points at an account held by collect_, which a new list can replace. Its values are
    // therefore copied into the Collection before the confirmation opens.
    const WTFundsAccount* collectAccount = collect_.chosen();
    if (refusal || !collectAccount) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized(refusal ? refusal : "没有归集帐号不能交易。"), WTLocalized("返回"));
        return;
    }
    // The password's value is checked only when one is needed; otherwise the field is not read at
    // all and an empty password goes into the request.
    if (auto why = _NeedPassword ? _PasswordField->valueRefusal() : std::nullopt) {
        WTShowAlert(WTLocalized("提示信息"), *why, WTLocalized("返回"));
        return;
    }
    // Account and currency come from the server's records, which fit their request fields.
    Collection collection{std::string(wtCutText(collectAccount->account, 99)),
                          std::string(wtCutText(collectAccount->currency, 99)),
                          _NeedPassword ? _PasswordField->wireText() : ""};
    // The words repeat what the form shows, with the bank and the currency's name, while the copy
    // made above carries the bare account and the currency code.
    std::string text = WTLocalized("归集帐号：") + _CollectAcField->text() + "\n";
    text += WTLocalized("归集币种：") + _CurrencyTypeField->text() + "\n";
    text += WTLocalized("可转金额：") + _AmountField->text() + "\n";
    text += WTLocalized("\n\n   是否确认资金归集？");
    // The confirmation holds its copy, sent in its turn after the account list: the next one is typed afresh.
    collection_.confirm("资金归集", text, std::move(collection),
                        {.cancel = "取消", .accepted = [this](const Collection&) { cleanData(); }, .cancelled = [this] { cleanData(); }});
}

// ---- replies --------------------------------------------------------------------------------------------

void WTFundsCollectViewController::takeAccounts() {
    // The first list without a default account starts on its first; a later one shows the account shown before,
    // wherever it puts it, or none while it lacks it.
    collect_.take(WTFundsAccountsOfLatestList());
    // The default account, where the list has one, is the collection account of every list.
    if (auto row = WTDefaultFundsAccount(collect_.items())) collect_.chooseAt(*row);
    // The grid is filled from the engine's records, not from collect_, so it lists the accounts
    // even when none is chosen.
    setupListData();
}
