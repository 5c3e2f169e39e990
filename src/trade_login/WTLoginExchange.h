#pragma once
// The login phase's shared exchange with the trade server: the handshake, the account check (13008,
// answered by 13009) and the account types (12010, answered by 12011). Several screens run it (the
// saved-account login on each appearance, every verification), and the engine tells its observers of
// each reply without saying whose request it answers. Every handshake and request of the exchange goes
// through here, so each reply reaches only the screen that asked for it, and only while it is the screen
// running the exchange:
//
// - the server answers in order, so handshake results are matched to the handshakes in sending order;
// - a handshake result starts a new session (replies to requests of an earlier session cannot be read any
//   more), so the requests still waiting when a handshake result arrives are forgotten;
// - starting an exchange makes its screen the current one; a screen that gave up (closed, timed out) is
//   cancelled. Replies meant for a screen that is not current are swallowed.
//
// Main thread only.
#include <cstdint>
#include <deque>
#include <string>

#include "foundation/object.h"
#include "trade/WTDataEngineObserver.h"

class WTLoginExchangeOwner {
public:
    virtual ~WTLoginExchangeOwner() = default;
    // The result of this owner's handshake (the engine's Judgekey, DType and Str21009 describe it).
    virtual void exchangeHandshakeDone() {}
    // 13009 or 13008 (refused) for its 13008; 12011 or 12010 (refused) for its 12010.
    virtual void exchangeReply(int32_t function) { (void)function; }
};

class WTLoginExchange : public ns::Object, public WTDataEngineOberverInterface {
public:
    static WTLoginExchange& Instance();

    // Handshake keyed with the password of the selected phone entry, or with `verifyCode`.
    void requestD(const ns::Ref<WTLoginExchangeOwner>& owner, const std::string& broker, int32_t ver,
                  const std::string& cell, int32_t type);
    void requestD(const ns::Ref<WTLoginExchangeOwner>& owner, const std::string& broker, int32_t ver,
                  const std::string& cell, const std::string& verifyCode, int32_t type);
    bool request13008(const ns::Ref<WTLoginExchangeOwner>& owner, const std::string& s1205,
                      const std::string& s2002, const std::string& s2007, const std::string& s32003, int32_t type);
    bool request12010(const ns::Ref<WTLoginExchangeOwner>& owner, const std::string& s1208,
                      const std::string& s1205, int32_t type);

    // The owner hears nothing more of its requests (a later exchange of it starts afresh).
    void cancel(const WTLoginExchangeOwner* owner);
    bool isCurrent(const WTLoginExchangeOwner* owner) const;
    // Forgets every exchange (a new login popup starts with none running).
    void reset();

    // Replies of the exchange's functions, which screens leave to it.
    static bool isExchangeReply(int32_t function);

    void responseD(int32_t result, void* userobj) override;
    void responseC(int32_t function, void* userobj) override;

private:
    struct Pending {
        ns::Weak<WTLoginExchangeOwner> owner;
        const WTLoginExchangeOwner* id = nullptr;
        double sentAt = 0;
    };
    void begin(const ns::Ref<WTLoginExchangeOwner>& owner);
    void listen();
    void deliver(std::deque<Pending>& queue, int32_t function);

    const WTLoginExchangeOwner* current_ = nullptr;
    std::deque<Pending> handshakes_, checks_, types_;
};
