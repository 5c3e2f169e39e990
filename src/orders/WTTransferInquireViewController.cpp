/*
 * Puts a bar with bank and currency selectors above a paged grid and keeps the grid's rows in step
 * with the bank held in choice_. Each appearance asks for the bank list; takeBankList feeds the
 * reply to choice_ and, if a bank is chosen, queries its records from the first page.
 * setupTransferData then copies the reply out of the engine into listData, which configureCell
 * reads cell by cell. Recovery after an outage re-enters this path at the query, or at the bank
 * list when no bank is chosen. When choice_ reports that no bank is left, the rows are dropped.
 */
#include "orders/WTTransferInquireViewController.h"

#include <algorithm>
#include <cmath>

#include "graphics/font.h"
#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade/WTConfigLoader.h"
#include "trade_kit/WTButtonFactroy.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"

WTTransferInquireViewController::WTTransferInquireViewController() {
    setTitle(WTLocalized("转账查询"));
    trade_.setAlertButton("取消");
}

// The base runs first because the page view, the date toolbar and the spinner used below are not
// made here. The toolbar's own search button is hidden since the bar built here has one. The bar
// joins the page last, so the spinner is brought to the front again afterwards.
void WTTransferInquireViewController::loadView() {
    WTDateSearchViewController::loadView();
    ui::View* page = view();
    searchRangeToolbar->searchBtn()->setHidden(true);

    const double W = page->bounds().width();
    _SearchView = std::make_shared<ui::View>(cg::Rect(0, kBarHeight, W, kBarHeight));
    _SearchView->setBackgroundColor(cg::kBlack);
    _SearchView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    auto label = [&](const char* text) {
        auto l = std::make_shared<ui::Label>(cg::Rect(0, 0, 80, 32));
        l->setText(WTLocalized(text));
        l->setTextColor(cg::kWhite);
        l->setFont(cg::Font::withName("Helvetica-Bold", 16));
        l->setTextAlignment(cg::TextAlignment::Center);
        l->setBackgroundColor(cg::kClear);
        _SearchView->addSubview(l);
        return l;
    };
    auto me = WTWeakAs<WTTextFieldDelegate>(this);
    auto selector = [&] {
        auto f = WTMakeSelectorField(cg::Rect(0, 0, 180, 32), 16, me);
        f->setBackgroundColor(cg::kWhite);
        f->setAdjustsFontSizeToFitWidth(true);
        _SearchView->addSubview(f);
        return f;
    };
    _BankLab = label("银行名称:");
    choice_.bankField = selector();
    _CurrencyLab = label("货币种类:");
    choice_.currencyField = selector();
    // The button's action holds the page weakly: a strong reference would close a cycle from page
    // to button to action and back, and the page would never be freed.
    ns::Weak<WTTransferInquireViewController> weak = ns::self(this);
    _SearchBtn = WTButtonFactroy::newButtonWithTitle(
        WTLocalized("查询"), this, [weak](ui::Control& c) { if (auto p = weak.lock()) p->searchAction(&c); },
        cg::Rect(0, 0, 80, 32), WTTradeImage("Btn_Submit_Normal.png"), WTTradeImage("Btn_Submit_Down.png"), true);
    _SearchView->addSubview(_SearchBtn);
    // The controls were all created at the origin and get their places here. layoutSearchView
    // calls setFrame on the five of them unchecked, so it has to follow the last one's creation.
    layoutSearchView();
    page->addSubview(_SearchView);
    page->bringSubviewToFront(indicatorView.get());
}

void WTTransferInquireViewController::layoutSearchView() {
    if (!_SearchView) return;
    // The bar's places fit a page of 735 points; a narrower page (the portrait trade window) keeps every
    // control in sight with smaller gaps and narrower selectors.
    const double W = _SearchView->bounds().width(), y = (kBarHeight - 32) / 2;
    const bool roomy = W >= 735;
    // On a narrow page the labels, button, gaps and left margin take 295 points, and the two
    // selectors share what remains of W - 300. At W = 600 each selector is 150 wide and the button
    // ends at 595; at 500 or less they stay at 100. The roomy layout ends at 730.
    const double gap = roomy ? 25 : 10, field = roomy ? 180 : std::max(100.0, std::floor((W - 300) / 2));
    double x = 5;
    for (ui::View* v : std::initializer_list<ui::View*>{_BankLab.get(), choice_.bankField.get(), _CurrencyLab.get(),
                                                        choice_.currencyField.get(), _SearchBtn.get()}) {
        const bool isField = v == choice_.bankField.get() || v == choice_.currencyField.get();
        const double w = isField ? field : 80;
        v->setFrame(cg::Rect(x, y, w, 32));
        // The gap after the currency selector is doubled to set the button apart from the
        // selectors.
        x += w + (v == choice_.currencyField.get() ? 2 * gap : gap);
    }
}

void WTTransferInquireViewController::viewDidLoad() {
    WTDateSearchViewController::viewDidLoad();
    loadConfigData();
    // The records shown are of the bank they were asked for: they go when no bank is chosen any more.
    choice_.didChange = [this](const WTBank* bank, bool) {
        if (!bank) showNoRecords();
    };
    // Banks from an earlier load of the view are dropped; the selector is filled again by the
    // reply to the list asked for in viewWillAppear.
    choice_.banks.clear();
    // Only the exact value "0" hides the date bar; an empty or other value shows it.
    setSearchBarType(WTEngine().str1403 == "0" ? 0 : 1);
}

// Only the references to the controls go; choice_ itself stays with the page. Until loadView runs
// again, the null checks in layoutSearchView and setSearchBarType cover the absent bar.
void WTTransferInquireViewController::viewDidUnload() {
    _SearchView.reset();
    _BankLab.reset();
    _CurrencyLab.reset();
    choice_.bankField.reset();
    choice_.currencyField.reset();
    _SearchBtn.reset();
    WTDateSearchViewController::viewDidUnload();
}

// The autoresizing mask stretches the bar but does not rearrange the controls in it, so they are
// placed again from its new width.
void WTTransferInquireViewController::pageDidResize() {
    WTDateSearchViewController::pageDidResize();
    layoutSearchView();
}

void WTTransferInquireViewController::setSearchBarType(int type) {
    _SearchBarType = type;
    if (searchRangeToolbar) searchRangeToolbar->setHidden(type == 0);
    // Type 0 puts the bank bar at 0 and the grid at 44; type 1 puts them at 44 and 88. gridTop_ is
    // set before resetSubViewFrame runs, and the list is moved here with its size unchanged.
    const double barTop = type == 0 ? 0 : kBarHeight;
    if (_SearchView) {
        cg::Rect f = _SearchView->frame();
        _SearchView->setFrame(cg::Rect(f.origin.x, barTop, f.width(), f.height()));
    }
    gridTop_ = barTop + kBarHeight;
    if (listView) {
        cg::Rect f = listView->frame();
        listView->setFrame(cg::Rect(f.origin.x, gridTop_, f.width(), f.height()));
    }
    resetSubViewFrame();
}

void WTTransferInquireViewController::viewWillAppear(bool animated) {
    WTDateSearchViewController::viewWillAppear(animated);
    // trade_ is told of the appearance before anything is asked through it; viewWillDisappear
    // makes the matching call.
    trade_.appear();
    askBankList();
    createListTitles();
}

void WTTransferInquireViewController::askBankList() {
    // The outcome passed to onReply is ignored: takeBankList reads the list from the engine.
    // Appearances and recoveries can both ask, hence the mark that a newer ask replaces an earlier
    // one.
    trade_.ask({.send = [] { return WTEngine().request11130(kCallerTag); },
                 .onReply = [this](const WTOutcome&) { takeBankList(); },
                 .replacesEarlier = true});
}

void WTTransferInquireViewController::viewWillDisappear(bool animated) {
    WTDateSearchViewController::viewWillDisappear(animated);
    trade_.disappear();
}

// ---- selectors ----------------------------------------------------------------------------------------

void WTTransferInquireViewController::loadConfigData() {
    choice_.currencies = WTConfiguredCurrencies();
    setCurrencyOfIndex(0);
}

void WTTransferInquireViewController::setBankOfIndex(int index) { choice_.setBankOfIndex(index); }
void WTTransferInquireViewController::setCurrencyOfIndex(int index) { choice_.setCurrencyOfIndex(index); }

void WTTransferInquireViewController::textField(WTTextField& field, int button) {
    // Button 1 steps back, any other steps forward. The currency index is passed on unchecked, so
    // stepping back from 0 hands -1 to choice_.
    const int step = button == 1 ? -1 : 1;
    if (&field == choice_.currencyField.get()) setCurrencyOfIndex(choice_.selectedCurrency + step);
    else if (&field == choice_.bankField.get()) choice_.stepBank(step);
}

// Refusing to edit the two selectors keeps free text out of them; their values change through the
// step buttons and the bank list.
bool WTTransferInquireViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    return &field != choice_.bankField.get() && &field != choice_.currencyField.get();
}

// ---- query ----------------------------------------------------------------------------------------------

void WTTransferInquireViewController::getSearchResult() {
    // Records are of one bank: with none chosen nothing is asked (an empty bank would ask for every bank's).
    if (!choice_.bank()) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized("没有银行名称不能查询。"), WTLocalized("确定"));
        return;
    }
    // The bank, dates, page and currency are copied now and captured by value, so a selector
    // changed before the request is sent does not alter what it asks for.
    const std::string bank = choice_.bank()->id;
    auto [from, to] = dateArguments();
    auto [first, count] = pageArguments();
    const std::string currency = WTUTF20(choice_.currencyCode());
    sendListQuery(
        [=] { return WTEngine().request11124(WTUTF20(bank), from, to, first, count, currency); },
        [this] {
            // Asked before his bank left the list: its records went with it, and stay gone.
            if (choice_.bank()) setupTransferData();
        });
}

void WTTransferInquireViewController::refreshAfterOutage() {
    // The server answers again: the records of his bank, or, without a bank (its list never came), the bank list,
    // whose first bank's records follow.
    if (choice_.bank()) getSearchResult();
    else askBankList();
}

// The counters are zeroed along with the rows, before the reload, so the grid does not redraw with
// a total or page offset left from the former bank.
void WTTransferInquireViewController::showNoRecords() {
    listData.clear();
    totalCount = 0;
    firstIndex = 0;
    if (listView) listView->reloadData();
}

void WTTransferInquireViewController::createListTitles() {
    const TradeDataEngine& e = WTEngine();
    WTDateSearchViewController::createListTitles(e.Headers11125, e.fields11125);
}

void WTTransferInquireViewController::setupTransferData() {
    const TradeDataEngine& e = WTEngine();
    // The rows are replaced, not appended. The total comes from the engine because listData holds
    // just one page of the result.
    listData = WTRowsOfRecords(e.ZZCX11124);
    totalCount = e.ZZCXCOUNT;
}

void WTTransferInquireViewController::configureCell(ui::TableViewCell& cell, WTListColumn& column,
                                                    ui::IndexPath path) {
    // A row outside listData goes to the base instead of being used as an index; the negative test
    // comes before the cast to size_t.
    if (listData.empty() || path.row < 0 || size_t(path.row) >= listData.size())
        return WTDateSearchViewController::configureCell(cell, column, path);
    const TradeHelper& helper = TradeHelper::Instance();
    std::string value = WTRowValue(listData[size_t(path.row)], column.identifier());
    // Two columns hold codes that are shown as names, currency (1028) and transfer kind (1193);
    // other values are shown as received.
    if (column.identifier() == "1028") value = helper.getCurrencyName(value);
    else if (column.identifier() == "1193") value = helper.getTransferName(value);
    cell.textLabel()->setText(value);
}

void WTTransferInquireViewController::cellDidConfigure(ui::TableViewCell& cell, WTListColumn&, int) {
    cell.textLabel()->setTextColor(cg::kWhite);
    // This tests the text already in the cell, so a field that is missing or empty shows a dash
    // instead of a blank.
    if (cell.textLabel()->text().empty()) cell.textLabel()->setText("——");
}

void WTTransferInquireViewController::takeBankList() {
    // The bank and currency he chose stay his; a bank the list no longer has is chosen no more, and no
    // records are asked for it.
    choice_.takeBanks(WTBanksOfLatestList());
    if (!choice_.bank()) return;
    // A page offset reached in earlier records need not exist in the new result, so the query
    // starts at the first row.
    firstIndex = 0;
    getSearchResult();
}
