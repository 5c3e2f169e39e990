// The trading-session table: built-in markets, lookups, replacement from the server and the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/plist.h"
#include "quote/MarketTimes.h"
#include "quote_test_support.h"
#include "sim/common/wire.h"

using quotetest::ScratchEnv;

namespace {

// The path a MarketTimes loads from when it is constructed and saves to when a session changes.
std::string filePath(const ScratchEnv& env) { return env.documents() + "/tradetime.dat"; }

// The file's bytes, written field by field.
ns::Data fileOf(std::vector<std::pair<std::string, std::vector<int16_t>>> markets) {
    sim::BodyWriter w;
    w.u16(uint32_t(markets.size()));
    for (auto& [code, t] : markets) {
        // Times come in open and close pairs, so the session count is half their number: four
        // times for SH give 2.
        w.str(code).u8(uint32_t(t.size() / 2));
        for (auto v : t) w.u16(uint16_t(v));
    }
    return w.take();
}

void writeFile(const ScratchEnv& env, const ns::Data& d) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the next table is constructed. Opening it also truncates what an earlier call wrote.
    std::ofstream(filePath(env), std::ios::binary).write(reinterpret_cast<const char*>(d.data()), long(d.size()));
}

}  // namespace

TEST(MarketTimes, BuiltInTableHasThirtyMarketsWithTheirMinutes) {
    ScratchEnv env;
    MarketTimes t;
    const std::pair<const char*, int> want[] = {
        {"SH", 240},      {"SZ", 240},     {"BI", 240},      {"HK", 300},      {"SF", 270},     {"SC", 240},
        {"DC", 240},      {"ZC", 240},     {"SG", 600},      {"FE", 1400},     {"IXUDI", 1380}, {"IXCRBI", 1380},
        {"IXPLYI", 1380}, {"IXDJIA", 390}, {"IXSPX", 390},   {"IXNDX", 390},   {"IXFCHI", 570}, {"IXFTSE", 585},
        {"IXGDAXI", 585}, {"IXBVSP", 435}, {"IXN225", 270},  {"IXTWII", 275},  {"IXSENSEX", 350}, {"IXKS11", 365},
        {"IXKLSE", 435},  {"IXJKSE", 300}, {"IXSET", 300},   {"IXPCOMP", 150}, {"IXFTSTI", 390}, {"IXAORD", 375}};
    ASSERT_EQ(30u, t.list.size());
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(want[i].first, t.list[i]->code);
        EXPECT_EQ(want[i].second, t.list[i]->minCount) << want[i].first;
    }
    EXPECT_FALSE(std::filesystem::exists(filePath(env)));  // not saved on creation
}

TEST(MarketTimes, LookupsAndMarketKeys) {
    ScratchEnv env;
    MarketTimes t;
    struct Case {
        const char* code;
        int minutes;
    } cases[] = {{"SH000001", 240}, {"IXDJIA", 390}, {"XX123456", 241}, {"", 241}, {"S", 241}};
    // A code with no matching market gets 241 minutes, as do an empty code, a single letter and no
    // code at all.
    for (auto& c : cases) EXPECT_EQ(c.minutes, t.getMinCount(std::string(c.code))) << c.code;
    EXPECT_EQ(241, t.getMinCount(std::nullopt));
    EXPECT_EQ("SH", MarketTimes::fmtCode(std::string("SH000001")));
    EXPECT_EQ("IXDJIA", MarketTimes::fmtCode(std::string("IXDJIA")));
    // The key is two letters for SH and the whole code for an index, but four characters for CX;
    // "CXA" is too short for that and gives an empty key.
    EXPECT_EQ("CXAB", MarketTimes::fmtCode(std::string("CXABCDE")));
    EXPECT_EQ("", MarketTimes::fmtCode(std::string("CXA")));
    TradeTimeItem night;
    // Times are hours and minutes written as one number. A close before the open runs past
    // midnight: 21:00 to 24:00 is 180 minutes, and 02:30 adds 150, making 330.
    night.opentime = 2100;
    night.closetime = 230;
    EXPECT_EQ(330, night.getMinCount());
}

TEST(MarketTimes, ServerSessionsReplaceAndSaveOnlyWhenDifferent) {
    ScratchEnv env;
    MarketTimes t;
    // The same sessions as the built-in ones, so the table must keep its order and write no file.
    // The last argument counts sessions, not array elements.
    const int16_t same[] = {930, 1130, 1300, 1500};
    t.addItemWithCheck(std::string("SH000001"), same, 2);
    EXPECT_FALSE(std::filesystem::exists(filePath(env)));
    EXPECT_EQ("SH", t.list.front()->code);

    const int16_t later[] = {930, 1130, 1300, 1505};
    t.addItemWithCheck(std::string("SH000001"), later, 2);
    ASSERT_EQ(30u, t.list.size());
    // A replaced market is removed and appended at the end, which moves SZ to the front while the
    // size stays 30.
    EXPECT_EQ("SZ", t.list.front()->code);
    EXPECT_EQ("SH", t.list.back()->code);
    // 09:30 to 11:30 gives 120 minutes and 13:00 to 15:05 gives 125. Any SH code finds the new
    // sessions.
    EXPECT_EQ(245, t.getMinCount(std::string("SH600000")));

    // The file holds the other markets in order and the replaced one last, and a new table starts from it.
    auto bytes = ns::readFile(filePath(env));
    ASSERT_TRUE(bytes);
    auto decoded = MarketTimes::decode(*bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(30u, decoded->size());
    EXPECT_EQ("SZ", decoded->front()->code);
    EXPECT_EQ("SH", decoded->back()->code);
    EXPECT_EQ(1505, decoded->back()->times[1]->closetime);
    MarketTimes again;
    EXPECT_EQ(245, again.getMinCount(std::string("SH600000")));
}

TEST(MarketTimes, FileWithNoMarketsGivesAnEmptyTable) {
    ScratchEnv env;
    // A count of zero is a valid file, unlike a damaged one: the table stays empty instead of
    // falling back to the built-in markets, and lookups return the default.
    writeFile(env, fileOf({}));
    MarketTimes t;
    EXPECT_TRUE(t.list.empty());
    EXPECT_EQ(241, t.getMinCount(std::string("SH600000")));
}

TEST(MarketTimes, TruncatedOrCorruptFileFallsBackToTheBuiltInTable) {
    ScratchEnv env;
    ns::Data good = fileOf({{"SH", {930, 1130, 1300, 1505}}, {"SG", {2100, 230, 900, 1130}}});
    {
        writeFile(env, good);
        MarketTimes t;
        ASSERT_EQ(2u, t.list.size());
        EXPECT_EQ(245, t.list[0]->minCount);
        // The night session gives 330 minutes and 09:00 to 11:30 another 150, so 480.
        EXPECT_EQ(480, t.list[1]->minCount);
    }
    // Every cut of the file, and a count or a session number beyond the data.
    for (size_t cut = 1; cut < good.size(); ++cut) {
        writeFile(env, ns::Data(good.begin(), good.begin() + long(cut)));
        MarketTimes t;
        EXPECT_EQ(30u, t.list.size()) << cut;
    }
    ns::Data tooMany = good;
    // The low byte of the market count: nine markets announced, data for two.
    tooMany[0] = 9;
    writeFile(env, tooMany);
    EXPECT_EQ(30u, MarketTimes().list.size());
    ns::Data negative = good;
    // The high byte of the count: 2 becomes 0x8002, which is negative as a signed 16-bit number
    // and 32770 as an unsigned one.
    negative[1] = 0x80;
    writeFile(env, negative);
    EXPECT_EQ(30u, MarketTimes().list.size());
}
