#pragma once
// AES (Rijndael) with 128-, 192- or 256-bit keys over buffers of whole 16-byte blocks, each block on its own
// (no chaining). The trade engine encrypts its packets with it.
#include <cstdint>

// Every table of the cipher. They depend on nothing, so one process-wide copy is generated on first use
// and shared read-only by all contexts (any thread).
struct rijndael_tables {
    uint8_t power_table[256];  // 3^i in GF(2^8)
    uint8_t log_table[256];
    uint8_t sbox[256];
    uint8_t inv_sbox[256];
    uint32_t round_constants[10];
    uint32_t forward_tables[4][256];
    uint32_t inverse_tables[4][256];
    uint32_t forward_last_tables[4][256];
    uint32_t inverse_last_tables[4][256];
};

// A key schedule. Words hold four bytes with the lowest address in the least significant position.
struct rijndael_context {
    const rijndael_tables* tables;
    uint32_t tables_ready;      // 1 once `tables` is set
    uint32_t key_words;         // 4, 6 or 8; rounds = key_words + 6
    uint32_t encrypt_keys[64];  // the expanded key
    uint32_t decrypt_keys[64];  // round keys of the equivalent inverse cipher
};

// Fills `t` with freshly computed tables.
void rijndael_generate_tables(rijndael_tables* t);

int tables_init(rijndael_context* ctx);
void tables_gen_tabs(rijndael_context* ctx);
// Key of 128, 192 or 256 bits; anything else is refused with 0.
int rijndael_set_key(rijndael_context* ctx, const uint8_t* key, int bits);
void rijndael_encrypt(const rijndael_context* ctx, const uint8_t in[16], uint8_t out[16]);
void rijndael_decrypt(const rijndael_context* ctx, const uint8_t in[16], uint8_t out[16]);

// Encrypts (decrypts) `length` bytes block by block with a key of `keylen` bytes (16, 24 or 32).
// Returns the length, or 0 without writing anything when the length is 0 or not a multiple of 16, or the
// key length is not one of the three. `out` may be `in`.
uint32_t enc_aes(const uint8_t* in, uint32_t length, const uint8_t* key, int32_t keylen, uint8_t* out);
uint32_t dec_aes(const uint8_t* in, uint32_t length, const uint8_t* key, int32_t keylen, uint8_t* out);
