/*
 * Shows a grid of orders and lets the user cancel one by tapping its row. A tap goes to cancel_
 * for confirmation, cancelOf builds the request, and its reply comes back to showResult. Depending
 * on texts_, the grid is queried again at once or when the result alert is read; results_ holds
 * the alerts still waiting for that.
 */
#include "trade_kit/WTCancelGridPage.h"

#include <algorithm>

#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

// The arguments of cancel_ read texts_, so the class must declare texts_ before cancel_.
WTCancelGridPage::WTCancelGridPage(Texts texts)
    : texts_(std::move(texts)),
      cancel_(trade_,
              {.functions = {texts_.function},
               .what = WTLocalized("撤单"),
               .lookIn = WTLocalized(texts_.lookIn),
               .successWords = WTServerWordsOr(texts_.successWords)},
              [this](const WTRow& order) { return cancelOf(order); }) {
    maxItemsCount = kPageSize;
    setKeyTags({"1042"});  // the orders he may cancel, by order number
}

void WTCancelGridPage::loadView() {
    auto page = makeGridPageView();
    setView(page);
    loadGrid(*page, kMargin);
    listView->setFrame(cg::Rect(kMargin, kMargin, page->bounds().width() - 2 * kMargin, 68));
}

void WTCancelGridPage::pageDidResize() {
    if (listView) listView->setNeedsDisplay();
}

void WTCancelGridPage::viewWillAppear(bool animated) {
    WTGridPageController::viewWillAppear(animated);
    trade_.appear();
    // Each appearance starts again from the first row, so the index is reset before the query.
    firstIndex = 0;
    getSearchResult();
    createListTitles();
}

void WTCancelGridPage::viewWillDisappear(bool animated) {
    WTGridPageController::viewWillDisappear(animated);
    trade_.disappear();
}

// ---- cancelling -------------------------------------------------------------------------------------

bool WTCancelGridPage::rowWasTapped(int row) {
    // A tap outside the loaded rows, such as row 5 when five are loaded, counts as handled but
    // starts nothing.
    if (row < 0 || size_t(row) >= listData.size()) return true;
    const WTRow& order = listData[size_t(row)];
    cancel_.confirm(texts_.confirmTitle, confirmationText(order), order,
                    {.cancel = WTLocalized("取消"), .ok = WTLocalized("确定")});
    return true;
}

WTRequest WTCancelGridPage::cancelOf(const WTRow& order) {
    WTRequest r = cancelRequest(order);
    // The reply may come after the page is gone; the weak reference then fails to lock and the
    // reply is dropped.
    ns::Weak<WTCancelGridPage> weak = ns::self(this);
    r.onReply = [weak](const WTOutcome& reply) {
        if (auto p = weak.lock()) p->showResult(reply);
    };
    return r;
}

void WTCancelGridPage::showResult(const WTOutcome& reply) {
    const std::string text = WTReplyText(reply, 1208);
    if (!texts_.asksAgainWhenResultRead) {
        WTShowAlert(texts_.resultTitle, text, WTLocalized("返回"));
        getSearchResult();
        return;
    }
    // Alerts that no longer exist are removed here, so entries that were never read do not pile
    // up.
    std::erase_if(results_, [](const ns::Weak<ui::AlertView>& a) { return a.expired(); });
    results_.push_back(WTShowAlert(texts_.resultTitle, text, WTLocalized("返回"), WTWeakAs<ui::AlertViewDelegate>(this)));
}

// Reading a cancel's result asks for the grid again: each of two cancels in a row, as it is read.
void WTCancelGridPage::alertViewClickedButtonAtIndex(ui::AlertView& alert, int) {
    // Matched by identity, so an alert not recorded by showResult causes no query.
    const auto read = std::find_if(results_.begin(), results_.end(),
                                   [&alert](const ns::Weak<ui::AlertView>& a) { return a.lock().get() == &alert; });
    if (read == results_.end()) return;
    // Erased before the query, so one alert causes one query at most; two open results give two.
    results_.erase(read);
    getSearchResult();
}
