// Minute lines (2942) and K-lines (2944). A request with attribute 0x02 gets the bit-stream coded
// body when the expanded reply fits the client's 10,240-byte buffer, the plain body otherwise.
#include <algorithm>

#include "sim/common/body_reader.h"
#include "sim/common/wire.h"
#include "sim/quote/quote_replies.h"
#include "sim/quote/quote_service.h"

namespace sim {

namespace {

// A body of exactly this size still takes the coded form, as both callers compare with <=.
constexpr size_t kExpandBuffer = 10240;

ns::Data answer2942(const MarketModel& model, const RequestFrame& r) {
    BodyReader in(r.body);
    const Listed* l = model.find(in.str());
    const uint16_t dataPos = in.u16();
    if (!l) return frame(r.type, {});
    const int day = model.currentDay(*l);
    auto p = model.path(*l, day);
    const int points = model.publishedPoints(*l, day);
    const bool hold = l->futures();
    // Both values come from one hash of the instrument and day, star from bits above the lowest
    // eight; bombCount is 0 to 3 and star 0 to 5.
    const uint64_t h = model.hash(*l, 50, uint64_t(day));
    const int8_t bombCount = int8_t(h % 4), star = int8_t((h >> 8) % 6);
    // The next request starts at the last point, which is still moving.
    const int16_t nextPos = int16_t(points - 1);
    const size_t record = hold ? 20 : 16;
    // The test uses the expanded size, not the coded one: 511 futures points give 20 * 511 + 14 =
    // 10,234 and fit, 512 give 10,254 and go plain. The coded form ignores dataPos and carries the
    // whole day.
    if ((r.attr & kAttrCoded) && record * size_t(points) + 14 <= kExpandBuffer) {
        CodedMinuteLine line;
        line.hold = hold;
        line.bombCount = bombCount;
        line.star = star;
        line.nextPos = nextPos;
        line.sessions = MarketModel::sessions(l->code);
        int64_t volume = 0, weighted = 0;
        for (int k = 0; k < points; ++k) {
            volume += p->volume[size_t(k)];
            weighted += int64_t(p->price[size_t(k)]) * p->volume[size_t(k)];
            MinutePoint mp;
            mp.price = p->price[size_t(k)];
            // Only the sent volume is capped; the average keeps using the uncapped 64-bit sums.
            mp.volume = int32_t(std::min<int64_t>(volume, INT32_MAX));
            mp.average = int32_t(weighted / volume);
            mp.openInterest = hold ? p->openInterest[size_t(k)] : 0;
            line.points.push_back(mp);
        }
        // The last point is the one that still moves, so it goes as plain numbers.
        line.plainTail = 1;
        return frame(2942, codedMinuteBody(line), kAttrCoded);
    }
    // Plain: the points from the asked position on (from the start when it lies past the day's).
    const int from = dataPos < points ? dataPos : 0;
    // The head takes 7 bytes of a body of at most 65,535, leaving room for 3,276 futures records
    // or 4,095 others.
    const int capacity = int((0xFFFF - 7) / record);
    const int to = std::min(points, from + capacity);
    int64_t volume = 0, weighted = 0;
    BodyWriter w;
    w.u8(hold ? 1 : 0).u8(uint8_t(bombCount)).u8(uint8_t(star)).u16(uint16_t(nextPos)).u16(uint32_t(to - from));
    // The loop starts at 0 and not at `from`, because volume and average are cumulative and need
    // the skipped points too.
    for (int k = 0; k < to; ++k) {
        volume += p->volume[size_t(k)];
        weighted += int64_t(p->price[size_t(k)]) * p->volume[size_t(k)];
        if (k < from) continue;
        const int32_t time = minutePointTime(MarketModel::sessions(l->code), uint32_t(k));
        w.i32(time).i32(p->price[size_t(k)]).i32(int32_t(std::min<int64_t>(volume, INT32_MAX)));
        w.i32(int32_t(weighted / volume));
        if (hold) w.i32(p->openInterest[size_t(k)]);
    }
    return frame(2942, w.data());
}

ns::Data answer2944(const MarketModel& model, const RequestFrame& r) {
    BodyReader in(r.body);
    const Listed* l = model.find(in.str());
    const int kind = in.u8();
    const int32_t until = in.i32();
    const int count = in.u16();
    if (!l) return frame(r.type, {});
    const bool hold = l->futures();
    const size_t record = hold ? 32 : 28;
    // After the 3-byte head there is room for 2,047 futures bars or 2,340 others.
    const int plainMost = int((0xFFFF - 3) / record);
    auto bars = model.bars(*l, kind, until, std::min(count, plainMost));
    // Coded replies hold at most 319 futures bars or 365 others; a longer request gets plain bars
    // even when it asked for coding.
    if ((r.attr & kAttrCoded) && record * bars.size() + 10 <= kExpandBuffer)
        return frame(2944, codedKLineBody(hold, uint8_t(kind), bars), kAttrCoded);
    BodyWriter w;
    w.u8(hold ? 1 : 0).u16(uint32_t(bars.size()));
    for (const auto& b : bars) {
        w.i32(b.time).i32(b.open).i32(b.high).i32(b.low).i32(b.close).i32(b.volume).i32(b.amount);
        if (hold) w.i32(b.openInterest);
    }
    return frame(2944, w.data());
}

}  // namespace

// Each handler holds its own shared_ptr, so the model lives as long as the handlers do.
void serveCharts(QuoteService& service, std::shared_ptr<const MarketModel> model) {
    service.serve(2942, [model](const RequestFrame& r) { return answer2942(*model, r); });
    service.serve(2944, [model](const RequestFrame& r) { return answer2944(*model, r); });
}

}  // namespace sim
