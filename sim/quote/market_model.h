#pragma once
// The prices the quote server serves, as pure functions of the seed, the instrument and the clock,
// so that every message agrees with every other and a reply can be recomputed at any time:
// - a day's close follows a smooth random walk over the calendar (sums of value noise at doubling
//   periods, computed in O(1) for any day, never drifting to zero);
// - within a trading day the price walks minute by minute from the open to that close (a bridge);
// - the clock (market time, UTC+8) decides how many minutes of the current day are published.
// Only +, -, * and / on doubles are used, so the numbers are the same on every machine.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/quote/bitstream_encoder.h"
#include "sim/quote/markets.h"

namespace sim {

// Seconds since the epoch; tests inject a fixed or stepping clock.
using QuoteClock = std::function<int64_t()>;

// How the markets keep their hours.
enum class MarketHours {
    // A trading session whatever the day and time, for demonstrations: while the wall clock is inside a
    // Shanghai session on a weekday the markets follow it; otherwise they start at 10:00 of the latest
    // weekday and run at the wall clock's pace through the sessions only (09:30-11:30, 13:00-15:00, the
    // close shown for a minute, then the next weekday's opening).
    AlwaysOpen,
    // The clock as it is: closed at noon, at night and at weekends.
    Real,
};

// The clock the prices follow: `wall` (empty: the system clock) kept in session as `hours` says. An
// always-open clock starts at the wall clock's second `openSince` (0: its first reading); two servers given
// the same wall clock and `openSince` agree on every price.
QuoteClock marketClock(QuoteClock wall, MarketHours hours, int64_t openSince = 0);

// Days since 1970-01-01 and back.
int daysFromCivil(int year, int month, int day);
void civilFromDays(int days, int& year, int& month, int& day);
int32_t yyyymmdd(int days);

// One instrument with its market, by its full code ("SH600000").
struct Listed {
    size_t id = 0;  // position in MarketModel::all()
    const Market* market = nullptr;
    const Instrument* inst = nullptr;
    std::string code;  // market title + instrument code
    bool futures() const { return inst->type == InstrumentType::Future || inst->type == InstrumentType::Spot; }
};

// One trading day's minute points: point 0 is the opening minute, point k the minute ending at
// the k-th trading minute (the times of minutePointTime()).
struct DayPath {
    int day = 0;  // the trading day (the calendar day its last session ends on)
    int32_t prevClose = 0;
    int32_t prevOpenInterest = 0;
    std::vector<int32_t> price, volume, openInterest;  // per point; openInterest for futures only
    std::vector<int64_t> minuteOfPoint;                 // market-time minute since the epoch of each point
};

// An instrument at this moment of its current trading day.
struct Snapshot {
    int day = 0;
    int points = 0;  // minute points published so far (at least 1)
    int32_t prevClose = 0, open = 0, high = 0, low = 0, last = 0, average = 0;
    int64_t volume = 0;  // lots
    int32_t amount = 0;  // turnover in units of 10,000, rounded
    int32_t openInterest = 0, prevOpenInterest = 0;
    int32_t lastVolume = 0;  // the last trade's volume
};

struct Tick {
    int32_t time = 0;  // HHMMSS
    int32_t price = 0;
    bool atAsk = false;
    int32_t volume = 0;
    int32_t openInterest = 0;
};

class MarketModel {
public:
    MarketModel(const std::vector<Market>& markets, uint64_t seed, QuoteClock clock);

    const std::vector<Listed>& all() const { return all_; }
    const Listed* find(std::string_view code) const;  // the market prefix in either case
    std::vector<const Listed*> ofMarket(std::string_view title) const;

    int64_t nowMinute() const;  // market-time minutes since the epoch
    int64_t nowSecond() const;  // market-time seconds since the epoch

    // The market's sessions (HHMM pairs); a market the table lacks trades as Shanghai does.
    static const std::vector<MinuteSession>& sessions(std::string_view code);
    int minuteCount(const Listed& l) const;  // trading minutes per day
    bool isTradingDay(int day) const;
    int previousTradingDay(int day) const;
    int firstListedDay() const { return firstDay_; }

    int currentDay(const Listed& l) const;
    Snapshot snapshot(const Listed& l) const;
    int32_t dayClose(const Listed& l, int day) const;
    std::shared_ptr<const DayPath> path(const Listed& l, int day) const;
    // The day's published points: all of them for a past day.
    int publishedPoints(const Listed& l, int day) const;
    // Ticks of the published part of the current day, oldest first.
    std::vector<Tick> ticks(const Listed& l) const;
    // Bars of kind 1-5 (1, 5, 15, 30, 60 minutes), 7 (day), 8 (week), 9 (month), oldest first: the
    // `count` newest bars whose time is at or before `until` (0: no limit). Fewer when history ends.
    std::vector<KLineBar> bars(const Listed& l, int kind, int32_t until, int count) const;

    // Instrument figures that stay fixed: lot size, capital, a weight in its index.
    int32_t lotSize(const Listed& l) const;
    int64_t shares(const Listed& l) const;  // circulating shares, in lots (the unit of the volume)
    // Turnover in units of 10,000, rounded, of a sum of price times lots (prices at the instrument's
    // scale): price / 10^decimals x lots x lot size / 10,000.
    int32_t turnover(const Listed& l, int64_t priceTimesLots) const;
    uint64_t hash(const Listed& l, uint64_t a, uint64_t b = 0) const;

private:
    void dayBars(const Listed& l, int day, int kind, std::vector<KLineBar>& out) const;  // ascending
    // The day's bar; `priceTimesLots` (when given) gets the day's sum its turnover comes from.
    KLineBar dayBar(const Listed& l, int day, int64_t* priceTimesLots = nullptr) const;
    int32_t basePrice(const Listed& l) const;
    int32_t baseVolume(const Listed& l) const;
    int32_t oiClose(const Listed& l, int day) const;

    uint64_t seed_;
    QuoteClock clock_;
    std::vector<Listed> all_;
    std::map<std::string, size_t, std::less<>> byCode_;
    int firstDay_;

    mutable std::mutex cacheMutex_;
    mutable std::map<std::pair<size_t, int>, std::shared_ptr<const DayPath>> cache_;
};

}  // namespace sim
