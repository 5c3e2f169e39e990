/*
 * Encrypts and decrypts whole 16-byte blocks with AES through lookup tables, which are computed
 * rather than listed. enc_aes and dec_aes both go to runBlocks, which sets up a context on its
 * stack, expands the key into it and passes the blocks through one by one. A context used directly
 * needs the same order: tables_init, rijndael_set_key, then rijndael_encrypt or rijndael_decrypt.
 * Contexts differ in their key schedules but point to one shared set of tables.
 */
#include "toolkit/aes.h"
#include "toolkit/le_bytes.h"

namespace {

using toolkit_detail::load_le32;
using toolkit_detail::store_le32;

// Shifting a 32-bit value by 32 is undefined, and the table loop below does pass 0, hence the
// separate case.
inline uint32_t rotl32(uint32_t x, int n) { return n == 0 ? x : (x << n) | (x >> (32 - n)); }
inline uint8_t rotl8(uint8_t x, int n) { return uint8_t((x << n) | (x >> (8 - n))); }
// Doubles x in GF(2^8): a bit shifted out at the top is folded back in as 0x1B, so 0x40 gives 0x80
// and 0x80 gives 0x1B.
inline uint8_t xtime(uint8_t x) { return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00)); }

const rijndael_tables& sharedTables() {
    // A function-local static is initialized once even when several threads arrive together, so no
    // lock is needed here.
    static const rijndael_tables tables = [] {
        rijndael_tables t;
        rijndael_generate_tables(&t);
        return t;
    }();
    return tables;
}

inline uint8_t byteOf(uint32_t w, int k) { return uint8_t(w >> (8 * k)); }

}  // namespace

void rijndael_generate_tables(rijndael_tables* t) {
    uint8_t p = 1;
    for (int i = 0; i < 256; ++i) {
        t->power_table[i] = p;
        t->log_table[p] = uint8_t(i);
        // p ^ 2p is 3p, so p walks the powers of 3, which visit all 255 non-zero bytes before
        // coming back to 1.
        p ^= xtime(p);
    }
    // 3^255 is 1 again, so the last pass stored 255 as the logarithm of 1; it goes back to 0.
    // power_table[255] stays 1, which the inverse of 1 reads below. log_table[0] is never filled,
    // so zero must be handled before any lookup.
    t->log_table[1] = 0;

    uint8_t rc = 1;
    for (int i = 0; i < 10; ++i) {
        t->round_constants[i] = rc;
        rc = xtime(rc);
    }

    // Multiplies by adding logarithms; the exponents repeat after 255, hence the modulus.
    auto mul = [t](uint8_t a, uint8_t b) -> uint8_t {
        if (a == 0 || b == 0) return 0;
        return t->power_table[(t->log_table[a] + t->log_table[b]) % 255];
    };

    for (int i = 0; i < 256; ++i) {
        // 3^(255 - log i) times i is 3^255 = 1, so this is the inverse of i. Zero has none and
        // stands for itself, which makes sbox[0] 0x63.
        uint8_t inv = i == 0 ? 0 : t->power_table[255 - t->log_table[i]];
        uint8_t s = uint8_t(inv ^ rotl8(inv, 1) ^ rotl8(inv, 2) ^ rotl8(inv, 3) ^ rotl8(inv, 4) ^ 0x63);
        t->sbox[i] = s;
        t->inv_sbox[s] = uint8_t(i);
    }

    // This needs a loop of its own: inv_sbox is filled in the order of the sbox values and is
    // complete only after the loop above.
    for (int x = 0; x < 256; ++x) {
        uint8_t s = t->sbox[x];
        uint8_t v = t->inv_sbox[x];
        // One word joins the byte substitution with a MixColumns column, row 0 in the lowest byte.
        // For x = 0, s is 0x63, 2s is 0xC6 and 3s is 0xA5, so fw is 0xA56363C6.
        uint32_t fw = uint32_t(mul(2, s)) | uint32_t(s) << 8 | uint32_t(s) << 16 | uint32_t(mul(3, s)) << 24;
        uint32_t iw = uint32_t(mul(14, v)) | uint32_t(mul(9, v)) << 8 | uint32_t(mul(13, v)) << 16 |
                      uint32_t(mul(11, v)) << 24;
        // Table k serves the byte in row k: the same column turned by k bytes, or for the last
        // round just the substituted byte in its place.
        for (int k = 0; k < 4; ++k) {
            t->forward_last_tables[k][x] = uint32_t(s) << (8 * k);
            t->inverse_last_tables[k][x] = uint32_t(v) << (8 * k);
            t->forward_tables[k][x] = rotl32(fw, 8 * k);
            t->inverse_tables[k][x] = rotl32(iw, 8 * k);
        }
    }
}

// Must run before rijndael_set_key, which reads tables_ready to decide whether to attach the
// tables.
int tables_init(rijndael_context* ctx) {
    ctx->tables = nullptr;
    ctx->tables_ready = 0;
    return 1;
}

void tables_gen_tabs(rijndael_context* ctx) {
    ctx->tables = &sharedTables();
    ctx->tables_ready = 1;
}

// Fills both schedules, so one context can encrypt and decrypt. A refused key size leaves the
// context untouched.
int rijndael_set_key(rijndael_context* ctx, const uint8_t* key, int bits) {
    if (bits != 128 && bits != 192 && bits != 256) return 0;
    if (!ctx->tables_ready) tables_gen_tabs(ctx);
    const rijndael_tables& t = *ctx->tables;
    const uint32_t nk = uint32_t(bits + 31) / 32;
    ctx->key_words = nk;
    uint32_t* w = ctx->encrypt_keys;
    for (uint32_t i = 0; i < nk; ++i) w[i] = load_le32(key + 4 * i);

    // SubWord of a word through the last-round tables; with `rotate` also RotWord first.
    auto subWord = [&t](uint32_t x, bool rotate) {
        // The lowest byte is the first one in memory, so RotWord is a rotation to the right here.
        if (rotate) x = (x >> 8) | (x << 24);
        return t.forward_last_tables[0][byteOf(x, 0)] ^ t.forward_last_tables[1][byteOf(x, 1)] ^
               t.forward_last_tables[2][byteOf(x, 2)] ^ t.forward_last_tables[3][byteOf(x, 3)];
    };

    // Each step adds nk words, and 4 * (rounds + 1) are needed: 4 + 10*4 = 44 of 44, 6 + 8*6 = 54
    // of 52, 8 + 7*8 = 64 of 60. The last case exactly fills encrypt_keys.
    const uint32_t steps = nk == 4 ? 10 : nk == 6 ? 8 : 7;
    for (uint32_t s = 0; s < steps; ++s) {
        uint32_t* rk = w + s * nk;
        rk[nk] = rk[0] ^ t.round_constants[s] ^ subWord(rk[nk - 1], true);
        for (uint32_t j = 1; j < nk; ++j) {
            uint32_t prev = rk[nk + j - 1];
            if (nk == 8 && j == 4) prev = subWord(prev, false);
            rk[nk + j] = rk[j] ^ prev;
        }
    }

    const uint32_t rounds = nk + 6;
    for (int i = 0; i < 4; ++i) ctx->decrypt_keys[i] = w[i];
    // The inverse tables undo the S-box before mixing, so going through sbox first cancels that
    // and leaves InvMixColumns alone. The words of the last round key are not stored here;
    // decryption takes them from encrypt_keys.
    for (uint32_t i = 4; i < 4 * rounds; ++i) {
        uint32_t x = w[i];
        ctx->decrypt_keys[i] = t.inverse_tables[0][t.sbox[byteOf(x, 0)]] ^ t.inverse_tables[1][t.sbox[byteOf(x, 1)]] ^
                               t.inverse_tables[2][t.sbox[byteOf(x, 2)]] ^ t.inverse_tables[3][t.sbox[byteOf(x, 3)]];
    }
    return 1;
}

void rijndael_encrypt(const rijndael_context* ctx, const uint8_t in[16], uint8_t out[16]) {
    const rijndael_tables& t = *ctx->tables;
    const uint32_t(&F)[4][256] = t.forward_tables;
    const uint32_t(&L)[4][256] = t.forward_last_tables;
    const uint32_t* rk = ctx->encrypt_keys;
    const uint32_t rounds = ctx->key_words + 6;

    uint32_t x0 = load_le32(in) ^ rk[0], x1 = load_le32(in + 4) ^ rk[1];
    uint32_t x2 = load_le32(in + 8) ^ rk[2], x3 = load_le32(in + 12) ^ rk[3];
    for (uint32_t r = 1; r < rounds; ++r) {
        rk += 4;
        // Taking row k from column c + k performs ShiftRows. All four results are formed before x0
        // to x3 change, because each one reads all four.
        uint32_t y0 = rk[0] ^ F[0][byteOf(x0, 0)] ^ F[1][byteOf(x1, 1)] ^ F[2][byteOf(x2, 2)] ^ F[3][byteOf(x3, 3)];
        uint32_t y1 = rk[1] ^ F[0][byteOf(x1, 0)] ^ F[1][byteOf(x2, 1)] ^ F[2][byteOf(x3, 2)] ^ F[3][byteOf(x0, 3)];
        uint32_t y2 = rk[2] ^ F[0][byteOf(x2, 0)] ^ F[1][byteOf(x3, 1)] ^ F[2][byteOf(x0, 2)] ^ F[3][byteOf(x1, 3)];
        uint32_t y3 = rk[3] ^ F[0][byteOf(x3, 0)] ^ F[1][byteOf(x0, 1)] ^ F[2][byteOf(x1, 2)] ^ F[3][byteOf(x2, 3)];
        x0 = y0, x1 = y1, x2 = y2, x3 = y3;
    }
    rk += 4;
    // The last round has no MixColumns, hence the other tables. Output is stored only after the
    // whole input was read, so `out` may be `in`.
    uint32_t y0 = rk[0] ^ L[0][byteOf(x0, 0)] ^ L[1][byteOf(x1, 1)] ^ L[2][byteOf(x2, 2)] ^ L[3][byteOf(x3, 3)];
    uint32_t y1 = rk[1] ^ L[0][byteOf(x1, 0)] ^ L[1][byteOf(x2, 1)] ^ L[2][byteOf(x3, 2)] ^ L[3][byteOf(x0, 3)];
    uint32_t y2 = rk[2] ^ L[0][byteOf(x2, 0)] ^ L[1][byteOf(x3, 1)] ^ L[2][byteOf(x0, 2)] ^ L[3][byteOf(x1, 3)];
    uint32_t y3 = rk[3] ^ L[0][byteOf(x3, 0)] ^ L[1][byteOf(x0, 1)] ^ L[2][byteOf(x1, 2)] ^ L[3][byteOf(x2, 3)];
    store_le32(y0, out);
    store_le32(y1, out + 4);
    store_le32(y2, out + 8);
    store_le32(y3, out + 12);
}

void rijndael_decrypt(const rijndael_context* ctx, const uint8_t in[16], uint8_t out[16]) {
    const rijndael_tables& t = *ctx->tables;
    const uint32_t(&I)[4][256] = t.inverse_tables;
    const uint32_t(&L)[4][256] = t.inverse_last_tables;
    const uint32_t rounds = ctx->key_words + 6;
    // Decryption starts with the last key of the encryption schedule, then walks decrypt_keys from
    // round rounds - 1 down to 0.
    const uint32_t* ek = ctx->encrypt_keys + 4 * rounds;

    uint32_t x0 = load_le32(in) ^ ek[0], x1 = load_le32(in + 4) ^ ek[1];
    uint32_t x2 = load_le32(in + 8) ^ ek[2], x3 = load_le32(in + 12) ^ ek[3];
    for (uint32_t r = rounds - 1; r >= 1; --r) {
        const uint32_t* rk = ctx->decrypt_keys + 4 * r;
        // Row k now comes from column c - k, the reverse of the shift in encryption.
        uint32_t y0 = rk[0] ^ I[0][byteOf(x0, 0)] ^ I[1][byteOf(x3, 1)] ^ I[2][byteOf(x2, 2)] ^ I[3][byteOf(x1, 3)];
        uint32_t y1 = rk[1] ^ I[0][byteOf(x1, 0)] ^ I[1][byteOf(x0, 1)] ^ I[2][byteOf(x3, 2)] ^ I[3][byteOf(x2, 3)];
        uint32_t y2 = rk[2] ^ I[0][byteOf(x2, 0)] ^ I[1][byteOf(x1, 1)] ^ I[2][byteOf(x0, 2)] ^ I[3][byteOf(x3, 3)];
        uint32_t y3 = rk[3] ^ I[0][byteOf(x3, 0)] ^ I[1][byteOf(x2, 1)] ^ I[2][byteOf(x1, 2)] ^ I[3][byteOf(x0, 3)];
        x0 = y0, x1 = y1, x2 = y2, x3 = y3;
    }
    const uint32_t* rk = ctx->decrypt_keys;
    uint32_t y0 = rk[0] ^ L[0][byteOf(x0, 0)] ^ L[1][byteOf(x3, 1)] ^ L[2][byteOf(x2, 2)] ^ L[3][byteOf(x1, 3)];
    uint32_t y1 = rk[1] ^ L[0][byteOf(x1, 0)] ^ L[1][byteOf(x0, 1)] ^ L[2][byteOf(x3, 2)] ^ L[3][byteOf(x2, 3)];
    uint32_t y2 = rk[2] ^ L[0][byteOf(x2, 0)] ^ L[1][byteOf(x1, 1)] ^ L[2][byteOf(x0, 2)] ^ L[3][byteOf(x3, 3)];
    uint32_t y3 = rk[3] ^ L[0][byteOf(x3, 0)] ^ L[1][byteOf(x2, 1)] ^ L[2][byteOf(x1, 2)] ^ L[3][byteOf(x0, 3)];
    store_le32(y0, out);
    store_le32(y1, out + 4);
    store_le32(y2, out + 8);
    store_le32(y3, out + 12);
}

namespace {

uint32_t runBlocks(bool encrypt, const uint8_t* in, uint32_t length, const uint8_t* key, int32_t keylen,
                   uint8_t* out) {
    rijndael_context ctx;
    tables_init(&ctx);
    if (length == 0 || length % 16 != 0) return 0;
    if (keylen != 16 && keylen != 24 && keylen != 32) return 0;
    // The result can be ignored because keylen was checked above; this also sets the tables that
    // both block functions dereference.
    rijndael_set_key(&ctx, key, keylen * 8);
    for (uint32_t off = 0; off < length; off += 16) {
        if (encrypt)
            rijndael_encrypt(&ctx, in + off, out + off);
        else
            rijndael_decrypt(&ctx, in + off, out + off);
    }
    return length;
}

}  // namespace

uint32_t enc_aes(const uint8_t* in, uint32_t length, const uint8_t* key, int32_t keylen, uint8_t* out) {
    return runBlocks(true, in, length, key, keylen, out);
}

uint32_t dec_aes(const uint8_t* in, uint32_t length, const uint8_t* key, int32_t keylen, uint8_t* out) {
    return runBlocks(false, in, length, key, keylen, out);
}
