/*
 * Builds every market in memory: fixed tables supply indices, futures products and gold contracts,
 * while funds, shares and company names are drawn from a seeded generator. makeMarkets is the
 * entry: it checks the size, lets one builder per market fill the instruments, then has sealTable
 * sort them and derive the wire table, its CRC and its compressed form. Instruments go through
 * make, which works out the initials, so a character missing from hanInitialTable makes the whole
 * build throw. The order of random draws inside a builder is part of the result for a given seed.
 */
#include "sim/quote/markets.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "sim/common/rng.h"
#include "sim/common/wire.h"
#include "sim/common/name_pools.h"

namespace sim {

namespace {

// A code and its display name; the gold contracts below use the same pair, not only the indices.
struct IndexDef {
    const char* code;
    const char* name;
};

// A sized market keeps entries from the front of this list, so with a size of 3 only 000001 to
// 000003 remain. A code added here must lie outside Shanghai's ranges in stockMarkets(), because
// nothing removes duplicates.
const std::vector<IndexDef> kShanghaiIndices = {
    {"000001", "上证指数"}, {"000002", "A股指数"},  {"000003", "B股指数"},  {"000004", "工业指数"},
    {"000005", "商业指数"}, {"000006", "地产指数"}, {"000007", "公用指数"}, {"000008", "综合指数"},
    {"000009", "上证380"},  {"000010", "上证180"},  {"000011", "基金指数"}, {"000012", "国债指数"},
    {"000013", "企债指数"}, {"000015", "红利指数"}, {"000016", "上证50"},   {"000017", "新综指"},
    {"000018", "180金融"},  {"000019", "治理指数"}, {"000020", "中型综指"}, {"000021", "180治理"},
    {"000300", "沪深300"},  {"000852", "中证1000"}, {"000903", "中证100"},  {"000905", "中证500"},
};

const std::vector<IndexDef> kShenzhenIndices = {
    {"399001", "深证成指"}, {"399002", "深成指R"},  {"399003", "成份B指"},  {"399004", "深证100R"},
    {"399005", "中小板指"}, {"399006", "创业板指"}, {"399007", "深证300"},  {"399008", "中小300"},
    {"399100", "新指数"},   {"399101", "中小综指"}, {"399102", "创业板综"}, {"399106", "深证综指"},
    {"399107", "深证A指"},  {"399108", "深证B指"},  {"399300", "沪深300"},  {"399330", "深证100"},
    {"399550", "央视50"},   {"399610", "TMT50"},    {"399673", "创业板50"}, {"399905", "中证500"},
};

struct ProductDef {
    const char* symbol;
    const char* shortName;
    const char* menuTitle;
    // Prices are integers at this scale: with 1, a price of 38125 reads 3812.5.
    uint8_t decimals;
    bool quarterly;  // contracts only in the last month of each quarter
};

struct FuturesMarketDef {
    const char* title;
    const char* name;
    const char* menuTitle;
    // Products are numbered from one above this base, so SF's seven take 101 to 107. The bases lie
    // 100 apart, which keeps markets from sharing a number as long as each has fewer than 100
    // products.
    uint16_t categoryBase;
    bool threeDigitMonth;  // "SR601" rather than "SR2601"
    int contracts;         // contracts listed per product
    std::vector<ProductDef> products;
};

const std::vector<FuturesMarketDef> kFuturesMarkets = {
    {"SF", "中金所", "中金所", 100, false, 4,
     {{"IF", "沪深", "沪深300", 1, false}, {"IC", "中证", "中证500", 1, false},
      {"IH", "上证", "上证50", 1, false}, {"IM", "中千", "中证1000", 1, false},
      {"T", "十债", "十年国债", 3, true}, {"TF", "五债", "五年国债", 3, true},
      {"TS", "二债", "二年国债", 3, true}}},
    {"SC", "上期所", "上期所", 200, false, 12,
     {{"cu", "沪铜", "铜", 0, false}, {"al", "沪铝", "铝", 0, false},
      {"zn", "沪锌", "锌", 0, false}, {"pb", "沪铅", "铅", 0, false},
      {"ni", "沪镍", "镍", 0, false}, {"sn", "沪锡", "锡", 0, false},
      {"au", "沪金", "黄金", 2, false}, {"ag", "沪银", "白银", 0, false},
      {"rb", "螺纹", "螺纹钢", 0, false}, {"hc", "热卷", "热轧卷板", 0, false},
      {"ru", "橡胶", "天然橡胶", 0, false}, {"bu", "沥青", "石油沥青", 0, false},
      {"fu", "燃油", "燃料油", 0, false}, {"sp", "纸浆", "纸浆", 0, false},
      {"ss", "不锈", "不锈钢", 0, false}, {"wr", "线材", "线材", 0, false}}},
    {"DC", "大商所", "大商所", 300, false, 12,
     {{"a", "豆一", "黄大豆一号", 0, false}, {"b", "豆二", "黄大豆二号", 0, false},
      {"m", "豆粕", "豆粕", 0, false}, {"y", "豆油", "豆油", 0, false},
      {"p", "棕榈", "棕榈油", 0, false}, {"c", "玉米", "玉米", 0, false},
      {"cs", "淀粉", "玉米淀粉", 0, false}, {"jd", "鸡蛋", "鸡蛋", 0, false},
      {"l", "塑料", "聚乙烯", 0, false}, {"v", "PVC", "聚氯乙烯", 0, false},
      {"pp", "聚丙", "聚丙烯", 0, false}, {"j", "焦炭", "焦炭", 1, false},
      {"jm", "焦煤", "焦煤", 1, false}, {"i", "铁矿", "铁矿石", 1, false},
      {"eg", "乙二", "乙二醇", 0, false}, {"eb", "苯乙", "苯乙烯", 0, false},
      {"pg", "液化", "液化气", 0, false}, {"lh", "生猪", "生猪", 0, false}}},
    {"ZC", "郑商所", "郑商所", 400, true, 12,
     {{"SR", "白糖", "白糖", 0, false}, {"CF", "棉花", "一号棉花", 0, false},
      {"CY", "棉纱", "棉纱", 0, false}, {"TA", "PTA", "PTA", 0, false},
      {"MA", "甲醇", "甲醇", 0, false}, {"RM", "菜粕", "菜籽粕", 0, false},
      {"OI", "菜油", "菜籽油", 0, false}, {"FG", "玻璃", "玻璃", 0, false},
      {"ZC", "动煤", "动力煤", 1, false}, {"AP", "苹果", "苹果", 0, false},
      {"CJ", "红枣", "红枣", 0, false}, {"SA", "纯碱", "纯碱", 0, false},
      {"UR", "尿素", "尿素", 0, false}, {"SF", "硅铁", "硅铁", 0, false},
      {"SM", "锰硅", "锰硅", 0, false}, {"PF", "短纤", "短纤", 0, false},
      {"PK", "花生", "花生", 0, false}}},
};

// Spot deferred contracts of the gold exchange (a market with a night session).
const std::vector<IndexDef> kGoldSpot = {
    {"AGTD", "白银延期"},  {"AU100G", "黄金100G"}, {"AU9995", "黄金9995"}, {"AU9999", "黄金9999"},
    {"AUTD", "黄金延期"},  {"AUTN1", "黄金TN1"},   {"AUTN2", "黄金TN2"},   {"MAUTD", "迷你黄金"},
    {"PT9995", "铂金9995"},
};

// Foreign indices: the code after the market prefix "IX", as the session table keys them.
const std::vector<IndexDef> kForeignIndices = {
    {"AORD", "澳洲普通股"}, {"BVSP", "巴西圣保罗"}, {"CRBI", "CRB指数"},   {"DJIA", "道琼斯"},
    {"FCHI", "法国CAC40"},  {"FTSE", "英国富时100"}, {"FTSTI", "新加坡海峡"}, {"GDAXI", "德国DAX"},
    {"JKSE", "雅加达综合"}, {"KLSE", "吉隆坡综合"},  {"KS11", "韩国综合"},   {"N225", "日经225"},
    {"NDX", "纳斯达克"},    {"PCOMP", "菲律宾综合"}, {"PLYI", "铂金指数"},   {"SENSEX", "印度孟买"},
    {"SET", "泰国SET"},     {"SPX", "标普500"},      {"TWII", "台湾加权"},   {"UDI", "美元指数"},
};

struct CodeRange {
    int from, to;  // inclusive
};

// Pads with zeros on the left, so 1 gives "000001". The min keeps the pad length from wrapping
// below zero for a number longer than six digits, which comes back unpadded.
std::string code6(int n) {
    std::string s = std::to_string(n);
    return std::string(6 - std::min<size_t>(6, s.size()), '0') + s;
}

// `count` distinct codes drawn from the ranges, ascending.
std::vector<int> drawCodes(Rng& rng, const std::vector<CodeRange>& ranges, int count) {
    // Lays out all codes of the ranges first, so the ranges must not overlap: a code present twice
    // could be drawn twice.
    std::vector<int> all;
    for (auto r : ranges)
        for (int c = r.from; c <= r.to; ++c) all.push_back(c);
    // Asking for more than the ranges hold yields all of them; makeStockMarket notices such a
    // shortfall in a sized market by its final count.
    count = std::min<int>(count, int(all.size()));
    // A partial Fisher-Yates shuffle: step i swaps a random slot from i onward into slot i, so the
    // first `count` slots end up distinct and the rest need no draws. A different count therefore
    // changes whatever is drawn later from the same generator.
    for (int i = 0; i < count; ++i) std::swap(all[size_t(i)], all[size_t(i) + rng.below(uint32_t(all.size() - size_t(i)))]);
    all.resize(size_t(count));
    std::sort(all.begin(), all.end());
    return all;
}

Instrument make(std::string code, std::string name, InstrumentType type, uint8_t decimals, uint16_t category = 0) {
    Instrument i;
    // Has to run before `name` is moved from below, since it reads the string.
    i.pinyin = pinyinInitials(name);
    i.code = std::move(code);
    i.name = std::move(name);
    i.type = type;
    i.decimals = decimals;
    i.category = category;
    return i;
}

// A company name not used yet in this market.
std::string companyName(Rng& rng, std::set<std::string>& used) {
    // Repeats until the set accepts the name, so a market must ask for fewer names than the pools
    // can form. A rejected try uses up draws too.
    for (;;) {
        std::string n = rng.pick(pools::kCompanyHeads) + rng.pick(pools::kCompanyTails);
        if (rng.chance(2)) n = "ST" + n;
        if (used.insert(n).second) return n;
    }
}

// In a stock market `used` is shared with companyName. The suffix counts toward uniqueness, so the
// same house and theme may appear once as ETF and once as LOF.
std::string fundName(Rng& rng, std::set<std::string>& used, const char* suffix) {
    for (;;) {
        std::string n = rng.pick(pools::kFundHouses) + rng.pick(pools::kFundThemes) + suffix;
        if (used.insert(n).second) return n;
    }
}

// The recipe for one stock market. Ranges hold codes as plain numbers, so {1, 999} stands for
// 000001 to 000999. They must stay disjoint across the four kinds and the indices, since drawCodes
// keeps codes distinct only within one kind.
struct StockMarketDef {
    const char* title;
    const char* name;
    const std::vector<IndexDef>* indices;
    std::vector<CodeRange> stocks;
    std::vector<CodeRange> bShares;
    std::vector<CodeRange> etfs;
    std::vector<CodeRange> lofs;
    // Counts at natural size. In a sized market the last three act as upper limits and the stocks
    // absorb whatever is left.
    int stockCount, bShareCount, etfCount, lofCount;
};

const std::vector<StockMarketDef>& stockMarkets() {
    static const std::vector<StockMarketDef> defs = {
        {"SH", "上海", &kShanghaiIndices,
         {{600000, 601999}, {603000, 603999}, {605000, 605599}, {688000, 688799}},
         {{900901, 900960}},
         {{510010, 510999}, {512000, 512999}, {588000, 588399}},
         {{501000, 501199}},
         1700, 40, 220, 80},
        {"SZ", "深圳", &kShenzhenIndices,
         {{1, 999}, {1200, 1399}, {2001, 2999}, {3000, 3099}, {300001, 301999}},
         {{200011, 200999}},
         {{159001, 159999}},
         {{160100, 169999}},
         2300, 40, 220, 120},
    };
    return defs;
}

// Compares codes as numbers because the drawn codes are integers: "000001" parses to 1. Null means
// that the code is no demo stock of this market.
const char* demoName(std::string_view market, int code) {
    for (const auto& s : demoStocks())
        if (s.market == market && std::stoi(s.code) == code) return s.name;
    return nullptr;
}

// Puts the market's demo stocks among the drawn stock codes (ascending), each in place of a drawn code next to
// it that is no demo stock, so that the order and the count stay; the demo codes it placed.
std::set<int> placeDemoStocks(std::string_view market, std::vector<int>& codes) {
    std::set<int> placed;
    for (const auto& s : demoStocks()) {
        if (s.market != market) continue;
        const int code = std::stoi(s.code);
        // With drawn neighbours 600515 and 600523, the demo code 600519 finds 600523 here.
        // Overwriting either neighbour keeps the list ascending, because no other drawn code lies
        // between them.
        auto at = std::lower_bound(codes.begin(), codes.end(), code);
        if (at != codes.end() && *at == code) {
            placed.insert(code);
            continue;
        }
        // A slot that already holds a demo stock is not given up, or placing one could evict
        // another. The end of the list counts as not free.
        auto free = [&](std::vector<int>::iterator it) { return it != codes.end() && !demoName(market, *it); };
        if (free(at)) *at = code;
        else if (at != codes.begin() && free(at - 1)) *(at - 1) = code;
        else continue;  // a market too small for it
        placed.insert(code);
    }
    return placed;
}

// Fills the market in a fixed order: indices, B shares, ETFs, LOFs, stocks, all from one
// generator. Moving a step or adding a draw changes the later codes and names for the same seed.
Market makeStockMarket(const StockMarketDef& d, Rng rng, int size) {
    Market m;
    m.title = d.title;
    m.name = d.name;
    std::set<std::string> names;
    int indices = int(d.indices->size());
    int bShares = d.bShareCount, etfs = d.etfCount, lofs = d.lofCount, stocks = d.stockCount;
    // For Shanghai with size 100, 24 indices leave 76, of which 3 become B shares, 7 ETFs, 3 LOFs
    // and the remaining 63 stocks. A size of 24 or less leaves only indices, so no demo stock is
    // listed then.
    if (size > 0) {
        indices = std::min(indices, size);
        int rest = size - indices;
        bShares = std::min(bShares, rest / 20);
        etfs = std::min(etfs, rest / 10);
        lofs = std::min(lofs, rest / 20);
        stocks = rest - bShares - etfs - lofs;
    }
    for (int i = 0; i < indices; ++i) {
        const auto& x = (*d.indices)[size_t(i)];
        m.instruments.push_back(make(x.code, x.name, InstrumentType::Index, 2));
    }
    std::vector<std::string> heads = pools::kCompanyHeads;  // B shares: one per head, at most
    // Capped by the number of heads, because each B share takes its own and the loop below indexes
    // the list by position.
    auto bCodes = drawCodes(rng, d.bShares, std::min<int>(bShares, int(heads.size())));
    for (size_t i = 0; i < bCodes.size(); ++i) {
        std::swap(heads[i], heads[i + rng.below(uint32_t(heads.size() - i))]);
        m.instruments.push_back(make(code6(bCodes[i]), heads[i] + "B股", InstrumentType::BShare, 3));
    }
    for (int c : drawCodes(rng, d.etfs, etfs))
        m.instruments.push_back(make(code6(c), fundName(rng, names, "ETF"), InstrumentType::Fund, 3));
    for (int c : drawCodes(rng, d.lofs, lofs))
        m.instruments.push_back(make(code6(c), fundName(rng, names, "LOF"), InstrumentType::Fund, 3));
    auto stockCodes = drawCodes(rng, d.stocks, stocks);
    // Only codes are exchanged here, so the number of names drawn below is the same as without
    // demo stocks.
    const std::set<int> demo = placeDemoStocks(d.title, stockCodes);
    for (const auto& s : demoStocks())
        if (s.market == std::string_view(d.title)) names.insert(s.name);  // no drawn stock takes a demo name
    for (int c : stockCodes) {
        std::string name = companyName(rng, names);  // drawn for every code, so the names after stay the same
        // `demo` holds only codes from this market's demo stocks, so demoName finds a name here
        // and does not return null.
        if (demo.count(c)) name = demoName(d.title, c);
        m.instruments.push_back(make(code6(c), std::move(name), InstrumentType::Stock, 2));
    }
    // Reached when the stock ranges or the B-share heads run short. At natural size no count is
    // enforced.
    if (size > 0 && int(m.instruments.size()) < size)
        throw std::invalid_argument("market " + m.title + " cannot hold " + std::to_string(size) + " instruments");
    return m;
}

// Adds months to a YYMM base. The month is made zero-based for the division: 2601 plus 14 gives
// 14, so the year becomes 27 and the month 14 % 12 + 1 = 3, "2703".
std::string yymm(int base, int offset) {
    int y = base / 100, mo = base % 100 - 1 + offset;
    y += mo / 12;
    mo = mo % 12 + 1;
    char buf[8];
    snprintf(buf, sizeof buf, "%02d%02d", y % 100, mo);
    return buf;
}

// Walks forward month by month, adding one contract per eligible product until `want` is reached.
// At natural size each product stops at its own limit, so quarterly ones run on alone: from 2601,
// IF ends at 2604 while T lists 2603, 2606, 2609 and 2612.
Market makeFuturesMarket(const FuturesMarketDef& d, int baseMonth, int size) {
    Market m;
    m.title = d.title;
    m.name = d.name;
    uint16_t category = d.categoryBase;
    // Kept in the order of d.products, which lets the loop below use one index k for both lists.
    for (const auto& p : d.products) m.products.push_back(Product{p.symbol, p.shortName, p.menuTitle, ++category});
    // Contracts month by month; a sized market keeps listing later months until it is full.
    std::vector<int> listed(d.products.size(), 0);
    int want = size > 0 ? size : int(d.products.size()) * d.contracts;
    for (int offset = 0; int(m.instruments.size()) < want; ++offset) {
        // Ninety years of months. Staying under a century matters because the two-digit year from
        // yymm repeats after 1200 months, and the codes would repeat with it.
        if (offset > 12 * 90) throw std::invalid_argument("market " + m.title + " cannot hold " + std::to_string(size) + " instruments");
        int month = (baseMonth % 100 - 1 + offset) % 12 + 1;
        // The second condition can stop in mid-month when a sized market fills up, so products at
        // the front of the list may get one contract more.
        for (size_t k = 0; k < d.products.size() && int(m.instruments.size()) < want; ++k) {
            const auto& p = d.products[k];
            if (size == 0 && listed[k] >= d.contracts) continue;
            if (p.quarterly && month % 3 != 0) continue;
            std::string ym = yymm(baseMonth, offset);
            // For ZC, 2601 becomes "601"; 120 months later 3601 gives "601" again, and the check
            // below turns it into "1601".
            std::string digits = d.threeDigitMonth ? ym.substr(1) : ym;
            // A one-digit year repeats after a decade: keep codes distinct (load tests only).
            if (d.threeDigitMonth && offset >= 120) digits = std::to_string(offset / 120) + digits;
            m.instruments.push_back(make(p.symbol + digits, std::string(p.shortName) + digits, InstrumentType::Future,
                                         p.decimals, m.products[k].category));
            ++listed[k];
        }
    }
    return m;
}

// Pads the nine fixed contracts with numbered AUX codes or cuts them: a size of 12 adds AUX1 to
// AUX3, a size of 5 keeps the first five. The category on the contracts must equal that of the
// single product.
Market makeGoldMarket(int size) {
    Market m;
    m.title = "SG";
    m.name = "上海黄金";
    m.products.push_back(Product{"", "上海黄金", "上海黄金", 500});
    for (const auto& x : kGoldSpot) m.instruments.push_back(make(x.code, x.name, InstrumentType::Spot, 2, 500));
    for (int i = 1; size > 0 && int(m.instruments.size()) < size; ++i) {
        std::string n = std::to_string(i);
        m.instruments.push_back(make("AUX" + n, "黄金" + n, InstrumentType::Spot, 2, 500));
    }
    if (size > 0) m.instruments.resize(size_t(size));
    return m;
}

// Open-end funds, by fund house, theme and kind.
Market makeOpenFundMarket(Rng rng, int size) {
    Market m;
    m.title = "OF";
    m.name = "开放基金";
    std::set<std::string> names;
    int count = size > 0 ? size : 900;
    // Even the largest size stays far below the 22,996 codes in these ranges, so the draw is not
    // cut short.
    for (int c : drawCodes(rng, {{1, 19999}, {110001, 110999}, {161001, 161999}, {519001, 519999}}, count)) {
        std::string n;
        do n = rng.pick(pools::kFundHouses) + rng.pick(pools::kFundThemes) + rng.pick(pools::kFundKinds);
        while (!names.insert(n).second);
        m.instruments.push_back(make(code6(c), n, InstrumentType::Fund, 4));
    }
    return m;
}

// Hong Kong stocks: five-digit codes.
Market makeHongKongMarket(Rng rng, int size) {
    Market m;
    m.title = "HK";
    m.name = "香港";
    std::set<std::string> names;
    for (int c : drawCodes(rng, {{1, 9999}}, size > 0 ? size : 600)) {
        // Codes stop at 9999, so the first of the six digits is a zero and can go: 700 becomes
        // "000700", then "00700".
        std::string code = code6(c).substr(1);
        m.instruments.push_back(make(code, companyName(rng, names), InstrumentType::Stock, 3));
    }
    return m;
}

// Pads and cuts as the gold market does, with filler codes X1, X2 and so on.
Market makeForeignIndexMarket(int size) {
    Market m;
    m.title = "IX";
    m.name = "国际指数";
    for (const auto& x : kForeignIndices) m.instruments.push_back(make(x.code, x.name, InstrumentType::Index, 2));
    for (int i = 1; size > 0 && int(m.instruments.size()) < size; ++i) {
        std::string n = std::to_string(i);
        m.instruments.push_back(make("X" + n, "指数" + n, InstrumentType::Index, 2));
    }
    if (size > 0) m.instruments.resize(size_t(size));
    return m;
}

// Must be the last step for a market: a later change to its instruments would leave the table, CRC
// and compressed copy out of step.
void sealTable(Market& m) {
    // Comes first because the table is written in this order. Codes compare as text, so AUX10
    // stands before AUX2.
    std::sort(m.instruments.begin(), m.instruments.end(),
              [](const Instrument& a, const Instrument& b) { return a.code < b.code; });
    BodyWriter w;
    for (const auto& i : m.instruments) w.str(i.code).str(i.name).str(i.pinyin);
    m.table = w.take();
    // Taken over the plain table, so it does not depend on the compression level.
    m.crc = uint32_t(crc32(0L, m.table.data(), uInt(m.table.size())));
    if (m.crc == 0) m.crc = 1;
    // A worst-case length for the buffer; compress2 replaces len with the real one, and the second
    // resize cuts the buffer to it.
    uLongf len = compressBound(uLong(m.table.size()));
    m.compressed.resize(len);
    if (compress2(m.compressed.data(), &len, m.table.data(), uLong(m.table.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    m.compressed.resize(len);
}

}  // namespace

const std::vector<DemoStock>& demoStocks() {
    static const std::vector<DemoStock> all = {
        {"SH", "600000", "示范银行"}, {"SH", "600519", "高原酒业"}, {"SH", "601318", "禾岭保险"},
        {"SZ", "000001", "南方银行"}, {"SZ", "000858", "歌泉酒业"}, {"SZ", "300750", "新能电池"},
    };
    return all;
}

std::vector<Market> makeMarkets(const MarketOptions& o) {
    if (o.marketSize < 0 || o.marketSize > 4500) throw std::invalid_argument("market size out of range");
    Rng root(o.seed);
    std::vector<Market> out;
    // Numbers the markets that draw at random: 1 Shanghai, 2 Shenzhen, 3 open funds, 4 Hong Kong.
    // The others take no generator and come out the same for any seed. Adding a drawing market in
    // between would renumber those after it.
    uint64_t salt = 1;
    for (const auto& d : stockMarkets()) out.push_back(makeStockMarket(d, root.fork(salt++), o.marketSize));
    for (const auto& d : kFuturesMarkets) out.push_back(makeFuturesMarket(d, o.baseMonth, o.marketSize));
    out.push_back(makeGoldMarket(o.marketSize));
    out.push_back(makeOpenFundMarket(root.fork(salt++), o.marketSize));
    out.push_back(makeHongKongMarket(root.fork(salt++), o.marketSize));
    out.push_back(makeForeignIndexMarket(o.marketSize));
    for (auto& m : out) sealTable(m);
    return out;
}

// Steps through the name by the length each lead byte announces. ASCII other than letters and
// digits is dropped, whereas a longer sequence, Han or not, must be in the table or the call
// throws. "TMT50" needs no lookup and stays as it is.
std::string pinyinInitials(std::string_view name) {
    // Built once, on the first call. The transparent std::less<> lets find take a string_view
    // without making a string.
    static const std::map<std::string, char, std::less<>> table = [] {
        std::map<std::string, char, std::less<>> t;
        for (const auto& e : hanInitialTable()) t.emplace(e.han, e.initial);
        return t;
    }();
    std::string out;
    for (size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (len == 1) {
            if (c >= 'a' && c <= 'z') out += char(c - 'a' + 'A');
            else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += char(c);
        } else {
            std::string_view ch = name.substr(i, len);
            auto it = table.find(ch);
            if (it == table.end()) throw std::out_of_range("no initial for " + std::string(ch));
            out += it->second;
        }
        i += len;
    }
    return out;
}

}  // namespace sim
