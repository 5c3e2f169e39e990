/*
 * Answers how many trading minutes a code's market has, from a list of markets with their
 * sessions. The first use of the shared table fills the list from disk, or from built-in rows when
 * the file cannot be used. Lookups compare the start of a code with each entry's key, and fmtCode
 * makes those keys for adding and deleting. A changed set of sessions replaces the old entry and
 * the whole list is written back. The minute count is stored with each entry, so it has to be
 * recomputed whenever sessions are added.
 */
#include "quote/MarketTimes.h"

#include <cstring>

#include "foundation/log.h"
#include "foundation/plist.h"
#include "quote/MessageReader.h"
#include "toolkit/hq_util.h"
#include "toolkit/util.h"

const char* const MarketTimes::kFileName = "tradetime.dat";

int32_t TradeTimeItem::getMinCount() const { return HQUtil::getMinCount(opentime, closetime); }

void MarketTimeItem::addTradeTime(int16_t opentime, int16_t closetime) {
    auto t = std::make_shared<TradeTimeItem>();
    t->opentime = opentime;
    t->closetime = closetime;
    times.push_back(std::move(t));
}

int32_t MarketTimeItem::getMinCount() const {
    int32_t sum = 0;
    for (const auto& t : times) sum += t->getMinCount();
    return sum;
}

// The table is built on the first call, which therefore also reads the disk; later calls return
// the same object.
MarketTimes& MarketTimes::Instance() {
    static ns::Ref<MarketTimes> table = std::make_shared<MarketTimes>();
    return *table;
}

// readFromFile answers false for a missing, empty or damaged file and has added nothing in those
// cases, so the built-in rows start from an empty list.
MarketTimes::MarketTimes() {
    if (!readFromFile()) loadTradeTimes();
}

// The first entry whose key begins the code wins, in list order: "SH600000" finds "SH". If one key
// were the start of another, the earlier entry would hide the later.
ns::Ref<MarketTimeItem> MarketTimes::getItem(const std::optional<std::string>& code) const {
    if (!code || code->empty()) return nullptr;
    for (const auto& m : list)
        if (code->compare(0, m->code.size(), m->code) == 0 && code->size() >= m->code.size()) return m;
    // A code shorter than a key is compared whole, so it never equals the longer key.
    return nullptr;
}

// A code with no entry, an absent or empty one included, counts as 241 minutes, so callers always
// get a usable number.
int32_t MarketTimes::getMinCount(const std::optional<std::string>& code) const {
    auto m = getItem(code);
    return m ? m->minCount : 241;
}

// Makes the key under which sessions are kept. Index codes stay whole because their hours differ,
// as "IXDJIA" and "IXN225" do in the built-in table. "CX" codes are cut to four characters, and a
// shorter one gives an empty key. All others share their market code.
std::string MarketTimes::fmtCode(const std::optional<std::string>& code) {
    std::string prefix = HQUtil::getMarketCode(code);
    if (prefix == "IX") return *code;
    if (prefix == "CX") return code && code->size() >= 4 ? code->substr(0, 4) : std::string();
    return prefix;
}

// Session i sits at times[2 * i] and times[2 * i + 1], so the array must hold 2 * num values. No
// check is made for an existing entry with the same key; addItemWithCheck removes that first.
void MarketTimes::addItem(const std::optional<std::string>& code, const int16_t* times, int32_t num) {
    if (!code) return;
    auto m = std::make_shared<MarketTimeItem>();
    m->code = fmtCode(code);
    for (int32_t i = 0; i < num; ++i) m->addTradeTime(times[2 * i], times[2 * i + 1]);
    // Only correct once the sessions are in, hence after the loop.
    m->minCount = m->getMinCount();
    list.push_back(std::move(m));
}

void MarketTimes::delItems(const std::optional<std::string>& code) {
    std::string key = fmtCode(code);
    // Walks backwards so that an erase does not shift entries still to be visited.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]->code == key) list.erase(list.begin() + long(i));
}

// Keeps disk writes to real changes: when the entry already has the same sessions in the same
// order, nothing is touched. Otherwise the entry is replaced, moves to the end of the list, and
// the file is rewritten.
void MarketTimes::addItemWithCheck(const std::optional<std::string>& code, const int16_t* times, int32_t num) {
    if (!code) return;
    std::string key = fmtCode(code);
    for (const auto& m : list) {
        if (m->code != key) continue;
        // The counts are compared first, so the loop below cannot index past the stored sessions.
        bool same = int32_t(m->times.size()) == num;
        for (int32_t i = 0; same && i < num; ++i)
            same = m->times[size_t(i)]->opentime == times[2 * i] && m->times[size_t(i)]->closetime == times[2 * i + 1];
        if (same) return;
        break;
    }
    delItems(code);
    addItem(code, times, num);
    saveToFile();
}

// Layout: a short with the number of markets, then for each its key, a byte with the number of
// sessions and two shorts per session. decode reads the same order, so the two must change
// together.
ns::Data MarketTimes::encode() const {
    ns::Data out;
    Util::WriteShort(out, int32_t(list.size()));
    for (const auto& m : list) {
        Util::WriteString(out, m->code);
        Util::WriteByte(out, int32_t(m->times.size()));
        for (const auto& t : m->times) {
            Util::WriteShort(out, t->opentime);
            Util::WriteShort(out, t->closetime);
        }
    }
    return out;
}

std::optional<std::vector<ns::Ref<MarketTimeItem>>> MarketTimes::decode(const ns::Data& bytes) {
    // The file has no frame header, so reading starts at 0 and not at the reader's default offset.
    MessageReader r(bytes, 0);
    int32_t count = r.i16();
    std::vector<ns::Ref<MarketTimeItem>> out;
    for (int32_t i = 0; i < count && r.ok(); ++i) {
        auto m = std::make_shared<MarketTimeItem>();
        m->code = r.str();
        int32_t n = r.i8();
        for (int32_t k = 0; k < n && r.ok(); ++k) {
            int16_t open = int16_t(r.i16());
            int16_t close = int16_t(r.i16());
            m->addTradeTime(open, close);
        }
        // The minute count is not in the file and is worked out again here.
        m->minCount = m->getMinCount();
        out.push_back(std::move(m));
    }
    // A file that ends inside an entry, or a negative count, is not trusted at all.
    if (!r.ok() || count < 0) return std::nullopt;
    return out;
}

bool MarketTimes::saveToFile() {
    bool ok = false;
    // An empty list is not written, so it cannot replace a good file; the result is then false, as
    // for a failed write.
    if (!list.empty()) ok = ns::writeFileAtomically(Util::getFilePath(kFileName), encode());
    showLog();
    return ok;
}

bool MarketTimes::readFromFile() {
    auto bytes = ns::readFile(Util::getFilePath(kFileName));
    if (!bytes || bytes->empty()) return false;
    auto entries = decode(*bytes);
    if (!entries) {
        ns::Log("tradetime.dat damaged, the built-in table is used");
        return false;
    }
    // Reached only when the whole file decoded, so a damaged one adds nothing. Entries are added
    // to the list, not swapped for it, which suits the empty table of the constructor.
    for (auto& m : *entries) list.push_back(std::move(m));
    return true;
}

void MarketTimes::loadTradeTimes() {
    // Room for three sessions; n says how many pairs are used, and the remaining zeros are not
    // read. "SG" uses all three, the first running past midnight from 2100 to 230.
    struct Row {
        const char* code;
        int16_t t[6];
        int32_t n;
    };
    static const Row rows[] = {
        {"SH", {930, 1130, 1300, 1500}, 2},     {"SZ", {930, 1130, 1300, 1500}, 2},
        {"BI", {930, 1130, 1300, 1500}, 2},     {"HK", {930, 1200, 1330, 1600}, 2},
        {"SF", {915, 1130, 1300, 1515}, 2},     {"SC", {900, 1130, 1330, 1500}, 2},
        {"DC", {900, 1130, 1330, 1500}, 2},     {"ZC", {900, 1130, 1330, 1500}, 2},
        {"SG", {2100, 230, 900, 1130, 1330, 1530}, 3},
        {"FE", {600, 520}, 1},                  {"IXUDI", {600, 500}, 1},
        {"IXCRBI", {600, 500}, 1},              {"IXPLYI", {600, 500}, 1},
        {"IXDJIA", {2130, 400}, 1},             {"IXSPX", {2130, 400}, 1},
        {"IXNDX", {2130, 400}, 1},              {"IXFCHI", {1500, 30}, 1},
        {"IXFTSE", {1500, 45}, 1},              {"IXGDAXI", {1500, 45}, 1},
        {"IXBVSP", {2200, 515}, 1},             {"IXN225", {800, 1000, 1130, 1400}, 2},
        {"IXTWII", {900, 1335}, 1},             {"IXSENSEX", {1225, 1815}, 1},
        {"IXKS11", {800, 1405}, 1},             {"IXKLSE", {930, 1645}, 1},
        {"IXJKSE", {1030, 1300, 1430, 1700}, 2}, {"IXSET", {1100, 1300, 1500, 1800}, 2},
        {"IXPCOMP", {930, 1200}, 1},            {"IXFTSTI", {900, 1230, 1400, 1700}, 2},
        {"IXAORD", {700, 1315}, 1},
    };
    // Plain addItem is enough because the keys do not repeat, and unlike addItemWithCheck it
    // writes no file.
    for (const auto& row : rows) addItem(std::string(row.code), row.t, row.n);
}

void MarketTimes::showLog() const {
    for (size_t i = 0; i < list.size(); ++i) {
        std::string line = "[" + std::to_string(i) + "]" + list[i]->code + " (" +
                           std::to_string(list[i]->times.size()) + ")";
        for (const auto& t : list[i]->times)
            line += std::to_string(t->opentime) + "-" + std::to_string(t->closetime) + ", ";
        ns::DebugLog("%s", line.c_str());
    }
}
