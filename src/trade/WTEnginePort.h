#pragma once
// What the result-slot areas of the trade engine (WTLoginSlots, WTStockSlots, ...) use of the engine
// itself: the encrypted and plain send paths and the session head. TradeDataEngine implements it;
// every area derives from it virtually, so the engine holds it once.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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

    // Sends a request text encrypted (requestCBase: after every request accepted before it; the idle
    // count restarts) unless it is longer than a buffer of bufferSize bytes allows: then it is refused
    // whole and false is answered. What becomes of an accepted request: TradeDataEngine.h.
    virtual bool sendRequestText(const std::string& text, size_t bufferSize) = 0;
    // Sends a plain packet (type 15) by the same rule; it leaves the idle count alone.
    virtual bool sendPlainText(const std::string& text, size_t bufferSize) = 0;
    // The session head from g_head, in its margin form in margin mode.
    virtual std::string loginhead() const = 0;
    virtual bool marginMode() const = 0;

    // sendRequestText, keeping the caller's tag in slot once the text went out: a refused request
    // leaves the screen's last tag.
    bool sendTagged(const std::string& text, size_t bufferSize, int32_t& slot, int32_t tag) {
        if (!sendRequestText(text, bufferSize)) return false;
        slot = tag;
        return true;
    }

protected:
    ~WTEnginePort() = default;
};
