#pragma once
// What the result-slot areas of the trade engine (WTLoginSlots, WTStockSlots, ...) use of the engine
// itself: the session head. TradeDataEngine implements it; every area derives from it virtually, so the engine
// holds it once. A request operation makes its request (WTRequestText) and writes nothing: the engine's call is
// the one door to the wire.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "trade/WTRequestText.h"

// Request text buffers: 1024 bytes for the texts that carry the session head (and a few without it),
// 512 for the login-phase texts. A text that does not fit is refused whole, never cut into a field.
constexpr size_t kWTRequestBuffer = 1024;
constexpr size_t kWTLoginBuffer = 512;

// One reply a result-slot area decodes: the reply number and the area's decoder. Most decoders read the
// fields after the function number (each ended by a zero byte, `len` bytes from there to the end of the
// text); a few read the whole text with its 0x01 separators. Each area lists its decoders in its
// replyDecoders(), and the dispatcher joins the lists: a reply is listed by one area only.
template <class Area> struct WTReplyDecoder {
    int reply;
    void (Area::*fields)(const char* p, int32_t len) = nullptr;
    void (Area::*raw)(const std::string& text) = nullptr;
};
template <class Area> using WTReplyDecoders = std::span<const WTReplyDecoder<Area>>;

class WTEnginePort {
public:
    // Text arguments of the request operations: zero-terminated byte texts (GB18030 or ASCII), which
    // go into the request unchanged.
    using Text = const std::string&;

    // The session head from g_head, in its margin form in margin mode.
    virtual std::string loginhead() const = 0;
    virtual bool marginMode() const = 0;

protected:
    ~WTEnginePort() = default;
    // What a request operation makes of its text (WTRequestText): encrypted, or a plain packet.
    static WTRequestText encrypted(std::string text, size_t bufferSize) {
        return WTRequestText::encrypted(std::move(text), bufferSize);
    }
    static WTRequestText plain(std::string text, size_t bufferSize) {
        return WTRequestText::plain(std::move(text), bufferSize);
    }
};
