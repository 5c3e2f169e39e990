#pragma once
// The stocks the trade server trades and their prices, read from the quote server's market model: the same
// markets (seed and size) on the same market clock give the prices quote-sim shows at that moment, so a
// stock has one price on the quote screens and on the order pages, and an order at the market fills at it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/quote/market_model.h"
#include "sim/quote/markets.h"
#include "sim/trade/account_book.h"

namespace sim::trade {

class StockQuotes {
public:
    // `clock` is the market clock (marketClock): the prices follow it as quote-sim's do.
    StockQuotes(uint64_t marketSeed, int marketSize, QuoteClock clock);
    ~StockQuotes();

    // The stock of a six-digit code as quoted now, Shanghai first; nothing for a code no market lists as a
    // stock, and for the codes of the fund table, which speaks for them.
    std::optional<Security> find(const std::string& code) const;
    // A stock's close of a market day (yyyymmdd), in cents; 0 for a code `find` does not know.
    int64_t closeOn(const std::string& code, int32_t date) const;
    // The stocks every market lists (demoStocks()), as quoted now.
    std::vector<Security> demo() const;

    // The market clock's date and time of day now, "yyyyMMdd" and "HHmmss" (market time): what orders, trades
    // and transfers are dated by.
    std::string today() const;
    std::string timeNow() const;
    // The n-th trading day before the market's today (1: the last one before it), "yyyyMMdd".
    std::string tradingDayBefore(int n) const;

    // Where a stock's price path stands now: its trading day and how many of the day's price points (one a
    // minute) are published; a default mark for a code `find` does not know.
    PathMark mark(const std::string& code) const;
    // The first price point published after `since` (of the same trading day; up to its end when that day is
    // over) at which a resting buy (`buying`) at `limit` cents, or a resting sell, would fill: a price at or
    // below a buy's limit, at or above a sell's. Its date and time of day, "yyyyMMdd" and "HHmmss".
    struct Crossing {
        std::string date, time;
    };
    std::optional<Crossing> crossing(const std::string& code, PathMark since, int64_t limit, bool buying) const;

private:
    const Listed* listed(const std::string& code) const;

    std::shared_ptr<const std::vector<Market>> markets_;  // made once per seed and size in a process
    std::unique_ptr<MarketModel> model_;
};

}  // namespace sim::trade
