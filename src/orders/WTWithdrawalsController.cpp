/*
 * Lists the orders that can be cancelled and supplies the order-specific parts of the cancel grid
 * it derives from. A query's reply is copied from the engine into listData, from which the cells
 * are drawn; for a cancellation, the row handed in yields both the confirmation text and the
 * request. Codes become names only for display, while the request carries the row's own values.
 */
#include "orders/WTWithdrawalsController.h"

#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTexts.h"

WTWithdrawalsController::WTWithdrawalsController()
    : WTCancelGridPage({.confirmTitle = "撤单确认信息",
                        .resultTitle = "委托信息",
                        .asksAgainWhenResultRead = true,
                        .function = 11114,
                        .lookIn = WTResultPage::TodayOrders,
                        .successWords = "撤单成功"}) {
    setTitle(WTLocalized("撤单"));
}

void WTWithdrawalsController::getSearchResult() {
    auto [first, count] = pageArguments();
    // The page bounds are captured by value, so the request asks for the page current at this call
    // even if it is sent later.
    sendListQuery(
        [first, count] { return WTEngine().request11132(first, count, "", ""); }, [this] { setupTradeData(); });
}

// The delay is ignored; the query is queued at once.
void WTWithdrawalsController::refreshDataWithDelay(int) { getSearchResult(); }

void WTWithdrawalsController::createListTitles() {
    const TradeDataEngine& e = WTEngine();
    WTGridPageController::createListTitles(e.Headers11133, e.fields11133);
}

void WTWithdrawalsController::setupTradeData() {
    const TradeDataEngine& e = WTEngine();
    // Rows and total are taken together from the same reply; the total counts beyond the page held
    // in listData.
    listData = WTRowsOfRecords(e.JYCD11132);
    totalCount = e.JYCDCOUNT;
}

void WTWithdrawalsController::configureCell(ui::TableViewCell& cell, WTListColumn& column, ui::IndexPath path) {
    // Rows outside listData are left to the base, so the index below is in range.
    if (listData.empty() || path.row < 0 || size_t(path.row) >= listData.size())
        return WTGridPageController::configureCell(cell, column, path);
    const TradeHelper& helper = TradeHelper::Instance();
    const std::string& tag = column.identifier();
    std::string value = WTRowValue(listData[size_t(path.row)], tag);
    // Order side (1026), currency (1028) and cancel code (1214) are translated for the cell only.
    // listData keeps the codes, which cancelRequest needs.
    if (tag == "1026") value = helper.getEntrustType(value);
    else if (tag == "1028") value = helper.getCurrencyName(value);
    else if (tag == "1214") value = helper.getCancelCode(value);
    cell.textLabel()->setTextColor(cg::kWhite);
    cell.textLabel()->setText(value);
}

// ---- cancelling -------------------------------------------------------------------------------------

std::string WTWithdrawalsController::confirmationText(const WTRow& row) const {
    // The side by its name, as the grid shows it (the cancel request still sends its code).
    return "股票名称：" + WTRowValue(row, "1037") + "\n" + "股票代码：" + WTRowValue(row, "1036") + "\n" +
           "买卖类别：" + TradeHelper::Instance().getEntrustType(WTRowValue(row, "1026")) + "\n" + "委托编号：" + WTRowValue(row, "1042") + "\n" +
           "  确认撤单请选择[确定]，取消撤单请选择[取消]。";
}

// The row is read in full here, and the send step captures the resulting strings by value. It
// therefore does not depend on the order reference, which a reload of the list could invalidate
// before the request goes out.
WTRequest WTWithdrawalsController::cancelRequest(const WTRow& order) {
    // The row's values go as UTF-8.
    auto text = [&order](const char* tag) { return WTUTF20(WTRowValue(order, tag)); };
    const std::string code = text("1036"), name = text("1037"), side = text("1026"), number = text("1042"),
                      account = text("1019"), exchange = text("1003");
    return {.send = [=] { return WTEngine().request11114("1", code, name, side, number, account, exchange); }};
}
