// Built by the test dropped_request_does_not_compile, never by the build itself: a request operation called as a
// statement of its own (made, and never handed to the engine's call) must not compile; the same request handed to
// call must, or the check proves nothing.
#include "trade/TradeDataEngine.h"

void requestOf(TradeDataEngine& e) {
#ifdef QEL_DROPS_THE_REQUEST
    e.request11104("0", "", 1);
#else
    e.call(nullptr, [&] { return e.request11104("0", "", 1); });
#endif
}
