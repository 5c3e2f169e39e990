/*
 * Describes each fund query as a constant table: its title, request and reply numbers, cell style,
 * and functions that send the request for one stretch of rows, read the rows that came and read
 * their count. The page classes pass their table to the list page they derive from and add no
 * state of their own. Replies land in fields of the shared trade engine, so a table's two readers
 * must name the fields its own reply fills. The holdings page also turns a tapped row into a
 * notification asking for another page.
 */
#include "funds/WTFundQueryPages.h"

#include "foundation/notification_center.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTPageProtocols.h"

namespace {

// The funds the broker handles: 1321 "1" and 1395 "0" (every fund), fund-list kind 3.
const WTQueryTable kMessages{
    "基金信息", 11916, 11917, WTQueryCellStyle::Currency,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11916("", a.first, a.count, "1", "0", 3); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.JJXX11917); },
    [](const TradeDataEngine& e) { return int(e.JJXXCOUNT); }};

// Every holding ("-1" leaves the fund code out), caller tag 0.
const WTQueryTable kHoldings{
    "份额明细", 11906, 11907, WTQueryCellStyle::Translated,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11906("-1", a.first, a.count, 0); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.FUHO11906); },
    [](const TradeDataEngine& e) { return int(e.COUNT11907); }};

// Caller tag 1: every order of the range (1214 "0").
const WTQueryTable kOrders{
    "历史委托", 11908, 11909, WTQueryCellStyle::BySide,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11908(a.from, a.to, a.first, a.count, 1); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.JJDR11908); },
    [](const TradeDataEngine& e) { return int(e.COUNT11909); },
    {"1038", "1042"}};  // an order number is of its day

// Reads a.from and a.to as kOrders does, so its page must be one built on the date search; tables
// without a range go with the refreshable page.
const WTQueryTable kTrades{
    "历史成交", 11912, 11913, WTQueryCellStyle::BySide,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11912(a.from, a.to, a.first, a.count); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.JJCJ11912); },
    [](const TradeDataEngine& e) { return int(e.JJLSCOUNT); }};

const WTQueryTable kAccounts{
    "基金账户", 11926, 11927, WTQueryCellStyle::Currency,
    [](TradeDataEngine& e, const WTQueryArguments& a) { return e.request11926(a.first, a.count); },
    [](const TradeDataEngine& e) { return WTRowsOfRecords(e.KHCX11926); },
    [](const TradeDataEngine& e) { return int(e.KHCXCOUNT); }};

}  // namespace

WTFundMessageTableViewController::WTFundMessageTableViewController() : WTRefreshableListPage(kMessages) {}
WTFundHoldingTableViewController::WTFundHoldingTableViewController() : WTRefreshableListPage(kHoldings) {}
WTFundEntrustTableViewController::WTFundEntrustTableViewController() : WTQueryListPage(kOrders) {}
WTFundBargainFormViewController::WTFundBargainFormViewController() : WTQueryListPage(kTrades) {}
WTFundOpenTableViewController::WTFundOpenTableViewController() : WTRefreshableListPage(kAccounts) {}

bool WTFundHoldingTableViewController::rowWasTapped(int row) {
    // Rows run from 0 to size - 1, so row 25 of a list of 25 is ignored, as a negative one is;
    // nothing is posted, and the answer is still true.
    if (row < 0 || size_t(row) >= listData.size()) return true;
    auto info = ns::Dictionary::create();
    info->setObject(kWTPageName, "FundAtone");
    // A row without a fund code opens the page without one.
    const ns::Value code = listData[size_t(row)]->objectForKey("1090");
    if (!code.isNull()) info->setObject(kWTStockCode, code);
    // An observer may let go of the page while it switches to the next one; this reference keeps
    // the object alive until the post has returned.
    auto keep = shared_from_this();
    ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, info);
    return true;
}
