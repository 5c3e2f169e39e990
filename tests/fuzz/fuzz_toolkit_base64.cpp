// Base64 decoders over arbitrary bytes, and encode/decode round trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "toolkit/base64_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> input(data, data + size);  // exact size, so a read past it is caught
    auto standard = Base64Codec::decodeBytes(input.data(), uint32_t(input.size()));
    auto webSafe = Base64Codec::webSafeDecodeBytes(input.data(), uint32_t(input.size()));
    // Padding is optional in the URL-safe decoder, so whatever the standard one accepts without '+' and '/'
    // it accepts too, with the same bytes.
    if (standard && webSafe && *standard != *webSafe) std::abort();

    if (!input.empty()) {
        auto text = Base64Codec::stringByEncodingBytes(input.data(), uint32_t(input.size()));
        if (!text || Base64Codec::decodeString(*text) != input) std::abort();
        auto unpadded = Base64Codec::stringByWebSafeEncodingBytes(input.data(), uint32_t(input.size()), false);
        if (!unpadded || Base64Codec::webSafeDecodeString(*unpadded) != input) std::abort();
    }
    return 0;
}
