#include "funds/WTFundCancelTableViewController.h"

#include "foundation/date.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_kit/WTDateSearchViewController.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

WTFundCancelTableViewController::WTFundCancelTableViewController() {
    maxItemsCount = kPageSize;
    setTitle(WTLocalized("基金撤单"));
}

void WTFundCancelTableViewController::loadView() {
    // The grid keeps its margins and is as high as its rows, within the page.
    auto page = makePageView([](WTViewController& me) {
        auto& grid = static_cast<WTFundCancelTableViewController&>(me).listView;
        if (!grid) return;
        const cg::Rect page = me.view()->bounds();
        const double full = grid->fullHeight();
        grid->setFrame(cg::Rect(kMargin, kMargin, page.width() - 2 * kMargin,
                                kMargin + full > page.height() ? page.height() - kMargin : full));
        grid->setNeedsDisplay();
    });
    setView(page);
    loadGrid(*page, kMargin);
    listView->setFrame(cg::Rect(kMargin, kMargin, page->bounds().width() - 2 * kMargin, 68));
}

void WTFundCancelTableViewController::viewWillAppear(bool animated) {
    WTGridPageController::viewWillAppear(animated);
    trade_.appear();
    firstIndex = 0;
    getSearchResult();
    createListTitles();
}

void WTFundCancelTableViewController::viewWillDisappear(bool animated) {
    WTGridPageController::viewWillDisappear(animated);
    trade_.disappear();
}

void WTFundCancelTableViewController::getSearchResult() {
    auto [first, count] = pageArguments();
    const ns::Date now = ns::Date::now();
    const std::string from = WTGB20(WTDateSearchViewController::queryDateText(now.adding(-WTDateSearchViewController::kDefaultRange)));
    const std::string to = WTGB20(WTDateSearchViewController::queryDateText(now));
    sendListQuery(11908, [=] { return WTEngine().request11908(from, to, first, count, 0); }, [this] { setupEntrustData(); });
}

void WTFundCancelTableViewController::createListTitles() {
    const TradeDataEngine& e = WTEngine();
    WTGridPageController::createListTitles(e.Headers11909, e.fields11909);
}

void WTFundCancelTableViewController::setupEntrustData() {
    const TradeDataEngine& e = WTEngine();
    listData = WTRowsOfRecords(e.JJDR11908);
    totalCount = e.COUNT11909;
}

// ---- cancelling -------------------------------------------------------------------------------------

std::string WTFundCancelTableViewController::confirmationText(const WTRow& row) {
    return "基金名称：" + WTRowValue(row, "1091") + "\n" + "基金代码：" + WTRowValue(row, "1090") + "\n" +
           "委托类别：" + WTRowValue(row, "1027") + "\n" + "委托编号：" + WTRowValue(row, "1042") + "\n" +
           "委托份额：" + WTRowValue(row, "1111") + "\n" + "  确认撤单请选择[确定]，取消撤单请选择[取消]。";
}

bool WTFundCancelTableViewController::rowWasTapped(int row) {
    if (row < 0 || size_t(row) >= listData.size() || !guard_.mayConfirm()) return true;
    ns::Weak<WTFundCancelTableViewController> weak = ns::self(this);
    confirm_.show(WTLocalized("基金撤单确认信息"), guard_.confirmationText(confirmationText(listData[size_t(row)])),
                  listData[size_t(row)],
                  [weak](const WTRow& o) {
                      if (auto p = weak.lock()) {
                          p->guard_.confirmed();
                          p->cancel(o);
                      }
                  },
                  WTLocalized("取消"), WTLocalized("确定"));
    return true;
}

void WTFundCancelTableViewController::cancel(const WTRow& order) {
    if (!order) return;
    auto text = [&order](const char* tag) { return WTGB20(WTRowValue(order, tag)); };
    const std::string code = text("1090"), number = wtToGB18030(WTRowValue(order, "1042"), 1023),
                      company = text("1038"), shares = text("1092");
    ns::Weak<WTFundCancelTableViewController> weak = ns::self(this);
    // Its result read, the page shown is asked again.
    trade_.send({.function = 11902,
                 .send = [=] { return WTEngine().request11902(code, number, company, shares); },
                 .onReply =
                     [weak](const WTOutcome& reply) {
                         WTShowAlert(WTLocalized("提示信息"), WTReplyText(reply, 1208), WTLocalized("返回"));
                         if (auto p = weak.lock()) p->getSearchResult();
                     },
                 .what = WTLocalized("撤单"),
                 .lookIn = WTLocalized(WTResultPage::HistoryOrders),
                 .successWords = WTServerWordsOr("撤单成功。")});
}
