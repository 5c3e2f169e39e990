// Digest, cipher and Base64 throughput of the toolkit, each beside OpenSSL on the same buffers.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <random>
#include <vector>

#include "toolkit/aes.h"
#include "toolkit/base64_codec.h"
#include "toolkit/md5.h"

namespace {

// The fixed seed gives the same bytes for a given size on every call, so the toolkit and OpenSSL
// work on identical input.
std::vector<uint8_t> randomBuffer(size_t n) {
    std::mt19937 rng(42);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}

// Sixteen bytes, the AES-128 key size; the toolkit calls pass that length explicitly, while
// OpenSSL takes it from the cipher.
const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                          0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

void BM_Md5_Toolkit(benchmark::State& state) {
    auto in = randomBuffer(size_t(state.range(0)));
    uint8_t out[16];
    for (auto _ : state) {
        md5(in.data(), int32_t(in.size()), out);
        benchmark::DoNotOptimize(out);
    }
    // Total bytes over all iterations, from which the library reports a rate: 1,000 iterations of
    // 1,024 bytes count as 1,024,000.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Md5_OpenSSL(benchmark::State& state) {
    auto in = randomBuffer(size_t(state.range(0)));
    uint8_t out[16];
    unsigned int n;
    for (auto _ : state) {
        // The one-shot call sets up and releases its own digest context, a fixed cost that weighs
        // most at 64 bytes.
        EVP_Digest(in.data(), in.size(), out, &n, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// One call per buffer, key set up each time, as the trade engine encrypts one packet per call.
void BM_Aes128Enc_Toolkit(benchmark::State& state) {
    auto in = randomBuffer(size_t(state.range(0)));
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        enc_aes(in.data(), uint32_t(in.size()), kKey, 16, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// The input is random bytes, not the output of enc_aes, so the result is meaningless and only the
// time counts.
void BM_Aes128Dec_Toolkit(benchmark::State& state) {
    auto in = randomBuffer(size_t(state.range(0)));
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        dec_aes(in.data(), uint32_t(in.size()), kKey, 16, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Shared body of both OpenSSL directions, with encrypt 1 to encrypt and 0 to decrypt. The context
// is reused, but the key is set in every iteration to match the toolkit calls. Sizes must be
// multiples of 16, since with padding off a partial block makes the final call fail.
void opensslEcb(benchmark::State& state, int encrypt) {
    auto in = randomBuffer(size_t(state.range(0)));
    // One block more than the input, the margin EVP may need for its output.
    std::vector<uint8_t> out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int n = 0, m = 0;
        EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr, encrypt);
        // With padding on, encrypting 64 bytes would give 80, and decrypting random bytes would
        // normally fail the padding check.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_CipherUpdate(ctx, out.data(), &n, in.data(), int(in.size()));
        // Writes after the n bytes already produced; with whole blocks and no padding it adds
        // nothing, so m stays 0.
        EVP_CipherFinal_ex(ctx, out.data() + n, &m);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Aes128Enc_OpenSSL(benchmark::State& state) { opensslEcb(state, 1); }
void BM_Aes128Dec_OpenSSL(benchmark::State& state) { opensslEcb(state, 0); }

void BM_Base64Encode_Toolkit(benchmark::State& state) {
    auto in = randomBuffer(size_t(state.range(0)));
    for (auto _ : state) {
        auto s = Base64Codec::stringByEncodingBytes(in.data(), uint32_t(in.size()));
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Base64Encode_OpenSSL(benchmark::State& state) {
    auto in = randomBuffer(size_t(state.range(0)));
    for (auto _ : state) {
        // Allocate the text as the toolkit does, so both pay for their result.
        std::string s(4 * ((in.size() + 2) / 3) + 1, '\0');
        // Writes the text and a closing NUL but returns the length without it. For 1,024 bytes the
        // string holds 4 * 342 + 1 = 1,369 characters and n is 1,368, so the resize drops the
        // spare one.
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(s.data()), in.data(), int(in.size()));
        s.resize(size_t(n));
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Base64Decode_Toolkit(benchmark::State& state) {
    // Encoded once before the loop, so only decoding is timed. The rate counts decoded bytes, not
    // characters of text.
    auto text = *Base64Codec::stringByEncodingData(randomBuffer(size_t(state.range(0))));
    for (auto _ : state) {
        auto d = Base64Codec::decodeString(text);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Base64Decode_OpenSSL(benchmark::State& state) {
    auto text = *Base64Codec::stringByEncodingData(randomBuffer(size_t(state.range(0))));
    for (auto _ : state) {
        // Three bytes for every four characters. EVP_DecodeBlock also writes zero bytes for the
        // padding: 1,368 characters fill 1,026 bytes although the data has 1,024.
        std::vector<uint8_t> d(text.size() / 4 * 3);
        int n = EVP_DecodeBlock(d.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(d.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_Md5_Toolkit)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Md5_OpenSSL)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Aes128Enc_Toolkit)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Aes128Enc_OpenSSL)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Aes128Dec_Toolkit)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Aes128Dec_OpenSSL)->Arg(64)->Arg(1024)->Arg(65536);
// Sizes are raw bytes in the decode runs too. Both 1,024 and 1,048,576 leave one byte over when
// divided by 3, so the padded ending is exercised each time.
BENCHMARK(BM_Base64Encode_Toolkit)->Arg(1024)->Arg(1 << 20);
BENCHMARK(BM_Base64Encode_OpenSSL)->Arg(1024)->Arg(1 << 20);
BENCHMARK(BM_Base64Decode_Toolkit)->Arg(1024)->Arg(1 << 20);
BENCHMARK(BM_Base64Decode_OpenSSL)->Arg(1024)->Arg(1 << 20);
