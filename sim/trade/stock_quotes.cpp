/*
 * Answers questions about stock prices and market time from a market model that runs on the given
 * clock. The price lookups go through one search that turns a six-character code into a listed
 * stock, so funds and unknown codes are turned away in one place. A caller that leaves an order
 * resting takes a mark of the price path before reading the price, and later hands it back to
 * learn when a limit was reached.
 */
#include "sim/trade/stock_quotes.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

namespace sim::trade {

namespace {

// Making the markets takes a while; every server of a process with the same seed and size shares them.
std::shared_ptr<const std::vector<Market>> sharedMarkets(uint64_t seed, int size) {
    // The lock is held while markets are being made, so a second server with the same seed and
    // size waits and then shares the finished ones. The map keeps its own reference, so they last
    // after the servers using them are gone.
    static std::mutex mutex;
    static std::map<std::tuple<uint64_t, int>, std::shared_ptr<const std::vector<Market>>> made;
    std::lock_guard lock(mutex);
    auto& m = made[{seed, size}];
    if (!m) m = std::make_shared<const std::vector<Market>>(makeMarkets(MarketOptions{seed, size}));
    return m;
}

}  // namespace

// The model is built from the shared markets, so markets_ must be declared before model_ in the
// class: members are initialised in the order of declaration.
StockQuotes::StockQuotes(uint64_t marketSeed, int marketSize, QuoteClock clock)
    : markets_(sharedMarkets(marketSeed, marketSize)),
      model_(std::make_unique<MarketModel>(*markets_, marketSeed, std::move(clock))) {}

StockQuotes::~StockQuotes() = default;

const Listed* StockQuotes::listed(const std::string& code) const {
    if (code.size() != 6 || findFund(code)) return nullptr;
    // Shanghai is tried first, but an instrument there that is not a stock does not hide a
    // Shenzhen stock with the same code.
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
    // Takes the date apart by its digits: 20240315 gives 2024, 3 and 15. An unknown code gives 0.
    return l ? model_->dayClose(*l, daysFromCivil(date / 10000, date / 100 % 100, date % 100)) : 0;
}

namespace {

// The day (since 1970-01-01), "yyyyMMdd" and "HHmmss" of a market-time second (seconds since the epoch on the
// market's clock, UTC+8).
int dayOf(int64_t second) { return int(second >= 0 ? second / 86400 : (second - 86399) / 86400); }

std::string dateOf(int64_t second) {
    int y = 0, m = 0, d = 0;
    civilFromDays(dayOf(second), y, m, d);
    char out[16];
    std::snprintf(out, sizeof out, "%04d%02d%02d", y, m, d);
    return out;
}

std::string timeOf(int64_t second) {
    // The second modulo keeps times before 1970 in range: -1 becomes 86399, or 235959.
    const int64_t s = (second % 86400 + 86400) % 86400;
    char out[16];
    std::snprintf(out, sizeof out, "%02d%02d%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
    return out;
}

}  // namespace

std::string StockQuotes::today() const { return dateOf(model_->nowSecond()); }
std::string StockQuotes::timeNow() const { return timeOf(model_->nowSecond()); }

std::string StockQuotes::tradingDayBefore(int n) const {
    int day = dayOf(model_->nowSecond());
    // With n at 0 the current calendar day is returned, whether or not it is a trading day.
    for (int i = 0; i < n; ++i) day = model_->previousTradingDay(day);
    return std::to_string(yyyymmdd(day));
}

PathMark StockQuotes::mark(const std::string& code) const {
    const Listed* l = listed(code);
    if (!l) return {};
    const int day = model_->currentDay(*l);
    return {day, model_->publishedPoints(*l, day)};
}

std::optional<StockQuotes::Crossing> StockQuotes::crossing(const std::string& code, PathMark since, int64_t limit,
                                                            bool buying) const {
    const Listed* l = listed(code);
    if (!l || since.points <= 0) return std::nullopt;
    const auto path = model_->path(*l, since.day);
    const int published = std::min<int>(model_->publishedPoints(*l, since.day), int(path->price.size()));
    // The mark's count is also the index of the first unseen point: after a mark of 120, points 0
    // to 119 are skipped. Only the day of the mark is searched.
    for (int k = since.points; k < published; ++k) {
        const int64_t price = path->price[size_t(k)];
        if (buying ? price <= limit : price >= limit) {
            const int64_t second = path->minuteOfPoint[size_t(k)] * 60;
            return Crossing{dateOf(second), timeOf(second)};
        }
    }
    return std::nullopt;
}

std::vector<Security> StockQuotes::demo() const {
    std::vector<Security> out;
    for (const auto& s : demoStocks())
        if (auto q = find(s.code)) out.push_back(*q);
    return out;
}

}  // namespace sim::trade
