/*
 * Expands minute-line and K-line replies, packed as variable-length bit codes, into records of
 * little-endian 32-bit fields. Each expander checks the reply header and the output size, then
 * walks one BitStream, choosing a code table before the fields that need it. DecodeFindMatch reads
 * a prefix and its payload, and DecodeData adds the result to a reference, mostly the same field
 * of the previous record. Every field therefore depends on all bits before it, and the order of
 * reads is the format. Errors collect in the stream's status, which successful reads do not clear,
 * so it is tested after each field.
 */
#include "quote/qelbitstream.h"

#include <algorithm>
#include <climits>

#include "quote/QuoteMessages.h"

// The tables hold the data-bit count in `value`, where it has no effect (only 'E' and 'S' read it).
const BitCode ZSpriceCode[6] = {
    {0x00, 1, 0, 'E', 0, 0},     {0x01, 2, 2, 'b', 2, 0},     {0x03, 3, 4, 'b', 4, 1},
    {0x07, 4, 8, 'b', 8, 9},     {0x0F, 5, 16, 'b', 16, 137}, {0x1F, 5, 32, 'D', 32, 0},
};
// Each base starts where the shorter range ends: 4 bits cover 0 to 15, 8 bits 16 to 271, 12 bits
// 272 to 4367. Changing one width shifts the bases after it.
const BitCode ZSvolumeCode[6] = {
    {0x01, 2, 4, 'B', 4, 0},       {0x00, 1, 8, 'B', 8, 16},         {0x03, 3, 12, 'B', 12, 272},
    {0x07, 4, 16, 'B', 16, 4368},  {0x0F, 5, 24, 'B', 24, 69904},    {0x1F, 5, 32, 'D', 32, 0},
};
// Signed ranges that grow away from zero: 8 bits cover -128 to 127, and 16 bits with base 128
// cover 128 to 32895 and -32896 to -129.
const BitCode KLineOpenpriceCode[4] = {
    {0x01, 2, 8, 'b', 8, 0},
    {0x00, 1, 16, 'b', 16, 128},
    {0x03, 3, 24, 'b', 24, 32896},
    {0x07, 3, 32, 'D', 32, 0},
};
// Unsigned, because it codes high minus open, open minus low and close minus low, which are not
// negative in a well-formed bar.
const BitCode KLinepriceCode[4] = {
    {0x01, 2, 8, 'B', 8, 0},
    {0x00, 1, 16, 'B', 16, 256},
    {0x03, 3, 24, 'B', 24, 65792},
    {0x07, 3, 32, 'D', 32, 0},
};
// Signed, since a bar's volume may be below that of the bar before, from which it is coded.
const BitCode KLinevolCode[4] = {
    {0x01, 2, 12, 'b', 12, 0},
    {0x00, 1, 16, 'b', 16, 2048},
    {0x03, 3, 24, 'b', 24, 34816},
    {0x07, 3, 32, 'D', 32, 0},
};
// The one-bit prefix carries the widest payload here, unlike the volume table.
const BitCode KLamountCode[4] = {
    {0x03, 3, 12, 'b', 12, 0},
    {0x01, 2, 16, 'b', 16, 2048},
    {0x00, 1, 24, 'b', 24, 34816},
    {0x07, 3, 32, 'D', 32, 0},
};
const uint8_t constFutureMINData[20] = {};
const uint8_t constFutureKLine[32] = {};

namespace {

constexpr uint16_t kAttrCoded = 0x0002;
// The type, attribute and body length sit at offsets 1, 3 and 5 as 16-bit values; the body starts
// at 7.
constexpr size_t kHeader = 7;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, int32_t v) {
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}
// Sums on the wire wrap as 32-bit numbers; corrupt data must not make them undefined.
int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t wrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

// Reads n bits and moves past them; false on failure (status set, position unchanged).
bool take(BitStream& s, int32_t n, uint32_t& v) {
    int32_t got = GetNoMove(s, n, v);
    if (got < 0) return false;
    s.position += got;
    return true;
}

// Body of an accepted reply, or nullptr: the type, the coded attribute, a body longer than `minBody`
// and a body that lies inside the packet.
const uint8_t* acceptedBody(const uint8_t* packet, size_t packetLen, uint16_t type, size_t minBody,
                            uint16_t& bodyLen) {
    if (!packet || packetLen < kHeader) return nullptr;
    bodyLen = le16(packet + 5);
    if (le16(packet + 1) != type || !(le16(packet + 3) & kAttrCoded) || bodyLen <= minBody) return nullptr;
    // The subtraction cannot wrap, since packetLen was checked against kHeader above.
    if (bodyLen > packetLen - kHeader) return nullptr;
    return packet + kHeader;
}

// Stores the size needed, never a cut-down number that would look as if it fitted.
bool fits(int64_t needed, uint16_t& outSize) {
    // outSize comes in as the capacity of the output buffer; on success it keeps that value and
    // does not become the number of bytes used.
    if (needed <= outSize) return true;
    outSize = uint16_t(std::min<int64_t>(needed, UINT16_MAX));
    return false;
}

void writeHeader(uint8_t* out, uint16_t type, int64_t bodyLen) {
    put16(out + 1, type);
    // A zero attribute clears the coded bit, so acceptedBody would refuse an expanded reply passed
    // in again.
    put16(out + 3, 0);
    put16(out + 5, uint32_t(bodyLen));
}

// The step depends on the time format: kinds 1 to 5 give minutes for ExpandMinKLDate, while 7 to 9
// are added to a decimal date, where 100 is one month (20240115 becomes 20240215). Other kinds
// give 0, so the short time form repeats the previous time.
int32_t klineStep(uint8_t kind) {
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

}  // namespace

void InitialBitStream(BitStream& s, const uint8_t* data, int32_t byteCount) {
    s.data = data;
    // The bit count is capped at the largest multiple of 8 an int32_t can hold. A null pointer or
    // a count of zero or less makes an empty stream, on which the first read fails.
    s.bitLength = byteCount <= 0 || !data ? 0 : int32_t(std::min<int64_t>(int64_t(byteCount) * 8, INT32_MAX & ~7));
    s.position = 0;
    s.codeTable = nullptr;
    s.entryCount = 0;
    s.status = 0;
}

void SetBitCode(BitStream& s, const BitCode* table, int32_t entryCount) {
    s.codeTable = table;
    s.entryCount = entryCount;
}

int32_t GetNoMove(BitStream& s, int32_t n, uint32_t& out) {
    out = 0;
    // At the end even a read of 0 bits fails.
    if (s.position < 0 || s.position >= s.bitLength) {
        s.status = kBitStatusEnd;
        return -1;
    }
    if (n < 0 || n > 32) {
        s.status = kBitStatusBadCount;
        return -1;
    }
    // A read near the end is shortened, not refused, and the return value tells how many bits
    // there were. DecodeFindMatch needs this, as it peeks 16 bits even when the last code is
    // shorter.
    n = std::min(n, s.bitLength - s.position);
    // Only the bytes holding bits position .. position + n - 1 are touched.
    const uint8_t* p = s.data + (s.position >> 3);
    int32_t shift = s.position & 7;
    // Bits run from the lowest of each byte. At position 5 with n = 6, the first byte gives 3 bits
    // and the next is placed at bit 3, then the mask keeps 6. The sum is 64 bits wide because 32
    // bits starting at shift 7 touch five bytes.
    uint64_t acc = uint64_t(*p++) >> shift;
    for (int32_t got = 8 - shift; got < n; got += 8) acc |= uint64_t(*p++) << got;
    out = uint32_t(acc & ((uint64_t(1) << n) - 1));
    return n;
}

uint32_t Get(BitStream& s, int32_t n) {
    uint32_t v = 0;
    take(s, n, v);
    return v;
}

int32_t GetCurPos(const BitStream& s) { return s.position; }

int32_t MoveTo(BitStream& s, int32_t position) {
    // A position equal to bitLength is allowed and means that everything has been read.
    if (position < 0 || position > s.bitLength) {
        s.status = kBitStatusBadMove;
        return s.position;
    }
    s.position = position;
    return position;
}

int32_t Move(BitStream& s, int32_t distance) {
    // Added in 64 bits, so a large distance cannot overflow before the range test.
    int64_t to = int64_t(s.position) + distance;
    if (to < 0 || to > s.bitLength) {
        s.status = kBitStatusBadMove;
        return s.position;
    }
    return MoveTo(s, int32_t(to));
}

int32_t GetStatus(const BitStream& s) { return s.status; }
void SetStatus(BitStream& s, int32_t status) { s.status = status; }

// These methods carry the value itself, so DecodeData does not add the reference to it.
bool IsOriginalData(const BitCode& e) { return e.method == 'D' || e.method == 'M'; }

const BitCode* DecodeFindMatch(BitStream& s, int32_t& number) {
    number = 0;
    if (!s.codeTable) return nullptr;
    uint32_t bits;
    if (GetNoMove(s, 16, bits) < 0) return nullptr;
    const BitCode* e = nullptr;
    for (int32_t i = 0; i < s.entryCount; ++i) {
        const BitCode& c = s.codeTable[i];
        // The prefix sits in the low bits and the first match wins. With ZSpriceCode, bits ending
        // in 0111 fail the 1, 2 and 3-bit entries and match 0x07, which has an 8-bit payload.
        if ((bits & ((uint64_t(1) << std::min<int>(c.codeBits, 32)) - 1)) == c.code) {
            e = &c;
            break;
        }
    }
    if (!e) {
        s.status = kBitStatusNoMatch;
        return nullptr;
    }
    int64_t to = int64_t(s.position) + e->codeBits;
    // Bits missing at the end were peeked as zeros, so a prefix can match without being wholly
    // there: a single last bit 1 matches the 2-bit code 0x01 and is refused here.
    if (to > s.bitLength) {
        s.status = kBitStatusBadMove;
        return nullptr;
    }
    s.position = int32_t(to);
    uint32_t v = 0;
    const int32_t n = e->dataBits;
    if (n > 0 && !take(s, n, v)) return nullptr;
    const uint32_t base = uint32_t(e->base);
    const uint32_t high = n >= 32 ? 0 : ~((uint32_t(1) << n) - 1);  // the bits above the payload
    uint32_t x;
    switch (e->method) {
        case 'E': x = e->value + base; break;
        case 'B': x = v + base; break;
        case 'b':
            // Extends the sign, then moves the value away from zero by the base. With 4 bits and
            // base 1, payload 1001 is -7 and gives -8, while 0101 gives 6.
            if (n > 0 && (v >> (n - 1) & 1)) v |= high;
            x = int32_t(v) < 0 ? v - base : v + base;
            break;
        // The upper bits are always set, so the payload is read as negative whatever its top bit.
        case 'm': x = (v | high) - base; break;
        case 'P': x = (v >= 32 ? 0 : uint32_t(1) << v) + base; break;
        case 'S': {
            uint32_t shift = e->value >> 16;
            x = (shift >= 32 ? 0 : v << shift) + base;
            break;
        }
        case 'Z': {
            // The two low payload bits choose the factor and the rest is the number: with base 0,
            // payload 14 is 3 and factor 2, giving 3000.
            static const uint32_t scale[4] = {10, 100, 1000, 10000};
            x = ((v >> 2) + base) * scale[v & 3];
            break;
        }
        case 'D':
        case 'M':
        case 's': x = v; break;
        default: x = v + base; break;
    }
    number = int32_t(x);
    return e;
}

int32_t DecodeData(BitStream& s, int32_t reference, bool subtract) {
    int32_t x;
    const BitCode* e = DecodeFindMatch(s, x);
    // On failure x is 0, so callers must look at the status, not the value. The test for a zero
    // reference matters only when subtracting, where it returns x and not -x.
    if (!e || IsOriginalData(*e) || reference == 0) return x;
    return subtract ? wrapSub(reference, x) : wrapAdd(reference, x);
}

ZsSessionCounts ZsCounts(const uint8_t* sessions, int32_t sessionCount) {
    ZsSessionCounts c;
    // A negative count becomes 0; ExpandMinData2012 passes one when the sessions block is empty.
    c.count = std::clamp(sessionCount, 0, 8);
    for (int32_t i = 0; i < c.count; ++i) {
        int32_t open = le16(sessions + 4 * i), close = le16(sessions + 4 * i + 2);
        // Times are HHMM numbers, so hours and minutes are subtracted apart. 2100 to 230 gives
        // -1110, and the added day makes it 330.
        int32_t minutes = (close / 100 - open / 100) * 60 + close % 100 - open % 100;
        if (close < open) minutes += 24 * 60;  // across midnight
        c.open[i] = uint16_t(open);
        // The first session's opening minute is a point of its own.
        c.points[i] = i == 0 ? minutes + 1 : minutes + c.points[i - 1];
    }
    return c;
}

// Turns a point index into HHMM through the running totals of ZsCounts. With 930-1130 and
// 1300-1500 the totals are 121 and 241: index 120 gives 1130, and index 121 becomes minute 1 of
// the second session, 1301. An index past the last total gives 0.
int32_t GetZsTime(uint16_t index, const ZsSessionCounts& c) {
    int32_t x = index;
    for (int32_t i = 0; i < c.count; ++i) {
        if (x >= c.points[i]) continue;
        if (i > 0) x = x - c.points[i - 1] + 1;  // a later session starts one minute after its open
        int32_t o = c.open[i];
        int32_t hour = ((o % 100 + x % 60) / 60 + o / 100 + x / 60) % 24;
        int32_t minute = (o % 100 + x % 60) % 60;
        return hour * 100 + minute;
    }
    return 0;
}

int32_t ExpandMinKLDate(BitStream& s, int32_t previous, int32_t stepMinutes) {
    uint32_t bits;
    if (GetNoMove(s, 16, bits) < 0) {
        // Replaces the end status set by the peek, so the caller can tell that a time was missing.
        s.status = kBitStatusTimeMissing;
        return 0;
    }
    if (!(bits & 1)) {
        Move(s, 1);
        // Only minute and hour move; the hour wraps within its 5 bits and the day stays.
        uint32_t t = uint32_t(previous);
        // The minute fills bits 0 to 5 and the hour bits 6 to 10, with the day above. 9:58 plus 5
        // makes minute 63, so the hour becomes 10 and the minute 3.
        uint32_t minute = (t & 63) + uint32_t(stepMinutes);
        if (minute < 60) return int32_t((t & ~63u) | minute);
        uint32_t hour = (((t >> 6) & 31) + 1) & 31;
        return int32_t((t & ~uint32_t(0x7FF)) | hour << 6 | ((minute - 60) & 63));
    }
    if ((bits & 3) == 3) {
        Move(s, 2);
        uint32_t v;
        return take(s, 32, v) ? int32_t(v) : 0;
    }
    s.status = kBitStatusBadTimeForm;
    return 0;
}

int32_t ExpandDayKLDate(BitStream& s, int32_t previous, int32_t step) {
    uint32_t bits;
    if (GetNoMove(s, 16, bits) < 0) {
        s.status = kBitStatusDateMissing;
        return 0;
    }
    if (!(bits & 1)) {
        Move(s, 1);
        // Plain addition to the decimal date, with no carry at the end of a month; the next form
        // covers a change of month.
        return wrapAdd(previous, step);
    }
    if ((bits & 3) == 1) {
        // Next month, day D: the month part is a plain number, so December goes to month 13.
        int32_t before = s.status;
        // Two prefix bits and five day bits, already seen in the peek. Move reports a failure only
        // through the status, hence the comparison below.
        Move(s, 7);
        if (s.status != before) return 0;
        // From 20240131 with day 1: (202401 + 1) * 100 + 1 = 20240201.
        int64_t d = (int64_t(previous) / 100 + 1) * 100 + ((bits >> 2) & 31);
        return int32_t(uint32_t(uint64_t(d)));
    }
    Move(s, 2);
    uint32_t v;
    return take(s, 32, v) ? int32_t(v) : 0;
}

int32_t ExpandMinData2012(const uint8_t* packet, size_t packetLen, uint8_t* out, uint16_t& outSize,
                          const uint8_t** sessions) {
    uint16_t bodyLen = 0;
    const uint8_t* body = acceptedBody(packet, packetLen, QuoteMsg::MinLine, 21, bodyLen);
    if (!body) return 0;
    const int32_t sessLen = body[12];
    if (13 + sessLen > bodyLen) return 0;  // a sessions block past the body
    const uint8_t* block = body + 13;
    // Points into the packet, so it is valid only as long as the packet is. It is set even if a
    // later step returns 0.
    if (sessions) *sessions = block;

    const bool hold = body[0] != 0;
    const int32_t recordSize = hold ? 20 : 16;
    const int32_t nCoded = le16(body + 7), nPlain = le16(body + 9);
    // The 14 bytes are the header and the first 7 body bytes: 241 points of 16 bytes need 3870.
    const int64_t needed = int64_t(recordSize) * (nCoded + nPlain) + 14;
    if (!fits(needed, outSize)) return 0;
    const int32_t period = body[11];
    const int32_t streamLen = bodyLen - 13 - sessLen;
    BitStream s;
    InitialBitStream(s, block + sessLen, streamLen);

    // Written before the points are decoded, so after a failure the output is partly filled and
    // only the returned 0 tells.
    writeHeader(out, QuoteMsg::MinLine, needed - 7);
    std::copy(body, body + 7, out + 7);
    uint8_t* records = out + 14;

    // Only the sessions that lie inside the block are used.
    const int32_t listed = sessLen >= 4 ? le16(block + 2) : 0;
    const ZsSessionCounts counts = ZsCounts(block + 4, std::min(listed, (sessLen - 4) / 4));

    int32_t ref[5] = {};  // time, price, cumulative volume, average, open interest
    int32_t written = 0;
    for (int32_t i = 0; i < nCoded; ++i) {
        int32_t rec[5];
        rec[0] = GetZsTime(uint16_t(i * period), counts);
        SetBitCode(s, ZSpriceCode, 6);
        rec[1] = DecodeData(s, ref[1], false);
        if (s.status) return 0;
        SetBitCode(s, ZSvolumeCode, 6);
        rec[2] = DecodeData(s, ref[2], false);
        if (s.status) return 0;
        SetBitCode(s, ZSpriceCode, 6);
        rec[3] = DecodeData(s, ref[3], false);
        if (s.status) return 0;
        // Open interest has no table of its own here: it is read with the price table set for the
        // average.
        rec[4] = hold ? DecodeData(s, ref[4], false) : 0;
        if (s.status) return 0;
        uint8_t* r = records + int64_t(i) * recordSize;
        for (int32_t f = 0; f < recordSize / 4; ++f) put32(r + 4 * f, rec[f]);
        std::copy(rec, rec + 5, ref);
        ++written;
    }

    if (nPlain) {
        // The plain points close the body; they are taken only when they do not overlap the coded bits.
        const int64_t used = (int64_t(s.position) + 7) / 8;
        // Plain points carry no time, hence 4 bytes less each. If they would overlap the coded
        // bits, only the coded points are counted in the result.
        const int64_t tail = int64_t(nPlain) * (recordSize - 4);
        if (used + tail <= streamLen) {
            const uint8_t* src = body + bodyLen - tail;
            for (int32_t j = 0; j < nPlain; ++j) {
                uint8_t* r = records + int64_t(nCoded + j) * recordSize;
                // The index runs on from the coded points, so the times continue without a gap.
                put32(r, GetZsTime(uint16_t((nCoded + j) * period), counts));
                std::copy(src, src + recordSize - 4, r + 4);
                src += recordSize - 4;
                ++written;
            }
        }
    }
    return written;
}

int32_t NewExpandKLineData(const uint8_t* packet, size_t packetLen, uint8_t* out, uint16_t& outSize) {
    uint16_t bodyLen = 0;
    const uint8_t* body = acceptedBody(packet, packetLen, QuoteMsg::KLine, 6, bodyLen);
    if (!body) return 0;
    const bool hold = body[0] != 0;
    const int32_t recordSize = hold ? 32 : 28;
    const int32_t nBars = le16(body + 3);
    const uint8_t kind = body[5];
    const int64_t needed = int64_t(nBars) * recordSize + 10;
    if (!fits(needed, outSize)) return 0;
    const int32_t step = klineStep(kind);
    BitStream s;
    InitialBitStream(s, body + 6, bodyLen - 6);

    int32_t ref[8] = {};  // time, open, high, low, close, volume, amount, open interest
    for (int32_t i = 0; i < nBars; ++i) {
        int32_t bar[8];
        bar[0] = kind <= 5 ? ExpandMinKLDate(s, ref[0], step) : ExpandDayKLDate(s, ref[0], step);
        if (s.status) return 0;
        SetBitCode(s, KLineOpenpriceCode, 4);
        // The open is coded from the previous close, the other prices within the bar. After a
        // close of 1000, steps of 5, 10, 7 and 4 give open 1005, high 1015, low 998 and close
        // 1002. For the first bar the references are 0, so the open arrives as a full value.
        bar[1] = DecodeData(s, ref[4], false);
        if (s.status) return 0;
        SetBitCode(s, KLinepriceCode, 4);
        bar[2] = DecodeData(s, bar[1], false);  // high above the open
        if (s.status) return 0;
        bar[3] = DecodeData(s, bar[1], true);  // low below the open
        if (s.status) return 0;
        bar[4] = DecodeData(s, bar[3], false);  // close above the low
        if (s.status) return 0;
        SetBitCode(s, KLinevolCode, 4);
        bar[5] = DecodeData(s, ref[5], false);
        if (s.status) return 0;
        SetBitCode(s, KLamountCode, 4);
        bar[6] = DecodeData(s, ref[6], false);
        if (s.status) return 0;
        // Read with the amount table still set from the field before.
        bar[7] = hold ? DecodeData(s, ref[7], false) : 0;
        // A failure anywhere, the open interest included, leaves no header: the reply reads as empty.
        if (s.status) return 0;
        uint8_t* r = out + 10 + int64_t(i) * recordSize;
        for (int32_t f = 0; f < recordSize / 4; ++f) put32(r + 4 * f, bar[f]);
        std::copy(bar, bar + 8, ref);
    }
    writeHeader(out, QuoteMsg::KLine, needed - 7);
    out[7] = body[0];
    put16(out + 8, uint32_t(nBars));
    return nBars;
}
