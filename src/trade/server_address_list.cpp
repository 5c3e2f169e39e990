// Where the trade servers come from: the quote side's server list (message 1000), reached through the
// application registry, unless the engine was given a source of its own.
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "trade/TradeDataEngine.h"

std::vector<std::string> TradeDataEngine::getServerAddressList() {
    if (serverAddressSource) return serverAddressSource();
    auto pool = AppDataPool();
    if (!pool) return {};
    auto& inf = pool->IO_IndexServerINF;
    if (!inf || !inf->wtserverAddrlist) return {};
    return *inf->wtserverAddrlist;
}
