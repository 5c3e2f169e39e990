/*
 * Checks the market tables that the quote simulator generates from a seed. Each market holds a
 * list of instruments, the same list serialised as a byte table, a CRC of that table and a
 * compressed copy, and the tests check that these agree with each other. They also cover
 * repeatability, code formats, market sizes, the demo stocks and the origin of names. The last
 * tests check the pinyin initials, which are derived from the names, against fixed cases and
 * against ICU where its tool is installed.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "common/made_up_names.h"
#include "sim/quote/markets.h"
#include "sim/quote/quote_sim.h"

namespace {

using sim::InstrumentType;
using sim::Market;

// Returns a reference into the given vector, so the caller must keep that vector alive. An unknown
// title throws, which fails the test instead of handing back nothing.
const Market& find(const std::vector<Market>& ms, const std::string& title) {
    for (const auto& m : ms)
        if (m.title == title) return m;
    throw std::runtime_error("no market " + title);
}

TEST(SimMarkets, SameSeedSameTablesOtherSeedOtherStocks) {
    auto a = sim::makeMarkets({.seed = 7});
    auto b = sim::makeMarkets({.seed = 7});
    auto c = sim::makeMarkets({.seed = 8});
    // Asserted before the loop, which indexes both vectors with the same i.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].table, b[i].table) << a[i].title;
        EXPECT_EQ(a[i].crc, b[i].crc) << a[i].title;
    }
    EXPECT_NE(find(a, "SH").table, find(c, "SH").table);
    EXPECT_NE(find(a, "SH").crc, find(c, "SH").crc);
    EXPECT_NE(find(a, "SZ").crc, find(c, "SZ").crc);
}

TEST(SimMarkets, TitlesCodesAndSizes) {
    auto ms = sim::makeMarkets({.seed = 1});
    std::vector<std::string> titles;
    for (const auto& m : ms) titles.push_back(m.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"SH", "SZ", "SF", "SC", "DC", "ZC", "SG", "OF", "HK", "IX"}));

    // Code formats per market, by instrument type.
    const std::map<std::string, std::vector<std::pair<InstrumentType, std::string>>> patterns = {
        {"SH", {{InstrumentType::Index, "000\\d{3}"}, {InstrumentType::Stock, "(60[0-5]|688)\\d{3}"},
                {InstrumentType::BShare, "900\\d{3}"}, {InstrumentType::Fund, "(51[0-9]|501|588)\\d{3}"}}},
        {"SZ", {{InstrumentType::Index, "399\\d{3}"}, {InstrumentType::Stock, "(00[0-3]|30[01])\\d{3}"},
                {InstrumentType::BShare, "200\\d{3}"}, {InstrumentType::Fund, "(159|16\\d)\\d{3}"}}},
        {"SF", {{InstrumentType::Future, "(IF|IC|IH|IM|T|TF|TS)\\d{4}"}}},
        {"SC", {{InstrumentType::Future, "[a-z]{2}\\d{4}"}}},
        {"DC", {{InstrumentType::Future, "[a-z]{1,2}\\d{4}"}}},
        {"ZC", {{InstrumentType::Future, "[A-Z]{2}\\d{3}"}}},
        {"SG", {{InstrumentType::Spot, "[A-Z0-9]{4,6}"}}},
        {"OF", {{InstrumentType::Fund, "\\d{6}"}}},
        {"HK", {{InstrumentType::Stock, "\\d{5}"}}},
        {"IX", {{InstrumentType::Index, "[A-Z][A-Z0-9]{2,5}"}}},
    };
    // The expressions are compiled once here, because they are matched against thousands of codes
    // below.
    std::map<std::string, std::vector<std::pair<InstrumentType, std::regex>>> formats;
    for (const auto& [title, list] : patterns)
        for (const auto& [type, re] : list) formats[title].emplace_back(type, std::regex(re));
    const std::regex initials("[A-Z0-9]+");
    for (const auto& m : ms) {
        std::set<std::string> codes;
        std::map<InstrumentType, int> byType;
        for (const auto& i : m.instruments) {
            // insert reports false in second when the code is already in the set, so a duplicate
            // within one market is caught at its second appearance.
            EXPECT_TRUE(codes.insert(i.code).second) << m.title << i.code << " twice";
            ++byType[i.type];
            bool matched = false;
            // The type and the format must fit together: a fund with a stock's code fails.
            // regex_match needs the whole code to match, so "6000001" would not pass as a stock of
            // SH. A market without an entry in the patterns makes at() throw.
            for (const auto& [type, re] : formats.at(m.title))
                if (type == i.type && std::regex_match(i.code, re)) matched = true;
            EXPECT_TRUE(matched) << m.title << " " << i.code;
            EXPECT_FALSE(i.name.empty());
            // The stored initials must be what the function gives for the name, so the two cannot
            // drift apart.
            EXPECT_EQ(i.pinyin, sim::pinyinInitials(i.name));
            EXPECT_TRUE(std::regex_match(i.pinyin, initials)) << i.name << " " << i.pinyin;
        }
        // Codes are in ascending string order. The check of sh[0] below relies on this, as
        // "000001" sorts ahead of the other SH codes.
        EXPECT_TRUE(std::is_sorted(m.instruments.begin(), m.instruments.end(),
                                   [](const auto& x, const auto& y) { return x.code < y.code; }));
        if (m.title == "SH" || m.title == "SZ") {
            EXPECT_GT(m.instruments.size(), 2000u) << m.title;
            EXPECT_GT(byType[InstrumentType::Index], 10);
            EXPECT_GT(byType[InstrumentType::Fund], 200);
            EXPECT_GT(byType[InstrumentType::BShare], 10);
        }
    }
    const auto& sh = find(ms, "SH").instruments;
    EXPECT_EQ(sh[0].code, "000001");
    EXPECT_EQ(sh[0].name, "上证指数");
    EXPECT_EQ(sh[0].pinyin, "SZZS");
    auto zc = find(ms, "ZC").instruments;
    // ZC contracts carry one digit for the year, so January 2026 is 601; the SC contract below has
    // two and ends in 2601.
    EXPECT_TRUE(std::any_of(zc.begin(), zc.end(), [](const auto& i) { return i.code == "SR601" && i.name == "白糖601"; }));
    auto ix = find(ms, "IX").instruments;
    // The initials come from the name and not from the code, so they have nothing in common with
    // "DJIA".
    EXPECT_TRUE(std::any_of(ix.begin(), ix.end(), [](const auto& i) { return i.code == "DJIA" && i.pinyin == "DQS"; }));
    auto sc = find(ms, "SC").instruments;
    // Digits in a name are kept in its initials, which is why the contract month follows the
    // letters.
    EXPECT_TRUE(std::any_of(sc.begin(), sc.end(), [](const auto& i) { return i.code == "rb2601" && i.pinyin == "LW2601"; }));
}

// The trade server's demo stocks are quoted whatever the seed, each under its own name, and they take the places
// of drawn stocks: the markets keep their sizes, so every other instrument keeps its place and its prices.
TEST(SimMarkets, DemoStocksAreListedWhateverTheSeed) {
    const std::map<std::string, std::pair<std::string, std::string>> demo = {
        {"SH600000", {"示范银行", "SFYH"}}, {"SH600519", {"高原酒业", "GYJY"}}, {"SH601318", {"禾岭保险", "HLBX"}},
        {"SZ000001", {"南方银行", "NFYH"}}, {"SZ000858", {"歌泉酒业", "GQJY"}}, {"SZ300750", {"新能电池", "XNDC"}},
    };
    for (uint64_t seed : {1u, 2u, 77u, 500u}) {
        auto ms = sim::makeMarkets({.seed = seed});
        for (const char* title : {"SH", "SZ"}) {
            const auto& m = find(ms, title);
            int stocks = 0;
            std::map<std::string, int> names;
            for (const auto& i : m.instruments) {
                // The comparison adds 1 for a stock and 0 for other types.
                stocks += i.type == InstrumentType::Stock;
                ++names[i.name];
                // The key is title plus code, for example "SH" + "600000" = "SH600000", so an
                // equal code in the other market is not mistaken for a demo stock.
                auto d = demo.find(m.title + i.code);
                if (d == demo.end()) continue;
                EXPECT_EQ(i.type, InstrumentType::Stock) << i.code;
                EXPECT_EQ(i.name, d->second.first) << seed << " " << i.code;
                EXPECT_EQ(i.pinyin, d->second.second) << i.code;
            }
            // The totals include the demo stocks. Had they been added to the drawn ones instead of
            // replacing some, the count would be higher.
            EXPECT_EQ(stocks, m.title == "SH" ? 1700 : 2300) << seed;
            for (const auto& [code, d] : demo)
                if (code.substr(0, 2) == title) {
                    // Catches two faults in one check: a demo stock that is not listed counts 0,
                    // and a second instrument with its name makes 2.
                    EXPECT_EQ(names[d.first], 1) << seed << " " << code;
                }
        }
    }
    // A sized market lists them too, at its size.
    for (const auto& m : sim::makeMarkets({.seed = 9, .marketSize = 100})) {
        EXPECT_EQ(m.instruments.size(), 100u) << m.title;
        // The size is checked for each market, the demo stock only in SH.
        if (m.title != "SH") continue;
        EXPECT_TRUE(std::any_of(m.instruments.begin(), m.instruments.end(),
                                [](const auto& i) { return i.code == "601318" && i.name == "禾岭保险"; }));
    }
}

// The names of stocks, B shares and funds, the demo stocks' among them, are made up whatever the seed: each is
// built from the servers' own word pools only.
TEST(SimMarkets, InstrumentNamesAreMadeOfTheServersOwnWords) {
    for (uint64_t seed : {1u, 2u, 77u}) {
        size_t names = 0, wrong = 0;
        for (const auto& m : sim::makeMarkets({.seed = seed})) {
            for (const auto& i : m.instruments) {
                // Indices, futures and spot contracts are left out; only these three types are
                // checked against the word pools.
                if (i.type != InstrumentType::Stock && i.type != InstrumentType::BShare && i.type != InstrumentType::Fund)
                    continue;
                ++names;
                const std::string rest = madeupnames::notFromPools(i.name);
                // At most five bad names are reported for a seed, but the rest are still counted,
                // so the total checked below stays right. An empty rest means the name was fully
                // made of pool words.
                if (!rest.empty() && ++wrong <= 5)
                    ADD_FAILURE() << seed << " " << m.title << i.code << " " << i.name << ": no pool word at " << rest;
            }
        }
        // Guards against a loop that passes because it checked next to nothing.
        EXPECT_GT(names, 6000u);
        EXPECT_EQ(wrong, 0u) << seed;
    }
    // The demo list is also checked directly, without going through a generated market.
    for (const auto& d : sim::demoStocks()) EXPECT_EQ(madeupnames::notFromPools(d.name), "") << d.name;
}

TEST(SimMarkets, ConfigItemsNameEveryMarket) {
    auto ms = sim::makeMarkets({});
    std::string items = sim::marketCodeItems(ms);
    EXPECT_EQ(items.rfind("<item title=\"SH\">上海</item>\n<item title=\"SZ\">深圳</item>\n", 0), 0u);
    // One line for each market, so the number of line breaks equals the number of markets.
    EXPECT_EQ(std::count(items.begin(), items.end(), '\n'), long(ms.size()));
    for (const auto& m : ms) {
        EXPECT_NE(items.find("\"" + m.title + "\">" + m.name + "<"), std::string::npos);
        // Names stand in the items unescaped, so one with a markup character would break the XML.
        EXPECT_EQ(m.name.find_first_of("<>&\""), std::string::npos);
    }
}

TEST(SimMarkets, FixedSizeForLoadTests) {
    auto ms = sim::makeMarkets({.seed = 3, .marketSize = 4500});  // the largest
    for (const auto& m : ms) {
        EXPECT_EQ(m.instruments.size(), 4500u) << m.title;
        std::set<std::string> codes;
        for (const auto& i : m.instruments) codes.insert(i.code);
        // The set drops duplicates, so a full 4500 means that codes stay unique even at the
        // largest size.
        EXPECT_EQ(codes.size(), 4500u) << m.title;
    }
    // One above the largest size must throw and not be cut down silently.
    EXPECT_THROW(sim::makeMarkets({.marketSize = 4501}), std::invalid_argument);
}

TEST(SimMarkets, TableIsWireStringsWithCrcAndZlibRoundTrip) {
    auto ms = sim::makeMarkets({.seed = 5});
    for (const auto& m : ms) {
        // The table, read back field by field.
        size_t pos = 0;
        // Reads one string: a two-byte length, low byte first, then that many bytes. The length
        // counts bytes and not characters. The code "600000" is stored as 6, 0 and six digits, so
        // pos moves on by 8. at() throws if the length bytes lie beyond the end of the table.
        auto str = [&] {
            size_t n = size_t(m.table.at(pos)) | size_t(m.table.at(pos + 1)) << 8;
            std::string s(m.table.begin() + long(pos + 2), m.table.begin() + long(pos + 2 + n));
            pos += 2 + n;
            return s;
        };
        for (const auto& i : m.instruments) {
            // Asserted and not merely expected: after one mismatch pos may be off, and the fields
            // that follow would fail for no reason of their own.
            ASSERT_EQ(str(), i.code);
            ASSERT_EQ(str(), i.name);
            ASSERT_EQ(str(), i.pinyin);
        }
        // Nothing may follow the last instrument.
        EXPECT_EQ(pos, m.table.size());
        EXPECT_EQ(m.crc, uint32_t(crc32(0, m.table.data(), uInt(m.table.size()))));
        ns::Data back(m.table.size());
        // uncompress takes the capacity of the buffer in len and puts the real length there. The
        // buffer is exactly as large as the table, so longer output would give an error instead of
        // Z_OK.
        uLongf len = uLongf(back.size());
        ASSERT_EQ(uncompress(back.data(), &len, m.compressed.data(), uLong(m.compressed.size())), Z_OK);
        EXPECT_EQ(len, m.table.size());
        EXPECT_EQ(back, m.table);
        EXPECT_LT(m.compressed.size(), m.table.size());
    }
}

TEST(SimMarkets, PinyinInitials) {
    // The cases show the rules: Han characters give their initial, Latin letters turn to upper
    // case, digits stay and the hyphen is dropped, so "A-股" becomes "AG". An empty name gives an
    // empty result.
    const std::pair<const char*, const char*> cases[] = {
        {"岚溪银行", "LXYH"}, {"沪深300", "HS300"}, {"50ETF", "50ETF"}, {"PVC2601", "PVC2601"},
        {"霁衡红利ETF", "JHHLETF"}, {"tmt", "TMT"}, {"A-股", "AG"}, {"", ""},
        {"蓼泉黄金", "LQHJ"}, {"鸥屿乳业", "OYRY"}, {"ST璞湾芯片", "STPWXP"},
    };
    for (auto [name, want] : cases) EXPECT_EQ(sim::pinyinInitials(name), want) << name;
    // A Han character that is not in the table throws instead of being skipped, so a name cannot
    // silently get incomplete initials.
    EXPECT_THROW(sim::pinyinInitials("龘"), std::out_of_range);
}

// The hand-made table against ICU's Han-Latin transliteration (uconv, from icu-devtools).
TEST(SimMarkets, InitialsTableAgreesWithIcu) {
    if (std::system("uconv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "uconv not installed";
    const auto& table = sim::hanInitialTable();
    std::string tmp = std::string(std::getenv("QEL_TEST_TMP") ? std::getenv("QEL_TEST_TMP") : "/tmp") + "/han_chars.txt";
    std::system(("mkdir -p \"$(dirname '" + tmp + "')\"").c_str());
    {
        FILE* f = std::fopen(tmp.c_str(), "w");
        ASSERT_TRUE(f);
        // One character to a line, so that line k of the output belongs to entry k of the table.
        for (const auto& e : table) std::fprintf(f, "%s\n", e.han.c_str());
        std::fclose(f);
    }
    FILE* p = popen(("uconv -x 'Han-Latin; Latin-ASCII' < '" + tmp + "'").c_str(), "r");
    ASSERT_TRUE(p);
    char line[256];
    size_t i = 0, checked = 0;
    std::set<std::string> seen;
    while (std::fgets(line, sizeof line, p) && i < table.size()) {
        // The index moves on before the special case can skip the rest, which keeps table and
        // output in step.
        const auto& e = table[i++];
        EXPECT_TRUE(seen.insert(e.han).second) << e.han << " listed twice";
        // 行 is read hang in 银行; ICU's reading of the character alone is xing.
        if (e.han == "行") {
            EXPECT_EQ(e.initial, 'H');
            continue;
        }
        // Latin-ASCII has removed the tone marks, so the first byte is a plain letter. The cast is
        // needed because toupper is undefined for negative char values.
        char icu = char(std::toupper(static_cast<unsigned char>(line[0])));
        EXPECT_EQ(e.initial, icu) << e.han << " ICU: " << line;
        ++checked;
    }
    pclose(p);
    // Fails when uconv gave fewer lines than the table has entries; the loop would then have ended
    // early without a complaint.
    EXPECT_EQ(i, table.size());
    EXPECT_GT(checked, 250u);
}

}  // namespace
