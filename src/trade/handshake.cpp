/*
 * Packs and unpacks the bytes of the handshake and turns them into the session key. The caller
 * must pass the same client block to the record and to the key derivation. The parsed reply
 * supplies both blocks for what follows: its challenge goes into the key, and its encrypted
 * challenge then proves that key. Nothing is kept between calls.
 */
#include "trade/handshake.h"

#include <cstring>

#include "toolkit/aes.h"
#include "toolkit/md5.h"

std::array<uint8_t, kWTHandshakeRecordSize> wtBuildHandshakeRecord(std::string_view broker, int32_t version,
                                                                   std::string_view cell,
                                                                   const std::array<uint8_t, 16>& clientBlock) {
    // The zero fill pads short names and leaves bytes 60 to 63 zero. A name of 20 bytes or more
    // fills its slot with no terminator.
    std::array<uint8_t, kWTHandshakeRecordSize> r{};
    std::memcpy(r.data(), broker.data(), std::min<size_t>(broker.size(), 20));
    wtWriteLE32(r.data() + 20, uint32_t(version));
    std::memcpy(r.data() + 24, cell.data(), std::min<size_t>(cell.size(), 20));
    std::memcpy(r.data() + 44, clientBlock.data(), 16);
    return r;
}

std::optional<WTHandshakeReply> wtParseHandshakeReply(const uint8_t* body, size_t length) {
    if (length < kWTHandshakeReplyHead) return std::nullopt;
    WTHandshakeReply r;
    // Only bit 0 decides: 3 counts as accepted, 2 as refused.
    r.accepted = body[0] & 1;
    std::memcpy(r.challenge.data(), body + 1, 16);
    std::memcpy(r.encryptedChallenge.data(), body + 17, 16);
    r.seq = int32_t(wtReadLE32(body + 33));
    if (length > kWTHandshakeReplyHead) {
        auto text = reinterpret_cast<const char*>(body + kWTHandshakeReplyHead);
        size_t room = length - kWTHandshakeReplyHead;
        // Up to its terminator, or to the end of the packet when the server sent none.
        r.text.assign(text, strnlen(text, room));
    }
    return r;
}

WTSessionKey wtDeriveSessionKey(const std::array<uint8_t, 16>& challenge, std::string_view password,
                                const std::array<uint8_t, 16>& clientBlock) {
    size_t pw = std::min<size_t>(password.size(), 99);
    uint8_t input[16 + 99 + 16];
    std::memcpy(input, challenge.data(), 16);
    std::memcpy(input + 16, password.data(), pw);
    // The client block follows the password with no gap, so a 6-byte password puts it at offset 22
    // and 38 bytes are hashed.
    std::memcpy(input + 16 + pw, clientBlock.data(), 16);
    WTSessionKey key;
    md5(input, int32_t(32 + pw), key.data());
    return key;
}

bool wtCheckSessionKey(const WTSessionKey& key, const std::array<uint8_t, 16>& challenge,
                       const std::array<uint8_t, 16>& encryptedChallenge) {
    uint8_t clear[16];
    dec_aes(encryptedChallenge.data(), 16, key.data(), 16, clear);
    // A different password or client block gives another key, which shows up here as a mismatch.
    return std::memcmp(clear, challenge.data(), 16) == 0;
}

std::string wtRefusalMessage(std::string_view text) {
    auto pos = text.find("21009=");
    if (pos == std::string_view::npos) return std::string(text);
    return std::string(text.substr(pos + 6));
}
