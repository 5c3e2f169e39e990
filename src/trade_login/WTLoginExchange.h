#pragma once
// The login phase's shared exchange with the trade server: the handshake, the account check (13008,
// answered by 13009) and the account types (12010, answered by 12011). Several screens run it (the
// saved-account login on each appearance, every verification), and the engine tells its observers of
// each reply without saying whose request it answers. Every handshake and request of the exchange goes
// through one trade-page requester here, so each answer reaches only the screen that asked for it, and
// only while it is the screen running the exchange:
//
// - the server answers in order, so handshake results and replies are matched to the requests in
//   sending order, each waiting at most wtlogin::kReplyTimeout;
// - a handshake result starts a new session (replies to requests of an earlier session cannot be read any
//   more), so a request of an earlier session takes no later reply;
// - starting an exchange makes its screen the current one; a screen that gave up (closed, timed out) is
//   cancelled. Answers meant for a screen that is not current are swallowed, alerts included.
//
// For the current screen a refusal is shown with the server's words (WTShowRefusal) before its handler
// runs; a time-out is the screen's to tell. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "trade_window/WTPageRequester.h"

class WTLoginExchange {
public:
    static WTLoginExchange& Instance();

    // What a screen hears of one request of the exchange.
    struct Answer {
        std::function<void()> onReply;    // the reply, or the handshake's result (Judgekey, DType, requestNotSent)
        std::function<void()> onRefusal;  // after the refusal was shown
        std::function<void()> onTimeout;  // no answer in time
    };

    // Handshake keyed with the password of the selected phone entry, or with `verifyCode`; `owner` (the
    // screen) becomes the current one.
    void requestD(const void* owner, const std::string& broker, int32_t ver, const std::string& cell, int32_t type,
                  Answer answer);
    void requestD(const void* owner, const std::string& broker, int32_t ver, const std::string& cell,
                  const std::string& verifyCode, int32_t type, Answer answer);
    // False when the engine refused the request at once (nothing is heard of it then).
    bool request13008(const void* owner, const std::string& s1205, const std::string& s2002, const std::string& s2007,
                      const std::string& s32003, int32_t type, Answer answer);
    bool request12010(const void* owner, const std::string& s1208, const std::string& s1205, int32_t type,
                      Answer answer);

    // The owner hears nothing more of its requests (a later exchange of it starts afresh).
    void cancel(const void* owner);
    bool isCurrent(const void* owner) const;
    // Forgets every exchange (a new login popup starts with none running).
    void reset();

private:
    WTLoginExchange();
    bool send(const void* owner, int32_t function, bool handshake, std::function<bool()> sendIt, Answer answer);

    WTPageRequester trade_;
    const void* current_ = nullptr;
    uint64_t session_ = 0;  // handshake results so far: each starts a session
};
