#pragma once
// MD5 message digest (RFC 1321) over a caller-owned state.
// Used for the trade session key, the digest of every inner trade packet and web tokens.
#include <cstdint>

struct md5_state {
    uint32_t total[2];   // bytes taken in so far: low word, then carries out of it
    uint32_t state[4];   // chaining words A, B, C, D
    uint8_t buffer[64];  // input not yet making up a whole block
};

void md5_starts(md5_state* ctx);
// A length of 0 or below takes in nothing.
void md5_update(md5_state* ctx, const uint8_t* input, int32_t length);
// Pads, appends the bit length and writes the 16-byte digest; the state is left as it is.
void md5_finish(md5_state* ctx, uint8_t output[16]);
// One-shot digest; the state it used is wiped before it returns.
void md5(const uint8_t* input, int32_t length, uint8_t output[16]);
