#include <gtest/gtest.h>

#include "quote/IndexServerINF.h"
#include "quote/QuoteItems.h"
#include "quote/RequestPosDict.h"
#include "quote/StockBasicInf.h"

TEST(StockBasicInf, ClearZeroesEveryFieldAndTheOrderBook) {
    StockBasicInf s;
    s.code = "SH600000";
    s.name = "浦发银行";
    s.decimal = 2;
    s.type = 7;
    s.newprice = 105;
    s.sevenDYRate = 9;
    s.ddz1 = -3;
    for (int i = 0; i < 10; ++i) {
        s.buyPrice[i] = i + 1;
        s.buyVol[i] = i + 2;
        s.sellPrice[i] = i + 3;
        s.sellVol[i] = i + 4;
    }
    s.clear();
    EXPECT_TRUE(s.code.empty());
    EXPECT_TRUE(s.name.empty());
    EXPECT_EQ(0, s.decimal);
    EXPECT_EQ(0, s.type);
    EXPECT_EQ(0, s.newprice);
    EXPECT_EQ(0, s.sevenDYRate);
    EXPECT_EQ(0, s.ddz1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(0, s.buyPrice[i] | s.buyVol[i] | s.sellPrice[i] | s.sellVol[i]);
}

TEST(StockBasicInf, CheckStkTypeNeedsACodeAndComparesAsSignedByte) {
    StockBasicInf s;
    s.type = 7;
    EXPECT_FALSE(s.CheckStkType(7));  // no code
    s.code = "SHFE";
    EXPECT_TRUE(s.CheckStkType(7));
    EXPECT_FALSE(s.CheckStkType(8));
    s.type = -1;
    EXPECT_TRUE(s.CheckStkType(255));  // 255 as a signed byte is -1
}

TEST(QuoteRecords, NewRecordsStartEmpty) {
    EXPECT_EQ(0, RealNews().lastid);
    IndexServerINF inf;
    EXPECT_FALSE(inf.serverAddrlist.has_value());
    EXPECT_FALSE(inf.hasQuoteServers());
    EXPECT_EQ(0, inf.isupdate);
}

TEST(RequestPosDict, ItemsAreMadeOnlyBySetters) {
    RequestPosDict d;
    d.setIdle(5);
    EXPECT_EQ(nullptr, d.item(5));  // setIdle adds nothing
    d.initItem(3);
    ASSERT_NE(nullptr, d.item(3));
    EXPECT_EQ(-1, d.item(3)->pos);
    EXPECT_EQ(1, d.item(3)->isIdle);
    d.setItem(3, 40, false);
    d.setItem(4, 7, false);
    d.setIdle(3);
    EXPECT_EQ(0, d.item(3)->pos);
    EXPECT_EQ(1, d.item(3)->isIdle);
    d.setAllIdle();
    EXPECT_EQ(7, d.item(4)->pos);
    EXPECT_EQ(1, d.item(4)->isIdle);
}
