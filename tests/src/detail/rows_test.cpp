// The rows of the detail page's tables, cell by cell: texts, colours and alignments as the tables and the
// title bar read them.
#include <gtest/gtest.h>

#include "chart/MinLineCtrl.h"
#include "detail_fixture.h"
#include "quote/QuoteItems.h"

namespace {

using namespace detailtest;
using Cells = std::vector<std::string>;

// Fills a page's quote record and list dictionaries by hand, runs one row builder at a time and
// compares the flat vector of cell strings it produces. A table cell reads text, colour,
// alignment, and a row is a fixed number of consecutive cells, so tests address cells by row times
// columns. Prices are integers scaled by the record's decimal count. Red (0xffff5252) marks a rise
// or the buying side, green (0xff52ff52) a fall or the selling side, and grey an unchanged or
// missing price.
class Rows : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        page = StockDetailCtrl::create();
        pages.push_back(page);
        // A raw pointer into the page's own record, so it is good only while the page keeps that
        // same record.
        s = page->m_SBI.get();
        s->code = "SH600000";
        s->decimal = 2;
        s->type = 1;
        // With two decimals this is 10.00, the reference for the changes and price colours in the
        // stock tests below.
        s->closeprice = 1000;
        // The page is never opened on a stock here, so the market flags the builders branch on
        // have to be set by hand; changing the code alone does not move them.
        page->m_bIsIndex = false;
        page->m_bSHSZ = true;
    }
    // The cells of one row of a table with `columns` columns.
    static Cells row(const Cells& all, size_t r, size_t columns) {
        // The caller must have checked the size first: a row past the end would build from invalid
        // iterators. That is why most tests assert the cell count before slicing.
        return Cells(all.begin() + long(r * columns), all.begin() + long((r + 1) * columns));
    }
    ns::Ref<StockDetailCtrl> page;
    StockBasicInf* s = nullptr;
};

// The change is taken from the previous close: 1050 against 1000 gives 0.50 and 5.00%. The amount
// is held in units of ten thousand, so 15000 reads 1.50亿, while the volume 123456 is a plain count
// and rounds to 12.35万.
TEST_F(Rows, TitleSummaryColoursHighAndLowAgainstTheOpen) {
    s->newprice = 1050;
    s->openprice = 1100;
    s->highprice = 1120;
    s->lowprice = 990;
    s->vol = 123456;
    s->amount = 15000;
    Cells cells;
    page->CreateTitleShowArr(cells);
    EXPECT_EQ((Cells{"涨幅:|0|0x66ffffff|L|0", "5.00%|76|0xffff5252|L|0", "最高:|0|0x66ffffff|L|0",
                     "11.20|88|0xffff5252|L|0", "成交量:|0|0x66ffffff|L|0", "12.35万|88|0xfffee772|L|1",
                     "涨跌:|0|0x66ffffff|L|0", "0.50|76|0xffff5252|L|0", "最低:|0|0x66ffffff|L|0",
                     "9.90|88|0xff52ff52|L|0", "成交额:|0|0x66ffffff|L|0", "1.50亿|88|0xfffee772|L|0"}),
              cells);
}

// Levels are stored best first, but the sell side is listed from the fifth level down to the
// first, so row 0 reads sellPrice[4] and row 4 reads sellPrice[0]. Ten levels are filled and only
// five a side are shown. SBprices keeps the raw price of each row in the same order.
TEST_F(Rows, OrderBookRowsAndTheirPrices) {
    for (int k = 0; k < 10; ++k) {
        s->sellPrice[k] = 1001 + k;
        s->buyPrice[k] = 999 - k;
        s->sellVol[k] = 100 * (k + 1);
        s->buyVol[k] = 10 * (k + 1);
    }
    s->buyVol[0] = 0;    // no volume at the best bid
    // A missing price shows dashes and leaves 0 in SBprices[0], yet the row keeps its place and
    // its volume of 500.
    s->sellPrice[4] = 0;  // no price at the fifth ask
    Cells cells;
    page->CreateMMWDShowArr(cells);
    ASSERT_EQ(30u, cells.size());
    EXPECT_EQ((Cells{"卖五|0x66ffffff|L", "--|0xffc0c0c0|R", "500|0xfffee772|R"}), row(cells, 0, 3));
    EXPECT_EQ((Cells{"卖一|0x66ffffff|L", "10.01|0xffff5252|R", "100|0xfffee772|R"}), row(cells, 4, 3));
    EXPECT_EQ((Cells{"买一|0x66ffffff|L", "9.99|0xff52ff52|R", "--|0xfffee772|R"}), row(cells, 5, 3));
    EXPECT_EQ((Cells{"买五|0x66ffffff|L", "9.95|0xff52ff52|R", "50|0xfffee772|R"}), row(cells, 9, 3));
    EXPECT_EQ((std::array<int32_t, 10>{0, 1004, 1003, 1002, 1001, 999, 998, 997, 996, 995}), page->SBprices);

    // One level a side outside markets "SH" and "SZ": only the first two row prices change.
    page->m_bSHSZ = false;
    // Distinct marker values make any slot the builder writes beyond the first two visible.
    page->SBprices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The vector still holds the thirty cells of the first call; a size of 6 proves that the
    // builder replaces its contents.
    page->CreateMMWDShowArr(cells);
    ASSERT_EQ(6u, cells.size());
    EXPECT_EQ("卖一|0x66ffffff|L", cells[0]);
    EXPECT_EQ("买一|0x66ffffff|L", cells[3]);
    EXPECT_EQ((std::array<int32_t, 10>{1001, 999, 2, 3, 4, 5, 6, 7, 8, 9}), page->SBprices);
}

// Each row holds two label and value pairs, hence four columns. With no trade the change shows
// dashes, not a fall of 100%, and zero circulating capital gives a dash for turnover. In the
// second case turnover is 10000 / 200000 = 5.00%.
TEST_F(Rows, QuoteTableOfAStock) {
    struct Case {
        const char* what;
        int32_t newprice, circulated;
        Cells first;   // pairs 1 and 2
        Cells second;  // pairs 3 and 4
        Cells third;   // pair 5 and 6
    } cases[] = {
        {"no trade yet", 0, 0,
         {"最新|0x66ffffff|L", "--|0xffc0c0c0|R", "均价|0x66ffffff|L", "--|0xffc0c0c0|R"},
         {"涨跌|0x66ffffff|L", "--|0xffc0c0c0|R", "换手|0x66ffffff|L", "--|0xfffee772|R"},
         {"涨幅|0x66ffffff|L", "--|0xffc0c0c0|R", "今开|0x66ffffff|L", "--|0xffc0c0c0|R"}},
        {"unchanged", 1000, 200000,
         {"最新|0x66ffffff|L", "10.00|0xffc0c0c0|R", "均价|0x66ffffff|L", "--|0xffc0c0c0|R"},
         {"涨跌|0x66ffffff|L", "0.00|0xffc0c0c0|R", "换手|0x66ffffff|L", "5.00%|0xfffee772|R"},
         {"涨幅|0x66ffffff|L", "0.00%|0xffc0c0c0|R", "今开|0x66ffffff|L", "--|0xffc0c0c0|R"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s->newprice = c.newprice;
        s->circulatedCapital = c.circulated;
        s->vol = 10000;
        Cells cells;
        page->CreateBasicShowArr(cells);
        ASSERT_EQ(8u * 4, cells.size());
        EXPECT_EQ(c.first, row(cells, 0, 4));
        EXPECT_EQ(c.second, row(cells, 1, 4));
        EXPECT_EQ(c.third, row(cells, 2, 4));
    }
    // The outer market is what the inner one leaves of the volume.
    s->npSellVol = 4000;
    Cells cells;
    // The volume is still 10000 from the loop, so the outer side comes to 10000 - 4000 = 6000.
    page->CreateBasicShowArr(cells);
    EXPECT_EQ((Cells{"内盘|0x66ffffff|L", "4000|0xff52ff52|R", "外盘|0x66ffffff|L", "6000|0xffff5252|R"}),
              row(cells, 7, 4));
}

TEST_F(Rows, QuoteTableOfFuturesHasElevenRows) {
    s->code = "SCcu2601";
    s->type = 7;
    s->newprice = 1100;
    s->lowprice = 1000;
    s->highprice = 1200;
    s->position = 5000;
    s->yposition = 4200;
    // Deliberately different from the day's increase, which the table derives as 5000 - 4200 =
    // 800.
    s->incPosition = 300;
    s->settlement = 1090;
    s->ysettlement = 1000;
    Cells cells;
    page->CreateBasicShowArr(cells);
    ASSERT_EQ(11u * 4, cells.size());
    EXPECT_EQ("振幅|0x66ffffff|L", cells[6]);
    // The high less the low over the reference: (1200 - 1000) / 1000. The close and the previous
    // settlement are both 1000 here, so this does not tell which one is the base.
    EXPECT_EQ("20.00%|0xffff5252|R", cells[7]);
    EXPECT_EQ((Cells{"持仓|0x66ffffff|L", "5000|0xffc0c0c0|R", "结算|0x66ffffff|L", "10.90|0xffc0c0c0|R"}),
              row(cells, 8, 4));
    EXPECT_EQ((Cells{"日增|0x66ffffff|L", "800|0xffc0c0c0|R", "昨持|0x66ffffff|L", "4200|0xffc0c0c0|R"}),
              row(cells, 10, 4));
}

// The stock code stays the same in every case, so the row count follows the two page flags alone.
// These rows are a single pair, two columns wide.
TEST_F(Rows, IndexTableRowsByMarket) {
    page->m_bIsIndex = true;
    s->type = 0;
    s->riseCount = 12;
    s->planeCount = 3;
    s->fallCount = 40;
    struct Case {
        bool shsz, hk;
        size_t rows;
    } cases[] = {{true, false, 15}, {false, true, 11}, {false, false, 8}};
    for (const auto& c : cases) {
        page->m_bSHSZ = c.shsz;
        page->m_bIsHK = c.hk;
        Cells cells;
        page->CreateIndexBasicShowArr(cells);
        ASSERT_EQ(c.rows * 2, cells.size());
        EXPECT_EQ("最新指数|0x66ffffff|L", cells[0]);
        // The count of falling members is checked as the last row only in the longer tables.
        if (c.rows > 8) {
            EXPECT_EQ((Cells{"下跌家数|0x66ffffff|L", "40家|0xff52ff52|R"}), row(cells, c.rows - 1, 2));
        }
    }
}

TEST_F(Rows, TicksShowOnlySecondsWithinAMinuteAndFuturesKinds) {
    auto list = ns::Array::create();
    // Times are HHMMSS integers without a leading zero: 93105 is 09:31:05. The first tick of a
    // minute shows hour and minute, and a later one in that minute just its seconds, as "::20".
    // The volume's colour follows the outer flag, even when the volume is a dash.
    auto tick = [&](int time, int price, int vol, bool ask, int inc = 0, int kind = 0) {
        auto t = std::make_shared<StkStrikeDetailItem>();
        t->time = time, t->dealPrice = price, t->dealVol = vol, t->isOuterPan = ask, t->incVol = inc;
        t->dealType = int8_t(kind);
        list->addObject(t);
    };
    tick(93105, 1001, 300, true, 12, 0);
    tick(93120, 999, 20000, false, -5, 8);
    tick(93200, 1000, 0, true, 0, 3);
    page->StkPKIDict->setObject("strikelist", list);
    Cells cells;
    page->CreateFBLShowArr(cells);
    EXPECT_EQ((Cells{"09:31|0xffc0c0c0|R", "10.01|0xffff5252|R", "300|0xffff5252|R",
                     "::20|0xffc0c0c0|R", "9.99|0xff52ff52|R", "2.00万|0xff52ff52|R",
                     "09:32|0xffc0c0c0|R", "10.00|0xffc0c0c0|R", "--|0xffff5252|R"}),
              cells);
    // Futures add two columns, the position change and the kind of trade, so three ticks make 15
    // cells and a row's extra cells sit at offsets 3 and 4.
    page->m_bIsQH = true;
    page->CreateFBLShowArr(cells);
    ASSERT_EQ(15u, cells.size());
    EXPECT_EQ((Cells{"12|0x66ffffff|R", "--|0xfffee772|R"}), Cells(cells.begin() + 3, cells.begin() + 5));
    EXPECT_EQ((Cells{"-5|0x66ffffff|R", "空换|0xfffee772|R"}), Cells(cells.begin() + 8, cells.begin() + 10));
    EXPECT_EQ("空开|0xfffee772|R", cells[14]);
}

TEST_F(Rows, BigOrderSummarySharesTheRestToSmallOrders) {
    s->vol = 50000;
    // Rates are in hundredths of a percent. The three sum to 6000, leaving 4000 of 10000 for small
    // orders: 40% of 50000 is 2.00万.
    s->buyTDDRate = 3000, s->buyDDRate = 2000, s->buyZDRate = 1000;
    Cells cells;
    page->CreateDDBShowArr(cells);
    ASSERT_EQ(24u, cells.size());
    EXPECT_EQ((Cells{"特大买单|0xffff0000|L", "1.50万|0xffff0000|R", "30%|0xffff0000|R"}), row(cells, 0, 3));
    EXPECT_EQ((Cells{"小买单|0xffffcccc|L", "2.00万|0xffffcccc|R", "40%|0xffffcccc|R"}), row(cells, 3, 3));
    // Nothing known of the sell side: its small orders show nothing either.
    EXPECT_EQ((Cells{"小卖单|0xffccffcc|L", "--|0xffccffcc|R", "0%|0xffccffcc|R"}), row(cells, 7, 3));
}

TEST_F(Rows, BigOrderListAndIndexContribution) {
    auto orders = ns::Array::create();
    for (int type : {0, 3, 7}) {
        auto o = std::make_shared<StockDDDetailItem>();
        // Unlike the tick times, these are HHMM: 1035 is 10:35.
        o->type = int8_t(type), o->time = 1035, o->vol = 800;
        orders->addObject(o);
    }
    page->StkDDIDict->setObject("ddilist", orders);
    Cells cells;
    page->CreateDDLShowArr(cells);
    EXPECT_EQ((Cells{"10:35|0xffc0c0c0|R", "大笔买入|0xffff5252|R", "800|0xfffee772|R",
                     "10:35|0xffc0c0c0|R", "机构吐货|0xff52ff52|R", "800|0xfffee772|R",
                     // a kind the server should not send shows as unknown
                     "10:35|0xffc0c0c0|R", "--|0xff52ff52|R", "800|0xfffee772|R"}),
              cells);

    auto members = ns::Array::create();
    auto m = std::make_shared<IndexGXItem>();
    // Both numbers are hundredths, but the rise or fall is printed with one decimal here (-250 as
    // -2.5%) and comes before the contribution (-123 as -1.23).
    m->name = "示范银行", m->code = "SH600000", m->digit = -123, m->risefall = -250;
    members->addObject(m);
    page->IndexGXDict->setObject("IGXlist", members);
    page->CreateGXLShowArr(cells);
    EXPECT_EQ((Cells{"示范银行|0xffc0c0c0|L", "-2.5%|0xff52ff52|R", "-1.23|0xff52ff52|R"}), cells);
}

TEST_F(Rows, FundTableShowsTheLatestNetValuesOfItsSeries) {
    s->code = "OF000006";
    s->decimal = 4;
    page->m_bSHSZ = false;
    Cells cells;
    page->CreateOpenFunBasicShowArr(cells);  // before the series comes
    EXPECT_EQ((Cells{"涨幅|0x66ffffff|L", "--|0xffc0c0c0|R", "净值|0x66ffffff|L", "--|0xffc0c0c0|R",
                     "上期净值|0x66ffffff|L", "--|0xffc0c0c0|R", "累计净值|0x66ffffff|L", "--|0xffc0c0c0|R"}),
              cells);
    // Oldest first: the last point gives the net value and the one before it the previous value,
    // so the change is (10100 - 10000) / 10000 = 1.00%. The record's close of 1000 plays no part.
    // The accumulated value is read from the point's average field.
    for (auto [value, accumulated] : {std::pair{9900, 14900}, {10000, 15000}, {10100, 15100}}) {
        auto p = std::make_shared<StkMinLineItem>();
        p->price = value, p->ave = accumulated;
        page->theMinLineCtrl->m_mlineList->addObject(p);
    }
    cells.clear();
    page->CreateOpenFunBasicShowArr(cells);
    EXPECT_EQ((Cells{"涨幅|0x66ffffff|L", "1.00%|0xffff5252|R", "净值|0x66ffffff|L", "1.0100|0xffff5252|R",
                     "上期净值|0x66ffffff|L", "1.0000|0xffff5252|R", "累计净值|0x66ffffff|L", "1.5100|0xffff5252|R"}),
              cells);
}

TEST_F(Rows, BuildersWithoutTheirListsLeaveTheTableEmpty) {
    // The leftover cell shows that a builder empties its output even when it has no rows to add;
    // otherwise an earlier table's cells would stay.
    Cells cells{"old"};
    page->CreateDDLShowArr(cells);
    EXPECT_TRUE(cells.empty());
    cells = {"old"};
    page->CreateGXLShowArr(cells);
    EXPECT_TRUE(cells.empty());
    cells = {"old"};
    page->CreateFBLShowArr(cells);
    EXPECT_TRUE(cells.empty());
}

}  // namespace
