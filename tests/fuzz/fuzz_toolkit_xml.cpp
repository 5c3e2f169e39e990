// The configuration reader over arbitrary documents.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "toolkit/xml_center.h"

// Writes the input to a temporary file, because the reader is started with a path, then queries
// three sections of it, each into a new array.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzing processes that run side by side from overwriting each other's
    // document.
    static const std::string path = "/tmp/fuzz_toolkit_xml_" + std::to_string(getpid()) + ".xml";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    XmlCenter reader;
    reader.start(path);
    for (const char* section : {"/ROOT/MainMenu/item", "/item", "/ROOT"}) {
        auto list = ns::Array::create();
        reader.GBPS(section, list);
    }
    return 0;
}
