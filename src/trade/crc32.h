#pragma once
// CRC-32 that seals every outer trade packet: the reflected IEEE 802.3 polynomial,
// register preset to all ones, result complemented.
#include <array>
#include <cstdint>

extern const std::array<uint32_t, 256> crc32table;

uint32_t crc32_crypto(const void* data, uint32_t count);
