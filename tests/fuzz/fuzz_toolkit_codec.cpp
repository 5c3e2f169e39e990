// Quote wire readers over arbitrary bytes: never outside the data, and a failed read stays failed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "toolkit/util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the reading program; the rest is the frame. A copy of exactly that size lets
    // the address sanitizer see any read past it.
    const uint8_t program = data[0];
    std::vector<uint8_t> frame(data + 1, data + size);
    std::span<const uint8_t> s(frame.data(), frame.size());
    int32_t pos = 0;
    for (int step = 0; step < 64; ++step) {
        switch ((program + step) % 8) {
            case 0: Util::ReadByte(s, pos); break;
            case 1: Util::ReadShort(s, pos); break;
            case 2: Util::ReadInt24(s, pos); break;
            case 3: Util::ReadInt(s, pos); break;
            case 4: Util::ReadLongLong(s, pos); break;
            case 5: Util::ReadNum(s, pos, 1 + step % 4); break;
            case 6: Util::ReadString(s, pos); break;
            default: {
                ns::Data out;
                Util::ReadBytes(s, out, pos, int32_t(Util::ReadNum(s, pos, 1)));
                break;
            }
        }
        if (Util::Overran(s, pos)) {
            // Once past the end, every reader answers nothing and the position stays put.
            int32_t before = pos;
            if (Util::ReadInt(s, pos) != 0 || pos != before) std::abort();
            if (Util::ReadString(s, pos) || pos != before) std::abort();
            break;
        }
        if (pos < 0 || size_t(pos) > frame.size()) std::abort();
    }
    return 0;
}
