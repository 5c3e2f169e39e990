// The send by its symbol's name.
extern "C" bool handToThread(const unsigned char*, int, unsigned long) __asm__("_Z13WT_SendNetAsk15WTSocketSendKeyPKhim");
