/*
 * Three fund queries are set up here as constant tables, and each page constructor only passes its
 * table to the list page it derives from. A table holds the caption, the request and reply
 * numbers, the cell style and three functions: send the request, turn the engine's stored records
 * into rows, read the total.
 */
#include "orders/WTFundsInquiryPages.h"

#include "trade/TradeDataEngine.h"

namespace {

// The account list has no paging fields: every reply holds all accounts, and its total is the number
// of records in it.
const WTQueryTable kAccounts{
    "资金账号明细", 12092, 12093, WTQueryCellStyle::Currency,
    [](TradeDataEngine& e, const WTQueryArguments&) { return e.request12092(); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.ZJDB12093); },
    [](const TradeDataEngine& e) { return int(e.COUNT12093); }};

// Today's query takes no dates, so only the row window (first, count) follows the currency.
const WTQueryTable kToday{
    "当日内转", 12098, 12099, WTQueryCellStyle::Currency,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request12098("9", a.first, a.count); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.DRDB12099); },
    [](const TradeDataEngine& e) { return int(e.COUNT12099); }};

// The date range goes before the row window; both come from the page's arguments on each call.
const WTQueryTable kHistory{
    "历史内转", 12096, 12097, WTQueryCellStyle::Currency,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request12096("9", a.from, a.to, a.first, a.count); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.LSZJ12097); },
    [](const TradeDataEngine& e) { return int(e.COUNT12097); }};

}  // namespace

WTFundsAccountInfoViewController::WTFundsAccountInfoViewController() : WTRefreshableListPage(kAccounts) {}
WTFundsInquiryViewController::WTFundsInquiryViewController() : WTRefreshableListPage(kToday) {}
WTHistoryFundsInquiryViewController::WTHistoryFundsInquiryViewController() : WTQueryListPage(kHistory) {}
