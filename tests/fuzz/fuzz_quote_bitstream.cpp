// Coded minute-line and K-line replies, expanded into a buffer of the given size: no read outside the
// reply, no write outside the buffer, and a result that fits in what was written. The first byte picks
// the expander, whether the rest is a whole packet or a body given a valid coded header, and the size
// of the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "quote/qelbitstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const bool minute = mode & 1;
    const bool rawPacket = mode & 2;
    // Mostly the callers' buffer; sometimes a small one, to reach the size check.
    const uint16_t given = (mode & 4) ? uint16_t(mode * 8) : kBitExpandBufferSize;

    std::vector<uint8_t> packet;
    if (rawPacket) {
        packet.assign(data + 1, data + size);
    } else {
        const size_t body = std::min<size_t>(size - 1, 0xFFFF);
        const uint16_t type = minute ? 2942 : 2944;
        packet = {0x7B, uint8_t(type), uint8_t(type >> 8), 0x02, 0x00, uint8_t(body), uint8_t(body >> 8)};
        packet.insert(packet.end(), data + 1, data + 1 + body);
    }
    // Exactly sized, so the sanitizer sees any read past the packet or write past the buffer.
    std::vector<uint8_t> in(packet);
    std::vector<uint8_t> out(given, 0);
    uint16_t outSize = given;
    const uint8_t* sessions = nullptr;
    const int32_t n = minute ? ExpandMinData2012(in.data(), in.size(), out.data(), outSize, &sessions)
                             : NewExpandKLineData(in.data(), in.size(), out.data(), outSize);
    const int32_t smallest = minute ? 16 : 28;
    const int32_t header = minute ? 14 : 10;
    if (n < 0 || int64_t(n) * smallest + header > given) abort();
    if (sessions && (sessions < in.data() || sessions >= in.data() + in.size())) abort();
    return 0;
}
