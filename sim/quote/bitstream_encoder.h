#pragma once
// The coded (attribute 0x02) bodies of the minute-line (2942) and K-line (2944) replies. Numbers are
// written least significant bit first as a prefix code that picks a row of a small table, then the
// row's payload; most are differences against the previous record or another field of the same
// record, the first record being coded against zeros. Two rules of the format are kept as the
// client reads them: a difference against a zero reference is the number itself in both directions,
// and the short date form adds one to the YYYYMM part as a plain number (December goes to month 13).
#include <cstdint>
#include <vector>

#include "foundation/data.h"

namespace sim {

// Appends bits, the first one as bit 0 of the first byte.
class BitWriter {
public:
    void bit(bool b);
    void bits(uint32_t v, int n);  // bit 0 of v first
    size_t bitCount() const { return count_; }
    const ns::Data& bytes() const { return bytes_; }

private:
    ns::Data bytes_;
    size_t count_ = 0;
};

enum class BitTable { MinutePrice, MinuteVolume, BarOpen, BarPrice, BarVolume, BarAmount };

// Writes the shortest code that the client turns into `value` when it applies it to `reference`
// (reference + x, or reference - x with `subtract`).
void putCodedNumber(BitWriter& w, BitTable table, int32_t reference, bool subtract, int32_t value);

struct MinuteSession {
    uint16_t open = 0;   // HHMM
    uint16_t close = 0;  // HHMM; below the open for a session across midnight
};

struct MinutePoint {
    int32_t price = 0;
    int32_t volume = 0;  // cumulative
    int32_t average = 0;
    int32_t openInterest = 0;  // sent only with `hold`
};

struct CodedMinuteLine {
    bool hold = false;
    int8_t bombCount = 0;
    int8_t star = 0;
    int16_t nextPos = 0;
    uint8_t period = 1;  // minutes per point
    std::vector<MinuteSession> sessions;
    std::vector<MinutePoint> points;  // the point count of the head is their number
    size_t plainTail = 0;             // how many of the last points go as plain numbers
};

// HHMM time of minute point `index` (the first 8 sessions count); 0 past the last session.
int32_t minutePointTime(const std::vector<MinuteSession>& sessions, uint32_t index);
ns::Data codedMinuteBody(const CodedMinuteLine& line);

struct KLineBar {
    int32_t time = 0;  // packed for intraday kinds 1-5, YYYYMMDD otherwise
    int32_t open = 0, high = 0, low = 0, close = 0;
    int32_t volume = 0, amount = 0, openInterest = 0;
};

// Packed intraday bar time: minute bits 0-5, hour 6-10, day 11-15, month 16-19, year from bit 20.
int32_t packedBarTime(int year, int month, int day, int hour, int minute);
ns::Data codedKLineBody(bool hold, uint8_t kind, const std::vector<KLineBar>& bars);

}  // namespace sim
