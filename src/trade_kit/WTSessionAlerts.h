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
//     WTTellingOutcome telling;  // the page kit, around a confirmed request's handlers:
//     r.onReply(outcome);        // WTShowAlert keeps what they show as its outcome (WTKeepOutcome)
#include <functional>

#include "foundation/object.h"

namespace ui {
class AlertView;
}

// Keeps `alert` with the customer's trade session: when the session ends it is taken down without telling its
// delegate, and `takenDown` runs. A logout with no one logged in leaves it.
void WTKeepWithSession(const ns::Ref<ui::AlertView>& alert, std::function<void()> takenDown = {});

// Keeps `alert`, the outcome of a request the customer confirmed, through the end of his session: it stays until he
// reads it, and from that end on its delegate is not told (`deaf` runs then).
void WTKeepOutcome(const ns::Ref<ui::AlertView>& alert, std::function<void()> deaf = {});

// While one lives, a confirmed request's outcome is being told to its page: the plain alerts shown meanwhile
// (WTShowAlert) are that outcome's words, kept with WTKeepOutcome. Main thread only; nests.
class WTTellingOutcome {
public:
    WTTellingOutcome();
    ~WTTellingOutcome();
    WTTellingOutcome(const WTTellingOutcome&) = delete;
    WTTellingOutcome& operator=(const WTTellingOutcome&) = delete;
    static bool now();
};
