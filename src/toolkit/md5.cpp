/*
 * Computes a 16-byte MD5 digest, either in one call or piecewise over a caller-owned state. The
 * piecewise order is md5_starts, md5_update as often as wanted, then md5_finish. Updates cut the
 * input into 64-byte blocks, and md5_process folds each block into the four chaining words. Bytes
 * short of a block wait in the state's buffer, and total[0] mod 64 tells how many are waiting.
 * md5_finish sends the padding and the bit length through md5_update too, so a state has to be
 * started again before it digests another message.
 */
#include "toolkit/md5.h"

#include <cstring>

#include "toolkit/le_bytes.h"

namespace {

// One 0x80 byte, then zeros. md5_finish takes between 1 and 64 bytes from its start.
const uint8_t md5_padding[64] = {0x80};

using toolkit_detail::load_le32;
using toolkit_detail::store_le32;

// n has to lie within 1 to 31, because for 0 the right shift by 32 would be undefined. The steps
// below use 4 to 23.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The four auxiliary functions of the rounds.
inline uint32_t fF(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// The bits of z pick between x (1) and y (0), just as x picks between y and z in fF.
inline uint32_t fG(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }
inline uint32_t fH(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t fI(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Expands to two statements, so it cannot be the unbraced body of an if or a loop. Each step
// overwrites its first argument, and the next step takes that word as its b, which is why the four
// names shift round by one from line to line.
#define MD5_STEP(f, a, b, c, d, k, s, t) \
    a += f(b, c, d) + X[k] + (t);        \
    a = rotl(a, s) + b

void md5_process(md5_state* ctx, const uint8_t data[64]) {
    uint32_t X[16];
    // Words are assembled from bytes, so neither the host's byte order nor the alignment of data
    // matters.
    for (int i = 0; i < 16; ++i) X[i] = load_le32(data + 4 * i);

    uint32_t A = ctx->state[0], B = ctx->state[1], C = ctx->state[2], D = ctx->state[3];

    MD5_STEP(fF, A, B, C, D, 0, 7, 0xD76AA478);
    MD5_STEP(fF, D, A, B, C, 1, 12, 0xE8C7B756);
    MD5_STEP(fF, C, D, A, B, 2, 17, 0x242070DB);
    MD5_STEP(fF, B, C, D, A, 3, 22, 0xC1BDCEEE);
    MD5_STEP(fF, A, B, C, D, 4, 7, 0xF57C0FAF);
    MD5_STEP(fF, D, A, B, C, 5, 12, 0x4787C62A);
    MD5_STEP(fF, C, D, A, B, 6, 17, 0xA8304613);
    MD5_STEP(fF, B, C, D, A, 7, 22, 0xFD469501);
    MD5_STEP(fF, A, B, C, D, 8, 7, 0x698098D8);
    MD5_STEP(fF, D, A, B, C, 9, 12, 0x8B44F7AF);
    MD5_STEP(fF, C, D, A, B, 10, 17, 0xFFFF5BB1);
    MD5_STEP(fF, B, C, D, A, 11, 22, 0x895CD7BE);
    MD5_STEP(fF, A, B, C, D, 12, 7, 0x6B901122);
    MD5_STEP(fF, D, A, B, C, 13, 12, 0xFD987193);
    MD5_STEP(fF, C, D, A, B, 14, 17, 0xA679438E);
    MD5_STEP(fF, B, C, D, A, 15, 22, 0x49B40821);

    // The second round visits the words in strides of 5 from word 1, mod 16: 1, 6, 11, 0 and so
    // on.
    MD5_STEP(fG, A, B, C, D, 1, 5, 0xF61E2562);
    MD5_STEP(fG, D, A, B, C, 6, 9, 0xC040B340);
    MD5_STEP(fG, C, D, A, B, 11, 14, 0x265E5A51);
    MD5_STEP(fG, B, C, D, A, 0, 20, 0xE9B6C7AA);
    MD5_STEP(fG, A, B, C, D, 5, 5, 0xD62F105D);
    MD5_STEP(fG, D, A, B, C, 10, 9, 0x02441453);
    MD5_STEP(fG, C, D, A, B, 15, 14, 0xD8A1E681);
    MD5_STEP(fG, B, C, D, A, 4, 20, 0xE7D3FBC8);
    MD5_STEP(fG, A, B, C, D, 9, 5, 0x21E1CDE6);
    MD5_STEP(fG, D, A, B, C, 14, 9, 0xC33707D6);
    MD5_STEP(fG, C, D, A, B, 3, 14, 0xF4D50D87);
    MD5_STEP(fG, B, C, D, A, 8, 20, 0x455A14ED);
    MD5_STEP(fG, A, B, C, D, 13, 5, 0xA9E3E905);
    MD5_STEP(fG, D, A, B, C, 2, 9, 0xFCEFA3F8);
    MD5_STEP(fG, C, D, A, B, 7, 14, 0x676F02D9);
    MD5_STEP(fG, B, C, D, A, 12, 20, 0x8D2A4C8A);

    // Strides of 3 from word 5.
    MD5_STEP(fH, A, B, C, D, 5, 4, 0xFFFA3942);
    MD5_STEP(fH, D, A, B, C, 8, 11, 0x8771F681);
    MD5_STEP(fH, C, D, A, B, 11, 16, 0x6D9D6122);
    MD5_STEP(fH, B, C, D, A, 14, 23, 0xFDE5380C);
    MD5_STEP(fH, A, B, C, D, 1, 4, 0xA4BEEA44);
    MD5_STEP(fH, D, A, B, C, 4, 11, 0x4BDECFA9);
    MD5_STEP(fH, C, D, A, B, 7, 16, 0xF6BB4B60);
    MD5_STEP(fH, B, C, D, A, 10, 23, 0xBEBFBC70);
    MD5_STEP(fH, A, B, C, D, 13, 4, 0x289B7EC6);
    MD5_STEP(fH, D, A, B, C, 0, 11, 0xEAA127FA);
    MD5_STEP(fH, C, D, A, B, 3, 16, 0xD4EF3085);
    MD5_STEP(fH, B, C, D, A, 6, 23, 0x04881D05);
    MD5_STEP(fH, A, B, C, D, 9, 4, 0xD9D4D039);
    MD5_STEP(fH, D, A, B, C, 12, 11, 0xE6DB99E5);
    MD5_STEP(fH, C, D, A, B, 15, 16, 0x1FA27CF8);
    MD5_STEP(fH, B, C, D, A, 2, 23, 0xC4AC5665);

    // Strides of 7 from word 0.
    MD5_STEP(fI, A, B, C, D, 0, 6, 0xF4292244);
    MD5_STEP(fI, D, A, B, C, 7, 10, 0x432AFF97);
    MD5_STEP(fI, C, D, A, B, 14, 15, 0xAB9423A7);
    MD5_STEP(fI, B, C, D, A, 5, 21, 0xFC93A039);
    MD5_STEP(fI, A, B, C, D, 12, 6, 0x655B59C3);
    MD5_STEP(fI, D, A, B, C, 3, 10, 0x8F0CCC92);
    MD5_STEP(fI, C, D, A, B, 10, 15, 0xFFEFF47D);
    MD5_STEP(fI, B, C, D, A, 1, 21, 0x85845DD1);
    MD5_STEP(fI, A, B, C, D, 8, 6, 0x6FA87E4F);
    MD5_STEP(fI, D, A, B, C, 15, 10, 0xFE2CE6E0);
    MD5_STEP(fI, C, D, A, B, 6, 15, 0xA3014314);
    MD5_STEP(fI, B, C, D, A, 13, 21, 0x4E0811A1);
    MD5_STEP(fI, A, B, C, D, 4, 6, 0xF7537E82);
    MD5_STEP(fI, D, A, B, C, 11, 10, 0xBD3AF235);
    MD5_STEP(fI, C, D, A, B, 2, 15, 0x2AD7D2BB);
    MD5_STEP(fI, B, C, D, A, 9, 21, 0xEB86D391);

    // Added to the old words, not stored over them: this chains the block to those before it.
    ctx->state[0] += A;
    ctx->state[1] += B;
    ctx->state[2] += C;
    ctx->state[3] += D;
}

#undef MD5_STEP

}  // namespace

void md5_starts(md5_state* ctx) {
    ctx->total[0] = 0;
    ctx->total[1] = 0;
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xEFCDAB89;
    ctx->state[2] = 0x98BADCFE;
    ctx->state[3] = 0x10325476;
}

void md5_update(md5_state* ctx, const uint8_t* input, int32_t length) {
    if (length <= 0) return;
    uint32_t left = uint32_t(length);
    // Read before total[0] grows, as it gives the offset of the first free buffer byte.
    uint32_t fill = ctx->total[0] & 0x3F;

    ctx->total[0] += left;
    // An unsigned sum has wrapped exactly when it is below what was added: 0xFFFFFFF0 + 0x20 gives
    // 0x10, so one is carried.
    if (ctx->total[0] < left) ctx->total[1]++;

    // With 60 bytes waiting and 10 new ones, 4 complete the block and 6 go to the start of the
    // buffer. When the new bytes cannot complete it, the loop is skipped as well and they are
    // appended at fill.
    if (fill && left >= 64 - fill) {
        std::memcpy(ctx->buffer + fill, input, 64 - fill);
        md5_process(ctx, ctx->buffer);
        input += 64 - fill;
        left -= 64 - fill;
        fill = 0;
    }
    while (left >= 64) {
        md5_process(ctx, input);
        input += 64;
        left -= 64;
    }
    if (left) std::memcpy(ctx->buffer + fill, input, left);
}

void md5_finish(md5_state* ctx, uint8_t output[16]) {
    // Bytes times 8 as a 64-bit count, the top three bits of the low word moving into the high
    // one. Taken before padding, because md5_update counts the padding too.
    uint32_t high = (ctx->total[0] >> 29) | (ctx->total[1] << 3);
    uint32_t low = ctx->total[0] << 3;
    uint8_t msglen[8];
    store_le32(low, msglen);
    store_le32(high, msglen + 4);

    uint32_t last = ctx->total[0] & 0x3F;
    // Pads to 56 mod 64 to leave room for the 8 length bytes: 55 waiting bytes need 1, while 56
    // need 64 and spill into a further block.
    uint32_t padn = last < 56 ? 56 - last : 120 - last;
    md5_update(ctx, md5_padding, int32_t(padn));
    md5_update(ctx, msglen, 8);

    for (int i = 0; i < 4; ++i) store_le32(ctx->state[i], output + 4 * i);
}

void md5(const uint8_t* input, int32_t length, uint8_t output[16]) {
    md5_state ctx;
    md5_starts(&ctx);
    md5_update(&ctx, input, length);
    md5_finish(&ctx, output);
    // The state holds key material for the trade session: wipe it so the store is not optimised away.
    volatile uint8_t* p = reinterpret_cast<volatile uint8_t*>(&ctx);
    for (size_t i = 0; i < sizeof ctx; ++i) p[i] = 0;
}
