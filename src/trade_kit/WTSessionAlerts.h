#pragma once
// Alerts of the customer's trade session, in two kinds.
//
// An alert a trade page shows while he is logged in (his figures, a question whose answer sends) is his
// session's: the end of that session (every road: the application leaving the front, the idle logout, 退出,
// 选择账号, the server ending it) takes it down unanswered, on screen or still waiting its turn, so that nothing of
// his is shown to whoever comes next and nothing is answered in another session. Its delegate is not told: a
// dismissal that would send sends nothing.
//
// The outcome of a request he confirmed (an order placed, a transfer made, a password changed, or refused) is his
// answer: the end of his session leaves it, on screen or waiting its turn, until he reads it. From that end on
// its delegate is not told either: its button only closes it. Alerts take every touch, so it is read before
// anyone can log in again.
//
//     auto alert = std::make_shared<ui::AlertView>(...);
//     WTKeepWithSession(alert);  // WTShowAlert and WTConfirmAlert do this for every alert they show
//     alert->show();
//
//     WTTellingOutcome telling(words, button);  // the page kit, around a confirmed request's handlers:
//     r.onReply(outcome);  // WTShowAlert keeps what they show as its outcome (WTKeepOutcome); a question they ask
//                          // or a page they open, which the session's end takes, leaves `words` in its place
#include <functional>
#include <string>

#include "foundation/object.h"

namespace ui {
class AlertView;
}

// Keeps `alert` with the customer's trade session: when the session ends it is taken down without telling its
// delegate. `takenDown` runs as it goes, while it still holds its place among the alerts (it may show another in
// that place: ui::AlertView::showInPlaceOf). A logout with no one logged in leaves it.
void WTKeepWithSession(const ns::Ref<ui::AlertView>& alert, std::function<void(ui::AlertView& taken)> takenDown = {});

// Keeps `alert`, the outcome of a request the customer confirmed, through the end of his session: it stays until he
// reads it, and from that end on its delegate is not told (`deaf` runs then).
void WTKeepOutcome(const ns::Ref<ui::AlertView>& alert, std::function<void()> deaf = {});

// While one lives, a confirmed request's outcome is being told to its page: the plain alerts shown meanwhile
// (WTShowAlert) are that outcome's words, kept with WTKeepOutcome. A question asked meanwhile (WTConfirmAlert: the
// fund's risk warning, which sends nothing until answered) or a page opened meanwhile behind alerts
// (WTLoadSpecifiedPageNotification: the risk result's level page) tells that outcome too, but goes with the
// session: when the session's end takes the question unanswered, or the page before the alerts in front of it were
// closed, and no words told the outcome meanwhile, the customer reads `unread` in its place among the alerts (the
// words that tell the outcome apart from its page, with `button`), kept as an outcome: he reads his answers in the
// order they came. Empty `unread`: the kit told it in words.
// Main thread only; nests.
class WTTellingOutcome {
public:
    explicit WTTellingOutcome(std::string unread = {}, std::string button = {});
    ~WTTellingOutcome();
    WTTellingOutcome(const WTTellingOutcome&) = delete;
    WTTellingOutcome& operator=(const WTTellingOutcome&) = delete;
    static bool now();
    // For a question shown now: what its end with the session leaves in its place, given the question as it is taken
    // down (nothing outside an outcome).
    static std::function<void(ui::AlertView& taken)> leftIfTakenDown();
};
