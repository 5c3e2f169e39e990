// Where the trade servers come from: the quote side's server list (message 1000), reached through the
// application registry, unless the engine was given a source of its own.
#include "quote/DataPool.h"
#include "toolkit/global.h"
#include "trade/TradeDataEngine.h"

std::vector<std::string> TradeDataEngine::getServerAddressList() {
    if (serverAddressSource) return serverAddressSource();
    auto global = Global::Instance();
    if (!global || !global->IO_AppDPool) return {};
    auto& inf = global->IO_AppDPool->IO_IndexServerINF;
    if (!inf || !inf->wtserverAddrlist) return {};
    return *inf->wtserverAddrlist;
}
