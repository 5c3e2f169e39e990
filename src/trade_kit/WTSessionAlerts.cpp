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
    std::function<void()> atEnd;  // run as the session ends: taken down, or (an outcome) deaf from then on
    bool outcome = false;         // stays through the session's end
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
                // An outcome is his to read: it stays, and its button only closes it.
                if (!k.outcome) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
                if (k.atEnd) k.atEnd();
            }
        });
        return list;
    }();
    return *kept;
}

void keep(const ns::Ref<ui::AlertView>& alert, std::function<void()> atEnd, bool outcome) {
    if (!alert) return;
    auto& kept = keptAlerts();
    std::erase_if(kept, [](const Kept& k) { return k.alert.expired(); });
    kept.push_back({alert, std::move(atEnd), outcome});
}

int telling = 0;  // WTTellingOutcome's that live (main thread)

}  // namespace

void WTKeepWithSession(const ns::Ref<ui::AlertView>& alert, std::function<void()> takenDown) {
    ns::assertMainThread("WTKeepWithSession");
    keep(alert, std::move(takenDown), false);
}

void WTKeepOutcome(const ns::Ref<ui::AlertView>& alert, std::function<void()> deaf) {
    ns::assertMainThread("WTKeepOutcome");
    keep(alert, std::move(deaf), true);
}

WTTellingOutcome::WTTellingOutcome() {
    ns::assertMainThread("WTTellingOutcome");
    ++telling;
}

WTTellingOutcome::~WTTellingOutcome() { --telling; }

bool WTTellingOutcome::now() { return telling > 0; }
