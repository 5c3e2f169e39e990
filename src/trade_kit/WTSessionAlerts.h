#pragma once
// Alerts of the customer's trade session. An alert a trade page shows while he is logged in (his figures, a
// result, a question whose answer sends) is his session's: the end of that session (every road: the application
// leaving the front, the idle logout, 退出, 选择账号, the server ending it) takes it down unanswered, on screen or
// still waiting its turn, so that nothing of his is shown to whoever comes next and nothing is answered in another
// session. Its delegate is not told: a dismissal that would send sends nothing.
//
//     auto alert = std::make_shared<ui::AlertView>(...);
//     WTKeepWithSession(alert);  // WTShowAlert and WTConfirmAlert do this for every alert they show
//     alert->show();
#include <functional>

#include "foundation/object.h"

namespace ui {
class AlertView;
}

// Keeps `alert` with the customer's trade session: when the session ends it is taken down without telling its
// delegate, and `takenDown` runs. A logout with no one logged in leaves it.
void WTKeepWithSession(const ns::Ref<ui::AlertView>& alert, std::function<void()> takenDown = {});
