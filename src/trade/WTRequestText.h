#pragma once
// A request as its operation makes it (request11116(...), requestD(...)): the bytes to write and what the engine
// records once it takes them, nothing written yet. The engine's call is the one door to the wire: it reads the
// function from the bytes, checks the request's road against the table of trade functions (WTTradeFunctions.h),
// and writes it with the caller's completion, confirmed functions and time-out as the request's own arguments.
//
//     engine.call(done, [&] { return engine.request11104("0", "", 1); });   // made, then taken or refused
//
// A text the engine would refuse is not made: it reads false and call takes nothing, so that no caller takes it for a
// request on its way. That is one longer than its buffer allows (refused whole rather than cut into an invalid
// field), an empty one (the text an operation refused to make: wtRequestText's, when a value held the field
// separator), and one that does not name exactly one function of the table (WTTradeFunctions.h) as the engine reads it.
//
// A request made and not handed to call sends nothing: the type is [[nodiscard]], so that a request operation called
// as a statement of its own (`engine.request11104("0", "", 1);`) is a warning, and an error in the builds that turn
// warnings into errors.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log.h"

class [[nodiscard]] WTRequestText {
public:
    enum class Kind : uint8_t { None, Encrypted, Plain, Handshake };

    // Nothing to send (a text refused whole, a request its maker chose not to make).
    WTRequestText() = default;
    // An encrypted request text (packet type 12), refused whole as above (its buffer: `bufferSize` bytes with its
    // terminating zero); the idle count restarts when it is taken.
    static WTRequestText encrypted(std::string text, size_t bufferSize) { return fitted(Kind::Encrypted, std::move(text), bufferSize); }
    // A plain request text (packet type 15) by the same rule; it leaves the idle count alone.
    static WTRequestText plain(std::string text, size_t bufferSize) { return fitted(Kind::Plain, std::move(text), bufferSize); }
    // A handshake (packet type 13) of a broker and a verified phone, keyed with `password`; `type` is its caller's.
    struct Handshake {
        std::string broker;
        int32_t version = 0;
        std::string cell, password;
        int32_t type = 0;
    };
    static WTRequestText handshake(Handshake h) {
        WTRequestText r;
        r.kind_ = Kind::Handshake;
        r.handshake_ = std::move(h);
        return r;
    }

    // Once the engine takes it, `slot` (a caller tag of the engine's slots) reads `value`.
    WTRequestText&& tags(int32_t& slot, int32_t value) && {
        tags_.emplace_back(&slot, value);
        return std::move(*this);
    }

    explicit operator bool() const { return kind_ != Kind::None; }
    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    const Handshake& handshakeOf() const { return handshake_; }
    // The caller tags the engine sets when it takes the request.
    void applyTags() const {
        for (const auto& [slot, value] : tags_) *slot = value;
    }

private:
    static WTRequestText fitted(Kind kind, std::string text, size_t bufferSize);
    Kind kind_ = Kind::None;
    std::string text_;
    Handshake handshake_;
    std::vector<std::pair<int32_t*, int32_t>> tags_;
};

// What makes one request, called inside the engine's call: a request operation's result.
using WTMakeRequest = std::function<WTRequestText()>;
