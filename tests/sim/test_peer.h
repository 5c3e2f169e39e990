#pragma once
// A blocking loopback client with deadlines, and a reader of little-endian fields, written for the
// tests alone so that the servers' replies are checked by code of their own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "foundation/data.h"

namespace simtest {

using namespace std::chrono_literals;

class Peer {
public:
    static constexpr std::chrono::milliseconds kPatience{60000};
    explicit Peer(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("connect");
    }
    ~Peer() { close(fd_); }

    void send(const ns::Data& d) {
        size_t off = 0;
        while (off < d.size()) {
            ssize_t n = ::send(fd_, d.data() + off, d.size() - off, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("send");
            off += size_t(n);
        }
    }
    void send(const std::string& s) { send(ns::Data(s.begin(), s.end())); }

    // Exactly n bytes, or fewer when the peer closes or the deadline passes. The default deadline bounds a
    // failure only: a large reply under a sanitizer on a machine running several jobs a core takes seconds.
    ns::Data read(size_t n, std::chrono::milliseconds timeout = kPatience) {
        ns::Data out;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (out.size() < n) {
            if (!wait(deadline)) break;
            uint8_t buf[65536];
            ssize_t got = recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0) {
                closed_ = true;
                break;
            }
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }

    // Everything until the peer closes (or the deadline).
    ns::Data readToEnd(std::chrono::milliseconds timeout = kPatience) { return read(SIZE_MAX, timeout); }

    // One reply frame: 7-byte header with u16 length, or 9-byte with u32 for 2956.
    ns::Data frame(std::chrono::milliseconds timeout = kPatience) {
        ns::Data f = read(7, timeout);
        if (f.size() < 7) return f;
        uint16_t type = uint16_t(f[1] | f[2] << 8);
        size_t len;
        if (type == 2956) {
            ns::Data more = read(2, timeout);
            f.insert(f.end(), more.begin(), more.end());
            if (f.size() < 9) return f;
            len = size_t(f[5]) | size_t(f[6]) << 8 | size_t(f[7]) << 16 | size_t(f[8]) << 24;
        } else {
            len = size_t(f[5]) | size_t(f[6]) << 8;
        }
        ns::Data body = read(len, timeout);
        f.insert(f.end(), body.begin(), body.end());
        return f;
    }

    bool closed() const { return closed_; }

private:
    bool wait(std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            int r = poll(&p, 1, int(left.count()));
            if (r > 0) return true;
            if (r == 0) return false;
        }
    }

    int fd_ = -1;
    bool closed_ = false;
};

// Fields at a moving position; reading past the end sets `bad` and gives zeros.
struct Fields {
    const ns::Data& d;
    size_t pos = 0;
    bool bad = false;

    uint32_t le(size_t n) {
        if (pos + n > d.size()) {
            bad = true;
            pos = d.size();
            return 0;
        }
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint32_t(d[pos + i]) << (8 * i);
        pos += n;
        return v;
    }
    uint8_t u8() { return uint8_t(le(1)); }
    uint16_t u16() { return uint16_t(le(2)); }
    uint32_t u32() { return le(4); }
    std::string str() {
        size_t n = u16();
        if (pos + n > d.size()) {
            bad = true;
            return "";
        }
        std::string s(d.begin() + long(pos), d.begin() + long(pos + n));
        pos += n;
        return s;
    }
    bool atEnd() const { return pos == d.size(); }
};

// A request frame as the client writes one: 7-byte header, u16 body length.
inline ns::Data request(uint16_t type, const ns::Data& body = {}, uint8_t tag = 0x7B, uint16_t attr = 0) {
    const uint8_t head[7] = {tag, uint8_t(type), uint8_t(type >> 8), uint8_t(attr), uint8_t(attr >> 8),
                             uint8_t(body.size()), uint8_t(body.size() >> 8)};
    ns::Data f(head, head + sizeof head);
    f.reserve(sizeof head + body.size());
    // Byte by byte: GCC 12's optimiser reads a block copy of an empty body after the header as out of bounds.
    for (uint8_t b : body) f.push_back(b);
    return f;
}

// The code-table request frame of one market: tag k, attribute 4, two bytes of title, cached CRC.
inline ns::Data codeTableRequest(uint8_t k, const std::string& title, uint32_t crc) {
    ns::Data body{uint8_t(title[0]), uint8_t(title[1]), uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16),
                  uint8_t(crc >> 24)};
    return request(2956, body, k, 4);
}

}  // namespace simtest
