#pragma once
// Loose class operations shared by the whole client: the little-endian quote wire codec, Documents paths,
// device id, numeric string tests, time texts, run-time counter, network check, length-prefixed strings.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/data.h"

class Util {
public:
    // ---- Quote wire codec -------------------------------------------------------------------------------
    // Frames: tag byte ('{' unless another non-zero tag is given), 16-bit type, 16-bit attribute, 16-bit body
    // length (low 16 bits of the body size), body; all little-endian.
    static constexpr uint8_t kFrameTag = 0x7B;
    static constexpr size_t kFrameHeaderSize = 7;

    // Appends a plain frame (attribute 0).
    static void MakeNTDataPage(ns::Data& out, uint16_t type, std::span<const uint8_t> body, char tag = 0);
    // Appends a frame asking for a compressed reply (attribute 2, or 4 for message 2956).
    static void MakeCompressNTDataPage(ns::Data& out, uint16_t type, std::span<const uint8_t> body, char tag = 0);

    // Readers at a caller-owned position that they advance past what they read.
    // A read that would leave the data (or starts from a negative position) reads nothing, answers 0 (or
    // nothing) and moves the position past the end, so every later read fails as well and a parse that
    // ran short can be told by Overran().
    static int32_t ReadByte(std::span<const uint8_t> data, int32_t& pos);
    static int32_t ReadShort(std::span<const uint8_t> data, int32_t& pos);
    static int32_t ReadInt24(std::span<const uint8_t> data, int32_t& pos);
    static int32_t ReadInt(std::span<const uint8_t> data, int32_t& pos);
    static int64_t ReadLongLong(std::span<const uint8_t> data, int32_t& pos);
    // n bytes (1 to 4), zero-extended. Past the end: 0 and the position unchanged.
    static uint32_t ReadNum(std::span<const uint8_t> data, int32_t& pos, int n);
    // Appends n bytes to `out`; false (nothing appended) past the end.
    static bool ReadBytes(std::span<const uint8_t> data, ns::Data& out, int32_t& pos, int32_t n);
    // Wire string: signed 16-bit length, then UTF-8 up to the first zero byte. A length of 0 or below gives
    // "" (only the length is consumed); bytes that are not UTF-8 give nothing.
    static std::optional<std::string> ReadString(std::span<const uint8_t> data, int32_t& pos);
    // True once a reader at this position went past the end of the data.
    static bool Overran(std::span<const uint8_t> data, int32_t pos);

    static void WriteByte(ns::Data& out, int32_t num);
    static void WriteShort(ns::Data& out, int32_t num);
    static void WriteInt(ns::Data& out, int32_t num);
    // Absent text: length 0 and no bytes.
    static void WriteString(ns::Data& out, std::optional<std::string_view> str);
};
