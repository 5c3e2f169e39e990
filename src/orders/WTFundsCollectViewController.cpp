#include "orders/WTFundsCollectViewController.h"

#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade/session.h"
#include "trade_window/WTAmounts.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTStyle.h"
#include "trade_window/WTTextField.h"
#include "trade_window/WTTexts.h"
#include "trade_window/WTViewController.h"

WTFundsCollectViewController::WTFundsCollectViewController() {
    setTitle(WTLocalized("资金归集"));
    trade_.defineStep("requestQueueGetAccountInfo", [this](const std::optional<ns::Value>&) {
        trade_.send({.function = 12092,
                     .send = [] { return WTEngine().request12092(); },
                     .onReply = [this] { takeAccounts(); },
                     .onRefusal = [this] { cleanData(); }});
    });
    trade_.defineStep("requestQueueSubmint", [this](const std::optional<ns::Value>&) { requestQueueSubmint(); });
}

void WTFundsCollectViewController::loadView() {
    auto page = makePageView();
    setView(page);
    tradeView = WTFormPanel::create(*page, cg::Size(kPanelWidth, kPanelHeight));
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    tradeView->addTitle(30, "归集账号");
    _CollectAcField = tradeView->addField(30);
    _CollectAcField->setEnabled(false);
    tradeView->addTitle(72, "归集币种");
    _CurrencyTypeField = tradeView->addField(72);
    _CurrencyTypeField->setBackgroundColor(kWTLightText);
    _CurrencyTypeField->setEnabled(false);
    _CurrencyTypeField->setDelegate(me);
    tradeView->addTitle(114, "可转金额");
    _AmountField = tradeView->addField(114);
    _AmountField->setEnabled(false);
    _AmountField->setDelegate(me);
    tradeView->addTitle(156, "资金密码");
    _PasswordField = tradeView->addField(156);
    _PasswordField->setSecureTextEntry(true);
    _PasswordField->setWireField({WTFieldKind::Text, WTLocalized("资金密码"), 100, WTWireEncoding::UTF8});
    _PasswordField->setDelegate(me);
    ns::Weak<WTFundsCollectViewController> weak = ns::self(this);
    submitBtn_ = tradeView->addButton(-1, 198, "确定", [weak] { if (auto p = weak.lock()) p->submitAction(); });

    fundsListViewCtrl = std::make_shared<WTListViewController>();
    fundsListViewCtrl->setDelegate(WTWeakAs<WTListViewControllerDelegate>(this));
    ui::View* grid = fundsListViewCtrl->view();
    const double top = kPanelHeight + kGap;
    grid->setFrame(cg::Rect(0, top, page->bounds().width(), page->bounds().height() - top));
    grid->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    page->addSubview(fundsListViewCtrl->viewRef());

    indicatorView = WTAddSpinner(*page);
    trade_.setSpinner(indicatorView);
}

void WTFundsCollectViewController::viewDidLoad() {
    WTViewController::viewDidLoad();
    _NeedPassword = true;
    _collectrow = 0;
}

void WTFundsCollectViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
    collectAccount.reset();
    _CollectAcField->setText("");
    _CurrencyTypeField->setText("");
    _AmountField->setText("");
    _NeedPassword = WTFundsNeedPassword();
    _PasswordField->setPlaceholder(_NeedPassword ? "" : WTLocalized("无需填写"));
    const TradeDataEngine& e = WTEngine();
    fundsListViewCtrl->createListTitles(e.Headers12093, e.fields12093);
    getAccountInfo();
}

void WTFundsCollectViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    confirmed_.clear();
    trade_.disappear();
    if (_PasswordField) _PasswordField->resignFirstResponder();
}

// ---- requests ------------------------------------------------------------------------------------------

void WTFundsCollectViewController::getAccountInfo() { trade_.addStep("requestQueueGetAccountInfo"); }

void WTFundsCollectViewController::onSubmit() {
    trade_.addStep("requestQueueSubmint", std::nullopt, WTLocalized("资金归集"));
}

void WTFundsCollectViewController::requestQueueSubmint() {
    if (confirmed_.empty()) return;  // nothing to send: the step ends at once
    const Collection c = std::move(confirmed_.front());
    confirmed_.pop_front();
    ns::Weak<WTFundsCollectViewController> weak = ns::self(this);
    // Collections confirmed meanwhile go one after the other, each when the one before it has ended.
    auto next = [weak] {
        if (auto p = weak.lock(); p && !p->confirmed_.empty()) p->onSubmit();
    };
    const bool sent = trade_.send({.function = 12100,
                                   .send = [c] { return WTEngine().request12100(c.account, c.currency, c.password); },
                                   .onReply =
                                       [weak, next] {
                                           auto p = weak.lock();
                                           if (!p) return;
                                           p->cleanData();
                                           WTShowAlert(WTLocalized("提示信息"), WTEngine().ZJGJ1208, WTLocalized("返回"));
                                           // The new balances, outside the steps as the form's own reload.
                                           p->trade_.send({.function = 12092,
                                                           .send = [] { return WTEngine().request12092(); },
                                                           .onReply = [weak] { if (auto q = weak.lock()) q->takeAccounts(); }});
                                           next();
                                       },
                                   .onRefusal =
                                       [weak, next] {
                                           if (auto p = weak.lock()) p->cleanData();
                                           next();
                                       },
                                   .onTimeout = next,
                                   .what = WTLocalized("资金归集"),
                                   .lookIn = WTLocalized(WTResultPage::CapitalAccounts)});
    if (!sent) next();
}

void WTFundsCollectViewController::cleanData() { _PasswordField->setText(""); }

// ---- the form ------------------------------------------------------------------------------------------

std::string WTFundsCollectViewController::collectableAmount(const std::vector<WTFundsAccount>& accounts, size_t row) {
    int64_t sum = 0;
    for (size_t i = 0; row < accounts.size() && i < accounts.size(); ++i)
        if (i != row && accounts[i].currency == accounts[row].currency)
            sum = WTAddAmounts(sum, WTAmountMicros(accounts[i].collectable));
    return WTAmountText(sum);
}

void WTFundsCollectViewController::setupListData() {
    const TradeDataEngine& e = WTEngine();
    fundsListViewCtrl->totalCount = e.COUNT12093;
    fundsListViewCtrl->listData = WTRowsOfRecords(e.ZJDB12093);
    if (fundsListViewCtrl->listView) fundsListViewCtrl->listView->reloadData();
}

void WTFundsCollectViewController::listView_didEditCell_column_row(WTListView&, ui::TableViewCell& cell,
                                                                   WTListColumn& column, int) {
    if (column.identifier() == "1028")
        cell.textLabel()->setText(TradeHelper::Instance().getCurrencyName(cell.textLabel()->text()));
}

bool WTFundsCollectViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    if (&field == _PasswordField.get()) return _NeedPassword;
    return &field != _CollectAcField.get() && &field != _CurrencyTypeField.get() && &field != _AmountField.get();
}

void WTFundsCollectViewController::submitAction() {
    const char* refusal = nullptr;
    if (_CollectAcField->text().empty()) refusal = "没有归集帐号不能交易。";
    else if (_CurrencyTypeField->text().empty()) refusal = "没有归集币种不能交易。";
    else if (_AmountField->text().empty()) refusal = "没有可转金额不能交易。";
    else if (_NeedPassword && _PasswordField->text().empty()) refusal = "密码必须填写。";
    if (refusal || !collectAccount) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized(refusal ? refusal : "没有归集帐号不能交易。"), WTLocalized("返回"));
        return;
    }
    if (auto why = _NeedPassword ? _PasswordField->valueRefusal() : std::nullopt) {
        WTShowAlert(WTLocalized("提示信息"), *why, WTLocalized("返回"));
        return;
    }
    // Account and currency come from the server's records, which fit their request fields.
    Collection collection{std::string(wtCutText(collectAccount->account, 99)),
                          std::string(wtCutText(collectAccount->currency, 99)),
                          _NeedPassword ? _PasswordField->wireText() : ""};
    std::string text = WTLocalized("归集帐号：") + _CollectAcField->text() + "\n";
    text += WTLocalized("归集币种：") + _CurrencyTypeField->text() + "\n";
    text += WTLocalized("可转金额：") + _AmountField->text() + "\n";
    text += WTLocalized("\n\n   是否确认资金归集？");
    ns::Weak<WTFundsCollectViewController> weak = ns::self(this);
    confirm_.show(
        "资金归集", text, std::move(collection),
        [weak](const Collection& c) {
            if (auto p = weak.lock()) {
                p->cleanData();  // the confirmation holds its copy: the next one is typed afresh
                p->confirmed_.push_back(c);
                p->onSubmit();
            }
        },
        "取消", "确定",
        [weak] {
            if (auto p = weak.lock()) p->cleanData();
        });
}

// ---- replies --------------------------------------------------------------------------------------------

void WTFundsCollectViewController::takeAccounts() {
    auto list = WTFundsAccountsOfLatestList();
    if (list.empty()) return;
    accounts = std::move(list);
    // Without a default account the previous row stays, as long as the new list has it.
    if (auto row = WTDefaultFundsAccount(accounts)) _collectrow = *row;
    else if (_collectrow >= accounts.size()) _collectrow = 0;
    const WTFundsAccount& to = accounts[_collectrow];
    collectAccount = to;
    _CollectAcField->setText(to.shownText());
    _CurrencyTypeField->setText(TradeHelper::Instance().getCurrencyName(to.currency));
    _AmountField->setText(collectableAmount(accounts, _collectrow));
    setupListData();
}
