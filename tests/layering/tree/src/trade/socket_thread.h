/*
 * A send takes a key argument, whose private default constructor is open to TradeDataEngine as a
 * friend.
 */
#pragma once
class WTSocketSendKey {
    friend class TradeDataEngine;
    WTSocketSendKey() = default;
};
bool WT_SendNetAsk(WTSocketSendKey key, const unsigned char* data, int length);
