#include "trade_kit/WTSessionAlerts.h"

#include <utility>
#include <vector>

#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "trade/WTTradeSession.h"
#include "uikit/alert_view.h"

namespace {

struct Kept {
    ns::Weak<ui::AlertView> alert;
    std::function<void()> takenDown;
};

// The alerts kept, until a session ends. One shown while no one is logged in is answered before the next login
// can be made (alerts take every touch), so the end of a session finds only its own. Lives for good, as the
// engine whose sessions it follows.
std::vector<Kept>& keptAlerts() {
    static auto* kept = [] {
        auto* list = new std::vector<Kept>();
        ns::NotificationCenter::Default().addObserver(list, WTEntrustDidLogoutNotification, nullptr, [list](const ns::Notification& n) {
            if (n.userInfo && n.userInfo->contains(kWTSessionEnded) && !n.userInfo->boolForKey(kWTSessionEnded)) return;
            for (Kept& k : std::exchange(*list, {})) {
                auto alert = k.alert.lock();
                if (!alert) continue;
                alert->setDelegate({});
                alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
                if (k.takenDown) k.takenDown();
            }
        });
        return list;
    }();
    return *kept;
}

}  // namespace

void WTKeepWithSession(const ns::Ref<ui::AlertView>& alert, std::function<void()> takenDown) {
    ns::assertMainThread("WTKeepWithSession");
    if (!alert) return;
    auto& kept = keptAlerts();
    std::erase_if(kept, [](const Kept& k) { return k.alert.expired(); });
    kept.push_back({alert, std::move(takenDown)});
}
