#pragma once
// Handshake material: the 64-byte record the client sends, the server's reply, and the session key
// MD5(challenge | password | client block), accepted only when it decrypts the server's encrypted
// challenge back to the challenge.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "trade/packets.h"

constexpr size_t kWTHandshakeRecordSize = 64;
constexpr size_t kWTHandshakeReplyHead = 37;  // result byte, challenge, encrypted challenge, sequence

// broker name (20 bytes, cut or zero-padded) | version | cell number (20) | client block (16) | 0
std::array<uint8_t, kWTHandshakeRecordSize> wtBuildHandshakeRecord(std::string_view broker, int32_t version,
                                                                   std::string_view cell,
                                                                   const std::array<uint8_t, 16>& clientBlock);

struct WTHandshakeReply {
    bool accepted = false;
    std::array<uint8_t, 16> challenge{};
    std::array<uint8_t, 16> encryptedChallenge{};
    int32_t seq = 0;
    std::string text;  // the text at offset 37 (the refusal message), to its zero or the packet's end
};
// Nothing for a reply shorter than its 37-byte head.
std::optional<WTHandshakeReply> wtParseHandshakeReply(const uint8_t* body, size_t length);

// password: the GB18030 bytes without terminator, at most 99 are used.
WTSessionKey wtDeriveSessionKey(const std::array<uint8_t, 16>& challenge, std::string_view password,
                                const std::array<uint8_t, 16>& clientBlock);
bool wtCheckSessionKey(const WTSessionKey& key, const std::array<uint8_t, 16>& challenge,
                       const std::array<uint8_t, 16>& encryptedChallenge);

// The message a refusal shows: the text after the first "21009=", or the whole text when the server
// sent no such field.
std::string wtRefusalMessage(std::string_view text);
