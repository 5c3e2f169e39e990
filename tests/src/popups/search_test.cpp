// The instrument search: scores, order, the cap of 50 rows, "$" keys and tables replaced while the
// searcher keeps its upper-cased copies.
#include <gtest/gtest.h>

#include "popups/StockSearch.h"

namespace {

ns::Ref<MarketCodeEntry> market(const std::string& title, CodeTable entries) {
    auto m = std::make_shared<MarketCodeEntry>();
    m->title = title;
    m->Lib = std::make_shared<const CodeTable>(std::move(entries));
    return m;
}

std::vector<std::string> rows(const StockSearchResult& r) {
    std::vector<std::string> out;
    for (auto& h : r.hits) out.push_back(std::to_string(h.order) + " " + h.market + h.code);
    return out;
}

// Two markets of six entries; initials stored in upper case, one stored in lower case.
std::vector<ns::Ref<MarketCodeEntry>> fixture() {
    return {market("SH", {{"600000", "示范银行", "SFYH"},
                          {"600036", "岚湾银行", "LWYH"},
                          {"000001", "上证指数", "SZZS"},
                          {"601600", "墨岫有色", "MXYS"},
                          {"900901", "岚溪B股", "LXBG"},
                          {"60", "测试", "nf"}}),
            market("SZ", {{"000001", "南方银行", "NFYH"},
                          {"399001", "深证成指", "SZCZ"},
                          {"300600", "苇屿股份", "WYGF"},
                          {"002600", "芸麓智能", "YLZN"},
                          {"ab600c", "小写代码", "XXDM"},
                          {"159600", "央企ETF", "YQETF"}})};
}

TEST(StockSearch, ScoresOrderAndTies) {
    StockSearcher s;
    auto tables = fixture();
    struct Case {
        std::string key;
        std::vector<std::string> rows;
        size_t total;
    } cases[] = {
        // The start of a code scores 99, one character in 98 and so on; ties keep the scan order (market,
        // then table); codes are compared upper-cased ("ab600c" holds "600" at 2) but shown as stored.
        {"600", {"99 SH600000", "99 SH600036", "97 SZab600c", "96 SH601600", "96 SZ300600", "96 SZ002600",
                 "96 SZ159600"}, 7},
        // A code equal to the key scores 100 ahead of every partial match.
        {"60", {"100 SH60", "99 SH600000", "99 SH600036", "99 SH601600", "97 SZab600c", "96 SZ300600",
                "96 SZ002600", "96 SZ159600"}, 8},
        // Initials: equal ones in upper case (the stored "nf" equals "NF"), partial ones only as stored.
        {"nf", {"100 SH60", "99 SZ000001"}, 2},
        {"YH", {"97 SH600000", "97 SH600036", "97 SZ000001"}, 3},
        {"ETF", {"97 SZ159600"}, 1},
        {"zzz", {}, 0},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        auto r = s.Search(tables, c.key);
        EXPECT_EQ(c.rows, rows(r)) << c.key;
        EXPECT_EQ(c.total, r.total) << c.key;
    }
}

TEST(StockSearch, DollarKeysFindTheOneInstrumentThenScoreTheRestOrdinarily) {
    StockSearcher s;
    auto tables = fixture();
    EXPECT_EQ((std::vector<std::string>{"100 SH000001"}), rows(s.Search(tables, "$SH000001")));
    EXPECT_EQ((std::vector<std::string>{"100 SZ399001"}), rows(s.Search(tables, "$sz399001")));
    EXPECT_TRUE(s.Search(tables, "$HKHSI").hits.empty());
    // "$" alone: nothing equals it, so nothing is ever taken.
    EXPECT_EQ(0u, s.Search(tables, "$").total);
}

TEST(StockSearch, AtMostFiftyRowsBestFirstWhileTheTotalCountsAll) {
    CodeTable big;
    for (int i = 0; i < 120; ++i) big.push_back({std::to_string(100000 + i * 7), "名称", "MC"});
    big.push_back({"1", "一", "Y"});
    StockSearcher s;
    auto r = s.Search({market("SH", big)}, "1");
    ASSERT_EQ(50u, r.hits.size());
    EXPECT_EQ(121u, r.total);
    EXPECT_EQ("1", r.hits.front().code);
    for (size_t i = 1; i < r.hits.size(); ++i) EXPECT_GE(r.hits[i - 1].order, r.hits[i].order);
    // Markets without a table yet find nothing and break nothing.
    auto empty = std::make_shared<MarketCodeEntry>();
    empty->title = "HK";
    EXPECT_EQ(0u, s.Search({empty, nullptr}, "1").total);
}

TEST(StockSearch, AReplacedTableIsSearchedAfresh) {
    StockSearcher s;
    auto m = market("SH", {{"600000", "示范银行", "SFYH"}});
    std::vector<ns::Ref<MarketCodeEntry>> tables{m};
    EXPECT_EQ(1u, s.Search(tables, "600000").total);
    m->Lib = std::make_shared<const CodeTable>(CodeTable{{"601988", "翠岭银行", "CLYH"}});
    EXPECT_EQ(0u, s.Search(tables, "600000").total);
    EXPECT_EQ(1u, s.Search(tables, "601988").total);
}

}  // namespace
