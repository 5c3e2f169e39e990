/*
 * The engine builds a fresh key for each send, which its friendship with the key class permits.
 */
#include "trade/TradeDataEngine.h"
#include "socket_thread.h"

WTSocketSendKey TradeDataEngine::socketSendKey() { return WTSocketSendKey(); }
void TradeDataEngine::handOver(const unsigned char* data, int length) { WT_SendNetAsk(socketSendKey(), data, length); }
