// Property list reading over arbitrary bytes (XML and binary). Whatever is read must write back as a
// binary property list that reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ns::Data bytes(data, data + size);
    const ns::Value v = ns::propertyListFromData(bytes);
    if (v.isNull()) return 0;
    if (auto binary = ns::dataFromPropertyList(v, ns::PlistFormat::Binary)) {
        if (ns::propertyListFromData(*binary).isNull()) std::abort();
    }
    (void)ns::dataFromPropertyList(v, ns::PlistFormat::XML);
    return 0;
}
