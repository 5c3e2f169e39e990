#pragma once
// The tests' way into the engine's transport, which nothing of the application reaches: the queue of packets
// not yet handed to the socket thread, the framing fields a handshake sets, the heartbeat, the key that hands the
// socket thread a packet. Only tests name it: the layering check refuses a file of src/ or platform/ that does.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "trade/TradeDataEngine.h"
#include "trade/socket_thread.h"

struct WTEngineWireForTests {
    // Packets accepted and not yet handed to the socket thread.
    static size_t queued(const TradeDataEngine& e) { return e.requestQueue.size(); }
    static WTSessionKey& sessionKey(TradeDataEngine& e) { return e.privatepws; }
    static int32_t cookie(const TradeDataEngine& e) { return e.m_cookie; }
    static int32_t sequence(const TradeDataEngine& e) { return e.m_seq; }
    // Set when the next send must start a new socket thread.
    static std::atomic<bool>& newThreadNeeded(TradeDataEngine& e) { return e.isCreatNewSockCtx; }
    static void sendHeartbeat(TradeDataEngine& e) { e.requestheart(); }
    // What the socket thread's own tests hand it packets with: only the engine makes one.
    static WTSocketSendKey socketSendKey() { return TradeDataEngine::socketSendKey(); }
    // What the open requests handed to the socket thread are (in its ring, being written, or written and awaiting
    // their answer): those on their way to the server or back, unless the server keeps their answers.
    static std::vector<WTPacketOrigin> handed(const TradeDataEngine& e) {
        std::vector<WTPacketOrigin> all;
        for (const auto& r : e.open_)
            if (r.handed) all.push_back(r.origin);
        return all;
    }
    // The functions of the open requests whose callers still await their answers (not given up), written or not.
    static std::vector<int32_t> awaited(const TradeDataEngine& e) {
        std::vector<int32_t> all;
        for (const auto& r : e.open_)
            if (r.origin.kind == WTPacketOrigin::Request && r.givenUpAt < 0) all.push_back(r.origin.function);
        return all;
    }
};
