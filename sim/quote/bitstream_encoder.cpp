#include "sim/quote/bitstream_encoder.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "sim/common/wire.h"

namespace sim {

namespace {

// One row: the prefix as the bits go on the wire, the payload width, how the payload becomes the
// number, and the row's offset. 'E' is the constant 0 plus the offset; 'B' the payload plus the
// offset; 'b' a signed payload moved away from zero by the offset; 'D' the absolute number, never
// applied to a reference.
struct Row {
    std::string_view prefix;
    int dataBits;
    char method;
    int64_t base;
};

struct Table {
    const Row* rows;
    size_t size;
};

constexpr Row kMinutePrice[] = {
    {"0", 0, 'E', 0},        {"10", 2, 'b', 0},         {"110", 4, 'b', 1},
    {"1110", 8, 'b', 9},     {"11110", 16, 'b', 137},   {"11111", 32, 'D', 0},
};
constexpr Row kMinuteVolume[] = {
    {"10", 4, 'B', 0},         {"0", 8, 'B', 16},           {"110", 12, 'B', 272},
    {"1110", 16, 'B', 4368},   {"11110", 24, 'B', 69904},   {"11111", 32, 'D', 0},
};
constexpr Row kBarOpen[] = {{"10", 8, 'b', 0}, {"0", 16, 'b', 128}, {"110", 24, 'b', 32896}, {"111", 32, 'D', 0}};
constexpr Row kBarPrice[] = {{"10", 8, 'B', 0}, {"0", 16, 'B', 256}, {"110", 24, 'B', 65792}, {"111", 32, 'D', 0}};
constexpr Row kBarVolume[] = {{"10", 12, 'b', 0}, {"0", 16, 'b', 2048}, {"110", 24, 'b', 34816}, {"111", 32, 'D', 0}};
constexpr Row kBarAmount[] = {{"110", 12, 'b', 0}, {"10", 16, 'b', 2048}, {"0", 24, 'b', 34816}, {"111", 32, 'D', 0}};

Table table(BitTable t) {
    switch (t) {
        case BitTable::MinutePrice: return {kMinutePrice, std::size(kMinutePrice)};
        case BitTable::MinuteVolume: return {kMinuteVolume, std::size(kMinuteVolume)};
        case BitTable::BarOpen: return {kBarOpen, std::size(kBarOpen)};
        case BitTable::BarPrice: return {kBarPrice, std::size(kBarPrice)};
        case BitTable::BarVolume: return {kBarVolume, std::size(kBarVolume)};
        case BitTable::BarAmount: break;
    }
    return {kBarAmount, std::size(kBarAmount)};
}

// The payload with which a row (not 'D') yields x, if it can.
std::optional<uint32_t> payloadFor(const Row& r, int64_t x) {
    const int n = r.dataBits;
    switch (r.method) {
        case 'E':
            if (x == r.base) return 0u;
            return std::nullopt;
        case 'B':
            if (x >= r.base && x - r.base < (int64_t(1) << n)) return uint32_t(x - r.base);
            return std::nullopt;
        case 'b': {
            const int64_t half = int64_t(1) << (n - 1);
            // Non-negative numbers: base .. base + half - 1; negative ones: -half - base .. -1 - base.
            int64_t signedPayload = x >= 0 ? x - r.base : x + r.base;
            if (x >= 0 && (signedPayload < 0 || signedPayload >= half)) return std::nullopt;
            if (x < 0 && (signedPayload >= 0 || signedPayload < -half)) return std::nullopt;
            return uint32_t(uint64_t(signedPayload) & ((uint64_t(1) << n) - 1));
        }
        default: return std::nullopt;
    }
}

int32_t wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

}  // namespace

void BitWriter::bit(bool b) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    if (b) bytes_.back() |= uint8_t(1u << (count_ % 8));
    ++count_;
}

void BitWriter::bits(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bit(v >> i & 1);
}

void putCodedNumber(BitWriter& w, BitTable t, int32_t reference, bool subtract, int32_t value) {
    // The client applies a reference only when it is not zero, and then in the table's direction.
    const int32_t x = reference == 0 ? value : subtract ? wrap(int64_t(reference) - value) : wrap(int64_t(value) - reference);
    const Table tab = table(t);
    const Row* best = nullptr;
    uint32_t payload = 0;
    for (size_t i = 0; i < tab.size; ++i) {
        const Row& r = tab.rows[i];
        std::optional<uint32_t> p;
        if (r.method == 'D')
            p = uint32_t(value);  // absolute
        else
            p = payloadFor(r, x);
        if (!p) continue;
        if (!best || r.prefix.size() + r.dataBits < best->prefix.size() + best->dataBits) {
            best = &r;
            payload = *p;
        }
    }
    for (char c : best->prefix) w.bit(c == '1');
    w.bits(payload, best->dataBits);
}

int32_t minutePointTime(const std::vector<MinuteSession>& sessions, uint32_t index) {
    // Points per session: its minutes, plus the opening minute for the first session only; a later
    // session's first point is one minute after its open (1300-1500 starts at 1301).
    int64_t before = 0;  // points of the earlier sessions
    const size_t used = std::min<size_t>(sessions.size(), 8);
    for (size_t i = 0; i < used; ++i) {
        const int open = sessions[i].open, close = sessions[i].close;
        int minutes = (close / 100 * 60 + close % 100) - (open / 100 * 60 + open % 100);
        if (close < open) minutes += 24 * 60;
        const int64_t points = i == 0 ? minutes + 1 : minutes;
        if (int64_t(index) < before + points) {
            const int64_t offset = int64_t(index) - before + (i == 0 ? 0 : 1);
            const int64_t total = open / 100 * 60 + open % 100 + offset;
            return int32_t(total / 60 % 24 * 100 + total % 60);
        }
        before += points;
    }
    return 0;
}

ns::Data codedMinuteBody(const CodedMinuteLine& line) {
    const size_t plain = std::min(line.plainTail, line.points.size());
    const size_t coded = line.points.size() - plain;
    BitWriter bits;
    const MinutePoint* prev = nullptr;
    const MinutePoint zero;
    for (size_t i = 0; i < coded; ++i) {
        const MinutePoint& p = line.points[i];
        const MinutePoint& r = prev ? *prev : zero;
        putCodedNumber(bits, BitTable::MinutePrice, r.price, false, p.price);
        putCodedNumber(bits, BitTable::MinuteVolume, r.volume, false, p.volume);
        putCodedNumber(bits, BitTable::MinutePrice, r.average, false, p.average);
        if (line.hold) putCodedNumber(bits, BitTable::MinutePrice, r.openInterest, false, p.openInterest);
        prev = &p;
    }

    BodyWriter sessions;
    sessions.u16(0).u16(uint32_t(line.sessions.size()));
    for (const auto& s : line.sessions) sessions.u16(s.open).u16(s.close);

    BodyWriter w;
    w.u8(line.hold ? 1 : 0).u8(uint8_t(line.bombCount)).u8(uint8_t(line.star)).u16(uint16_t(line.nextPos));
    w.u16(uint32_t(line.points.size())).u16(uint32_t(coded)).u16(uint32_t(plain)).u8(line.period);
    w.u8(uint32_t(sessions.data().size())).bytes(sessions.data());
    w.bytes(bits.bytes());
    // The client expands only bodies longer than 21 bytes; zero bytes before the plain tail are unread.
    const size_t tailBytes = plain * (line.hold ? 16 : 12);
    while (w.data().size() + tailBytes < 22) w.u8(0);
    for (size_t i = coded; i < line.points.size(); ++i) {
        const MinutePoint& p = line.points[i];
        w.i32(p.price).i32(p.volume).i32(p.average);
        if (line.hold) w.i32(p.openInterest);
    }
    return w.take();
}

int32_t packedBarTime(int year, int month, int day, int hour, int minute) {
    return int32_t(uint32_t(year) << 20 | uint32_t(month & 15) << 16 | uint32_t(day & 31) << 11 |
                   uint32_t(hour & 31) << 6 | uint32_t(minute & 63));
}

namespace {

int barStep(uint8_t kind) {
    switch (kind) {
        case 1: return 1;
        case 2: return 5;
        case 3: return 15;
        case 4: return 30;
        case 5: return 60;
        case 7: return 1;
        case 8: return 7;
        case 9: return 100;
        default: return 0;
    }
}

// An intraday time is either the previous one plus the step ("0") or absolute ("1 1" and 32 bits).
// The step moves only minute and hour, the hour staying within its 5 bits.
void putBarTime(BitWriter& w, int32_t previous, int32_t time, int step) {
    const uint32_t p = uint32_t(previous);
    const uint32_t minute = (p & 63) + uint32_t(step);
    uint32_t next;
    if (minute < 60) {
        next = (p & ~63u) | minute;
    } else {
        const uint32_t hour = (((p >> 6) & 31) + 1) & 31;
        next = (p & ~uint32_t(31 << 6 | 63)) | hour << 6 | ((minute - 60) & 63);
    }
    if (int32_t(next) == time) {
        w.bit(false);
        return;
    }
    w.bit(true);
    w.bit(true);
    w.bits(uint32_t(time), 32);
}

// A date is the previous one plus the step ("0"), a day of the next month ("1 0" and the day in 5
// bits, the YYYYMM part plus one as a plain number), or absolute ("1 1" and 32 bits).
void putBarDate(BitWriter& w, int32_t previous, int32_t date, int step) {
    if (wrap(int64_t(previous) + step) == date) {
        w.bit(false);
        return;
    }
    const int32_t monthStart = wrap((int64_t(previous) / 100 + 1) * 100);
    const uint32_t day = uint32_t(date) - uint32_t(monthStart);
    if (day < 32) {
        w.bit(true);
        w.bit(false);
        w.bits(day, 5);
        return;
    }
    w.bit(true);
    w.bit(true);
    w.bits(uint32_t(date), 32);
}

}  // namespace

ns::Data codedKLineBody(bool hold, uint8_t kind, const std::vector<KLineBar>& bars) {
    BitWriter bits;
    const KLineBar zero;
    const int step = barStep(kind);
    for (size_t i = 0; i < bars.size(); ++i) {
        const KLineBar& b = bars[i];
        const KLineBar& r = i ? bars[i - 1] : zero;
        if (kind <= 5)
            putBarTime(bits, r.time, b.time, step);
        else
            putBarDate(bits, r.time, b.time, step);
        putCodedNumber(bits, BitTable::BarOpen, r.close, false, b.open);
        putCodedNumber(bits, BitTable::BarPrice, b.open, false, b.high);
        putCodedNumber(bits, BitTable::BarPrice, b.open, true, b.low);
        putCodedNumber(bits, BitTable::BarPrice, b.low, false, b.close);
        putCodedNumber(bits, BitTable::BarVolume, r.volume, false, b.volume);
        putCodedNumber(bits, BitTable::BarAmount, r.amount, false, b.amount);
        if (hold) putCodedNumber(bits, BitTable::BarAmount, r.openInterest, false, b.openInterest);
    }
    BodyWriter w;
    w.u8(hold ? 1 : 0).u16(uint32_t(bars.size())).u16(uint32_t(bars.size())).u8(kind);
    w.bytes(bits.bytes());
    if (w.data().size() < 7) w.u8(0);  // the client expands only bodies longer than 6 bytes
    return w.take();
}

}  // namespace sim
