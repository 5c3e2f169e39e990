#include "funds/WTFundFormPage.h"

#include "foundation/notification_center.h"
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

WTFundFormPage::WTFundFormPage() : requestQueue(std::make_shared<WTRequestQueue>()) {}

WTFundFormPage::~WTFundFormPage() {
    ns::NotificationCenter::Default().removeObserver(this);
    requestQueue->requestOwner.reset();
    if (indicatorView) indicatorView->stopAnimating();
}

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
    tradeView->addButton(-1, y, title, [weak] { if (auto p = weak.lock()) p->submitAction(); });
}

void WTFundFormPage::viewDidLoad() {
    WTViewController::viewDidLoad();
    requestQueue->setRequestOwner(std::dynamic_pointer_cast<WTRequestQueueOwner>(shared_from_this()));
}

void WTFundFormPage::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    requestQueue->cleanQueue();
    detachFromTradeEngine();
}

// ---- request steps ---------------------------------------------------------------------------------

void WTFundFormPage::defineStep(const std::string& name, StepBody body) { steps_[name] = std::move(body); }

WTRequestQueueOwner::Step WTFundFormPage::requestQueueStep(const std::string& function) {
    auto it = steps_.find(function);
    if (it == steps_.end()) return {};
    ns::Weak<WTFundFormPage> weak = ns::self(this);
    return [weak, body = it->second](const std::optional<ns::Value>& params) {
        if (auto p = weak.lock()) body(*p, params);
    };
}

void WTFundFormPage::finishStep() {
    indicatorView->stopAnimating();
    requestQueue->latestRequestDidFinish();
}

void WTFundFormPage::showServerFailure() {
    WTShowAlert(WTLocalized("提示信息"), WTEngine().Str21009, WTLocalized("返回"));
}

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

void WTFundFormPage::confirmOrder(const std::string& title, const std::string& message) {
    AlertMsg = WTShowAlert(title, message, "返回", "确定", WTWeakAs<ui::AlertViewDelegate>(this));
}

void WTFundFormPage::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (index != 1) return;
    if (&alert == AlertMsg.lock().get()) {
        keepConfirmedOrder();
        submitFundTrade(true);
        cleanAllData();
    } else if (&alert == rishResultMsg.lock().get()) {
        submitFundTrade(false);
    }
}

bool WTFundFormPage::showOrderResult() {
    const TradeDataEngine& e = WTEngine();
    if (!e.KFJJ1208.empty()) {
        rishResultMsg = WTShowAlert(WTLocalized("提示信息"), e.KFJJ1208, WTLocalized("取消"), WTLocalized("确定"),
                                WTWeakAs<ui::AlertViewDelegate>(this));
        return false;
    }
    if (e.KFJJ1042.empty()) return false;
    WTShowAlert(WTLocalized("提示信息"), WTLocalized("  委托请求提交成功。合同号为：") + e.KFJJ1042, WTLocalized("返回"));
    return true;
}

// ---- typing ----------------------------------------------------------------------------------------

bool WTFundFormPage::textFieldShouldBeginEditing(ui::TextField& field) {
    for (ui::TextField* f : untyped_)
        if (f == &field) return false;
    return true;
}

bool WTFundFormPage::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) {
    return WTEditFitsField(field, range, text);
}

bool WTFundFormPage::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}
