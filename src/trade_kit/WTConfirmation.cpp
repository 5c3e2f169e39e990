#include "trade_kit/WTConfirmation.h"

#include <vector>

#include "foundation/notification_center.h"
#include "foundation/string_table.h"
#include "trade/TradeDataEngine.h"
#include "uikit/alert_view.h"

namespace {

// The confirmations up: each belongs to the customer's trade session, and his logout takes them down
// unanswered (nothing of his is left on screen for whoever comes next, nor confirmed in another session).
std::vector<ns::Weak<ui::AlertView>>& sessionConfirmations() {
    static auto* shown = [] {
        auto* list = new std::vector<ns::Weak<ui::AlertView>>();
        ns::NotificationCenter::Default().addObserver(list, WTEntrustDidLogoutNotification, nullptr,
                                                      [list](const ns::Notification&) {
                                                          for (const auto& weak : std::exchange(*list, {}))
                                                              if (auto alert = weak.lock())
                                                                  alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
                                                      });
        return list;
    }();
    return *shown;
}

class ConfirmDelegate : public ns::Object, public ui::AlertViewDelegate {
public:
    std::function<void()> onOK, onCancel;
    ns::Ref<ConfirmDelegate> self;  // alive while its alert is: the alert holds its delegate weakly
    void alertViewClickedButtonAtIndex(ui::AlertView&, int index) override {
        auto keep = std::move(self);
        auto run = std::move(onOK);
        auto cancel = std::move(onCancel);
        onOK = onCancel = nullptr;
        if (index == 1 && run) run();
        else if (index != 1 && cancel) cancel();
    }
    // Dismissed from code, or after a press: nothing keeps it any more.
    void alertViewWillDismissWithButtonIndex(ui::AlertView&, int) override {
        onOK = onCancel = nullptr;
        self.reset();
    }
};

}  // namespace

ns::Ref<ui::AlertView> WTConfirmAlert::show(const std::string& title, const std::string& message, const std::string& cancel,
                                            const std::string& ok, std::function<void()> onOK,
                                            std::function<void()> onCancel) {
    auto d = std::make_shared<ConfirmDelegate>();
    d->onOK = std::move(onOK);
    d->onCancel = std::move(onCancel);
    d->self = d;
    auto alert = std::make_shared<ui::AlertView>(ns::localizedString(title), message, ns::Weak<ui::AlertViewDelegate>(d),
                                                 ns::localizedString(cancel),
                                                 std::vector<std::string>{ns::localizedString(ok)});
    auto& shown = sessionConfirmations();
    std::erase_if(shown, [](const ns::Weak<ui::AlertView>& a) { return a.expired(); });
    shown.push_back(alert);
    alert->show();
    return alert;
}
