#pragma once
// The login phase's shared exchange with the trade server: the handshake, the account check (13008,
// answered by 13009) and the account types (12010, answered by 12011). Several screens run it (the
// saved-account login on each appearance, every verification). The engine pairs every answer with the
// request that asked, and each screen sends through its own requester, so a screen hears only its own
// answers. What is decided here is whether the screen is still the one running the exchange:
//
// - a handshake keys the engine's one session, so starting one makes its screen the current one and starts a
//   new chain: the answers of a screen that gave up (closed, cancelled) or of a chain it started before its
//   latest handshake are dropped, alerts included; a login still in flight ends (TradeDataEngine::endLogins);
// - a handshake whose link ended before its result came is shaken again, once, on the next link; lost again,
//   its result (kind LinkLost) is the screen's to tell.
//
// For the current chain a refusal is shown in the server's words before the screen's handler runs. A
// handshake's result, whatever it is, goes to onReply. A request that got no answer (not sent, lost with its
// link twice, no answer in time) ends the link (wtlogin::LoginRequester), is told by the requester unless the
// screen tells a time-out itself (showsTimeout false), and then goes to onNoAnswer. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "trade/WTOutcome.h"
#include "trade_login/WTLoginSupport.h"

class WTLoginExchange {
public:
    static WTLoginExchange& Instance();

    // What a screen hears of one request of the exchange.
    struct Answer {
        std::function<void(const WTOutcome&)> onReply{};    // the reply; a handshake's result, whatever it is
        std::function<void(const WTOutcome&)> onRefusal{};  // after the refusal was shown
        std::function<void()> onNoAnswer{};                 // after the requester told it (see showsTimeout)
        bool showsTimeout = true;                           // false: no answer in time is the screen's to tell
    };

    // Handshake keyed with the password of the selected phone entry, or with `verifyCode`, sent through the
    // screen's requester; `owner` (the screen) becomes the current one.
    void requestD(wtlogin::LoginRequester& trade, const void* owner, const std::string& broker, int32_t ver,
                  const std::string& cell, int32_t type, Answer answer);
    void requestD(wtlogin::LoginRequester& trade, const void* owner, const std::string& broker, int32_t ver,
                  const std::string& cell, const std::string& verifyCode, int32_t type, Answer answer);
    // False when the engine refused the request at once (nothing is heard of it then).
    bool request13008(wtlogin::LoginRequester& trade, const void* owner, const std::string& s1205,
                      const std::string& s2002, const std::string& s2007, const std::string& s32003, int32_t type,
                      Answer answer);
    bool request12010(wtlogin::LoginRequester& trade, const void* owner, const std::string& s1208,
                      const std::string& s1205, int32_t type, Answer answer);
    // The handshake of a screen after the verification (the branch selection, the new-account login) whose key the
    // server no longer knows: keyed with the verified phone (the selected phone entry), as the verification left it.
    // `done` hears whether it keyed; one that did not was told first (no server reached, a password that no longer
    // opens a session, the server's refusal; no answer in time by the requester). False when there is no verified
    // phone: nothing went, and `done` is not called.
    bool keyWithVerifiedPhone(wtlogin::LoginRequester& trade, const void* owner, std::function<void(bool keyed)> done);
    // The phone's account check (13008, type 2) a login sends after its handshake: its answer is not waited for,
    // the login that follows tells what the server does. `sessionEnded` hears a refusal of it that says the server
    // no longer knows the session (it is called with the refusal).
    void checkPhoneOfLogin(wtlogin::LoginRequester& trade, const void* owner, const std::string& phone,
                           const std::string& code, std::function<void(const WTOutcome&)> sessionEnded);

    // The owner hears nothing more of its requests (a later exchange of it starts afresh).
    void cancel(const void* owner);
    // Forgets every exchange (a new login popup starts with none running).
    void reset();

private:
    WTLoginExchange() = default;
    // A request's place: its screen and the chain (the screen's latest handshake) it belongs to.
    struct Place {
        const void* owner = nullptr;
        uint64_t chain = 0;
    };
    bool live(const Place& place) const { return place.owner && place.owner == current_ && place.chain == chain_; }
    void shakeHands(wtlogin::LoginRequester& trade, const void* owner, WTMakeRequest sendIt, Answer answer);
    void sendHandshake(wtlogin::LoginRequester& trade, Place place, WTMakeRequest sendIt, Answer answer,
                       bool again);
    bool send(wtlogin::LoginRequester& trade, const void* owner, WTMakeRequest sendIt, Answer answer);

    const void* current_ = nullptr;
    uint64_t chain_ = 0;  // handshakes started so far: each starts a chain
};
