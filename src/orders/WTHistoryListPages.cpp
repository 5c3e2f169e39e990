/*
 * Four date-range queries are described here as constant tables, one for each page constructor at
 * the end. The page calls a table's first function to send the request for its dates and row
 * window, then reads rows and total back from the engine through the other two, so those must name
 * the fields that this very request fills.
 */
#include "orders/WTHistoryListPages.h"

#include "trade/TradeDataEngine.h"

namespace {

// The engine keeps these records under the request number, 11142, although the reply is 11143, and
// their total in a counter of its own.
const WTQueryTable kBargainHistory{
    "历史成交", 11142, 11143, WTQueryCellStyle::BySide,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11142(a.from, a.to, a.first, a.count, "1", "", ""); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.LSCJ11142); },
    [](const TradeDataEngine& e) { return int(e.LSCJCOUNT); }};

const WTQueryTable kEntrustHistory{
    "历史委托", 11136, 11137, WTQueryCellStyle::BySide,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11136(a.from, a.to, a.first, a.count); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.LSWT11136); },
    [](const TradeDataEngine& e) { return int(e.LSWTCOUNT); },
    {"1038", "1042"}};  // an order number is of its day

// Here the records carry the request number, 11148, and the total the reply number, 11149.
const WTQueryTable kLucky{
    "配号查询", 11148, 11149, WTQueryCellStyle::BySide,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11148(a.from, a.to, a.first, a.count); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.XGPH11148); },
    [](const TradeDataEngine& e) { return int(e.COUNT11149); }};

// The funds flow in renminbi (currency "0").
const WTQueryTable kTurnover{
    "资金流水", 11150, 11151, WTQueryCellStyle::Currency,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11150(a.from, a.to, "0", a.first, a.count); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.ZJLS11150); },
    [](const TradeDataEngine& e) { return int(e.ZJLSCOUNT); }};

}  // namespace

WTBargainHistoryViewController::WTBargainHistoryViewController() : WTQueryListPage(kBargainHistory) {}
WTEntrustHistoryViewController::WTEntrustHistoryViewController() : WTQueryListPage(kEntrustHistory) {}
WTLuckyViewController::WTLuckyViewController() : WTQueryListPage(kLucky) {}
WTTurnoverViewController::WTTurnoverViewController() : WTQueryListPage(kTurnover) {}
