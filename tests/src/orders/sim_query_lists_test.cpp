// The query lists after a login at the trade test server: each page's query as it is sent when the page
// appears, its rows, and how the cells of a row are coloured and named.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "common/send_request.h"
#include "common/trade_engine.h"
#include "orders/WTFundsInquiryPages.h"
#include "orders/WTHistoryListPages.h"
#include "orders/WTTodayListPages.h"
#include "orders_fixture.h"
#include "trade_kit/WTDateSearchViewController.h"

namespace {

using ordtest::localDate;
using ordtest::tagValue;

// The tests share no state of their own here: whatever book they rely on comes from the base
// fixture or is made by the requests they send first.
class QueryLists : public ordtest::OrdersTest {};

// One table drives all the pages: for each, the test waits for the reply to the query sent on
// appearing, then compares title, request fields and row count with figures counted from the
// server's book.
TEST_F(QueryLists, EachPageSendsItsQueryAndShowsTheRows) {
    // Yesterday's trades and orders are in the range of the history pages; one order of today.
    testsupport::sendConfirmed(engine, 11116, [&] { return engine.request11116("0", "3", "A100000001", "1", "600000", "11.00", "1", "100", 0); });
    // The reply has to be in before the book is read below, or the new order could be absent from
    // the expected counts.
    waitForReply(11116);
    // The pages' range comes from the screens' clock, the server's "today" from its market's.
    const double now = ns::Date::now().seconds;
    // Dates are compared as year-first text of fixed width, so text order is date order:
    // "20240131" sorts before "20240201".
    const std::string from = localDate(now - 30 * 86400), to = localDate(now), today = ordtest::kMarketDay;
    // The counts are taken from this one copy; the page queries that follow add no orders or
    // trades, so it stays valid for the whole table.
    const sim::trade::Ledger l = book();
    // What the server holds for each query, counted here from its book.
    auto inRange = [&](const std::string& date) { return date >= from && date <= to; };
    // Generic in both arguments because orders, trades and transfers are different types that
    // share only a date field.
    auto count = [](const auto& all, auto take) {
        size_t n = 0;
        for (const auto& x : all) n += take(x) ? 1 : 0;
        return n;
    };
    const size_t ordersToday = count(l.orders, [&](const auto& o) { return o.date == today; });
    const size_t tradesToday = count(l.trades, [&](const auto& t) { return t.date == today; });
    // The market's day is left out even when it lies inside the range, since the history pages are
    // expected to list past days only.
    const size_t pastOrders = count(l.orders, [&](const auto& o) { return o.date != today && inRange(o.date); });
    const size_t pastTrades = count(l.trades, [&](const auto& t) { return t.date != today && inRange(t.date); });
    // Unlike the two history counts, this one keeps today's entries, and it adds transfers to
    // trades because both move money.
    const size_t flows = count(l.trades, [&](const auto& t) { return inRange(t.date); }) +
                         count(l.transfers, [&](const auto& t) { return inRange(t.date); });
    // Stops here if the order sent above is not the only one of the day, before any page is
    // compared with a wrong premise.
    ASSERT_EQ(ordersToday, 1u);
    struct Case {
        const char *className, *title;
        int request;
        std::vector<std::pair<const char*, std::string>> fields;
        size_t rows;
    } cases[] = {
        {"WTEntrustViewController", "当日委托", 11134, {{"1206", "0"}, {"1277", "25"}, {"1036", ""}, {"1026", ""}},
         ordersToday},
        {"WTBargainViewController", "当日成交", 11140,
         {{"1206", "0"}, {"1277", "25"}, {"1217", "1"}, {"1036", ""}, {"1026", ""}}, tradesToday},
        {"WTEntrustHistoryViewController", "历史委托", 11136,
         {{"1022", from}, {"1023", to}, {"1206", "0"}, {"1277", "25"}}, pastOrders},
        {"WTBargainHistoryViewController", "历史成交", 11142,
         {{"1022", from}, {"1023", to}, {"1206", "0"}, {"1277", "25"}, {"1217", "1"}, {"1036", ""}, {"1026", ""}},
         pastTrades},
        {"WTLuckyViewController", "配号查询", 11148, {{"1022", from}, {"1023", to}, {"1206", "0"}, {"1277", "25"}}, 0},
        {"WTTurnoverViewController", "资金流水", 11150,
         {{"1022", from}, {"1023", to}, {"1028", "0"}, {"1206", "0"}, {"1277", "25"}}, flows},
        {"WTFundsAccountInfoViewController", "资金账号明细", 12092, {}, l.fundAccounts.size()},
        {"WTFundsInquiryViewController", "当日内转", 12098, {{"1028", "9"}, {"1206", "0"}, {"1277", "25"}}, 0},
        {"WTHistoryFundsInquiryViewController", "历史内转", 12096,
         {{"1028", "9"}, {"1022", from}, {"1023", to}, {"1206", "0"}, {"1277", "25"}}, 0},
    };
    for (const Case& c : cases) {
        auto page = show<WTGridPageController>(c.className);
        waitForReply(c.request);
        EXPECT_EQ(page->title(), c.title);
        const std::string query = lastRequest(c.request);
        // The fields in their order, each after the one before it.
        size_t at = query.find("\x01" "21004=");
        for (const auto& [tag, value] : c.fields) {
            // The separator on both sides makes the match exact: an expected empty 1036 does not
            // match one carrying a code, and 1206=0 does not match 1206=05.
            size_t next = query.find(std::string("\x01") + tag + "=" + value + "\x01", at);
            EXPECT_NE(next, std::string::npos) << c.className << " " << tag << "=" << value;
            // Moves past the opening separator only, because this field's closing separator is
            // also the next field's opening one. After a miss the position stays, so the remaining
            // fields are still checked.
            at = next == std::string::npos ? at : next + 1;
        }
        EXPECT_EQ(page->listData.size(), c.rows) << c.className;
        // Checked for the pages expecting 0 rows too: an empty list must still have its columns.
        EXPECT_FALSE(page->listView->columns().empty()) << c.className;
        // Currency codes are named wherever the column stands, the frozen column included.
        for (size_t r = 0; r < c.rows && page->listView->fixedColumn()->identifier() == "1028"; ++r)
            EXPECT_EQ(cell(*page->listView, "1028", int(r)).text, "人民币") << c.className;
        leave(*page);
    }
}

// A day on the market's clock: a transfer of 1000.00 into the capital of 100000.00 and a buy of 100 shares at the
// market's price. The funds flow shows each movement with the balance it left under 资金余额; today's orders
// show the market's time of the order.
TEST_F(QueryLists, TheFundsFlowShowsTheBalanceAfterEachMovement) {
    testsupport::sendConfirmed(engine, 11122, [&] { return engine.request11122("0", "1", "", "333333", "1000", "0", 0); });
    // The transfer is answered before the buy is sent, which fixes it as row 0 and the buy as row
    // 1, and so the running balances checked below.
    waitForReply(11122);
    const testsupport::QuotedPrice price = testsupport::quotedPrice(server, "600000");
    testsupport::sendConfirmed(engine, 11116, [&] { return engine.request11116("0", "3", "A100000001", "1", "600000", price.text(), "1", "100", 0); });
    waitForReply(11116);
    // "123.45" from cents, written here.
    auto yuan = [](long long cents) {
        // Pads the cents to two digits: 12305 gives "123.05". It expects a non-negative amount, so
        // the caller writes the minus sign itself.
        const std::string part = std::to_string(cents % 100);
        return std::to_string(cents / 100) + "." + (part.size() < 2 ? "0" : "") + part;
    };

    auto flow = show<WTDateSearchViewController>("WTTurnoverViewController");
    // The page queries by itself on appearing. That reply is taken first, so the next wait belongs
    // to the search with the narrowed range.
    waitForReply(11150);
    const ns::Date day = *ns::parseDate(ordtest::kMarketDay, "yyyyMMdd");
    // Both ends are set to the market's day, which keeps earlier days' movements out and leaves
    // exactly the two made here.
    flow->searchRangeToolbar->setFromDate(day);
    flow->searchRangeToolbar->setToDate(day);
    flow->firstIndex = 0;
    flow->getSearchResult();
    waitForReply(11150);
    ASSERT_EQ(flow->listData.size(), 2u);
    WTListView& grid = *flow->listView;
    bool titled = false;
    for (const auto& c : grid.columns()) titled = titled || (c->identifier() == "1081" && c->title() == "资金余额");
    EXPECT_TRUE(titled);
    EXPECT_EQ(cell(grid, "1080", 0).text, "1000.00");
    EXPECT_EQ(cell(grid, "1081", 0).text, "101000.00");
    EXPECT_EQ(cell(grid, "1080", 1).text, "-" + yuan(100 * price.cents));
    // At a price of 11.00, 1100 cents, the buy shows "-1100.00" and leaves 10100000 - 110000 =
    // 9990000 cents, "99900.00". Nothing but price times quantity is taken off.
    EXPECT_EQ(cell(grid, "1081", 1).text, yuan(10100000 - 100 * price.cents));
    leave(*flow);

    auto orders = show<WTGridPageController>("WTEntrustViewController");
    waitForReply(11134);
    ASSERT_EQ(orders->listData.size(), 1u);
    EXPECT_EQ(cell(*orders->listView, "1039", 0).text, ordtest::kMarketTime);
    leave(*orders);
}

TEST_F(QueryLists, CellsAreColouredBySideAndCodesNamed) {
    // Sets only the fields given, so a field left out, such as the side in the fifth case, is part
    // of what is tested.
    auto row = [](std::vector<std::pair<std::string, std::string>> fields) {
        auto r = ns::Dictionary::create();
        for (auto& [k, v] : fields) r->setObject(k, v);
        return r;
    };
    // By side, 1026 colours every cell of the row, whichever tag is shown: 0 red, 1 green, 2 or
    // absent white. The currency style ignores the side and names 1028, while a side code stays a
    // bare "1".
    struct Case {
        WTQueryCellStyle style;
        WTRow row;
        const char* tag;
        const char* text;
        cg::Color colour;
    } cases[] = {
        {WTQueryCellStyle::BySide, row({{"1026", "0"}}), "1026", "买入", kWTRed},
        {WTQueryCellStyle::BySide, row({{"1026", "1"}, {"1036", "600000"}}), "1036", "600000", kWTGreen},
        {WTQueryCellStyle::BySide, row({{"1026", "2"}}), "1026", "转托管", cg::kWhite},
        {WTQueryCellStyle::BySide, row({{"1026", "0"}, {"1214", "1"}}), "1214", "可撤", kWTRed},
        {WTQueryCellStyle::BySide, row({{"1028", "3"}}), "1028", "3", cg::kWhite},
        {WTQueryCellStyle::Currency, row({{"1026", "0"}, {"1028", "1"}}), "1028", "美元", cg::kWhite},
        {WTQueryCellStyle::Currency, row({{"1026", "1"}}), "1026", "1", cg::kWhite},
    };
    for (const Case& c : cases) {
        // A new cell for each case, so no text or colour carries over from the one before.
        ui::TableViewCell cellView(ui::TableViewCellStyle::Default, "");
        WTConfigureQueryCell(c.style, cellView, c.tag, c.row);
        EXPECT_EQ(cellView.textLabel()->text(), c.text) << c.text;
        EXPECT_EQ(cellView.textLabel()->textColor(), c.colour) << c.text;
    }
}

TEST_F(QueryLists, SearchSendsTheChosenRangeFromTheFirstPage) {
    auto page = show<WTEntrustHistoryViewController>("WTEntrustHistoryViewController");
    waitForReply(11136);
    const ns::Date now = ns::Date::now();
    // Days 60 to 31 back lie wholly before the page's default range of 30 days, so a search that
    // still sent the default dates would fail.
    page->searchRangeToolbar->setFromDate(now.adding(-60 * 86400.0));
    page->searchRangeToolbar->setToDate(now.adding(-31 * 86400.0));
    // Starts from a later position on purpose: the search must put 1206 back to 0.
    page->firstIndex = 25;
    page->searchAction(nullptr);
    waitForReply(11136);
    const std::string query = lastRequest(11136);
    EXPECT_EQ(tagValue(query, "1022") + "-" + tagValue(query, "1023"),
              localDate(now.seconds - 60 * 86400) + "-" + localDate(now.seconds - 31 * 86400));
    EXPECT_EQ(tagValue(query, "1206"), "0");
    // A range the date checks refuse sends nothing.
    page->searchRangeToolbar->setToDate(now.adding(-61 * 86400.0));
    // The start is still 60 days back and the end is now 61, so the range is reversed by one day.
    page->searchAction(nullptr);
    EXPECT_EQ(answer(0), "提示信息|起始日期迟于结束日期，请重试。|确定");
    // The two are the query on appearing and the accepted search; the refused one adds none.
    EXPECT_EQ(requestsOf(11136).size(), 2u);
}

}  // namespace
