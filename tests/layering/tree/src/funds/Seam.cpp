/*
 * Calls a static member of the struct TradeDataEngine befriends, from funds code.
 */
#include "trade/TradeDataEngine.h"
int queued() { return WTEngineWireForTests::queued(); }
