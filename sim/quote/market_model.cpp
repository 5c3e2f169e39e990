/*
 * Makes up a market out of hashes: prices, volumes and open interest follow from a seed, an
 * instrument's position in the list and a day number, so the same question gets the same answer
 * without stored history. A clock, real or squeezed into trading hours, decides the current day
 * and how many of its minute points are out. path() builds one day's points and caches them under
 * a mutex; snapshots, ticks and bars are cut from those points and so agree with one another. Days
 * count from 1970-01-01, and minutes run in UTC+8.
 */
#include "sim/quote/market_model.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

namespace sim {

namespace {

// The trading sessions the server sends with its minute lines, keyed by code prefix.
struct SessionRow {
    const char* key;
    std::vector<MinuteSession> sessions;
};

// Times are HHMM integers in UTC+8, so 30 means 00:30, and a close below its open lies past
// midnight. The first row doubles as the fallback for codes that match no key, so it has to stay
// first.
const std::vector<SessionRow>& sessionTable() {
    static const std::vector<SessionRow> rows = {
        {"SH", {{930, 1130}, {1300, 1500}}},   {"SZ", {{930, 1130}, {1300, 1500}}},
        {"OF", {{930, 1130}, {1300, 1500}}},   {"HK", {{930, 1200}, {1330, 1600}}},
        {"SF", {{915, 1130}, {1300, 1515}}},   {"SC", {{900, 1130}, {1330, 1500}}},
        {"DC", {{900, 1130}, {1330, 1500}}},   {"ZC", {{900, 1130}, {1330, 1500}}},
        {"SG", {{2100, 230}, {900, 1130}, {1330, 1530}}},
        {"IXUDI", {{600, 500}}},               {"IXCRBI", {{600, 500}}},
        {"IXPLYI", {{600, 500}}},              {"IXDJIA", {{2130, 400}}},
        {"IXSPX", {{2130, 400}}},              {"IXNDX", {{2130, 400}}},
        {"IXFCHI", {{1500, 30}}},              {"IXFTSE", {{1500, 45}}},
        {"IXGDAXI", {{1500, 45}}},             {"IXBVSP", {{2200, 515}}},
        {"IXN225", {{800, 1000}, {1130, 1400}}}, {"IXTWII", {{900, 1335}}},
        {"IXSENSEX", {{1225, 1815}}},          {"IXKS11", {{800, 1405}}},
        {"IXKLSE", {{930, 1645}}},             {"IXJKSE", {{1030, 1300}, {1430, 1700}}},
        {"IXSET", {{1100, 1300}, {1500, 1800}}}, {"IXPCOMP", {{930, 1200}}},
        {"IXFTSTI", {{900, 1230}, {1400, 1700}}}, {"IXAORD", {{700, 1315}}},
    };
    return rows;
}

// HHMM values cannot be subtracted directly: 1300 - 1130 is 170, while the minutes 780 - 690 give
// the true 90.
int hhmmToMinutes(int hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

// Session starts and lengths in minutes from the trading day's midnight; a day whose sessions run
// past midnight starts the evening before (negative start).
struct Layout {
    std::vector<int> start, length;
    int total = 0;
};

// Lays the sessions on one growing time line, then moves that line so that the last session ends
// on the trading day itself. For SG, 21:00 to 02:30 gives start 1260 and length 330; the next
// opening, 540, is below the end 1590 and moves to 1980, and the last one to 2250. Taking back
// 1440 leaves the starts -180, 540 and 810 and a total of 600 minutes.
Layout layoutOf(const std::vector<MinuteSession>& s) {
    Layout l;
    int shift = 0, prevEnd = -1;
    for (const auto& x : s) {
        int open = hhmmToMinutes(x.open) + shift;
        while (open < prevEnd) open += 1440, shift += 1440;
        int len = hhmmToMinutes(x.close) - hhmmToMinutes(x.open);
        if (x.close < x.open) len += 1440;
        l.start.push_back(open);
        l.length.push_back(len);
        prevEnd = open + len;
        l.total += len;
    }
    // The - 1 keeps a session that ends exactly at midnight on its own day: an end of 1440 gives
    // 0, an end of 1441 gives 1440.
    int back = (prevEnd - 1) / 1440 * 1440;
    for (int& v : l.start) v -= back;
    return l;
}

// The SplitMix64 step. Ids, days and cells are small neighbouring integers, and this scatters them
// so that adjacent inputs give unrelated numbers.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// In [-1, 1).
double signedUnit(uint64_t h) { return double(h >> 11) / double(1ull << 52) - 1.0; }
// In [0, 1).
double unit(uint64_t h) { return double(h >> 11) / double(1ull << 53); }

// Rounds down where C++ division rounds toward zero, so a time before an opening falls into the
// earlier day: -30 by 1440 gives -1, not 0. b must be positive.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Saturates, since a plain cast of a sum beyond 32 bits would wrap, possibly to a negative number.
int32_t clampI32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Fits 32 bits up to n = 9; zero or a negative n gives 1.
int32_t pow10(int n) {
    int32_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

// Counts the year from March, so that the leap day comes last and month lengths follow one
// formula, then adds whole 400-year eras of 146097 days. 1970-01-01 becomes year 1969, era 4, day
// 135080 of the era: 584388 + 135080 - 719468 = 0.
int daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil(). The divisions in yoe take out the leap days before dividing by
// 365, and mp counts months from March, so January and February (mp 10 and 11) belong to the next
// calendar year.
void civilFromDays(int z, int& y, int& m, int& d) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

int32_t yyyymmdd(int days) {
    int y, m, d;
    civilFromDays(days, y, m, d);
    return y * 10000 + m * 100 + d;
}

namespace {

// Shanghai's sessions in seconds of the market day, and the minute the close stands before the next opening.
constexpr int64_t kDay = 86400, kMorning = 9 * 3600 + 1800, kNoon = 11 * 3600 + 1800, kAfternoon = 13 * 3600,
                  kClose = 15 * 3600, kHalf = kNoon - kMorning, kTradingDay = kHalf + (kClose - kAfternoon) + 60;

bool weekday(int64_t day) {
    const int64_t w = ((day + 4) % 7 + 7) % 7;  // 0 Sunday
    return w >= 1 && w <= 5;
}

// Weekdays after a weekday.
int64_t addWeekdays(int64_t day, int64_t n) {
    const int64_t monday0 = ((day + 3) % 7 + 7) % 7;  // 0 Monday .. 4 Friday
    // The day must be a weekday and n not negative. Friday plus 1 gives a total of 4 + 1 = 5,
    // which is one week and no days after that week's Monday: the next Monday.
    const int64_t total = monday0 + n;
    return day - monday0 + total / 5 * 7 + total % 5;
}

}  // namespace

// With real hours the wall clock is passed through. Otherwise the returned clock runs at normal
// speed but skips nights, weekends and the lunch break, by folding the wall seconds since the
// start into trading days of 14460 seconds. It gives UTC seconds like the wall clock, hence the 8
// hours added at the start and taken off at the end.
QuoteClock marketClock(QuoteClock wall, MarketHours hours, int64_t openSince) {
    if (!wall) wall = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count());
    };
    if (hours == MarketHours::Real) return wall;
    struct Start {
        std::once_flag once;
        int64_t wall = 0;
        int64_t day = 0;     // the market day the session starts on, a weekday
        int64_t offset = 0;  // seconds of that day's trading already past
    };
    // A once_flag cannot be copied, so the state sits behind a shared pointer; copies of the clock
    // then share one start and show the same market time.
    auto start = std::make_shared<Start>();
    return [wall = std::move(wall), openSince, start] {
        const int64_t now = wall();
        std::call_once(start->once, [&] {
            // With openSince at zero the session starts at the first reading, not when the clock
            // is made.
            start->wall = openSince ? openSince : now;
            const int64_t market = start->wall + 8 * 3600;
            start->day = floorDiv(market, kDay);
            const int64_t second = market - start->day * kDay;
            const bool open = weekday(start->day) && ((second >= kMorning && second < kNoon) ||
                                                      (second >= kAfternoon && second < kClose));
            if (open) {
                start->offset = second < kNoon ? second - kMorning : kHalf + second - kAfternoon;
            } else {
                while (!weekday(start->day)) --start->day;
                // Outside trading hours, lunch included, the session starts at 10:00, 1800 seconds
                // in, on the same weekday or, at a weekend, on the Friday before.
                start->offset = 10 * 3600 - kMorning;
            }
        });
        // While the wall clock stands before the start, the market is held at its starting offset.
        const int64_t run = start->offset + std::max<int64_t>(0, now - start->wall);
        // From an offset of 1800, another 12660 wall seconds make 14460: one full trading day, so
        // the next weekday at 09:30. The extra 60 seconds in a trading day let the clock read
        // 15:00, which publishes the last minute point before the day changes.
        const int64_t day = addWeekdays(start->day, run / kTradingDay), into = run % kTradingDay;
        const int64_t second = into < kHalf ? kMorning + into : kAfternoon + into - kHalf;
        return day * kDay + second - 8 * 3600;
    };
}

// Keeps pointers into markets, which must therefore outlive the model and not be moved. The id is
// the running position over the whole list and feeds hash(), so inserting an instrument changes
// the generated data of those after it. The first day is a Monday and bounds the history that
// bars() walks back through.
MarketModel::MarketModel(const std::vector<Market>& markets, uint64_t seed, QuoteClock clock)
    : seed_(seed), clock_(std::move(clock)), firstDay_(daysFromCivil(2016, 1, 4)) {
    if (!clock_) clock_ = [] { return int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch()).count()); };
    for (const auto& m : markets)
        for (const auto& i : m.instruments) {
            Listed l;
            l.id = all_.size();
            l.market = &m;
            l.inst = &i;
            l.code = m.title + i.code;
            byCode_.emplace(l.code, l.id);
            all_.push_back(std::move(l));
        }
}

// Tries the code as given, then with its first two letters raised; the rest keeps its case. The
// pointer leads into all_, and null means the code is unknown.
const Listed* MarketModel::find(std::string_view code) const {
    auto it = byCode_.find(code);
    if (it == byCode_.end() && code.size() > 2) {
        // Favourites may hold a lower-case market prefix ("sz000002").
        std::string upper(code);
        for (size_t i = 0; i < 2; ++i)
            if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = char(upper[i] - 'a' + 'A');
        it = byCode_.find(upper);
    }
    return it == byCode_.end() ? nullptr : &all_[it->second];
}

std::vector<const Listed*> MarketModel::ofMarket(std::string_view title) const {
    std::vector<const Listed*> out;
    for (const auto& l : all_)
        if (l.market->title == title) out.push_back(&l);
    return out;
}

// UTC becomes UTC+8 here, so that later divisions by 60 and 1440 give market minutes and days
// directly.
int64_t MarketModel::nowSecond() const { return clock_() + 8 * 3600; }
int64_t MarketModel::nowMinute() const { return floorDiv(nowSecond(), 60); }

// The result has at least one session, on which currentDay() relies when it reads the first start.
const std::vector<MinuteSession>& MarketModel::sessions(std::string_view code) {
    // As the client looks markets up: the first row whose key starts the code.
    for (const auto& r : sessionTable())
        if (code.substr(0, std::string_view(r.key).size()) == r.key) return r.sessions;
    return sessionTable().front().sessions;
}

// Trading minutes, 240 for SH; a day's path has one point more, for the opening.
int MarketModel::minuteCount(const Listed& l) const { return layoutOf(sessions(l.code)).total; }

// Weekdays count as trading days, public holidays included. Day 0 was a Thursday, hence the + 4.
bool MarketModel::isTradingDay(int day) const {
    const int weekday = ((day + 4) % 7 + 7) % 7;  // 0 Sunday
    return weekday >= 1 && weekday <= 5;
}

// Strictly earlier than the given day, so a Monday gives the Friday before.
int MarketModel::previousTradingDay(int day) const {
    do --day;
    while (!isTradingDay(day));
    return day;
}

// Nothing random is kept between calls: the same seed, id and arguments give the same number on
// any thread and in any order. The constants passed as a are therefore part of the data, and
// changing one rewrites the history drawn with it.
uint64_t MarketModel::hash(const Listed& l, uint64_t a, uint64_t b) const {
    return mix(mix(mix(seed_ ^ (uint64_t(l.id) << 20)) ^ a) + b * 0x2545F4914F6CDD1Dull);
}

// The level around which dayClose() moves, as an integer with the instrument's decimals implied: a
// stock with u = 0.5 and 2 decimals costs 33.00 and is returned as 3300.
int32_t MarketModel::basePrice(const Listed& l) const {
    const double u = unit(hash(l, 1));
    double price;  // in currency units
    switch (l.inst->type) {
        case InstrumentType::Index: price = 800 + u * 12000; break;
        case InstrumentType::Fund: price = 0.8 + u * 2.5; break;
        case InstrumentType::BShare: price = 0.5 + u * 5; break;
        case InstrumentType::Future:
        case InstrumentType::Spot:
            price = l.inst->decimals == 0 ? 2000 + u * 58000
                  : l.inst->decimals == 1 ? 2000 + u * 5000
                  : l.inst->decimals == 2 ? 300 + u * 300
                                          : 95 + u * 10;
            break;
        default: price = 3 + u * 60; break;
    }
    return int32_t(price * pow10(l.inst->decimals));
}

// Typical lots per minute, fixed per instrument; path() scales it for each point, and oiClose()
// and shares() derive their sizes from it.
int32_t MarketModel::baseVolume(const Listed& l) const {
    const double u = unit(hash(l, 2));
    switch (l.inst->type) {
        case InstrumentType::Index: return int32_t(2000 + u * 3000);
        case InstrumentType::Future:
        case InstrumentType::Spot: return int32_t(50 + u * 300);
        case InstrumentType::Fund: return int32_t(20 + u * 200);
        default: return int32_t(30 + u * 400);
    }
}

int32_t MarketModel::lotSize(const Listed& l) const { return l.futures() || l.inst->type == InstrumentType::Index ? 1 : 100; }

// A stock trades about 4 % of its circulating shares a day on average (its minute volumes are about
// baseVolume lots each). The capital is small enough that an exchange's market value in units of
// 10,000 (the field of the market breadth reply) stays well within 32 bits.
int64_t MarketModel::shares(const Listed& l) const { return int64_t(baseVolume(l)) * 24 * (50 + int64_t(hash(l, 3) % 400)); }

// Depends on nothing but the instrument and the day, so days can be asked for in any order. The
// ten amplitudes add up to about 0.6, which keeps the price between roughly 40 % and 160 % of
// basePrice().
int32_t MarketModel::dayClose(const Listed& l, int day) const {
    // Value noise at periods of 1 to 512 days, each octave's amplitude growing as a walk's spread.
    double sum = 0, amp = 0.008;
    for (int o = 0; o < 10; ++o, amp *= 1.41421356) {
        const int64_t period = int64_t(1) << o;
        const int64_t cell = floorDiv(day, period);
        const double f = double(day - cell * period) / double(period);
        const double a = signedUnit(hash(l, 100 + uint64_t(o), uint64_t(cell)));
        const double b = signedUnit(hash(l, 100 + uint64_t(o), uint64_t(cell + 1)));
        // Smoothstep between the cell's two end values. Neighbouring cells share an end value, so
        // there is no jump at the border; day 20 at period 8 lies in cell 2 with f = 0.5 and s =
        // 0.5.
        const double s = f * f * (3 - 2 * f);
        sum += amp * (a + (b - a) * s);
    }
    return std::max<int32_t>(1, int32_t(basePrice(l) * (1 + sum)));
}

// Straight lines between random values 8 days apart, within 30 % of 400 times the minute volume;
// zero for what is not a future.
int32_t MarketModel::oiClose(const Listed& l, int day) const {
    if (!l.futures()) return 0;
    const double base = baseVolume(l) * 400.0;
    const int64_t cell = floorDiv(day, 8);
    const double f = double(day - cell * 8) / 8;
    const double a = signedUnit(hash(l, 200, uint64_t(cell))), b = signedUnit(hash(l, 200, uint64_t(cell + 1)));
    return int32_t(base * (1 + 0.3 * (a + (b - a) * f)));
}

// The lock is not held while the day is computed, so two threads may build the same day; their
// results are equal and the later one replaces the earlier in the cache. The vectors share one
// index: point 0 is the opening, point k the end of trading minute k.
std::shared_ptr<const DayPath> MarketModel::path(const Listed& l, int day) const {
    {
        std::lock_guard lock(cacheMutex_);
        if (auto it = cache_.find({l.id, day}); it != cache_.end()) return it->second;
    }
    const Layout lay = layoutOf(sessions(l.code));
    const int m = lay.total;
    auto p = std::make_shared<DayPath>();
    p->day = day;
    const int prev = previousTradingDay(day);
    p->prevClose = dayClose(l, prev);
    p->prevOpenInterest = oiClose(l, prev);
    // The day opens within 0.4 % of the previous close.
    const double open = p->prevClose * (1 + 0.004 * signedUnit(hash(l, 300, uint64_t(day))));
    const double close = dayClose(l, day);
    std::vector<double> walk(size_t(m) + 1, 0.0);
    for (int k = 1; k <= m; ++k) walk[size_t(k)] = walk[size_t(k) - 1] + signedUnit(hash(l, 301 + uint64_t(k), uint64_t(day)));
    const double sigma = open * 0.0015;
    const int32_t base = baseVolume(l);
    const double oiFrom = p->prevOpenInterest, oiTo = oiClose(l, day);
    for (int k = 0; k <= m; ++k) {
        const double t = double(k) / m;
        // Subtracting the walk's final value in proportion to time makes the bridge zero at both
        // ends, so the noise shapes the day but leaves its open and close where they were set.
        const double bridge = walk[size_t(k)] - walk[size_t(m)] * t;
        p->price.push_back(std::max<int32_t>(1, int32_t(open + (close - open) * t + bridge * sigma)));
        const double u = unit(hash(l, 302 + uint64_t(k), uint64_t(day)));
        // The opening point carries five times the volume of an ordinary minute.
        p->volume.push_back(std::max<int32_t>(1, int32_t(base * (0.3 + u) * (k == 0 ? 5 : 1))));
        if (l.futures()) p->openInterest.push_back(int32_t(oiFrom + (oiTo - oiFrom) * t + bridge * base * 0.25));
    }
    // Market-time minute of each point: the opening minute, then each trading minute's end.
    for (size_t i = 0; i < lay.start.size(); ++i) {
        const int64_t s = int64_t(day) * 1440 + lay.start[i];
        if (i == 0) p->minuteOfPoint.push_back(s);
        // Counting from 1 leaves out the openings of later sessions: for SH, point 120 is 11:30
        // and point 121 is 13:01. Together with the opening this gives total + 1 entries, as many
        // as there are prices.
        for (int j = 1; j <= lay.length[i]; ++j) p->minuteOfPoint.push_back(s + j);
    }
    std::lock_guard lock(cacheMutex_);
    // Dropping the whole cache is cheap to recover from, as days are recomputed identically, and
    // callers still holding a path keep it alive through their shared pointer.
    if (cache_.size() > 50000) cache_.clear();
    cache_[{l.id, day}] = p;
    return p;
}

// The day whose first session has opened most recently. At 09:00 an SH code gives 540 - 570 = -30,
// hence the day before, so the last session stays on show until the opening. With SG's start of
// -180, 21:00 already belongs to the next day.
int MarketModel::currentDay(const Listed& l) const {
    const Layout lay = layoutOf(sessions(l.code));
    const int64_t now = nowMinute();
    int day = int(floorDiv(now - lay.start.front(), 1440));
    while (!isTradingDay(day)) --day;
    return std::max(day, firstDay_);
}

// Sums the minutes elapsed in the sessions and adds the opening point. For SH, 10:00 gives 31,
// 12:00 gives 121 and any time from 15:00 on gives 241. The result lies between 1 and total + 1,
// so callers index points - 1 unchecked.
int MarketModel::publishedPoints(const Listed& l, int day) const {
    const Layout lay = layoutOf(sessions(l.code));
    const int64_t now = nowMinute();
    int64_t elapsed = 0;
    for (size_t i = 0; i < lay.start.size(); ++i)
        elapsed += std::clamp<int64_t>(now - (int64_t(day) * 1440 + lay.start[i]), 0, lay.length[i]);
    // currentDay() gives such a day when the clock stands before the first listed day; it then
    // counts as complete.
    if (now < int64_t(day) * 1440 + lay.start.front()) return lay.total + 1;  // a day before the clock's
    return int(1 + elapsed);
}

Snapshot MarketModel::snapshot(const Listed& l) const {
    Snapshot s;
    s.day = currentDay(l);
    auto p = path(l, s.day);
    s.points = publishedPoints(l, s.day);
    s.prevClose = p->prevClose;
    s.prevOpenInterest = p->prevOpenInterest;
    s.open = s.high = s.low = p->price[0];
    // The sum of price times lots stays in 64 bits and exact; average and turnover are both
    // derived from it.
    int64_t weighted = 0;
    for (int k = 0; k < s.points; ++k) {
        const int32_t price = p->price[size_t(k)];
        s.high = std::max(s.high, price);
        s.low = std::min(s.low, price);
        s.volume += p->volume[size_t(k)];
        weighted += int64_t(price) * p->volume[size_t(k)];
    }
    s.last = p->price[size_t(s.points) - 1];
    s.average = int32_t(weighted / std::max<int64_t>(1, s.volume));
    s.amount = turnover(l, weighted);
    if (l.futures()) s.openInterest = p->openInterest[size_t(s.points) - 1];
    // The last tick of the last minute, as ticks() cuts it.
    const int k = s.points - 1;
    const int32_t vol = p->volume[size_t(k)];
    // Has to use the same hash arguments and modulus as ticks(), or the last volume shown would
    // differ from the last tick. A volume of 100 in 3 ticks ends with 100 - 66 = 34.
    const int c = k == 0 ? 1 : 1 + int(hash(l, 400 + uint64_t(k), uint64_t(s.day)) % 3);
    s.lastVolume = std::max<int32_t>(1, vol - vol * (c - 1) / c);
    return s;
}

// Splits each published minute after the opening into one to three trades that lead from the
// previous point's price to its own. Price, volume and open interest are interpolated in integers,
// so the last trade lands on the minute's figures.
std::vector<Tick> MarketModel::ticks(const Listed& l) const {
    const int day = currentDay(l);
    auto p = path(l, day);
    const int points = publishedPoints(l, day);
    std::vector<Tick> out;
    auto hhmmss = [](int64_t minute, int second) {
        const int64_t m = ((minute % 1440) + 1440) % 1440;
        return int32_t(m / 60 * 10000 + m % 60 * 100 + second);
    };
    for (int k = 0; k < points; ++k) {
        const int32_t to = p->price[size_t(k)], vol = p->volume[size_t(k)];
        const int32_t oi = l.futures() ? p->openInterest[size_t(k)] : 0;
        if (k == 0) {
            out.push_back(Tick{hhmmss(p->minuteOfPoint[0], 0), to, true, vol, oi});
            continue;
        }
        const int32_t from = p->price[size_t(k) - 1];
        const int32_t oiFrom = l.futures() ? p->openInterest[size_t(k) - 1] : 0;
        const uint64_t h = hash(l, 400 + uint64_t(k), uint64_t(day));
        const int c = 1 + int(h % 3);
        int32_t before = out.back().price;
        for (int j = 0; j < c; ++j) {
            Tick t;
            // Point k marks the end of its minute, so the trades fall in the minute before it.
            // Each trade has its own slot, with 3 trades the seconds 0-19, 20-39 and 40-59, which
            // keeps the times rising.
            t.time = hhmmss(p->minuteOfPoint[size_t(k)] - 1, j * 60 / c + int((h >> 8) % uint64_t(60 / c)));
            // Moves a price by at most one unit, and not for the last trade, which must meet the
            // minute's price.
            const int32_t jitter = j + 1 < c ? int32_t((h >> (16 + 4 * j)) % 3) - 1 : 0;
            t.price = std::max<int32_t>(1, from + (to - from) * (j + 1) / c + jitter);
            // Differences of running shares lose nothing to rounding: 100 in 3 trades gives 33, 33
            // and 34.
            t.volume = std::max<int32_t>(1, vol * (j + 1) / c - vol * j / c);
            // A rise counts as a trade at the ask and a fall as one at the bid; at an unchanged
            // price a hash bit decides.
            t.atAsk = t.price > before || (t.price == before && (h >> (40 + j)) % 2);
            t.openInterest = oiFrom + (oi - oiFrom) * (j + 1) / c;
            before = t.price;
            out.push_back(t);
        }
    }
    return out;
}

// Turnover in units of 10,000, rounded to the nearest. 500 lots at 10.00 give 1000 * 500 * 100 =
// 50,000,000, and divided by 100 * 10000 that is 50.
int32_t MarketModel::turnover(const Listed& l, int64_t priceTimesLots) const {
    const int64_t units = int64_t(pow10(l.inst->decimals)) * 10000;
    const int64_t scaled = priceTimesLots * lotSize(l);
    return clampI32((scaled + units / 2) / units);
}

// Covers the published points, so today's bar is still growing. The optional output hands back the
// unrounded sum that bars() needs for weeks and months.
KLineBar MarketModel::dayBar(const Listed& l, int day, int64_t* priceTimesLots) const {
    auto p = path(l, day);
    const int points = publishedPoints(l, day);
    KLineBar b;
    b.time = yyyymmdd(day);
    b.open = b.high = b.low = p->price[0];
    int64_t volume = 0, weighted = 0;
    for (int k = 0; k < points; ++k) {
        b.high = std::max(b.high, p->price[size_t(k)]);
        b.low = std::min(b.low, p->price[size_t(k)]);
        volume += p->volume[size_t(k)];
        weighted += int64_t(p->price[size_t(k)]) * p->volume[size_t(k)];
    }
    b.close = p->price[size_t(points) - 1];
    b.volume = clampI32(volume);
    b.amount = turnover(l, weighted);
    if (priceTimesLots) *priceTimesLots = weighted;
    b.openInterest = l.futures() ? p->openInterest[size_t(points) - 1] : 0;
    return b;
}

// Appends the day's minute bars, oldest first. The kind must be 1 to 5, as kind 0 has a step of
// zero and the loop would not advance.
void MarketModel::dayBars(const Listed& l, int day, int kind, std::vector<KLineBar>& out) const {
    static const int minutes[] = {0, 1, 5, 15, 30, 60};
    const int n = minutes[kind];
    auto p = path(l, day);
    const int points = publishedPoints(l, day);
    const auto& sess = sessions(l.code);
    const Layout lay = layoutOf(sess);
    int first = 1;  // point index of the session's first trading minute
    for (size_t s = 0; s < lay.length.size(); ++s) {
        for (int g = 0; g < lay.length[s]; g += n) {
            // Groups restart with the session, so no bar spans a break, and a session's last bar
            // may be shorter: HK's morning of 150 minutes gives hourly bars of 60, 60 and 30.
            const int from = first + g, to = first + std::min(g + n, lay.length[s]) - 1;
            if (from >= points) return;
            const int upto = std::min(to, points - 1);
            KLineBar b;
            // A bar opens at the point before its first minute, so the first bar of the day starts
            // from the opening price and below also takes in the opening volume.
            b.open = p->price[size_t(from) - 1];
            b.high = b.low = b.open;
            int64_t volume = from == 1 ? p->volume[0] : 0, weighted = volume * b.open;
            for (int k = from; k <= upto; ++k) {
                b.high = std::max(b.high, p->price[size_t(k)]);
                b.low = std::min(b.low, p->price[size_t(k)]);
                volume += p->volume[size_t(k)];
                weighted += int64_t(p->price[size_t(k)]) * p->volume[size_t(k)];
            }
            b.close = p->price[size_t(upto)];
            b.volume = clampI32(volume);
            b.amount = turnover(l, weighted);
            b.openInterest = l.futures() ? p->openInterest[size_t(upto)] : 0;
            // A bar is stamped with its planned end even while it is forming: the first SH
            // half-hour bar reads 10:00 from 09:31 on. The date comes from the minute, not from
            // day, since a night session begins on the previous calendar date.
            const int64_t minute = p->minuteOfPoint[size_t(to)];
            int y, mo, d;
            civilFromDays(int(floorDiv(minute, 1440)), y, mo, d);
            const int64_t hm = minute - floorDiv(minute, 1440) * 1440;
            b.time = packedBarTime(y, mo, d, int(hm / 60), int(hm % 60));
            out.push_back(b);
        }
        first += lay.length[s];
    }
}

// Kinds 1 to 5 are minute bars, 7 days, 8 weeks and 9 months; other kinds or a count below 1 give
// an empty list. Walks back from the current day until count bars are found, then reverses them to
// oldest first. An until of zero means no limit; otherwise it is compared with the bar's own time
// format.
std::vector<KLineBar> MarketModel::bars(const Listed& l, int kind, int32_t until, int count) const {
    std::vector<KLineBar> newestFirst;
    if (count <= 0 || kind < 1 || kind > 9 || kind == 6) return newestFirst;
    const int today = currentDay(l);
    // Minute bars go back a year of trading days, longer bars to the first listed day.
    int daysLeft = kind <= 5 ? 250 : 1 << 20;
    int group = -1;
    KLineBar acc;
    int64_t accWeighted = 0;  // a week's or month's turnover is rounded once, from its exact sum
    // Closes the group being collected; group is -1 before the first one. The until test uses the
    // group's newest day, so a week or month ending later is left out whole.
    auto flush = [&] {
        acc.amount = turnover(l, accWeighted);
        if (group >= 0 && (until == 0 || acc.time <= until)) newestFirst.push_back(acc);
        group = -1;
    };
    for (int day = today; day >= firstDay_ && daysLeft-- > 0 && int(newestFirst.size()) < count;
         day = previousTradingDay(day)) {
        if (kind <= 5) {
            std::vector<KLineBar> one;
            dayBars(l, day, kind, one);
            for (auto it = one.rbegin(); it != one.rend() && int(newestFirst.size()) < count; ++it)
                if (until == 0 || it->time <= until) newestFirst.push_back(*it);
            continue;
        }
        int64_t weighted = 0;
        KLineBar b = dayBar(l, day, &weighted);
        if (kind == 7) {
            if (until == 0 || b.time <= until) newestFirst.push_back(b);
            continue;
        }
        // Adding 3 makes weeks start on Monday: day 4, 1970-01-05, gives 7 / 7 = 1. A month's key
        // is the date without its day, 20240315 becoming 202403.
        const int key = kind == 8 ? int(floorDiv(int64_t(day) + 3, 7)) : b.time / 100;
        if (key != group) {
            flush();
            group = key;
            acc = b;  // the newest day of the group gives its time and close
            accWeighted = weighted;
            continue;
        }
        // Days arrive newest first, so the open is overwritten until the group's oldest day has
        // set it.
        acc.open = b.open;
        acc.high = std::max(acc.high, b.high);
        acc.low = std::min(acc.low, b.low);
        acc.volume = clampI32(int64_t(acc.volume) + b.volume);
        accWeighted += weighted;
    }
    // If days ran out, the oldest group is still waiting to be added. If the count was reached,
    // the group just begun holds a single day and is dropped.
    if (int(newestFirst.size()) < count) flush();
    return std::vector<KLineBar>(newestFirst.rbegin(), newestFirst.rend());
}

}  // namespace sim
