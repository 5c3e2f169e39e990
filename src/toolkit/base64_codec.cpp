/*
 * Converts bytes to Base64 text and back, for the standard and the URL-safe alphabet. The public
 * functions only choose an alphabet and a padding rule; the optional-returning baseEncode and
 * baseDecode size a buffer, call the worker of the same name and trim the result to the count it
 * reports. A count of 0 means failure throughout, which is why empty input yields nothing.
 * Encoding picks characters from an alphabet string, decoding looks bytes up in a 256-entry table
 * built from that same string.
 */
#include "toolkit/base64_codec.h"

#include <array>

namespace {

const char kBase64EncodeChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kWebSafeBase64EncodeChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const uint8_t kBase64PaddingChar = '=';
// Must have bit 6 set and so lie outside 0 to 63: the fast decoding loop finds an invalid byte by
// testing whether the OR of four entries reaches 64.
const uint8_t kBase64InvalidChar = 99;

// Inverts an alphabet: 'A' maps to 0 and the last character to 63. '=' is in neither alphabet and
// maps to the invalid mark, so the decoder has to test for it before the lookup.
constexpr std::array<uint8_t, 256> makeDecodeTable(const char* alphabet) {
    std::array<uint8_t, 256> table{};
    for (auto& v : table) v = kBase64InvalidChar;
    for (int i = 0; i < 64; ++i) table[uint8_t(alphabet[i])] = uint8_t(i);
    return table;
}

const std::array<uint8_t, 256> kBase64DecodeChars = makeDecodeTable(kBase64EncodeChars);
const std::array<uint8_t, 256> kWebSafeBase64DecodeChars = makeDecodeTable(kWebSafeBase64EncodeChars);

constexpr std::array<bool, 256> makeSpaces() {
    std::array<bool, 256> table{};
    // Besides ASCII whitespace, bytes 160 and 255 are skipped. Those two can only arrive through
    // the data and bytes decoders, since the string decoders refuse non-ASCII text.
    for (uint8_t c : {9, 10, 11, 12, 13, 32, 160, 255}) table[c] = true;
    return table;
}

const std::array<bool, 256> kSpaces = makeSpaces();

inline bool IsSpace(uint8_t c) { return kSpaces[c]; }

// Texts given to the decoders must be ASCII; anything else cannot be converted and fails.
bool isAscii(std::string_view text) {
    // One pass without early exit, which the compiler turns into wide operations.
    unsigned char all = 0;
    for (unsigned char c : text) all |= c;
    // The OR reaches 0x80 exactly when some byte has its top bit set. Empty text passes here and
    // is refused by the worker.
    return all < 0x80;
}

}  // namespace

std::optional<ns::Data> Base64Codec::encodeData(const ns::Data& data) {
    return baseEncode<ns::Data>(data.data(), data.size(), kBase64EncodeChars, true);
}

std::optional<ns::Data> Base64Codec::encodeBytes(const void* bytes, uint32_t length) {
    return baseEncode<ns::Data>(static_cast<const uint8_t*>(bytes), length, kBase64EncodeChars, true);
}

std::optional<std::string> Base64Codec::stringByEncodingData(const ns::Data& data) {
    return baseEncode<std::string>(data.data(), data.size(), kBase64EncodeChars, true);
}

std::optional<std::string> Base64Codec::stringByEncodingBytes(const void* bytes, uint32_t length) {
    return baseEncode<std::string>(static_cast<const uint8_t*>(bytes), length, kBase64EncodeChars, true);
}

std::optional<ns::Data> Base64Codec::decodeData(const ns::Data& data) {
    return baseDecode(data.data(), data.size(), kBase64DecodeChars.data(), true);
}

std::optional<ns::Data> Base64Codec::decodeBytes(const void* bytes, uint32_t length) {
    return baseDecode(static_cast<const uint8_t*>(bytes), length, kBase64DecodeChars.data(), true);
}

std::optional<ns::Data> Base64Codec::decodeString(std::string_view text) {
    if (!isAscii(text)) return std::nullopt;
    return baseDecode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), kBase64DecodeChars.data(), true);
}

std::optional<ns::Data> Base64Codec::webSafeEncodeData(const ns::Data& data, bool padded) {
    return baseEncode<ns::Data>(data.data(), data.size(), kWebSafeBase64EncodeChars, padded);
}

std::optional<ns::Data> Base64Codec::webSafeEncodeBytes(const void* bytes, uint32_t length, bool padded) {
    return baseEncode<ns::Data>(static_cast<const uint8_t*>(bytes), length, kWebSafeBase64EncodeChars, padded);
}

std::optional<std::string> Base64Codec::stringByWebSafeEncodingData(const ns::Data& data, bool padded) {
    return baseEncode<std::string>(data.data(), data.size(), kWebSafeBase64EncodeChars, padded);
}

std::optional<std::string> Base64Codec::stringByWebSafeEncodingBytes(const void* bytes, uint32_t length,
                                                                     bool padded) {
    return baseEncode<std::string>(static_cast<const uint8_t*>(bytes), length, kWebSafeBase64EncodeChars,
                                   padded);
}

// Without required padding "YQ" and "YQ==" both decode to "a", but "YQ=" fails: padding that is
// begun must be complete.
std::optional<ns::Data> Base64Codec::webSafeDecodeData(const ns::Data& data) {
    return baseDecode(data.data(), data.size(), kWebSafeBase64DecodeChars.data(), false);
}

std::optional<ns::Data> Base64Codec::webSafeDecodeBytes(const void* bytes, uint32_t length) {
    return baseDecode(static_cast<const uint8_t*>(bytes), length, kWebSafeBase64DecodeChars.data(), false);
}

std::optional<ns::Data> Base64Codec::webSafeDecodeString(std::string_view text) {
    if (!isAscii(text)) return std::nullopt;
    return baseDecode(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                      kWebSafeBase64DecodeChars.data(), false);
}

template <class Out>
std::optional<Out> Base64Codec::baseEncode(const uint8_t* bytes, size_t length, const char* charset, bool padded) {
    // Rounds 8 * length / 6 up: 1 byte gives 2 characters, 2 give 3 and 3 give 4. Padding then
    // rounds up to whole groups of four. The worker repeats this sum, so the two must stay in
    // step.
    size_t maxLength = (8 * uint64_t(length) + 5) / 6;
    if (padded) maxLength = (maxLength + 3) / 4 * 4;
    Out result(maxLength, 0);
    size_t written = baseEncode(bytes, length, reinterpret_cast<uint8_t*>(result.data()), result.size(), charset,
                                padded);
    if (written == 0) return std::nullopt;
    result.resize(written);
    return result;
}

std::optional<ns::Data> Base64Codec::baseDecode(const uint8_t* bytes, size_t length, const uint8_t* charset,
                                                bool requirePadding) {
    // Three bytes for each started group of four characters, an upper bound: "YQ" gets 3 bytes and
    // uses 1. The slack leaves room for the half-built byte the worker writes ahead.
    ns::Data result((uint64_t(length) + 3) / 4 * 3);  // zero-filled: the stray-bit check relies on it
    size_t written = baseDecode(bytes, length, result.data(), result.size(), charset, requirePadding);
    if (written == 0) return std::nullopt;
    result.resize(written);
    return result;
}

// Writes nothing unless the whole text fits; this check up front lets the loop below store without
// testing for room.
size_t Base64Codec::baseEncode(const uint8_t* src, size_t srcLen, uint8_t* dest, size_t destLen,
                               const char* charset, bool padded) {
    if (!src || !dest || srcLen == 0 || destLen == 0) return 0;
    size_t needed = (8 * uint64_t(srcLen) + 5) / 6;
    if (padded) needed = (needed + 3) / 4 * 4;
    if (destLen < needed) return 0;

    uint8_t* out = dest;
    while (srcLen >= 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes from the top: "Man" is 0x4D616E,
        // giving 19, 22, 5, 46 and so "TWFu".
        uint32_t group = uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
        *out++ = uint8_t(charset[(group >> 18) & 0x3F]);
        *out++ = uint8_t(charset[(group >> 12) & 0x3F]);
        *out++ = uint8_t(charset[(group >> 6) & 0x3F]);
        *out++ = uint8_t(charset[group & 0x3F]);
        src += 3;
        srcLen -= 3;
    }
    // One byte left makes two characters, the second holding its low 2 bits followed by four zero
    // bits: 'a' (0x61) gives 24 and 16, "YQ".
    if (srcLen == 1) {
        *out++ = uint8_t(charset[src[0] >> 2]);
        *out++ = uint8_t(charset[(src[0] & 0x03) << 4]);
        if (padded) {
            *out++ = kBase64PaddingChar;
            *out++ = kBase64PaddingChar;
        }
    } else if (srcLen == 2) {
        *out++ = uint8_t(charset[src[0] >> 2]);
        *out++ = uint8_t(charset[((src[0] & 0x03) << 4) | (src[1] >> 4)]);
        *out++ = uint8_t(charset[(src[1] & 0x0F) << 2]);
        // Two bytes made three characters, the last one ending in two zero bits: "ab" gives "YWI",
        // or "YWI=" padded.
        if (padded) *out++ = kBase64PaddingChar;
    }
    return size_t(out - dest);
}

// `state` counts the characters taken of the current group of four. In states 1 to 3 dest[i] holds
// the high bits of a byte still to be completed, and i counts only complete bytes.
size_t Base64Codec::baseDecode(const uint8_t* src, size_t srcLen, uint8_t* dest, size_t destLen,
                               const uint8_t* charset, bool requirePadding) {
    if (!src || !dest || srcLen == 0 || destLen == 0) return 0;

    size_t pos = 0;  // next input byte
    size_t i = 0;    // completed output bytes
    int state = 0;
    bool sawPadding = false;
    while (pos < srcLen) {
        // Whole groups of four alphabet characters at once; anything else (whitespace, '=', a zero byte,
        // an invalid byte) takes the byte-by-byte path below.
        if (state == 0) {
            // Runs only between groups, when no half-built byte is pending, and leaves pos and i
            // unchanged for a group it cannot take.
            while (srcLen - pos >= 4 && destLen - i >= 3) {
                uint8_t a = charset[src[pos]], b = charset[src[pos + 1]];
                uint8_t c = charset[src[pos + 2]], d = charset[src[pos + 3]];
                if ((a | b | c | d) >= 64) break;
                dest[i] = uint8_t(a << 2 | b >> 4);
                dest[i + 1] = uint8_t(b << 4 | c >> 2);
                dest[i + 2] = uint8_t(c << 6 | d);
                i += 3;
                pos += 4;
            }
            // The fast loop may have used up the input, and the next line would then read past it.
            if (pos >= srcLen) break;
        }
        uint8_t ch = src[pos++];
        if (ch == 0) break;
        if (IsSpace(ch)) continue;
        if (ch == kBase64PaddingChar) {
            sawPadding = true;
            break;
        }
        uint8_t decode = charset[ch];
        if (decode == kBase64InvalidChar) return 0;
        switch (state) {
            case 0:
                // Only reachable when the destination is full; the check comes before the write.
                if (i >= destLen) return 0;
                dest[i] = uint8_t(decode << 2);
                state = 1;
                break;
            case 1:
                // Completes one byte and starts the next, so two positions must exist. The low 4
                // bits go into the new byte: for "YR" that leaves 0x10 behind, which the check at
                // the end refuses, while "YQ" leaves 0.
                if (i + 1 >= destLen) return 0;
                dest[i] |= decode >> 4;
                dest[i + 1] = uint8_t((decode & 0x0F) << 4);
                ++i;
                state = 2;
                break;
            case 2:
                if (i + 1 >= destLen) return 0;
                dest[i] |= decode >> 2;
                dest[i + 1] = uint8_t((decode & 0x03) << 6);
                ++i;
                state = 3;
                break;
            // The fourth character supplies the low 6 bits and ends the group, so no further byte
            // is begun.
            default:
                dest[i] |= decode;
                ++i;
                state = 0;
                break;
        }
    }

    if (sawPadding) {
        // '=' may only follow two or three characters of a group.
        if (state == 0 || state == 1) return 0;
        // The '=' was the last byte of the input. That is enough after three characters, where a
        // single one is due.
        if (pos == srcLen) {
            if (state == 2) return 0;  // the second '=' is missing
        } else {
            if (state == 2) {
                // Looks past whitespace for the second '='. If a zero byte or the end of the input
                // comes first, ch is not '=' and the text is refused.
                uint8_t ch = 0;
                while (pos < srcLen) {
                    ch = src[pos++];
                    if (ch == 0 || !IsSpace(ch)) break;
                }
                if (ch != kBase64PaddingChar) return 0;
            }
            // After complete padding only whitespace may follow, up to a zero byte or the end.
            while (pos < srcLen) {
                uint8_t ch = src[pos++];
                if (ch == 0) break;
                if (!IsSpace(ch)) return 0;
            }
        }
    } else if (requirePadding) {
        // With padding required, text that ends without '=' must consist of whole groups.
        if (state != 0) return 0;
    } else if (state == 1) {
        // A single character carries 6 bits, too few for a byte. Two or three left over are
        // accepted when padding is optional.
        return 0;
    }

    // Bits past the decoded length (a carefully crafted last character) make the text invalid.
    if (i < destLen && dest[i] != 0) return 0;
    // Is 0 for text of nothing but whitespace, which the caller then reports as a failure.
    return i;
}
