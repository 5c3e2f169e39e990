#include "sim/trade/stock_quotes.h"

#include <map>
#include <mutex>
#include <tuple>

namespace sim::trade {

namespace {

// Making the markets takes a while; every server of a process with the same seed and size shares them.
std::shared_ptr<const std::vector<Market>> sharedMarkets(uint64_t seed, int size) {
    static std::mutex mutex;
    static std::map<std::tuple<uint64_t, int>, std::shared_ptr<const std::vector<Market>>> made;
    std::lock_guard lock(mutex);
    auto& m = made[{seed, size}];
    if (!m) m = std::make_shared<const std::vector<Market>>(makeMarkets(MarketOptions{seed, size}));
    return m;
}

}  // namespace

StockQuotes::StockQuotes(uint64_t marketSeed, int marketSize, QuoteClock clock)
    : markets_(sharedMarkets(marketSeed, marketSize)),
      model_(std::make_unique<MarketModel>(*markets_, marketSeed, std::move(clock))) {}

StockQuotes::~StockQuotes() = default;

const Listed* StockQuotes::listed(const std::string& code) const {
    if (code.size() != 6 || findFund(code)) return nullptr;
    for (const char* market : {"SH", "SZ"}) {
        const Listed* l = model_->find(market + code);
        if (l && l->inst->type == InstrumentType::Stock) return l;
    }
    return nullptr;
}

std::optional<Security> StockQuotes::find(const std::string& code) const {
    const Listed* l = listed(code);
    if (!l) return std::nullopt;
    const Snapshot now = model_->snapshot(*l);
    const bool shanghai = l->market->title == "SH";
    // Stocks are quoted with two decimals: the model's prices are cents.
    return Security{code, l->inst->name, shanghai ? "1" : "0", shanghai ? kShanghaiAType : kShenzhenAType, now.last,
                    now.prevClose};
}

int64_t StockQuotes::closeOn(const std::string& code, int32_t date) const {
    const Listed* l = listed(code);
    return l ? model_->dayClose(*l, daysFromCivil(date / 10000, date / 100 % 100, date % 100)) : 0;
}

std::vector<Security> StockQuotes::demo() const {
    std::vector<Security> out;
    for (const auto& s : demoStocks())
        if (auto q = find(s.code)) out.push_back(*q);
    return out;
}

}  // namespace sim::trade
