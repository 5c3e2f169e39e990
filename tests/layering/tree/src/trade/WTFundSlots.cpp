// Declares the send and a key of its own: no include of the socket thread.
class WTSocketSendKey {};
bool WT_SendNetAsk(WTSocketSendKey key, const unsigned char* data, int length);
bool fund(const unsigned char* data, int length) { return WT_SendNetAsk(WTSocketSendKey{}, data, length); }
