// The commands in the addresses a news page asks the main frame to load (the web-page command hook): any
// address reads as one command, the same each time; the detail screen only for an address that asks for it,
// and a ranking only of the lists the pages know.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/WebCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const WebCommand c = webCommandOf(url);
    const WebCommand again = webCommandOf(url);
    if (c.kind != again.kind || c.arg != again.arg) std::abort();
    using K = WebCommand::Kind;
    switch (c.kind) {
    case K::Detail:
        if (url.find("@min") == std::string::npos) std::abort();
        break;
    case K::Ranking:
        if (c.arg != "105" && c.arg != "0" && c.arg != "102" && c.arg != "104" && c.arg != "30") std::abort();
        break;
    default: break;
    }
    return 0;
}
