#include "trade_kit/WTConfirmation.h"

#include <vector>

#include "foundation/string_table.h"
#include "trade_kit/WTSessionAlerts.h"
#include "uikit/alert_view.h"

namespace {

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
    void alertViewWillDismissWithButtonIndex(ui::AlertView&, int) override { release(); }
    void release() {
        onOK = onCancel = nullptr;
        self.reset();
    }
};

}  // namespace

namespace {

// Keeps the alert made with the session's alerts; `release` lets its delegate go, and says whether it still awaited
// an answer.
using Keep = std::function<void(const ns::Ref<ui::AlertView>&, std::function<bool()> release)>;

ns::Ref<ui::AlertView> made(const std::string& title, const std::string& message, const std::string& cancel,
                            const std::string& ok, std::function<void()> onOK, std::function<void()> onCancel,
                            const Keep& keep) {
    auto d = std::make_shared<ConfirmDelegate>();
    d->onOK = std::move(onOK);
    d->onCancel = std::move(onCancel);
    d->self = d;
    std::vector<std::string> others;
    if (!ok.empty()) others.push_back(ns::localizedString(ok));
    auto alert = std::make_shared<ui::AlertView>(ns::localizedString(title), message, ns::Weak<ui::AlertViewDelegate>(d),
                                                 ns::localizedString(cancel), others);
    keep(alert, [weak = std::weak_ptr<ConfirmDelegate>(d)] {
        auto delegate = weak.lock();  // gone once the alert was answered or closed
        if (delegate) delegate->release();
        return delegate != nullptr;
    });
    alert->show();
    return alert;
}

}  // namespace

ns::Ref<ui::AlertView> WTConfirmAlert::show(const std::string& title, const std::string& message, const std::string& cancel,
                                            const std::string& ok, std::function<void()> onOK,
                                            std::function<void()> onCancel) {
    // The customer's trade session's: its end takes the confirmation down unanswered. One asked as a confirmed
    // request's outcome is told (the fund's risk warning) is that outcome: its words are left in its place.
    std::function<void(ui::AlertView&)> left = WTTellingOutcome::leftIfTakenDown();
    return made(title, message, cancel, ok, std::move(onOK), std::move(onCancel),
                [left](const ns::Ref<ui::AlertView>& alert, std::function<bool()> release) {
                    WTKeepWithSession(alert, [release = std::move(release), left](ui::AlertView& taken) {
                        if (release() && left) left(taken);  // taken unanswered
                    });
                });
}

ns::Ref<ui::AlertView> WTOutcomeAlert::show(const std::string& title, const std::string& message,
                                            const std::string& button, std::function<void()> onRead) {
    // His to read whatever ends meanwhile; from his session's end on, its button only closes it.
    return made(title, message, button, "", nullptr, std::move(onRead), WTKeepOutcome);
}
