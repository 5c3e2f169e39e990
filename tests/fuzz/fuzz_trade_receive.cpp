// Receive path of the trade protocol: reassembly of a byte stream into packets, opening of outer
// packets (CRC, inflation) and of inner packets (lengths, digest, inflation).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/aes.h"
#include "toolkit/md5.h"
#include "trade/packets.h"

namespace {
const WTSessionKey kKey = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    if (mode & 1) {
        // The bytes as the clear form of an inner packet: sealed with a correct digest and encrypted,
        // so that the checks after the digest are reached.
        size_t padded = (size + 15) / 16 * 16;
        if (padded < 32 || padded > 65536) return 0;
        ns::Data clear(padded, 0);
        std::memcpy(clear.data(), data, size);
        md5(clear.data() + 16, int32_t(padded - 16), clear.data());
        enc_aes(clear.data(), uint32_t(padded), kKey.data(), 16, clear.data());
        (void)wtOpenInnerPacket(kKey, clear.data(), clear.size());
        return 0;
    }
    size_t offset = 0;
    bool absurd = false;
    size_t end = WTgetTheEndPackage(data, size, &absurd);
    while (offset < end) {
        size_t n = kWTOuterHeaderSize + wtReadLE32(data + offset + 18);
        if (auto p = wtOpenOuterPacket(data + offset, n)) {
            if (p->type == WT_PACKTYPE_CBASE) (void)wtOpenInnerPacket(kKey, p->body.data(), p->body.size());
        }
        offset += n;
    }
    return 0;
}
