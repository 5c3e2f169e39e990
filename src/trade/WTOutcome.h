#pragma once
// What became of one request the trade engine accepted, told to the request's caller exactly once
// (TradeDataEngine::call). The engine pairs each answer of the server with the request it answers: a
// reply R + 1 or a refusal R completes the oldest request of function R still open on the link it came
// on; a handshake result, the oldest open handshake. So a caller never guesses whose answer it hears.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct WTOutcome {
    enum class Kind : uint8_t {
        Reply,     // the server's data reply (R + 1), or the result of a handshake it accepted
        Refusal,   // the server's refusal (reply R, a refused handshake, or the session no longer known)
        NotSent,   // never written whole: no server could be reached, or its link ended first; the server
                   // never saw it, so asking again is safe
        LinkLost,  // written, and its link ended before an answer came: the server may or may not have
                   // carried it out
    };
    Kind kind = Kind::Reply;
    int32_t function = 0;  // the request's function number R (a handshake's: its type)
    // A refusal: the server's code (tag 1459, else 21008) and words (21009). NotSent and LinkLost: the
    // engine's own words.
    std::string code;
    std::string words;
    // The server no longer knows this session (it was restarted, or the session ended there): nothing
    // more is carried out until the customer logs in again.
    bool sessionEnded = false;
    // The customer logged out before its outcome came: the engine closed it with his session (NotSent: it was
    // withdrawn before it was written; LinkLost: it was written and its answer is no longer awaited). So is a
    // login he gave up (TradeDataEngine::endLogins).
    bool loggedOut = false;
    // A reply's fields in the order they came, values as the server sent them (GB18030 texts).
    std::vector<std::pair<int, std::string>> fields;
    // A handshake's result (the engine's Judgekey): 1 accepted, 0 the session key did not check, 2 refused.
    int32_t handshake = 0;

    bool answered() const { return kind == Kind::Reply || kind == Kind::Refusal; }
    // The value of the tag in the reply as a one-value slot reads it (its last record's); empty when it has
    // none. GB18030 bytes as the server sent them.
    std::string value(int tag) const {
        for (auto it = fields.rbegin(); it != fields.rend(); ++it)
            if (it->first == tag) return it->second;
        return {};
    }
};

using WTCompletion = std::function<void(const WTOutcome&)>;

// The fields of a reply text ("tag=value" separated by 0x01), up to its first zero byte; a field
// without a numeric tag is skipped.
std::vector<std::pair<int, std::string>> wtReplyFields(std::string_view text);
