// qel-app: the client in its window (or headless without a display; see host/app_main.h).
#include "app/FuturesHalvoraAppDelegate.h"
#include "host/app_main.h"

int main() {
    return host::applicationMain(std::make_shared<FuturesHalvoraAppDelegate>(), "期货证券行情交易");
}
