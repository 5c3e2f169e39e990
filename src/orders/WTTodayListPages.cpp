/*
 * Defines the queries for today's orders and today's trades as constant tables, each passed by its
 * page's constructor to the refreshable list page. They take only a row window and no dates.
 */
#include "orders/WTTodayListPages.h"

#include "trade/TradeDataEngine.h"

namespace {

// Neither query filters by code or side; the trades query always carries 1217 "1".
const WTQueryTable kEntrust{
    "当日委托", 11134, 11135, WTQueryCellStyle::BySide,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11134(a.first, a.count, "", ""); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.DRWT11134); },
    [](const TradeDataEngine& e) { return int(e.DRWTCOUNT); },
    {"1042"}};

// Rows and total come from separate engine fields, both of which belong to this request.
const WTQueryTable kBargain{
    "当日成交", 11140, 11141, WTQueryCellStyle::BySide,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11140(a.first, a.count, "1", "", ""); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.DRCJ11140); },
    [](const TradeDataEngine& e) { return int(e.DRCJCOUNT); }};

}  // namespace

WTEntrustViewController::WTEntrustViewController() : WTRefreshableListPage(kEntrust) {}
WTBargainViewController::WTBargainViewController() : WTRefreshableListPage(kBargain) {}
