#include "funds/WTFundFormPage.h"

#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "funds/WTFundCommon.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTFormPanel.h"
#include "trade_window/WTRecords.h"
#include "trade_window/WTTextField.h"
#include "trade_window/WTTexts.h"
#include "trade_window/WTViewController.h"

namespace {

// The embedded grid: its pulls past an end load pages through its page.
class WTFundGridController : public WTListViewController {
public:
    std::function<void()> search;
    void getSearchResult() override {
        if (search) search();
    }
};

}  // namespace

WTFundFormPage::WTFundFormPage() = default;

WTFundFormPage::~WTFundFormPage() { ns::NotificationCenter::Default().removeObserver(this); }

void WTFundFormPage::loadForm(double panelHeight) {
    auto page = makePageView();
    setView(page);
    tradeView = WTFormPanel::create(*page, cg::Size(kPanelWidth, panelHeight));

    auto grid = std::make_shared<WTFundGridController>();
    ns::Weak<WTFundFormPage> weak = ns::self(this);
    grid->search = [weak] { if (auto p = weak.lock()) p->loadGridPage(); };
    grid->setDelegate(WTWeakAs<WTListViewControllerDelegate>(this));
    fundListViewCtrl = grid;
    const double top = panelHeight + kGridGap;
    ui::View* gridView = fundListViewCtrl->view();
    gridView->setFrame(cg::Rect(0, top, page->bounds().width(), page->bounds().height() - top));
    gridView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    page->addSubview(fundListViewCtrl->viewRef());

    indicatorView = WTAddSpinner(*page);
    trade_.setSpinner(indicatorView);
    ns::NotificationCenter::Default().addObserver(this, ui::kTextFieldTextDidChangeNotification, nullptr,
                                                  [weak](const ns::Notification&) {
                                                      if (auto p = weak.lock()) p->stopEditing();
                                                  });
}

ns::Ref<WTTextField> WTFundFormPage::addTypedRow(int row, std::string_view title, ui::KeyboardType keyboard,
                                                 bool clearsOnBegin) {
    tradeView->addTitle(rowY(row), title);
    auto field = tradeView->addField(rowY(row));
    field->setKeyboardType(keyboard);
    field->setClearsOnBeginEditing(clearsOnBegin);
    field->setDelegate(WTWeakAs<WTTextFieldDelegate>(this));
    return field;
}

ns::Ref<WTTextField> WTFundFormPage::addTypedRow(int row, std::string_view title, WTWireField wire, bool clearsOnBegin) {
    auto field = addTypedRow(row, title, ui::KeyboardType::Default, clearsOnBegin);
    field->setWireField(std::move(wire));
    return field;
}

ns::Ref<WTTextField> WTFundFormPage::addShownRow(int row, std::string_view title) {
    tradeView->addTitle(rowY(row), title);
    auto field = tradeView->addField(rowY(row));
    field->setEnabled(false);
    field->setAlpha(0.6);
    untyped_.push_back(field.get());
    return field;
}

ns::Ref<WTTextField> WTFundFormPage::addChoiceRow(int row, std::string_view title) {
    tradeView->addTitle(rowY(row), title);
    auto field = tradeView->addSelector(rowY(row), WTWeakAs<WTTextFieldDelegate>(this));
    untyped_.push_back(field.get());
    return field;
}

void WTFundFormPage::addSubmitButton(double y, std::string_view title) {
    ns::Weak<WTFundFormPage> weak = ns::self(this);
    submitButton_ = tradeView->addButton(-1, y, title, [weak] { if (auto p = weak.lock()) p->submitAction(); });
    submitButton_->setEnabled(!orderAwaited_);
}

void WTFundFormPage::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
}

void WTFundFormPage::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
    setOrderAwaited(false);
}

void WTFundFormPage::showMessage(const std::string& text) {
    WTShowAlert(WTLocalized("提示信息"), text, WTLocalized("返回"));
}

bool WTFundFormPage::checkValues(std::initializer_list<WTTextField*> fields) {
    for (WTTextField* f : fields)
        if (auto why = f->valueRefusal()) {
            showMessage(*why);
            return false;
        }
    return true;
}

// ---- the grid ----------------------------------------------------------------------------------------

std::pair<std::string, std::string> WTFundFormPage::gridPageArguments() { return fundListViewCtrl->pageArguments(); }

void WTFundFormPage::showGridRows(WTRows rows, int total) {
    fundListViewCtrl->totalCount = total;
    fundListViewCtrl->listData = std::move(rows);
    if (fundListViewCtrl->listView) fundListViewCtrl->listView->reloadData();
}

std::optional<std::string> WTFundFormPage::tappedValue(WTListView& list, int row, std::string_view tag) const {
    const WTRows& rows = fundListViewCtrl->listData;
    if (&list != fundListViewCtrl->listView.get() || row < 0 || size_t(row) >= rows.size()) return std::nullopt;
    return WTRowValue(rows[size_t(row)], tag);
}

bool WTFundFormPage::showFundInformation(WTTextField& name, WTTextField& netValue, WTTextField& status) {
    auto info = WTLatestFundInformation(WTEngine());
    if (!info) return false;
    name.setText(info->name);
    netValue.setText(info->netValue);
    status.setText(info->status);
    return true;
}

// ---- common steps ------------------------------------------------------------------------------------

void WTFundFormPage::defineHoldingsStep(const std::string& name) {
    trade_.defineStep(name, [this](const std::optional<ns::Value>&) {
        auto [first, count] = gridPageArguments();
        trade_.send({.function = 11906,
                     .send = [first, count] { return WTEngine().request11906("-1", first, count, 0); },
                     .isMine = [] { return WTEngine().TYPE11906 == 0; },
                     .onReply =
                         [this] {
                             const TradeDataEngine& e = WTEngine();
                             showGridRows(WTRowsOfRecords(e.FUHO11906), e.COUNT11907);
                         }});
    });
}

void WTFundFormPage::defineFundInfoStep(const std::string& name, int kind, const ns::Ref<WTTextField>& code,
                                        std::function<void(const std::string& code)> take) {
    const ns::Ref<WTTextField>* field = &code;  // a member of the page, filled when the form is built
    trade_.defineStep(name, [this, kind, field, take = std::move(take)](const std::optional<ns::Value>& param) {
        const std::string asked = param ? param->stringValue() : "";
        trade_.send({.function = 11916,
                     .send = [asked, kind] { return WTEngine().request11916(WTGB20(asked), "0", "1", kind); },
                     .isMine = [kind] { return WTEngine().SFundCodeType == kind; },
                     .onReply =
                         [field, asked, take] {
                             if (*field && (*field)->text() == asked) take(asked);
                         }});
    });
}

void WTFundFormPage::defineSharesStep(const std::string& name, int kind, const ns::Ref<WTTextField>& code,
                                      const ns::Ref<WTTextField>& shares) {
    const ns::Ref<WTTextField>* field = &code;
    const ns::Ref<WTTextField>* into = &shares;
    trade_.defineStep(name, [this, kind, field, into](const std::optional<ns::Value>& param) {
        const std::string asked = param ? param->stringValue() : "";
        trade_.send({.function = 11906,
                     .send = [asked, kind] { return WTEngine().request11906(WTGB20(asked), "0", "1", kind); },
                     .isMine = [kind] { return WTEngine().TYPE11906 == kind; },
                     .onReply =
                         [field, into, asked] {
                             if (*field && (*field)->text() == asked && *into)
                                 (*into)->setText(WTLatestRedeemableShares(WTEngine()));
                         }});
    });
}

// ---- orders ------------------------------------------------------------------------------------------

void WTFundFormPage::setOrderAwaited(bool awaited) {
    orderAwaited_ = awaited;
    if (submitButton_) submitButton_->setEnabled(!awaited);
}

void WTFundFormPage::confirmOrder(const std::string& title, const std::string& message, WTFundOrder order) {
    confirm_.show(title, message, std::move(order), [this](const WTFundOrder& o) {
        cleanAllData();
        sendFundOrder(o, true);
    });
}

void WTFundFormPage::sendFundOrder(const WTFundOrder& order, bool withRiskCheck) {
    if (orderAwaited_) return showMessage(WTLocalized("委托没有发出，请稍后再试。"));
    const int kind = ns::intValue(order.kind);
    const bool sent = trade_.send(
        {.function = 11900,
         .send = [order, withRiskCheck] {
             return WTEngine().request11900(order.kind, order.code, order.amount, order.shares, "",
                                            order.largeRedemption, withRiskCheck);
         },
         .isMine = [kind] { return WTEngine().FundEntrustType == kind; },
         .onReply =
             [this, order] {
                 setOrderAwaited(false);
                 const TradeDataEngine& e = WTEngine();
                 if (!e.KFJJ1208.empty()) {
                     riskWarning_.show(WTLocalized("提示信息"), e.KFJJ1208, order,
                                       [this](const WTFundOrder& o) { sendFundOrder(o, false); }, WTLocalized("取消"),
                                       WTLocalized("确定"));
                     return;
                 }
                 if (e.KFJJ1042.empty()) return;
                 showMessage(WTLocalized("  委托请求提交成功。合同号为：") + e.KFJJ1042);
                 orderPlaced();
             },
         .onRefusal = [this] { setOrderAwaited(false); },
         .onTimeout = [this] { setOrderAwaited(false); },
         .what = WTLocalized("委托"),
         .lookIn = WTLocalized(WTResultPage::HistoryOrders)});
    if (sent) setOrderAwaited(true);
}

// ---- typing ----------------------------------------------------------------------------------------

bool WTFundFormPage::textFieldShouldBeginEditing(ui::TextField& field) {
    for (ui::TextField* f : untyped_)
        if (f == &field) return false;
    return true;
}

bool WTFundFormPage::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) {
    // A field with a request field of its own refuses what would not fit by itself.
    if (auto* typed = dynamic_cast<WTTextField*>(&field); typed && typed->wireField()) return true;
    return WTEditFitsField(field, range, text);
}

bool WTFundFormPage::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}
