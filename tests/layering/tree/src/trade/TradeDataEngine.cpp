#include "trade/TradeDataEngine.h"
#include "socket_thread.h"
