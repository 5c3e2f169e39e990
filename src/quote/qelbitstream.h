#pragma once
// Expansion of the coded minute-line (2942) and K-line (2944) replies back into the plain layout of the
// same message, so that one parser reads both forms. The coding is a bit stream read least significant
// bit first, made of short prefix codes that select a row of a small constant table; the row says how
// many payload bits follow and how they become a number. Most numbers are differences against the
// previous record; the first record is coded against an all-zero record.
//
// Plain functions over caller-owned state: the expanders keep their reader on the stack, write only
// into the caller's buffer and allocate nothing.
#include <cstddef>
#include <cstdint>

// Reader state. It does not own the bytes it reads nor the table it points to.
struct BitCode;
struct BitStream {
    const uint8_t* data = nullptr;
    int32_t bitLength = 0;  // readable bits (bytes x 8)
    int32_t position = 0;   // next bit to read
    const BitCode* codeTable = nullptr;
    int32_t entryCount = 0;
    int32_t status = 0;  // 0, or the first failure (see below); only InitialBitStream clears it
};

// Reader failures.
enum : int32_t {
    kBitStatusBadCount = 1,      // a read of a negative count or of more than 32 bits
    kBitStatusEnd = 2,           // a read starting at or past the end
    kBitStatusBadMove = 3,       // a move below 0 or beyond the end
    kBitStatusNoMatch = 4,       // no row of the table matches the next bits
    kBitStatusBadTimeForm = 5,   // an intraday bar time starting 1, 0
    kBitStatusTimeMissing = 6,   // an intraday bar time due at the end of the data
    kBitStatusDateMissing = 8,   // a day-bar date due at the end of the data
};

// One row of a code table.
struct BitCode {
    uint8_t code;      // the prefix, its bit 0 being the first bit of the stream
    uint8_t codeBits;  // length of the prefix
    uint8_t dataBits;  // payload bits after the prefix, 0 to 32
    char method;       // how the payload becomes a number
    uint32_t value;    // the constant of method 'E'; method 'S' shifts by its upper 16 bits
    int32_t base;      // the offset the method applies
};

// The tables of this system and their row counts.
extern const BitCode ZSpriceCode[6];         // minute price, average price, open interest
extern const BitCode ZSvolumeCode[6];        // minute cumulative volume
extern const BitCode KLineOpenpriceCode[4];  // bar open against the previous close
extern const BitCode KLinepriceCode[4];      // bar high, low and close against prices of the same bar
extern const BitCode KLinevolCode[4];        // bar volume
extern const BitCode KLamountCode[4];        // bar amount and open interest
// The records the first record is coded against: five and eight 32-bit zeros.
extern const uint8_t constFutureMINData[20];
extern const uint8_t constFutureKLine[32];

void InitialBitStream(BitStream& s, const uint8_t* data, int32_t byteCount);
void SetBitCode(BitStream& s, const BitCode* table, int32_t entryCount);
// Peeks n bits (fewer near the end, the missing high bits reading as 0) without moving. Result: the
// number of bits delivered, or -1 with the status set.
int32_t GetNoMove(BitStream& s, int32_t n, uint32_t& out);
// Reads n bits and moves past them; 0 on failure (the position then stays).
uint32_t Get(BitStream& s, int32_t n);
int32_t GetCurPos(const BitStream& s);
int32_t MoveTo(BitStream& s, int32_t position);
int32_t Move(BitStream& s, int32_t distance);
int32_t GetStatus(const BitStream& s);
void SetStatus(BitStream& s, int32_t status);
// Rows whose number is absolute, never applied to a reference.
bool IsOriginalData(const BitCode& entry);
// Decodes one number with the current table: the matching row, or nullptr on failure (number 0).
const BitCode* DecodeFindMatch(BitStream& s, int32_t& number);
// Decodes one number and applies the reference: reference + x, or reference - x with `subtract`.
// A zero reference or an absolute row gives x itself. 0 after a failure.
int32_t DecodeData(BitStream& s, int32_t reference, bool subtract);

// Cumulative point counts of the sessions of a minute reply (at most 8 sessions).
struct ZsSessionCounts {
    int32_t count = 0;
    uint16_t open[8] = {};
    int32_t points[8] = {};
};
// The counts of `sessionCount` sessions given as (open HHMM, close HHMM) pairs, little-endian u16.
ZsSessionCounts ZsCounts(const uint8_t* sessions, int32_t sessionCount);
// HHMM time of minute point `index`; 0 when it lies past the last session.
int32_t GetZsTime(uint16_t index, const ZsSessionCounts& sessions);

// Next intraday bar time (packed: minute bits 0-5, hour 6-10, day 11-15, month 16-19, year 20 up).
int32_t ExpandMinKLDate(BitStream& s, int32_t previous, int32_t stepMinutes);
// Next day, week or month bar date (YYYYMMDD).
int32_t ExpandDayKLDate(BitStream& s, int32_t previous, int32_t step);

// Buffer the callers expand into.
constexpr uint16_t kBitExpandBufferSize = 10240;

// Expands a coded 2942 reply (whole packet with its 7-byte header, `packetLen` bytes) into `out`,
// which holds `outSize` bytes and which the caller has cleared. `*sessions` receives the sessions block
// of the reply (u16, u16 count, count x (u16 open, u16 close)) once the packet is accepted; its length
// in bytes is the byte before it. When `outSize` is too small it receives the size needed (65,535 at
// most) and nothing is written. Result: the number of points written; 0 when the reply is refused or
// its coding fails part-way (the header and the points before the failure are then written).
int32_t ExpandMinData2012(const uint8_t* packet, size_t packetLen, uint8_t* out, uint16_t& outSize,
                          const uint8_t** sessions);
// Expands a coded 2944 reply likewise. Result: the number of bars; 0 when refused or when the coding
// fails (no header is then written).
int32_t NewExpandKLineData(const uint8_t* packet, size_t packetLen, uint8_t* out, uint16_t& outSize);
