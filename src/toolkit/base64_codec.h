#pragma once
// Base64 text of bytes, in the standard alphabet and in the URL- and filename-safe one.
// Every operation answers nothing (empty optional) on failure; empty input fails both ways.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/data.h"

class Base64Codec {
public:
    // Standard alphabet, padding written.
    static std::optional<ns::Data> encodeData(const ns::Data& data);
    static std::optional<ns::Data> encodeBytes(const void* bytes, uint32_t length);
    static std::optional<std::string> stringByEncodingData(const ns::Data& data);
    static std::optional<std::string> stringByEncodingBytes(const void* bytes, uint32_t length);

    // Standard alphabet, padding required. Whitespace anywhere is skipped; a zero byte ends the input.
    static std::optional<ns::Data> decodeData(const ns::Data& data);
    static std::optional<ns::Data> decodeBytes(const void* bytes, uint32_t length);
    // The text must be plain ASCII.
    static std::optional<ns::Data> decodeString(std::string_view text);

    // URL-safe alphabet ('-' and '_'), padding as asked.
    static std::optional<ns::Data> webSafeEncodeData(const ns::Data& data, bool padded);
    static std::optional<ns::Data> webSafeEncodeBytes(const void* bytes, uint32_t length, bool padded);
    static std::optional<std::string> stringByWebSafeEncodingData(const ns::Data& data, bool padded);
    static std::optional<std::string> stringByWebSafeEncodingBytes(const void* bytes, uint32_t length, bool padded);

    // URL-safe alphabet, padding optional.
    static std::optional<ns::Data> webSafeDecodeData(const ns::Data& data);
    static std::optional<ns::Data> webSafeDecodeBytes(const void* bytes, uint32_t length);
    static std::optional<ns::Data> webSafeDecodeString(std::string_view text);

private:
    // Sizes the result (ns::Data or std::string, written once, no copy) and runs the worker.
    template <class Out>
    static std::optional<Out> baseEncode(const uint8_t* bytes, size_t length, const char* charset, bool padded);
    static std::optional<ns::Data> baseDecode(const uint8_t* bytes, size_t length, const uint8_t* charset,
                                              bool requirePadding);
    // Workers on caller buffers: the count of bytes written, 0 for failure.
    static size_t baseEncode(const uint8_t* src, size_t srcLen, uint8_t* dest, size_t destLen, const char* charset,
                             bool padded);
    static size_t baseDecode(const uint8_t* src, size_t srcLen, uint8_t* dest, size_t destLen,
                             const uint8_t* charset, bool requirePadding);
};
