#include "trade_kit/WTSessionAlerts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "foundation/string_table.h"
#include "trade/WTTradeSession.h"
#include "trade_kit/WTPageProtocols.h"
#include "uikit/alert_view.h"

namespace {

struct Kept {
    ns::Weak<ui::AlertView> alert;
    // Run as the session ends: as it is taken down (still in its place, which it may give to another alert), or,
    // an outcome, deaf from then on.
    std::function<void(ui::AlertView&)> atEnd;
    bool outcome = false;  // stays through the session's end
};

// The alerts kept, until a session ends. One shown while no one is logged in is answered before the next login
// can be made (alerts take every touch), so the end of a session finds only its own. Lives for good, as the
// engine whose sessions it follows.
std::vector<Kept>& keptAlerts() {
    static auto* kept = [] {
        auto* list = new std::vector<Kept>();
        ns::NotificationCenter::Default().addObserver(list, WTEntrustDidLogoutNotification, nullptr, [list](const ns::Notification& n) {
            if (n.userInfo && n.userInfo->contains(kWTSessionEnded) && !n.userInfo->boolForKey(kWTSessionEnded)) return;
            const std::vector<Kept> ended = std::exchange(*list, {});
            // Every delegate first: one taken down brings up the next, which is not shown to anyone by then.
            for (const Kept& k : ended)
                if (auto alert = k.alert.lock()) alert->setDelegate({});
            for (const Kept& k : ended) {
                auto alert = k.alert.lock();
                if (!alert) continue;
                if (k.atEnd) k.atEnd(*alert);
                // An outcome is his to read: it stays, and its button only closes it.
                if (!k.outcome) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
            }
        });
        return list;
    }();
    return *kept;
}

void keep(const ns::Ref<ui::AlertView>& alert, std::function<void(ui::AlertView&)> atEnd, bool outcome) {
    if (!alert) return;
    auto& kept = keptAlerts();
    std::erase_if(kept, [](const Kept& k) { return k.alert.expired(); });
    kept.push_back({alert, std::move(atEnd), outcome});
}

// An outcome being told to its page (WTTellingOutcome), for what it shows otherwise than in words.
struct Telling {
    std::string unread, button;  // what he reads in place of a question or page of it the session's end takes
    bool told = false;           // words of it were shown: nothing more to tell
};

std::vector<std::shared_ptr<Telling>>& tellings() {  // the WTTellingOutcome's that live, innermost last
    static std::vector<std::shared_ptr<Telling>> live;
    return live;
}

// The words of the outcome in the place of `taken`, the question or page of it the session's end takes: he reads his
// answers in the order they came.
void tellInPlace(Telling& t, ui::AlertView& taken) {
    if (t.told) return;
    t.told = true;
    auto alert = std::make_shared<ui::AlertView>(ns::localizedString("提示信息"), t.unread,
                                                 ns::Weak<ui::AlertViewDelegate>(), ns::localizedString(t.button));
    WTKeepOutcome(alert);
    alert->showInPlaceOf(taken);
}

// Holds the place of an outcome shown as a page behind alerts: it comes up once they are closed, the page then in
// sight, and closes itself at once. The session's end takes it down before that, leaving the outcome's words.
class PageInSight : public ns::Object, public ui::AlertViewDelegate {
public:
    void didPresentAlertView(ui::AlertView& alert) override { alert.dismissWithClickedButtonIndex(0, false); }
};

void pageOpened() {
    if (tellings().empty()) return;
    std::shared_ptr<Telling> t = tellings().back();
    if (t->unread.empty() || t->told || (!ui::AlertView::current() && ui::AlertView::queuedCount() == 0)) return;
    auto inSight = std::make_shared<PageInSight>();
    auto place = std::make_shared<ui::AlertView>("", "", ns::Weak<ui::AlertViewDelegate>(inSight));
    keep(place, [t, inSight](ui::AlertView& taken) { tellInPlace(*t, taken); }, false);
    place->show();
}

}  // namespace

void WTKeepWithSession(const ns::Ref<ui::AlertView>& alert, std::function<void(ui::AlertView&)> takenDown) {
    ns::assertMainThread("WTKeepWithSession");
    keep(alert, std::move(takenDown), false);
}

void WTKeepOutcome(const ns::Ref<ui::AlertView>& alert, std::function<void()> deaf) {
    ns::assertMainThread("WTKeepOutcome");
    if (!tellings().empty()) tellings().back()->told = true;
    std::function<void(ui::AlertView&)> atEnd;
    if (deaf) atEnd = [deaf = std::move(deaf)](ui::AlertView&) { deaf(); };
    keep(alert, std::move(atEnd), true);
}

WTTellingOutcome::WTTellingOutcome(std::string unread, std::string button) {
    ns::assertMainThread("WTTellingOutcome");
    // Every page a trade page opens passes here: one opened while an outcome is told is that outcome.
    [[maybe_unused]] static const bool watching = [] {
        static const int observer = 0;
        ns::NotificationCenter::Default().addObserver(&observer, WTLoadSpecifiedPageNotification, nullptr,
                                                      [](const ns::Notification&) { pageOpened(); });
        return true;
    }();
    tellings().push_back(std::make_shared<Telling>(Telling{std::move(unread), std::move(button)}));
}

WTTellingOutcome::~WTTellingOutcome() { tellings().pop_back(); }

bool WTTellingOutcome::now() { return !tellings().empty(); }

std::function<void(ui::AlertView&)> WTTellingOutcome::leftIfTakenDown() {
    if (tellings().empty() || tellings().back()->unread.empty()) return {};
    return [t = tellings().back()](ui::AlertView& taken) { tellInPlace(*t, taken); };
}
