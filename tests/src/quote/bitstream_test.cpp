// Expansion of coded minute and K-line replies: the bit reader and its number codes, minute times from
// the sessions, the short bar-time and date forms, the bounds of both expanders on refused and corrupt
// replies, and round trips through the test server's encoder, which is written from the code tables
// on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "quote/qelbitstream.h"
#include "sim/common/rng.h"
#include "sim/common/wire.h"
#include "sim/quote/bitstream_encoder.h"

namespace {

// Builds the value from single bytes, so it reads the same on a big-endian host and needs no
// alignment. Each byte is widened to uint32_t first because shifting a promoted int left by 24
// could run into its sign bit.
int32_t le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
// The bytes promote to int and the largest sum is 0xFFFF, so the cast back to 16 bits loses
// nothing.
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Bits written in stream order.
ns::Data bitsOf(std::initializer_list<std::pair<uint32_t, int>> fields) {
    // Each pair is a value and its bit count, and the low bit of a value goes out first. A prefix
    // written as {0x01, 2} therefore arrives as 1 and then 0.
    sim::BitWriter w;
    for (auto [v, n] : fields) w.bits(v, n);
    return w.bytes();
}

// What one expander call left behind: the output buffer, the size after the call, the return value
// and, for minute replies, the sessions pointer.
struct Expanded {
    // Starts as zeros so that untouched() can tell whether anything was written. A zero byte
    // written by an expander would not show up there.
    std::vector<uint8_t> out = std::vector<uint8_t>(kBitExpandBufferSize, 0);
    // Goes in as the room offered. When that is too small it comes back as the size needed, which
    // the buffer tests read here.
    uint16_t size = kBitExpandBufferSize;
    int32_t result = 0;
    // Points into the packet passed to the expander, not into out. Several callers pass a
    // temporary packet, so after expandMinutes returns this may be compared with nullptr but not
    // read through.
    const uint8_t* sessions = nullptr;
    // Reads 32-bit field f of a record. The argument first is the offset of record 0: 14 in minute
    // output, 10 in bar output. For example field(1, 28, 0, 10) reads at 10 + 28 = 38. Nothing is
    // range checked, so the caller must stay inside the buffer.
    int32_t field(size_t record, size_t recordSize, size_t f, size_t first) const {
        return le32(out.data() + first + record * recordSize + 4 * f);
    }
    bool untouched() const {
        for (uint8_t b : out)
            if (b) return false;
        return true;
    }
};

// The size given here limits what the expander is told, while the buffer keeps
// kBitExpandBufferSize bytes. With a smaller size a write past the limit still lands in out, where
// untouched() sees it. A larger size suits only replies that must be refused.
Expanded expandMinutes(const ns::Data& packet, uint16_t size = kBitExpandBufferSize) {
    Expanded e;
    e.size = size;
    e.result = ExpandMinData2012(packet.data(), packet.size(), e.out.data(), e.size, &e.sessions);
    return e;
}

// Same contract as expandMinutes, except that bar replies have no sessions, so that pointer stays
// null.
Expanded expandBars(const ns::Data& packet, uint16_t size = kBitExpandBufferSize) {
    Expanded e;
    e.size = size;
    e.result = NewExpandKLineData(packet.data(), packet.size(), e.out.data(), e.size);
    return e;
}

// A frame with a 7-byte header; attribute 0x02.
ns::Data coded(uint16_t type, const ns::Data& body) {
    sim::BodyWriter w;
    // Offsets used when tests patch a finished packet: the tag at 0, the type at 1, the attribute
    // at 3, the body length at 5, the body from 7. The length field has 16 bits, so a body must
    // not exceed 65,535 bytes.
    w.u8(0x7B).u16(type).u16(sim::kAttrCoded).u16(uint32_t(body.size())).bytes(body);
    return w.take();
}

// ---- bit reader and number codes

TEST(BitStream, ReadsLeastSignificantBitFirstAndCutsReadsAtTheEnd) {
    const uint8_t bytes[] = {0xB4, 0x5A, 0x01};
    BitStream s;
    InitialBitStream(s, bytes, 3);
    EXPECT_EQ(Get(s, 3), 0x4u);      // 100
    EXPECT_EQ(Get(s, 7), 0x56u);     // the rest of 0xB4 (10110) below two bits of 0x5A (10)
    EXPECT_EQ(GetCurPos(s), 10);
    uint32_t v;
    // A read that runs past the end still succeeds with the bits that are left: 24 - 10 = 14 are
    // returned and the status stays 0. Only a read that starts with no bits left fails.
    EXPECT_EQ(GetNoMove(s, 16, v), 14);  // only 14 bits remain; the missing high bits read as 0
    EXPECT_EQ(v, 0x0056u);
    EXPECT_EQ(GetCurPos(s), 10);
    EXPECT_EQ(GetStatus(s), 0);
    // Bit 24 is the end itself and is a legal position; the failure comes from the read that
    // follows.
    MoveTo(s, 24);
    EXPECT_EQ(GetNoMove(s, 1, v), -1);
    EXPECT_EQ(GetStatus(s), kBitStatusEnd);

    // Starting the stream again also clears the status, so each error below is seen on its own.
    InitialBitStream(s, bytes, 3);
    EXPECT_EQ(GetNoMove(s, 33, v), -1);
    EXPECT_EQ(GetStatus(s), kBitStatusBadCount);
    InitialBitStream(s, bytes, 3);
    // One bit beyond the 24 available. A refused move leaves the position where it was instead of
    // stopping at the end.
    Move(s, 25);
    EXPECT_EQ(GetStatus(s), kBitStatusBadMove);
    EXPECT_EQ(GetCurPos(s), 0);
    InitialBitStream(s, bytes, 3);
    Move(s, -1);
    EXPECT_EQ(GetStatus(s), kBitStatusBadMove);
}

TEST(BitStream, PricePrefixOneZeroWithPayloadThreeIsReferenceMinusOne) {
    // 0x0D is 1101, so the stream gives 1, 0 as the prefix and then 1, 1 as a two-bit payload.
    // Read as a signed number, 3 is -1, and 1000 - 1 = 999 after 4 bits.
    const uint8_t bytes[] = {0x0D};
    BitStream s;
    InitialBitStream(s, bytes, 1);
    SetBitCode(s, ZSpriceCode, 6);
    EXPECT_EQ(DecodeData(s, 1000, false), 999);
    EXPECT_EQ(GetCurPos(s), 4);
    // The test server's encoder writes the same byte for that difference.
    sim::BitWriter w;
    sim::putCodedNumber(w, sim::BitTable::MinutePrice, 1000, false, 999);
    ASSERT_EQ(w.bitCount(), 4u);
    EXPECT_EQ(w.bytes()[0], 0x0D);
}

TEST(BitStream, ReferenceRules) {
    struct Case {
        const char* what;
        ns::Data bits;
        const BitCode* table;
        int32_t reference;
        bool subtract;
        int32_t expected;
    };
    // Some rows add a base to the payload. The volume case gives 1000 + 3 + 16 = 1019, and the
    // amount case 1 + 34816 = 34817. On a signed row the base moves away from zero: payload 0xF is
    // -1, less 1 is -2, so 100 becomes 98.
    const Case cases[] = {
        {"one-bit prefix repeats the reference", bitsOf({{0, 1}}), ZSpriceCode, 4321, false, 4321},
        {"absolute row ignores the reference", bitsOf({{0x1F, 5}, {77, 32}}), ZSpriceCode, 4321, false, 77},
        {"absolute row in subtract mode", bitsOf({{0x07, 3}, {77, 32}}), KLinepriceCode, 500, true, 77},
        {"subtract from a zero reference keeps the sign", bitsOf({{0x01, 2}, {5, 8}}), KLinepriceCode, 0, true, 5},
        {"subtract from a reference", bitsOf({{0x01, 2}, {5, 8}}), KLinepriceCode, 100, true, 95},
        {"volume base", bitsOf({{0, 1}, {3, 8}}), ZSvolumeCode, 1000, false, 1019},
        {"amount one-bit prefix is 24 bits", bitsOf({{0, 1}, {1, 24}}), KLamountCode, 0, false, 34817},
        {"signed row negative side", bitsOf({{0x03, 3}, {0xF, 4}}), ZSpriceCode, 100, false, 98},
        {"sums wrap at 32 bits", bitsOf({{0x01, 2}, {1, 2}}), ZSpriceCode, INT32_MAX, false, INT32_MIN},
    };
    for (const auto& c : cases) {
        BitStream s;
        InitialBitStream(s, c.bits.data(), int32_t(c.bits.size()));
        // The row count has to go with the table: 6 for the two minute tables used here, 4 for the
        // two K-line tables.
        SetBitCode(s, c.table, c.table == ZSpriceCode || c.table == ZSvolumeCode ? 6 : 4);
        EXPECT_EQ(DecodeData(s, c.reference, c.subtract), c.expected) << c.what;
        EXPECT_EQ(GetStatus(s), 0) << c.what;
    }
}

TEST(BitStream, EveryMethodOfARow) {
    // A row lists the prefix value, the prefix length, the payload length, the method letter, a
    // number some methods use, and the base. All rows here share the one-bit prefix 0, so only the
    // method changes the result.
    struct Case {
        BitCode row;
        uint32_t payload;
        int32_t expected;
    };
    // 'E' ignores the payload and gives 7 + 3. 'P' gives a power of two plus the base: 32 + 1 for
    // payload 5, while for 40 the power falls outside 32 bits and just the base 1 remains. 'S'
    // takes its shift from the upper 16 bits of the fifth field: (5 << 3) + 1 = 41. 'D', 'M' and
    // 's' return the payload without the base.
    const Case cases[] = {
        {{0, 1, 0, 'E', 7, 3}, 0, 10},
        {{0, 1, 4, 'E', 7, 3}, 9, 10},  // the payload is read and ignored
        {{0, 1, 4, 'B', 0, 3}, 9, 12},
        {{0, 1, 4, 'b', 0, 3}, 0x9, -10},  // -7 - 3
        {{0, 1, 4, 'b', 0, 3}, 0x5, 8},
        {{0, 1, 32, 'b', 0, 3}, 0xFFFFFFFF, -4},
        {{0, 1, 4, 'm', 0, 3}, 0x5, -14},  // 0xFFFFFFF5 - 3
        {{0, 1, 6, 'P', 0, 1}, 5, 33},
        {{0, 1, 6, 'P', 0, 1}, 40, 1},
        {{0, 1, 4, 'S', 3u << 16, 1}, 5, 41},
        {{0, 1, 6, 'Z', 0, 2}, (3u << 2) | 1, 500},  // (3 + 2) x 100
        {{0, 1, 4, 'D', 0, 3}, 9, 9},
        {{0, 1, 4, 'M', 0, 3}, 9, 9},
        {{0, 1, 4, 's', 0, 3}, 9, 9},
        {{0, 1, 4, 'q', 0, 3}, 9, 12},
    };
    for (const auto& c : cases) {
        // A payload length of 0 adds no bits, so the first 'E' row is decoded from its prefix
        // alone.
        ns::Data bits = bitsOf({{0, 1}, {c.payload, c.row.dataBits}});
        BitStream s;
        InitialBitStream(s, bits.data(), int32_t(bits.size()));
        SetBitCode(s, &c.row, 1);
        int32_t number;
        // The result is compared by address: the decoder returns a pointer to the matching row in
        // the caller's own table, so that table has to stay alive while the stream uses it.
        EXPECT_EQ(DecodeFindMatch(s, number), &c.row) << c.row.method;
        EXPECT_EQ(number, c.expected) << c.row.method << " payload " << c.payload;
    }
    // 's' still takes the reference, 'M' does not.
    const BitCode s1{0, 1, 4, 's', 0, 3}, m1{0, 1, 4, 'M', 0, 3};
    // Both rows decode the same five bits, a 0 prefix and payload 9. In subtract mode 's' gives
    // 100 - 9 = 91, while 'M' gives the plain 9.
    ns::Data bits = bitsOf({{0, 1}, {9, 4}});
    BitStream s;
    InitialBitStream(s, bits.data(), 1);
    SetBitCode(s, &s1, 1);
    EXPECT_EQ(DecodeData(s, 100, true), 91);
    InitialBitStream(s, bits.data(), 1);
    SetBitCode(s, &m1, 1);
    EXPECT_EQ(DecodeData(s, 100, true), 9);
}

TEST(BitStream, NoMatchingRowOrNoTable) {
    // The row wants the stream bits 1, 0, but 0x02 starts with 0, 1, so the prefix cannot match.
    const BitCode row{0x01, 2, 0, 'E', 0, 0};
    const uint8_t bytes[] = {0x02};
    BitStream s;
    InitialBitStream(s, bytes, 1);
    // Starts nonzero to show that a failed lookup sets the number to 0 rather than leaving the
    // caller's value.
    int32_t n = 5;
    EXPECT_EQ(DecodeFindMatch(s, n), nullptr);  // no table yet
    EXPECT_EQ(n, 0);
    SetBitCode(s, &row, 1);
    // Without a match the answer is 0, not the reference 100, so a caller needs the status to tell
    // this from a decoded zero.
    EXPECT_EQ(DecodeData(s, 100, false), 0);
    EXPECT_EQ(GetStatus(s), kBitStatusNoMatch);
}

// ---- times and dates

TEST(BitStream, MinuteTimesFromSessions) {
    // Each session is two little-endian 16-bit numbers in HHMM form: 0x03A2 is 930 and 0x046A is
    // 1130.
    const uint8_t day[] = {0xA2, 0x03, 0x6A, 0x04, 0x14, 0x05, 0xDC, 0x05};  // 0930-1130, 1300-1500
    const uint8_t night[] = {0x34, 0x08, 0xE6, 0x00};                        // 2100-0230
    const ZsSessionCounts d = ZsCounts(day, 2), n = ZsCounts(night, 1);
    // The counts are running totals. 0930 to 1130 is 120 minutes, and with both ends counted 121
    // points. The second session adds 120 and not 121, because its opening minute gets no point of
    // its own: index 121 is 1301.
    EXPECT_EQ(d.points[0], 121);
    EXPECT_EQ(d.points[1], 241);
    EXPECT_EQ(n.points[0], 331);
    const std::vector<sim::MinuteSession> simDay = {{930, 1130}, {1300, 1500}}, simNight = {{2100, 230}};
    struct Case {
        const ZsSessionCounts* counts;
        const std::vector<sim::MinuteSession>* sessions;
        uint16_t index;
        int32_t time;
    };
    // Time 0 has two meanings here. At night index 180 it is midnight, 180 minutes after 2100,
    // while at index 331, or 241 by day, it says that the index lies past the last session.
    const Case cases[] = {{&d, &simDay, 0, 930},     {&d, &simDay, 120, 1130}, {&d, &simDay, 121, 1301},
                          {&d, &simDay, 240, 1500},  {&d, &simDay, 241, 0},    {&n, &simNight, 0, 2100},
                          {&n, &simNight, 180, 0},   {&n, &simNight, 330, 230}, {&n, &simNight, 331, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetZsTime(c.index, *c.counts), c.time) << c.index;
        // The encoder's own time function must agree, since the round trips below take their
        // expected times from it.
        EXPECT_EQ(sim::minutePointTime(*c.sessions, c.index), c.time) << c.index;
    }
}

TEST(BitStream, IntradayBarTimes) {
    const int32_t t = sim::packedBarTime(2012, 3, 14, 9, 58);
    // A single 0 bit means the previous time plus one period. The minute carries into the hour: 58
    // + 5 = 63 becomes minute 3 of hour 10.
    ns::Data shortForm = bitsOf({{0, 1}});
    BitStream s;
    InitialBitStream(s, shortForm.data(), 1);
    EXPECT_EQ(ExpandMinKLDate(s, t, 5), sim::packedBarTime(2012, 3, 14, 10, 3));
    EXPECT_EQ(GetCurPos(s), 1);
    InitialBitStream(s, shortForm.data(), 1);
    EXPECT_EQ(ExpandMinKLDate(s, sim::packedBarTime(2012, 3, 14, 9, 30), 15), sim::packedBarTime(2012, 3, 14, 9, 45));
    // Past 23 the hour runs on within its 5 bits; the day never changes in this form.
    InitialBitStream(s, shortForm.data(), 1);
    EXPECT_EQ(ExpandMinKLDate(s, sim::packedBarTime(2012, 3, 14, 23, 30), 60), sim::packedBarTime(2012, 3, 14, 24, 30));

    // The bits 1, 1 announce a full 32-bit time. The previous time, passed as 0, plays no part,
    // and the form takes 2 + 32 = 34 bits.
    ns::Data absolute = bitsOf({{3, 2}, {uint32_t(t), 32}});
    InitialBitStream(s, absolute.data(), int32_t(absolute.size()));
    EXPECT_EQ(ExpandMinKLDate(s, 0, 1), t);
    EXPECT_EQ(GetCurPos(s), 34);

    // For intraday bars the prefix 1, 0 has no meaning and sets an error. ExpandDayKLDate reads
    // the same two bits as the next-month form, so the two readers cannot stand in for each other.
    ns::Data undefinedForm = bitsOf({{1, 2}});
    InitialBitStream(s, undefinedForm.data(), 1);
    EXPECT_EQ(ExpandMinKLDate(s, t, 1), 0);
    EXPECT_EQ(GetStatus(s), kBitStatusBadTimeForm);
    // No data at all has its own status, separate from the one for an undefined form.
    InitialBitStream(s, shortForm.data(), 0);
    EXPECT_EQ(ExpandMinKLDate(s, t, 1), 0);
    EXPECT_EQ(GetStatus(s), kBitStatusTimeMissing);
}

TEST(BitStream, DayBarDates) {
    struct Case {
        const char* what;
        int32_t previous, step;
        ns::Data bits;
        int32_t date;
        int32_t bitsUsed;
    };
    // The next-month form is 1, 0 and a five-bit day, 7 bits in all. It raises the month number by
    // one without a calendar check, so from 20121231 with day 15 it gives 20121315.
    const Case cases[] = {
        {"day", 20120105, 1, bitsOf({{0, 1}}), 20120106, 1},
        {"week adds 7 as a plain number", 20120128, 7, bitsOf({{0, 1}}), 20120135, 1},
        {"next month, day 15", 20120131, 1, bitsOf({{1, 2}, {15, 5}}), 20120215, 7},
        {"December goes to month 13", 20121231, 1, bitsOf({{1, 2}, {15, 5}}), 20121315, 7},
        {"absolute", 20121231, 1, bitsOf({{3, 2}, {20130104, 32}}), 20130104, 34},
    };
    for (const auto& c : cases) {
        BitStream s;
        InitialBitStream(s, c.bits.data(), int32_t(c.bits.size()));
        EXPECT_EQ(ExpandDayKLDate(s, c.previous, c.step), c.date) << c.what;
        EXPECT_EQ(GetCurPos(s), c.bitsUsed) << c.what;
        EXPECT_EQ(GetStatus(s), 0) << c.what;
    }
    BitStream s;
    // A null pointer is accepted when the length is 0, and the reader reports a missing date.
    InitialBitStream(s, nullptr, 0);
    EXPECT_EQ(ExpandDayKLDate(s, 20120105, 1), 0);
    EXPECT_EQ(GetStatus(s), kBitStatusDateMissing);
    // The day form cut short by the end of the data.
    const uint8_t one[] = {0x04};  // 1, 0 at bit 2
    // From bit 2 on, 6 bits are left. The prefix takes 2, which leaves 4 for a day that needs 5,
    // so the step over the day fails. The returned date is not checked.
    InitialBitStream(s, one, 1);
    Move(s, 2);
    ExpandDayKLDate(s, 20120131, 1);
    EXPECT_EQ(GetStatus(s), kBitStatusBadMove);
}

// ---- the examples through the encoder

// The bits each date of a coded day-bar body takes, read back bar by bar.
std::vector<int32_t> dateBits(const ns::Data& body, size_t bars, int32_t step) {
    // Numbers have no fixed width, so the next date can be found only by decoding the whole bar
    // before it. No open interest is read, so the body must be one coded without it.
    BitStream s;
    // The body starts with a 6-byte head, and the coded bits follow.
    InitialBitStream(s, body.data() + 6, int32_t(body.size() - 6));
    std::vector<int32_t> bits;
    // All references start at 0. The date, close, volume and amount carry over from bar to bar, so
    // one wrong number would spoil those after it.
    int32_t previous = 0, close = 0, volume = 0, amount = 0;
    for (size_t i = 0; i < bars; ++i) {
        int32_t at = GetCurPos(s);
        previous = ExpandDayKLDate(s, previous, step);
        bits.push_back(GetCurPos(s) - at);
        SetBitCode(s, KLineOpenpriceCode, 4);
        // The order and the references have to mirror the encoder: open against the previous
        // close, high and low against this open, close against this low, volume and amount against
        // the previous bar.
        int32_t open = DecodeData(s, close, false);
        SetBitCode(s, KLinepriceCode, 4);
        DecodeData(s, open, false);
        // The low is coded as the distance below the open, hence subtract mode.
        int32_t low = DecodeData(s, open, true);
        close = DecodeData(s, low, false);
        SetBitCode(s, KLinevolCode, 4);
        volume = DecodeData(s, volume, false);
        SetBitCode(s, KLamountCode, 4);
        amount = DecodeData(s, amount, false);
        EXPECT_EQ(GetStatus(s), 0);
    }
    return bits;
}

TEST(BitStreamRoundTrip, EncoderUsesTheShortFormsOfTheExamples) {
    using sim::KLineBar;
    // Day bars: +1, next month day 15, month 13 from December, then a year change that needs the
    // absolute form.
    std::vector<KLineBar> days = {
        {20120130, 100, 110, 90, 105, 1000, 5000, 0}, {20120131, 105, 110, 90, 105, 1000, 5000, 0},
        {20120215, 105, 110, 90, 105, 1000, 5000, 0}, {20121231, 105, 110, 90, 105, 1000, 5000, 0},
        {20121315, 105, 110, 90, 105, 1000, 5000, 0}, {20130115, 105, 110, 90, 105, 1000, 5000, 0},
    };
    ns::Data body = sim::codedKLineBody(false, 7, days);
    // The first date has no usable predecessor and takes 34 bits. The fourth jumps several months
    // and the last changes the year, where the next-month form from 20121315 could give only month
    // 14, so both need the full form too.
    EXPECT_EQ(dateBits(body, days.size(), 1), (std::vector<int32_t>{34, 1, 7, 34, 7, 34}));
    Expanded e = expandBars(coded(2944, body));
    ASSERT_EQ(e.result, 6);
    const int32_t expectedDates[] = {20120130, 20120131, 20120215, 20121231, 20121315, 20130115};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e.field(i, 28, 0, 10), expectedDates[i]) << i;

    // Weeks add 7 to the YYYYMMDD number: 20120128 + 7 is 20120135 in the short form.
    std::vector<KLineBar> weeks = {{20120128, 1, 1, 1, 1, 1, 1, 0}, {20120135, 1, 1, 1, 1, 1, 1, 0},
                                   {20120204, 1, 1, 1, 1, 1, 1, 0}};
    body = sim::codedKLineBody(false, 8, weeks);
    // 20120204 is not 20120135 + 7 = 20120142, but it is the next month with day 4, which fits in
    // 7 bits.
    EXPECT_EQ(dateBits(body, weeks.size(), 7), (std::vector<int32_t>{34, 1, 7}));
    e = expandBars(coded(2944, body));
    ASSERT_EQ(e.result, 3);
    EXPECT_EQ(e.field(1, 28, 0, 10), 20120135);
    EXPECT_EQ(e.field(2, 28, 0, 10), 20120204);

    // Minute 58 plus 5 goes to minute 3 of the next hour with the one-bit form.
    std::vector<KLineBar> bars = {{sim::packedBarTime(2012, 3, 14, 9, 58), 100, 100, 100, 100, 0, 0, 0},
                                  {sim::packedBarTime(2012, 3, 14, 10, 3), 100, 100, 100, 100, 0, 0, 0}};
    body = sim::codedKLineBody(false, 2, bars);
    // First bar: 34 bits of time; then open 10 + high 10 + low 10 + close 10 + volume 14 + amount 15.
    // Second bar: 1 bit of time and the same 69 bits of numbers (zero differences).
    const size_t firstBar = 34 + 10 + 10 + 10 + 10 + 14 + 15;
    // Adding 7 before dividing by 8 rounds up to whole bytes. The two bars take 103 + 70 = 173
    // bits, so 22 bytes follow the 6-byte head.
    EXPECT_EQ(body.size(), 6 + (firstBar + 1 + 10 + 10 + 10 + 10 + 14 + 15 + 7) / 8);
    e = expandBars(coded(2944, body));
    ASSERT_EQ(e.result, 2);
    EXPECT_EQ(e.field(1, 28, 0, 10), sim::packedBarTime(2012, 3, 14, 10, 3));

    // A first bar with an open of 0: its low is coded against a zero reference, so the number sent is
    // the low itself, not its negative.
    bars = {{20120105, 0, 7, 5, 6, 1, 1, 0}};
    e = expandBars(coded(2944, sim::codedKLineBody(false, 7, bars)));
    ASSERT_EQ(e.result, 1);
    EXPECT_EQ(e.field(0, 28, 3, 10), 5);
    // The close is coded against the low, so a low with the wrong sign would make this field wrong
    // as well.
    EXPECT_EQ(e.field(0, 28, 4, 10), 6);
}

// ---- expanders: refusals and bounds

sim::CodedMinuteLine dayLine(size_t points, bool hold, size_t plain) {
    // Builds a line on the two day sessions. The values depend on the index alone, so a test can
    // work out what it expects; plain is how many of the last points are sent uncoded.
    sim::CodedMinuteLine line;
    line.hold = hold;
    line.sessions = {{930, 1130}, {1300, 1500}};
    for (size_t i = 0; i < points; ++i)
        line.points.push_back({int32_t(3000 + i % 7), int32_t(100 * i), int32_t(3001 + i % 3), int32_t(50 + i)});
    line.plainTail = plain;
    return line;
}

TEST(BitStreamExpand, RefusesWrongTypeAttributeOrShortBodies) {
    ns::Data body(21, 0);
    body[12] = 4;  // an empty sessions block
    Expanded e = expandMinutes(coded(2942, body));
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(e.untouched());
    EXPECT_EQ(e.sessions, nullptr);
    e = expandBars(coded(2944, ns::Data(6, 0)));
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(e.untouched());

    ns::Data good = coded(2944, sim::codedKLineBody(false, 7, {{20120105, 1, 2, 1, 2, 3, 4, 0}}));
    ns::Data plain = good;
    // Byte 3 is the low byte of the attribute, so the frame no longer counts as coded.
    plain[3] = 0;  // attribute 0
    EXPECT_EQ(expandBars(plain).result, 0);
    ns::Data other = good;
    // The type 2944 is 0x0B80. Changing its low byte to 0x7E gives 2942, the minute type, which
    // the bar expander must refuse.
    other[1] = 0x7E;  // type 2942
    EXPECT_EQ(expandBars(other).result, 0);
    // The unchanged packet expands, so the two refusals above come from the patched byte alone.
    EXPECT_EQ(expandBars(good).result, 1);
}

TEST(BitStreamExpand, BufferTooSmallReportsTheNeededSize) {
    ns::Data packet = coded(2942, sim::codedMinuteBody(dayLine(30, true, 5)));
    Expanded e = expandMinutes(packet, 100);
    EXPECT_EQ(e.result, 0);
    // Points with open interest take 20 bytes after a 14-byte header, so 614 bytes are needed
    // where 100 were given.
    EXPECT_EQ(e.size, 20 * 30 + 14);
    EXPECT_NE(e.sessions, nullptr);  // handed out before the size check
    EXPECT_TRUE(e.untouched());

    std::vector<sim::KLineBar> bars(400, sim::KLineBar{20120105, 1, 2, 1, 2, 3, 4, 5});
    e = expandBars(coded(2944, sim::codedKLineBody(true, 6, bars)));
    EXPECT_EQ(e.result, 0);
    // Bars with open interest take 32 bytes after a 10-byte header, so the size reported is
    // 12,810.
    EXPECT_EQ(e.size, 400 * 32 + 10);
    EXPECT_TRUE(e.untouched());
}

TEST(BitStreamExpand, NeededSizeAboveSixteenBitsIsNotCutDown) {
    // 65,535 points claimed: the size needed does not fit the size field, and a cut value would look
    // small enough to pass.
    ns::Data body = sim::codedMinuteBody(dayLine(3, true, 0));
    // Bytes 7 and 8 of the body hold the number of coded points. The size needed is 65,535 x 20 +
    // 14 = 1,310,714, whose low 16 bits are 65,530. That is below the 65,535 given, so the
    // comparison has to be made on the full number.
    body[7] = 0xFF;
    body[8] = 0xFF;
    Expanded e = expandMinutes(coded(2942, body), 0xFFFF);
    EXPECT_EQ(e.result, 0);
    // A need that does not fit the field is reported as the largest value it can hold.
    EXPECT_EQ(e.size, 0xFFFF);
    EXPECT_TRUE(e.untouched());
}

TEST(BitStreamExpand, BodyLengthPastThePacketIsRefused) {
    ns::Data packet = coded(2944, sim::codedKLineBody(false, 7, {{20120105, 1, 2, 1, 2, 3, 4, 0}}));
    packet.resize(packet.size() - 1);  // the header still claims the full body
    Expanded e = expandBars(packet);
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(e.untouched());

    ns::Data minute = coded(2942, sim::codedMinuteBody(dayLine(5, false, 0)));
    minute.resize(minute.size() - 1);
    e = expandMinutes(minute);
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(e.untouched());
}

TEST(BitStreamExpand, SessionsAreReadOnlyInsideTheirBlock) {
    // A sessions block longer than the body is refused; a session count beyond the block uses only
    // the sessions that are there.
    ns::Data body = sim::codedMinuteBody(dayLine(4, false, 0));
    ns::Data tooLong = body;
    // Byte 12 of the body is the length of the sessions block. The block starts after that byte,
    // so a length equal to the whole body must run past the end.
    tooLong[12] = uint8_t(body.size());
    EXPECT_EQ(expandMinutes(coded(2942, tooLong)).result, 0);

    // One session in the block, 200 claimed: the points past 1130 have no time, rather than times
    // made from the coded bytes that follow the block.
    sim::CodedMinuteLine line = dayLine(125, false, 0);
    line.sessions = {{930, 1130}};
    ns::Data overCounted = sim::codedMinuteBody(line);
    // The block length is 4 bytes plus 4 for each session, so one session gives 8. The session
    // count patched below sits at offset 2 inside the block.
    ASSERT_EQ(overCounted[12], 8);
    overCounted[13 + 2] = 200;
    Expanded e = expandMinutes(coded(2942, overCounted));
    ASSERT_EQ(e.result, 125);
    // The single session has 121 points, so index 120 is its last minute and 121 to 124 have none.
    EXPECT_EQ(e.field(120, 16, 0, 14), 1130);
    for (size_t i = 121; i < 125; ++i) EXPECT_EQ(e.field(i, 16, 0, 14), 0) << i;
    // A point without a time is still decoded and counted; its price is there.
    EXPECT_EQ(e.field(124, 16, 1, 14), line.points[124].price);
}

TEST(BitStreamExpand, PlainTailThatDoesNotFitStaysZero) {
    sim::CodedMinuteLine line = dayLine(10, false, 3);
    ns::Data body = sim::codedMinuteBody(line);
    Expanded e = expandMinutes(coded(2942, body));
    ASSERT_EQ(e.result, 10);
    EXPECT_EQ(e.field(9, 16, 1, 14), line.points[9].price);
    EXPECT_EQ(e.field(9, 16, 0, 14), 939);
    // Claim 4 plain points where 3 are: they would overlap the coded bits.
    body[9] = 4;
    e = expandMinutes(coded(2942, body));
    // The result counts just the coded points, but the length in the output header still covers
    // all 11 records, 16 x 11 + 7 = 183. The last four are there as zeros.
    EXPECT_EQ(e.result, 7);
    EXPECT_EQ(le16(e.out.data() + 5), 16 * 11 + 7);
    for (size_t r = 7; r < 11; ++r)
        for (size_t f = 0; f < 4; ++f) EXPECT_EQ(e.field(r, 16, f, 14), 0);
}

TEST(BitStreamExpand, FailurePartWayKeepsTheMinutePointsBeforeIt) {
    sim::CodedMinuteLine line = dayLine(5, false, 0);
    ns::Data body = sim::codedMinuteBody(line);
    body[7] = 50;  // 50 coded points claimed, 5 sent
    Expanded e = expandMinutes(coded(2942, body));
    // A result of 0 does not mean an unused buffer here: the header and the points decoded before
    // the failure stay in it, and the header length covers all 50 claimed points.
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(le16(e.out.data() + 1), 2942);
    EXPECT_EQ(le16(e.out.data() + 5), 16 * 50 + 7);
    EXPECT_EQ(e.field(4, 16, 1, 14), line.points[4].price);
    // The points claimed beyond the data find only padding and the end: nothing is written for them.
    EXPECT_EQ(e.field(49, 16, 0, 14), 0);
}

TEST(BitStreamExpand, KLineFailureLeavesNoHeader) {
    // An intraday bar time starting 1, 0.
    ns::Data body = {0, 1, 0, 1, 0, 1};
    ns::Data bits = bitsOf({{1, 2}});
    body.insert(body.end(), bits.begin(), bits.end());
    Expanded e = expandBars(coded(2944, body));
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(e.untouched());

    // Bars with open interest whose data ends just before the last bar's open interest: the result
    // is 0, not the bar done so far, and there is no header. The volumes are chosen so that the bar
    // ends on a byte boundary.
    const int32_t volumes[] = {1, 3000, 100000, 1 << 28};
    bool found = false;
    for (int32_t v1 : volumes)
        for (int32_t v2 : volumes)
            for (int32_t open2 : {11, 211, 40011}) {
            sim::BitWriter w;
            w.bits(3, 2);
            w.bits(20120105, 32);
            sim::putCodedNumber(w, sim::BitTable::BarOpen, 0, false, 10);
            sim::putCodedNumber(w, sim::BitTable::BarPrice, 10, false, 12);
            sim::putCodedNumber(w, sim::BitTable::BarPrice, 10, true, 9);
            sim::putCodedNumber(w, sim::BitTable::BarPrice, 9, false, 11);
            sim::putCodedNumber(w, sim::BitTable::BarVolume, 0, false, v1);
            sim::putCodedNumber(w, sim::BitTable::BarAmount, 0, false, 4);
            // Open interest uses the amount table, but with its own reference: 0 for the first
            // bar, 7 for the second.
            sim::putCodedNumber(w, sim::BitTable::BarAmount, 0, false, 7);
            // One 0 bit is the short date form, which makes the second bar 20120106.
            w.bit(false);
            sim::putCodedNumber(w, sim::BitTable::BarOpen, 11, false, open2);
            sim::putCodedNumber(w, sim::BitTable::BarPrice, open2, false, open2);
            sim::putCodedNumber(w, sim::BitTable::BarPrice, open2, true, open2);
            sim::putCodedNumber(w, sim::BitTable::BarPrice, open2, false, open2);
            sim::putCodedNumber(w, sim::BitTable::BarVolume, v1, false, v2);
            sim::putCodedNumber(w, sim::BitTable::BarAmount, 4, false, 4);
            // Away from a byte boundary the padding bits could pass for the start of another
            // number, and the data would not end where the test wants it to. After the first hit
            // the other combinations are skipped.
            if (w.bitCount() % 8 || found) continue;
            found = true;
            // The 6-byte head, then the coded bars.
            auto headed = [](const ns::Data& bars) {
                ns::Data d(6 + bars.size());
                const uint8_t head[6] = {1, 2, 0, 2, 0, 7};
                std::copy(head, head + 6, d.begin());
                std::copy(bars.begin(), bars.end(), d.begin() + 6);
                return d;
            };
            e = expandBars(coded(2944, headed(w.bytes())));
            EXPECT_EQ(e.result, 0);
            EXPECT_EQ(le16(e.out.data() + 1), 0);
            // With the open interest the same bytes expand.
            sim::putCodedNumber(w, sim::BitTable::BarAmount, 7, false, 7);
            e = expandBars(coded(2944, headed(w.bytes())));
            EXPECT_EQ(e.result, 2);
            EXPECT_EQ(e.field(1, 32, 0, 10), 20120106);
            EXPECT_EQ(e.field(1, 32, 4, 10), open2);
            EXPECT_EQ(e.field(1, 32, 5, 10), v2);
            }
    // Without this the test would pass without checking anything if no combination ended on a byte
    // boundary.
    EXPECT_TRUE(found);
}

TEST(BitStreamExpand, TruncatedAndDamagedRepliesStayInsideTheBuffers) {
    // Every cut and every single-byte damage of a coded reply, in an exactly sized packet: the sanitizer
    // catches a read past the packet, the guard bytes a write past the given size.
    sim::Rng rng(7);
    std::vector<sim::KLineBar> bars;
    int32_t t = sim::packedBarTime(2012, 3, 14, 9, 30);
    // Adding 1 to the packed time is a valid next minute here because 20 bars from 9:30 end at
    // 9:49 and the minute never has to carry.
    for (int i = 0; i < 20; ++i, t += 1)
        bars.push_back({t, int32_t(rng.below(100000)), 0, 0, 0, int32_t(rng.next()), int32_t(rng.next()), int32_t(rng.next())});
    for (auto& b : bars) b.high = b.open + 5, b.low = b.open - 3, b.close = b.open;
    const ns::Data kline = coded(2944, sim::codedKLineBody(true, 1, bars));
    const ns::Data minute = coded(2942, sim::codedMinuteBody(dayLine(40, true, 4)));
    for (const ns::Data* whole : {&kline, &minute}) {
        const bool isMinute = whole == &minute;
        // Exactly the size the undamaged reply expands to, 814 bytes for minutes and 650 for bars.
        // The guard bytes start right behind it, so a single byte too many is seen.
        const uint16_t given = uint16_t(isMinute ? 20 * 40 + 14 : 32 * 20 + 10);
        auto run = [&](const ns::Data& packet) {
            // The copy is exactly as long as the packet, so the first byte past it is outside the
            // allocation where the sanitizer looks.
            std::vector<uint8_t> in(packet.begin(), packet.end());
            std::vector<uint8_t> out(given + 64, 0xEE);
            std::fill(out.begin(), out.begin() + given, 0);
            uint16_t size = given;
            const uint8_t* sessions = nullptr;
            int32_t n = isMinute ? ExpandMinData2012(in.data(), in.size(), out.data(), size, &sessions)
                                 : NewExpandKLineData(in.data(), in.size(), out.data(), size);
            EXPECT_LE(n, isMinute ? 40 : 20);
            // ASSERT_EQ returns from the lambda alone, so a failure here ends this one run and the
            // loops go on with the next packet.
            for (size_t i = given; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);
            if (sessions) {
                // Even in a damaged reply a sessions pointer that is handed out must point inside
                // the packet.
                EXPECT_TRUE(sessions >= in.data() && sessions < in.data() + in.size());
            }
        };
        for (size_t len = 0; len < whole->size(); ++len) {
            ns::Data cut(whole->begin(), whole->begin() + len);
            if (len >= 7) {
                // The length in the header is made to match the cut. Otherwise the packet would be
                // refused for claiming more than it holds, and the decoder would never meet the
                // shortened data. Below 7 bytes there is no full header to patch.
                uint16_t body = uint16_t(len - 7);
                cut[5] = uint8_t(body), cut[6] = uint8_t(body >> 8);
            }
            run(cut);
        }
        // Starts behind the 7-byte header, since a changed type or attribute is refused before any
        // body is decoded.
        for (size_t pos = 7; pos < whole->size(); ++pos)
            for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF), uint8_t(rng.below(256))}) {
                ns::Data bad = *whole;
                bad[pos] = v;
                run(bad);
            }
    }
}

// ---- round trips on random data

// A difference drawn so that every row of the tables gets used.
int64_t randomStep(sim::Rng& rng) {
    // Small limits keep steps in the rows with short payloads and large ones reach the wide rows.
    // A limit of 0 gives an unchanged number.
    static const int64_t limits[] = {0, 1, 2, 8, 9, 137, 200, 2048, 40000, 70000, 9000000, 30000000};
    int64_t limit = limits[rng.below(std::size(limits))];
    if (rng.chance(3)) return int64_t(int32_t(rng.next()));
    int64_t v = limit ? int64_t(rng.below(uint32_t(limit) + 1)) : 0;
    return rng.chance(50) ? -v : v;
}

// Adds in unsigned arithmetic because a walk may leave the 32-bit range. The wrap is then well
// defined and matches the decoder, whose sums wrap as well.
int32_t walk(sim::Rng& rng, int32_t from) { return int32_t(uint32_t(from) + uint32_t(randomStep(rng))); }

TEST(BitStreamRoundTrip, RandomMinuteLines) {
    sim::Rng rng(2012);
    // A plain day, a line that starts at night, crosses midnight and goes on in the morning, and
    // one session that covers a whole day.
    const std::vector<std::vector<sim::MinuteSession>> sessionSets = {
        {{930, 1130}, {1300, 1500}},
        {{2100, 230}, {900, 1015}, {1030, 1130}, {1330, 1500}},
        {{0, 2359}},
    };
    for (int round = 0; round < 60; ++round) {
        sim::CodedMinuteLine line;
        line.hold = rng.chance(50);
        line.period = uint8_t(1 + rng.below(5));
        line.sessions = sessionSets[rng.below(3)];
        line.bombCount = int8_t(rng.below(256));
        line.star = int8_t(rng.below(256));
        line.nextPos = int16_t(rng.below(65536));
        const size_t recordSize = line.hold ? 20 : 16;
        // Draws up to as many records as fit in the buffer after the 14-byte header. The + 1 is
        // there because below() excludes its limit.
        const size_t n = rng.below(uint32_t((kBitExpandBufferSize - 14) / recordSize + 1));
        sim::MinutePoint p;
        for (size_t i = 0; i < n; ++i) {
            p.price = walk(rng, p.price);
            p.volume = walk(rng, p.volume);
            p.average = walk(rng, p.average);
            p.openInterest = walk(rng, p.openInterest);
            line.points.push_back(p);
        }
        line.plainTail = rng.chance(30) ? rng.below(uint32_t(n + 1)) : 0;
        Expanded e = expandMinutes(coded(2942, sim::codedMinuteBody(line)));
        ASSERT_EQ(e.result, int32_t(n)) << "round " << round;
        // The length excludes the first 7 header bytes. The remaining 7, from the open interest
        // flag at 7 to the point count at 12, are included, hence + 7.
        ASSERT_EQ(le16(e.out.data() + 5), recordSize * n + 7);
        EXPECT_EQ(e.out[7], line.hold ? 1 : 0);
        EXPECT_EQ(int8_t(e.out[8]), line.bombCount);
        EXPECT_EQ(int8_t(e.out[9]), line.star);
        EXPECT_EQ(int16_t(le16(e.out.data() + 10)), line.nextPos);
        EXPECT_EQ(le16(e.out.data() + 12), n);
        for (size_t i = 0; i < n; ++i) {
            const auto& q = line.points[i];
            // Point i stands for minute i x period, so with period 5 point 3 has the time of index
            // 15. Points past the last session are expected to have time 0.
            ASSERT_EQ(e.field(i, recordSize, 0, 14), sim::minutePointTime(line.sessions, uint32_t(i * line.period)));
            ASSERT_EQ(e.field(i, recordSize, 1, 14), q.price) << "round " << round << " point " << i;
            ASSERT_EQ(e.field(i, recordSize, 2, 14), q.volume);
            ASSERT_EQ(e.field(i, recordSize, 3, 14), q.average);
            if (line.hold) {
                ASSERT_EQ(e.field(i, recordSize, 4, 14), q.openInterest);
            }
        }
    }
}

TEST(BitStreamRoundTrip, RandomKLines) {
    sim::Rng rng(1999);
    for (int round = 0; round < 90; ++round) {
        const bool hold = rng.chance(50);
        const uint8_t kind = uint8_t(1 + rng.below(9));
        const size_t recordSize = hold ? 32 : 28;
        const size_t n = rng.below(uint32_t((kBitExpandBufferSize - 10) / recordSize + 1));
        std::vector<sim::KLineBar> bars;
        sim::KLineBar b;
        // Starts on the last days of a year, so that short date steps soon meet the month and year
        // turns.
        b.time = kind <= 5 ? sim::packedBarTime(2012, 12, 31, 9, 0) : 20121229;
        for (size_t i = 0; i < n; ++i) {
            // Times: mostly the next period, sometimes a jump, a month turn (month 13 from
            // December) or anything at all.
            uint32_t how = rng.below(10);
            if (kind <= 5) {
                // The packed time keeps the minute in its low 6 bits and the hour in the 5 bits
                // above them.
                int32_t minute = b.time & 63, hour = (b.time >> 6) & 31;
                int32_t step = kind == 1 ? 1 : kind == 2 ? 5 : kind == 3 ? 15 : kind == 4 ? 30 : 60;
                minute += step;
                // The hour wraps within its 5 bits instead of carrying into the day, in line with
                // the one-bit time form.
                if (minute >= 60) minute -= 60, hour = (hour + 1) & 31;
                if (how < 7)
                    b.time = (b.time & ~0x7FF) | hour << 6 | minute;
                else
                    b.time = how == 9 ? int32_t(rng.next()) : b.time + int32_t(rng.below(5000));
            } else {
                if (how < 6)
                    b.time += kind == 7 ? 1 : kind == 8 ? 7 : kind == 9 ? 100 : 0;
                else if (how < 8)
                    b.time = (b.time / 100 + 1) * 100 + int32_t(rng.below(32));
                else
                    b.time = how == 9 ? int32_t(rng.next()) : 20000101 + int32_t(rng.below(300000));
            }
            // An open of 0 now and then exercises the rule that a low coded against a zero
            // reference is sent as itself.
            b.open = rng.chance(5) ? 0 : walk(rng, b.close);
            b.high = walk(rng, b.open);
            b.low = rng.chance(5) ? 0 : walk(rng, b.open);
            b.close = walk(rng, b.low);
            b.volume = walk(rng, b.volume);
            b.amount = walk(rng, b.amount);
            b.openInterest = hold ? walk(rng, b.openInterest) : 0;
            bars.push_back(b);
        }
        ns::Data body = sim::codedKLineBody(hold, kind, bars);
        // Such a body does not fit the 16-bit length of the frame, so the round is skipped.
        if (body.size() > 0xFFFF) continue;
        Expanded e = expandBars(coded(2944, body));
        ASSERT_EQ(e.result, int32_t(n)) << "round " << round << " kind " << int(kind);
        EXPECT_EQ(le16(e.out.data() + 1), 2944);
        // The bar header has 10 bytes, of which 7 are not counted, hence + 3.
        EXPECT_EQ(le16(e.out.data() + 5), recordSize * n + 3);
        EXPECT_EQ(e.out[7], hold ? 1 : 0);
        EXPECT_EQ(le16(e.out.data() + 8), n);
        for (size_t i = 0; i < n; ++i) {
            const auto& q = bars[i];
            // Listed in the order of the output record. With 28-byte records the loop below stops
            // after seven fields, so open interest is compared only when it was sent.
            const int32_t want[8] = {q.time, q.open, q.high, q.low, q.close, q.volume, q.amount, q.openInterest};
            for (size_t f = 0; f < recordSize / 4; ++f)
                ASSERT_EQ(e.field(i, recordSize, f, 10), want[f]) << "round " << round << " bar " << i << " field " << f;
        }
    }
}

}  // namespace
