/*
 * The key is only forward-declared, so including this header does not pull in socket_thread.h.
 */
#pragma once
class WTSocketSendKey;
class TradeDataEngine {
    friend struct WTEngineWireForTests;
    static WTSocketSendKey socketSendKey();
    void handOver(const unsigned char* data, int length);
};
