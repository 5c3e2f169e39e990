// Code-table cache files as found in Documents/code: any bytes decode or are refused, never over-read.
#include <cstddef>
#include <cstdint>

#include "quote/NetDataCenter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ns::Data file(data, data + size);
    std::string title;
    uint32_t crc = 0;
    CodeTable entries;
    if (DecodeCodeListFile(file, &title, &crc, &entries)) {
        // What decodes must have come from inside the file.
        size_t total = title.size();
        for (auto& e : entries) total += e.SCode.size() + e.SName.size() + e.SPinY.size();
        if (total > size) __builtin_trap();
    }
    return 0;
}
