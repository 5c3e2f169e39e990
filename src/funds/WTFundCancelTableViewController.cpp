/*
 * Fills the kit's cancel grid with fund orders and turns a chosen row into a cancel request.
 * getSearchResult asks for one page of a date window ending now; when the reply comes,
 * setupEntrustData copies rows and total out of the engine's slots. confirmationText and
 * cancelRequest then read the same row by tag, one for the customer to read, the other for the
 * wire. The query is 11908, while the column titles and the total are kept in the engine's 11909
 * slots.
 */
#include "funds/WTFundCancelTableViewController.h"

#include "foundation/date.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_kit/WTDateSearchViewController.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTexts.h"

WTFundCancelTableViewController::WTFundCancelTableViewController()
    : WTCancelGridPage({.confirmTitle = WTLocalized("基金撤单确认信息"),
                        .resultTitle = WTLocalized("提示信息"),
                        .asksAgainWhenResultRead = false,
                        .function = 11902,
                        .lookIn = WTResultPage::HistoryOrders,
                        .successWords = "撤单成功。"}) {
    setTitle(WTLocalized("基金撤单"));
}

void WTFundCancelTableViewController::pageDidResize() {
    // A resize may come before the list exists; there is nothing to lay out then.
    if (!listView) return;
    const cg::Rect page = view()->bounds();
    const double full = listView->fullHeight();
    // The height is cut only when the grid would pass the page's bottom. With a margin of 10 and a
    // page 400 high, rows of 380 keep their height (10 + 380 = 390), while rows of 395 are cut to
    // 390, so the grid ends exactly at the page's edge.
    listView->setFrame(cg::Rect(kMargin, kMargin, page.width() - 2 * kMargin,
                                kMargin + full > page.height() ? page.height() - kMargin : full));
    listView->setNeedsDisplay();
}

void WTFundCancelTableViewController::getSearchResult() {
    auto [first, count] = pageArguments();
    // Both ends of the window come from this one instant, and the query captures them and the page
    // arguments by value.
    const ns::Date now = ns::Date::now();
    const std::string from = WTGB20(WTDateSearchViewController::queryDateText(now.adding(-WTDateSearchViewController::kDefaultRange)));
    const std::string to = WTGB20(WTDateSearchViewController::queryDateText(now));
    sendListQuery([=] { return WTEngine().request11908(from, to, first, count, 0); }, [this] { setupEntrustData(); });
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

std::string WTFundCancelTableViewController::confirmationText(const WTRow& row) const {
    return "基金名称：" + WTRowValue(row, "1091") + "\n" + "基金代码：" + WTRowValue(row, "1090") + "\n" +
           "委托类别：" + WTRowValue(row, "1027") + "\n" + "委托编号：" + WTRowValue(row, "1042") + "\n" +
           "委托份额：" + WTRowValue(row, "1111") + "\n" + "  确认撤单请选择[确定]，取消撤单请选择[取消]。";
}

WTRequest WTFundCancelTableViewController::cancelRequest(const WTRow& order) {
    // The texts are made here and captured by value, so the request keeps this order's values even
    // if the grid's rows are replaced before it is sent.
    auto text = [&order](const char* tag) { return WTGB20(WTRowValue(order, tag)); };
    const std::string code = text("1090"), number = wtToGB18030(WTRowValue(order, "1042"), 1023),
                      company = text("1038"), shares = text("1092");
    return {.send = [=] { return WTEngine().request11902(code, number, company, shares); }};
}
