#pragma once
// A small trade client written for the tests alone, on OpenSSL and zlib, so that the server's
// packets are checked by code that shares nothing with it.
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "../test_peer.h"

namespace tradetest {

using namespace std::chrono_literals;
using simtest::Peer;
using Block = std::array<uint8_t, 16>;

inline uint32_t le32(const ns::Data& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
inline void put32(ns::Data& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
}

inline Block md5Of(const uint8_t* p, size_t n) {
    Block out;
    unsigned len = 16;
    EVP_Digest(p, n, out.data(), &len, EVP_md5(), nullptr);
    return out;
}

inline ns::Data aes(const Block& key, const ns::Data& in, bool encrypt) {
    ns::Data out(in.size() + 16);
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(c, EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(c, 0);
    int n = 0, m = 0;
    EVP_CipherUpdate(c, out.data(), &n, in.data(), int(in.size()));
    EVP_CipherFinal_ex(c, out.data() + n, &m);
    EVP_CIPHER_CTX_free(c);
    out.resize(size_t(n + m));
    return out;
}

inline ns::Data inflateTo(const ns::Data& in, size_t plain) {
    ns::Data out(plain);
    uLongf len = plain;
    if (uncompress(out.data(), &len, in.data(), uLong(in.size())) != Z_OK || len != plain) return {};
    return out;
}

inline ns::Data bytes(const std::string& s) { return ns::Data(s.begin(), s.end()); }

// An outer packet as the client writes one: never compressed, sync id 0.
inline ns::Data outer(uint8_t type, int32_t cookie, const ns::Data& body) {
    ns::Data p(22 + body.size(), 0);
    p[5] = type;
    put32(p, 6, uint32_t(cookie));
    put32(p, 14, uint32_t(body.size()));
    put32(p, 18, uint32_t(body.size()));
    std::copy(body.begin(), body.end(), p.begin() + 22);
    put32(p, 0, uint32_t(crc32(0, p.data() + 4, uInt(p.size() - 4))));
    return p;
}

struct Outer {
    bool complete = false;
    bool crcOk = false;
    uint8_t compressed = 0, type = 0;
    int32_t cookie = 0;
    uint32_t plainLength = 0;
    ns::Data wire;  // the whole packet as received
    ns::Data body;  // inflated when flagged
};

inline Outer parseOuter(const ns::Data& p) {
    Outer o;
    if (p.size() < 22 || p.size() != 22 + le32(p, 18)) return o;
    o.complete = true;
    o.wire = p;
    o.crcOk = le32(p, 0) == uint32_t(crc32(0, p.data() + 4, uInt(p.size() - 4)));
    o.compressed = p[4];
    o.type = p[5];
    o.cookie = int32_t(le32(p, 6));
    o.plainLength = le32(p, 14);
    ns::Data wire(p.begin() + 22, p.end());
    o.body = o.compressed ? inflateTo(wire, o.plainLength) : wire;
    return o;
}

// Reads one outer packet off the peer.
inline Outer readOuter(simtest::Peer& peer, std::chrono::milliseconds timeout = simtest::Peer::kPatience) {
    ns::Data h = peer.read(22, timeout);
    if (h.size() < 22) return Outer{};
    ns::Data body = peer.read(le32(h, 18), timeout);
    h.insert(h.end(), body.begin(), body.end());
    return parseOuter(h);
}

inline Block sessionKey(const Block& challenge, const std::string& password, const Block& clientBlock) {
    ns::Data m(challenge.begin(), challenge.end());
    m.insert(m.end(), password.begin(), password.end());
    m.insert(m.end(), clientBlock.begin(), clientBlock.end());
    return md5Of(m.data(), m.size());
}

inline ns::Data handshakeRecord(const std::string& broker, const std::string& cell) {
    ns::Data r(64, 0);
    std::memcpy(r.data(), broker.data(), std::min<size_t>(broker.size(), 20));
    std::memcpy(r.data() + 24, cell.data(), std::min<size_t>(cell.size(), 20));
    return r;
}

// The clear inner packet of a text: digest, sequence, flag 0, lengths, text, padding.
inline ns::Data clearInner(int32_t seq, const std::string& text) {
    size_t p = (29 + text.size() + 15) / 16 * 16;
    ns::Data d(p, 0);
    put32(d, 16, uint32_t(seq));
    put32(d, 21, uint32_t(text.size()));
    put32(d, 25, uint32_t(text.size()));
    std::memcpy(d.data() + 29, text.data(), text.size());
    Block digest = md5Of(d.data() + 16, d.size() - 16);
    std::copy(digest.begin(), digest.end(), d.begin());
    return d;
}

struct Inner {
    bool digestOk = false;
    int32_t seq = 0;
    uint8_t flags = 0;
    std::string text;
};

inline Inner openInner(const Block& key, const ns::Data& body) {
    Inner in;
    if (body.size() < 32 || body.size() % 16) return in;
    ns::Data d = aes(key, body, false);
    Block digest = md5Of(d.data() + 16, d.size() - 16);
    in.digestOk = std::equal(digest.begin(), digest.end(), d.begin());
    in.seq = int32_t(le32(d, 16));
    in.flags = d[20];
    uint32_t n = le32(d, 21), c = le32(d, 25);
    if (29 + size_t(c) > d.size()) return in;
    ns::Data stored(d.begin() + 29, d.begin() + 29 + long(c));
    ns::Data plain = (in.flags & 1) ? inflateTo(stored, n) : stored;
    in.text.assign(plain.begin(), plain.end());
    return in;
}

// A client session on one connection (and later ones: the cookie, key and sequence go on).
struct Client {
    std::unique_ptr<simtest::Peer> peer;
    uint16_t port;
    int32_t cookie = 0;
    int32_t seq = 0;
    Block key{};

    explicit Client(uint16_t p) : peer(std::make_unique<simtest::Peer>(p)), port(p) {}
    void reconnect() { peer = std::make_unique<simtest::Peer>(port); }

    // Handshake; true when the key decrypts the server's challenge.
    bool handshake(const std::string& cell, const std::string& password, const std::string& broker = "测试") {
        peer->send(outer(13, 0, handshakeRecord(broker, cell)));
        Outer o = readOuter(*peer);
        if (!o.complete || o.type != 13 || o.body.size() < 37 || !(o.body[0] & 1)) return false;
        cookie = o.cookie;
        Block challenge, encrypted;
        std::copy(o.body.begin() + 1, o.body.begin() + 17, challenge.begin());
        std::copy(o.body.begin() + 17, o.body.begin() + 33, encrypted.begin());
        seq = int32_t(le32(o.body, 33));
        Block k = sessionKey(challenge, password, Block{});
        ns::Data check = aes(k, ns::Data(encrypted.begin(), encrypted.end()), false);
        if (!std::equal(check.begin(), check.end(), challenge.begin())) return false;
        key = k;
        return true;
    }

    ns::Data cipherPacket(const std::string& text) {
        return outer(12, cookie, aes(key, clearInner(seq++, text), true));
    }
    void send(const std::string& text) { peer->send(cipherPacket(text)); }
    // The next encrypted reply's text ("" when none came or it did not open).
    Inner reply(std::chrono::milliseconds timeout = simtest::Peer::kPatience) {
        Outer o = readOuter(*peer, timeout);
        if (!o.complete || !o.crcOk || o.type != 12) return Inner{};
        return openInner(key, o.body);
    }
    std::string ask(const std::string& text) {
        send(text);
        return reply().text;
    }
};

// Polls `get` until what it returns holds at least n items, or 5 s pass: the server records on
// its own thread.
template <class F>
auto atLeast(size_t n, F get) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
        auto r = get();
        if (r.size() >= n || std::chrono::steady_clock::now() > deadline) return r;
        std::this_thread::yield();
    }
}

// Builds request and reply texts: fields joined with 0x01.
inline std::string fields(std::initializer_list<std::string> fs) {
    std::string s;
    for (const auto& f : fs) s += f + '\x01';
    return s;
}

// The same without the last separator: the start of a text whose last field goes on.
inline std::string head(std::initializer_list<std::string> fs) {
    std::string s = fields(fs);
    s.pop_back();
    return s;
}

inline std::string loginText(const std::string& account, const std::string& password, const std::string& type = "0",
                             const std::string& tables = "3,11147,11105,99999") {
    return fields({"8=QEL1.0", "21004=11100", "1030=" + password, "1005=", "1016=" + account, "1205=15",
                   "1203=13800000000", "1021=" + type, "1019=" + account, "1325=" + tables, "1329=", "1330=1"});
}

}  // namespace tradetest
