#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "quote/IndexServerINF.h"
#include "quote/QuoteItems.h"
#include "quote/RequestPosDict.h"
#include "quote/StockBasicInf.h"

namespace {

// Where one field of a record lies, so a test can fill and check it byte by byte.
struct Field {
    const char* name;
    size_t offset, size, align;
};

// Every field of the record after the two texts, in declaration order.
std::vector<Field> numberFields(const StockBasicInf& s) {
    auto at = [&](const char* name, const auto& field, size_t align) {
        return Field{name, size_t(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&s)),
                     sizeof field, align};
    };
#define F(x) at(#x, s.x, alignof(decltype(s.x)))
    return {F(decimal), F(type), F(closeprice), F(openprice), F(newprice), F(highprice), F(lowprice), F(amount),
            F(chengfenID), F(sellVolUnit), F(npSellVol), F(xianshou), F(liangbi), F(huanshou), F(IncreaseSPD),
            F(weibi), F(noteCount), F(shiyingRate), F(shijingRate), F(riseRate7), F(transpRate7), F(riseRate30),
            F(transpRate30), F(ddx1), F(ddy1), F(ddz1), F(ddx60), F(ddy60), F(redCount), F(redEvenCount),
            F(upStopPrice), F(downStopPrice), F(totalCapital), F(circulatedCapital), F(vol), F(avePrice),
            F(bombCount), F(star), F(minLinePos), F(riseCount), F(planeCount), F(fallCount), F(weightingAvePrice),
            F(circulatedMarketValue), F(totalMarketValue), F(buyZDRate), F(buyDDRate), F(buyTDDRate),
            F(sellZDRate), F(sellDDRate), F(sellTDDRate), F(buyDDVol), F(sellDDVol), F(organBuyDDVol),
            F(organSellDDVol), F(settlement), F(ysettlement), F(position), F(yposition), F(incPosition),
            F(yesDate), F(sevenDYRate), F(buyPrice), F(buyVol), F(sellPrice), F(sellVol)};
#undef F
}

size_t alignUp(size_t n, size_t a) { return (n + a - 1) / a * a; }

}  // namespace

TEST(StockBasicInf, ClearZeroesEveryField) {
    StockBasicInf s;
    auto* bytes = reinterpret_cast<unsigned char*>(&s);
    const std::vector<Field> fields = numberFields(s);
    // The list holds every field: each one follows the one before with at most alignment padding between, and
    // the last ends the record, so a field added to the record and not to the list shows here.
    size_t end = size_t(reinterpret_cast<unsigned char*>(&s.name) - bytes) + sizeof s.name;
    for (const Field& f : fields) {
        EXPECT_EQ(alignUp(end, f.align), f.offset) << "a field before " << f.name << " is missing from the list";
        end = f.offset + f.size;
    }
    EXPECT_EQ(alignUp(end, alignof(StockBasicInf)), sizeof(StockBasicInf)) << "a field at the end is missing";

    s.code = "SH600000";
    s.name = "示范银行";
    for (const Field& f : fields) std::memset(bytes + f.offset, 0x5A, f.size);
    ASSERT_EQ(0x5A5A5A5A, s.sellVol[9]);
    s.clear();
    EXPECT_TRUE(s.code.empty());
    EXPECT_TRUE(s.name.empty());
    for (const Field& f : fields)
        for (size_t i = 0; i < f.size; ++i) {
            EXPECT_EQ(0, bytes[f.offset + i]) << f.name << " byte " << i;
            if (bytes[f.offset + i] != 0) break;
        }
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
