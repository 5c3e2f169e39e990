// Built by the test stray_send_does_not_link, never by the build itself: a file that declares the socket thread's
// send for itself (without its header, so without the key only the engine makes) names a function no library has and
// does not link; the same file declaring another function of the socket thread for itself links, or the check proves
// nothing.
#include <cstdint>

#ifdef QEL_DECLARES_THE_SEND
bool WT_SendNetAsk(const uint8_t* data, int32_t length, uint64_t tag);
#else
int32_t WT_getAskNum();
#endif

int main() {
    const uint8_t packet[] = {'8', '='};
#ifdef QEL_DECLARES_THE_SEND
    return WT_SendNetAsk(packet, int32_t(sizeof packet), 0) ? 0 : 1;
#else
    return WT_getAskNum() == 0 && packet[0] == '8' ? 0 : 1;
#endif
}
