// A page kit file that declares the send itself.
bool WT_SendNetAsk(const unsigned char* data, int length);
bool order(const unsigned char* data, int length) { return WT_SendNetAsk(data, length); }
