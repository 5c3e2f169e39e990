// Keyed archive reading over arbitrary bytes, for a fixed class name and for one taken from the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ns::Data bytes(data, data + size);
    (void)ns::unarchiveDictionary(bytes, "TradeAccount");
    // The first bytes, up to a NUL, name the class; the rest is the archive.
    size_t n = 0;
    while (n < size && n < 32 && data[n] != 0) ++n;
    const std::string className(reinterpret_cast<const char*>(data), n);
    const ns::Data rest(data + (n < size ? n + 1 : n), data + size);
    if (auto d = ns::unarchiveDictionary(rest, className)) (void)ns::isArchiveOf(d, className);
    return 0;
}
